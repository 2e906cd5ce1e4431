#pragma once
// The green and white forms of a board program: the background around the
// first fiducial is measured and the form that matches is loaded (the white
// program named like the green one with a 'w' before the extension, its
// placement file a whitened copy when it has none).

#include <atomic>
#include <functional>
#include <string>

struct BackgroundSettings
{
    // 0 off; else the value white_board takes when white is seen.
    std::atomic<int> multiBackgrounds{0};
    // 1 fiducial lighting on for the measurement, 2 off, else unchanged.
    std::atomic<int> multiBackgroundLeds{0};
    // Ring mean above which the board is white; the fiducial file's
    // BS_Thresh replaces it when it lies between 81 and 249.
    std::atomic<int> threshold{128};
    // The result of the last measurement (0 green).
    std::atomic<int> whiteBoard{0};
    // The program check-and-load (tests record the names).
    std::function<int(const std::string& name)> loadProgram;
};
BackgroundSettings& background_settings();

// Measures the ring of `percent` % around the box (x1, y1)-(x2, y2) at
// fiducial 1 and loads the matching program: 0, or -1 while the
// measurement is off (multi_backgrounds 0 and dsp 0).
int handle_black_white_files(int x1, int y1, int x2, int y2, int percent, int dsp);
// Loads the white program when white_board or dsp is set and the green one
// otherwise (each only when the other is loaded).
void handle_black(int dsp);
// The program check-and-load of the name (below the cad folder).
int load_cad_program(const std::string& name);

// The two names of the loaded view file "cad/<name>".
struct BackgroundProgramNames
{
    std::string green;
    std::string white; // with the placement file's extension
    bool whiteLoaded = false;
};
BackgroundProgramNames background_program_names(const std::string& viewFileName);

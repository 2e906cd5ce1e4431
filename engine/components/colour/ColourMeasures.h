#pragma once
// The colour measures of a component, taken on a central measuring box
// before its algorithm runs: the channel means and sigmas, hue, saturation
// and lightness, the colour presence check against the type's colour tables
// when colour inspection asks for it, and the recolouring of copper at the
// component's ends. The measures of the last component are kept for the
// chip inspection, the 2-D algorithms and the type editor's colour line
// (read from a bus request: they are kept behind a lock).

#include <string>

struct ColourMeasures
{
    int red = 0, green = 0, blue = 0;
    int sigmaRed = 0, sigmaGreen = 0, sigmaBlue = 0;
    // Without colour inspection the grey mean is kept as the lightness and
    // the grey sigma as the red sigma: the flip score reads them as one.
    int hue = 0, saturation = 0, lightness = 0;
    int combinedPresence = 0; // R + B - G - sG
    int colourPresence = 0;   // the last presence check's score
    int cutBack = 0;          // copper pixels of the last end region recoloured
    int useColour = 0;        // 1 when the presence check ran for the component
    std::string lastColourName;
    std::string partNumber;
    int insertions = 0; // operator verdicts entered into the tables
};

// The measures of the box (x1, y1, x2, y2) for the component; 1 when the
// colour planes were measured, 0 when colour inspection is off.
int measure_colour_basic_stats(const std::string& name, const std::string& partNumber,
                               const std::string& type, int ori, int x1, int y1, int x2, int y2);
int get_use_colour_flag();
int get_last_colour_presence();
// An operator's verdict on the last colour-measured component into the
// colour tables: a false fail learnt as presence, else as absence. 1 when
// entered.
int check_and_insert_colour_ff_into_luts(const std::string& name, int falseFail);
// The colour line of the type editor.
std::string log_colour_line();

// Moves the measuring centre across a part onto its brightest band: along
// x for a tall part, else along y.
void centre_on_body(int* cx, int* cy, int halfWidth, int halfHeight, bool tall);

ColourMeasures last_colour_measures();
// Back to the start-up measures (tests).
void reset_colour_measures();

#pragma once
// The state of the older road's image saving: the saved-images budget, the
// brochure's imagelet list, the frame counter, the save settings and filters,
// the component image naming, the save requests and the selection a loaded
// image is inspected with. The scan thread works on it; the inspection
// unit's inspectors count their error images under its lock, and the
// command file adds save requests from the command poll, also under it.

#include "platform/process/Spawn.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kSavedImagesBudget = 10;
inline constexpr std::size_t kImageletListChars = 4000;
inline constexpr std::size_t kSaveRequestNameChars = 23;
inline constexpr std::size_t kMaxSaveRequests = 32;

struct SaveRequest
{
    std::string name;  // a type or component name, at most 23 characters
    int remaining = 0; // 1-10
};

using ProgramRunner = std::function<kyv::process::RunResult(const kyv::process::SpawnRequest&)>;

struct ImageSaveState
{
    std::recursive_mutex lock;

    // Failed writes into "img/saved" still allowed on this run.
    int savedImagesBudget = kSavedImagesBudget;
    // "part number,type\n" lines of the brochure images of this board.
    std::string imageletList;
    int frameCounter = 1;

    // The save settings (set_image_save_settings) and the filters of the
    // component images; the mode is the tree they are filed into (1
    // img_good, 2 img_bad, other: ordinary names).
    int imageSaveMode = 0;
    std::string typeFilter = "*";
    std::string nameFilter = "*";
    int saveCount = 0;
    // 1 good examples, 2 bad examples, other: ordinary names by the pattern.
    int imageSaveClass = 0;
    std::string imageNamePattern = "tnc";

    // Save requests and the one served last.
    std::vector<SaveRequest> requests;
    std::string servedRequest;
    char servedKind = 't';
    bool requestCompleted = false;

    // A repeatability run saves no error images (its runner sets this).
    bool repeatabilityRun = false;

    // The selection a loaded image is inspected with.
    int selectedDx = 0;
    int selectedDy = 0;
    int selectedRotation = 0;
    bool useOriginalType = false;
    std::string loadedImagePath;

    // The site's program run on a saved colour frame (started by argument
    // list with the file as its one argument; empty: none).
    std::string framePostProgram = "psp";
    // How programs are started (tests record them).
    ProgramRunner runProgram = [](const kyv::process::SpawnRequest& request)
    { return kyv::process::RunProgram(request); };
};

// The engine's one image-saving state.
ImageSaveState& image_save_state();
// Everything back to its start values (tests).
void reset_image_save_state();

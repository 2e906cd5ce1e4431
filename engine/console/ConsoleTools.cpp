/*
 * Holds the table of console tools and looks a tool up by its name. Each entry ties the name typed
 * by the user to a short description and to the function that runs it. The table is a compile-time
 * constant with static storage, so the span and the pointers handed out stay valid for the whole
 * run; ConsoleSession relies on this kind of lifetime, because its request keeps a reference to
 * the tool.
 */
#include "engine/console/ConsoleTools.h"

#include <array>
#include <cstring>

namespace
{

// The array takes its size from the entries, so adding a tool needs one more entry and no count to
// update. Names have to be unique, because the lookup stops at the first match and a later
// duplicate would never be reached. A tool's arguments begin at index 1, as manual-scale shows: it
// wants a count of 3 for its two numbers.
constexpr std::array kConsoleTools{
    ConsoleTool{"shell", "the older shell's command prompt (stage, MEI, u500, log, ...)",
                &run_console_shell},
    ConsoleTool{"tiles", "the whole board saved as camera tiles (tiles/<board>_1.tile)",
                &run_console_tiles},
    ConsoleTool{"worst-feeders", "the worst feeders of the latest pyramid report",
                &run_console_worst_feeders},
    ConsoleTool{"joint-mvc", "the joint classifier tool for a device type (corrections, pruning)",
                &run_console_joint_classifier},
    ConsoleTool{"cpk", "the CpK test: board map, records saved, report cpk/<board>.rep",
                &run_console_cpk},
    // The optics' calibrations.
    ConsoleTool{"auto-scale", "the camera scales and skew measured on fiducial 1 and saved",
                &run_console_auto_scale},
    ConsoleTool{"manual-scale", "the X and Y unit values nudged by <dx> <dy> steps",
                &run_console_manual_scale},
    ConsoleTool{"laser-array", "the laser line array found in a laser image and saved",
                &run_console_laser_array},
    // The XY table's engineering screens.
    ConsoleTool{"xytable", "the XY-table engineering menu (as \"stage comms\")",
                &run_console_xytable},
    ConsoleTool{"odd-rulers", "teaches the rulers of a new odd-part type", &run_console_odd_rulers},
    // The engineering tests of the older road: type presence, the
    // position-in-view test run and the single-component crawl.
    ConsoleTool{"presence", "the presence values of every component of a type, good and bad lists",
                &run_console_presence},
    ConsoleTool{"piv", "the position-in-view test run of a script (create or check)",
                &run_console_piv},
    ConsoleTool{"crawl", "the repeatability of one component stepped over its place",
                &run_console_crawl},
    ConsoleTool{"colour-list", "the colour pick list editor (colour/global_colour_list.txt)",
                &run_console_colour_list},
    // The component type editors.
    ConsoleTool{"typeedit", "the component type editor of a device type (F9 saves the library)",
                &run_console_type_editor},
    ConsoleTool{"type-thresholds", "the threshold screen of a device type",
                &run_console_type_thresholds},
    ConsoleTool{"coverage", "the lead-to-pad coverage screen of a component",
                &run_console_coverage},
    ConsoleTool{"odd-part", "the odd-part editor (offsets, LEDs and rulers of an odd type)",
                &run_console_odd_part},
    // The saved-image tools: runs over saved component images, the good/bad
    // training sets, the crawl test, the PIV upload and the animation.
    ConsoleTool{"image-run", "the image folder's saved images inspected again, presence plotted",
                &run_console_image_run},
    ConsoleTool{"image-dirs", "the saved images of the folders a directory list names",
                &run_console_image_dirs},
    ConsoleTool{"good-bad", "a type's good/bad sets and threshold proposal (all types without)",
                &run_console_good_bad},
    ConsoleTool{"image-crawl", "the crawl test of a saved image of the image folder",
                &run_console_image_crawl},
    ConsoleTool{"piv-upload", "the view calibration file as the position-in-view records",
                &run_console_piv_upload},
    ConsoleTool{"animate", "a component's saved images shown one after another",
                &run_console_animate},
};

} // namespace

// Gives the entries in table order, so moving one changes the order a caller sees.
std::span<const ConsoleTool> console_tools()
{
    return kConsoleTools;
}

// The whole name has to match, including case: "piv" does not find "piv-upload", and "Crawl" finds
// nothing. A null name and an unknown one both give a null pointer, so the result has to be
// checked before it is used.
const ConsoleTool* find_console_tool(const char* name)
{
    if (!name)
        return nullptr;
    for (const ConsoleTool& tool : kConsoleTools)
        if (std::strcmp(tool.name, name) == 0)
            return &tool;
    return nullptr;
}

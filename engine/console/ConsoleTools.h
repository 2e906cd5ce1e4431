#pragma once
// The engineering tools of the console program, one sub-command each
// ("kyvconsole <tool> [arguments]"). A tool runs inside the engine as one
// asynchronous request, with the console input bound to the program's
// terminal; its printed lines reach the program's standard output.

#include <span>

struct ConsoleTool
{
    const char* name;
    const char* summary; // one line for the list of tools
    // The tool's arguments follow its name (arguments[0]); its exit code.
    int (*run)(int count, char** arguments);
};

// Every tool, in the order the list shows them.
std::span<const ConsoleTool> console_tools();
// The tool of that name; null when there is none.
const ConsoleTool* find_console_tool(const char* name);

// The tools themselves.
int run_console_shell(int count, char** arguments);
int run_console_tiles(int count, char** arguments);
int run_console_worst_feeders(int count, char** arguments);
int run_console_joint_classifier(int count, char** arguments);
int run_console_cpk(int count, char** arguments);
// The optics' calibrations.
int run_console_auto_scale(int count, char** arguments);
int run_console_manual_scale(int count, char** arguments);
int run_console_laser_array(int count, char** arguments);
int run_console_xytable(int count, char** arguments);
int run_console_odd_rulers(int count, char** arguments);
// The engineering tests of the older road.
int run_console_presence(int count, char** arguments);
int run_console_piv(int count, char** arguments);
int run_console_crawl(int count, char** arguments);
int run_console_colour_list(int count, char** arguments);
// The component type editors.
int run_console_type_editor(int count, char** arguments);
int run_console_type_thresholds(int count, char** arguments);
int run_console_coverage(int count, char** arguments);
int run_console_odd_part(int count, char** arguments);
// The saved-image tools.
int run_console_image_run(int count, char** arguments);
int run_console_image_dirs(int count, char** arguments);
int run_console_good_bad(int count, char** arguments);
int run_console_image_crawl(int count, char** arguments);
int run_console_piv_upload(int count, char** arguments);
int run_console_animate(int count, char** arguments);

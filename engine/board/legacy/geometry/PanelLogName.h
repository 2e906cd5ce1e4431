#pragma once
// Names of the per-panel log beside a board's saved scans. The older code's
// fiducial-model log and the inspection unit's panel settings share this one
// file, so both build its name here.
//
// The run folder is "<board>#<number>@<stamp>" (number not 0) or
// "<board>@<stamp>"; the file in it is "fidmodel<board><number>_Panel<panel>@
// <stamp>.log" when the number is not 0 and the board has local fiducials,
// "fidmodel<board><number>@<stamp>.log" when only the number is not 0, and
// "fidmodel<board>@<stamp>.log" otherwise. (The older fiducial-model code
// keyed the "_Panel" part on the known-bad-panels mode; one file needs one
// rule, and the local-fiducial rule is the one the panel settings follow.)
//
// Paths are Windows-style texts, as the engine keeps them.

#include <optional>
#include <string>

struct PanelLogName
{
    std::string board; // the board name, without folder and extension
    int number = 0;    // run or scale number; 0 for none
    std::string stamp; // the time-stamp or scale-name text
    int panel = 0;     // the panel the log is for
    bool localFiducials = false;
};

// "<board>#<number>@<stamp>" or "<board>@<stamp>".
std::string panel_log_run_folder(const PanelLogName& name);
// The file name in the run folder.
std::string panel_log_file_name(const PanelLogName& name);
// scanRoot + "\" + board: the board folder of written scans.
std::string panel_log_board_folder(const std::string& scanRoot, const PanelLogName& name);
// The written log: scanRoot\board\runFolder\file.
std::string written_panel_log_path(const std::string& scanRoot, const PanelLogName& name);
// The log read back: replayRoot joined to the board without a separator (as
// the older reader always did), then \runFolder\file.
std::string read_panel_log_path(const std::string& replayRoot, const PanelLogName& name);

// The saved plan beside the log: "spi_plan_" + board + number (when not 0)
// + "_Panel" + panel (when withPanel) + "@" + stamp + ".xml".
std::string saved_plan_file_name(const PanelLogName& name, bool withPanel, int panel);

// Why the name's parts cannot become path parts (a board or stamp with a
// separator, a drive colon or a control character), or nothing when they can.
std::optional<std::string> panel_log_name_problem(const PanelLogName& name);

#pragma once
// The position-in-view test: a script of components, each moved over a grid
// of places in the camera's field of view (the table moves the other way so
// the component keeps its board place) and measured at each, the deviations
// from the centre written as position-in-view tables and summed into an
// overall line.

#include <string>

constexpr int kPivTestMaxGrid = 31;
constexpr int kPivMeasureMost = 8;
// The margin of a script line is held to a metre either way (microns).
constexpr int kPivTestMostMargin = 1000000;
// Script lines are at most 80 characters.
constexpr std::size_t kPivScriptLineRoom = 81;

struct PivTestState
{
    std::string viewCalPath = "data/view_cal.txt";
    bool viewCalExists = false;
    // The component's view and row box before the test moved them.
    int savedView = -1, savedRow = -1;
    int savedViewX = 0, savedViewY = 0;
    int savedBox[4] = {};
    long long sumDx = 0, sumDy = 0, sumPresence = 0;
    int sumCount = 0;
    bool firstRunPrinted = false;
};

PivTestState& piv_test_state();

// Runs the stored position-in-view script (the last position-in-view file
// written): piv -1 creates, 0 checks. 0.
int piv_test_run(int piv, int pause);
// The same over a named script.
int piv_test_run_script(const std::string& script, int piv, int pause);
// 0, -1 (the component cannot be reached, or the result file opened), -2
// (the component is omitted).
int piv_test(const std::string& name, int columns, int rows, int measures, int margin,
             const std::string& path, int saveImages);
int piv_measure(const std::string& name, int* out, int n);
void piv_sample(int* out);
int piv_goto_and_inspect(const std::string& name);
void piv_save_positions();
void piv_shift(int dx, int dy);
std::string get_view_cal_file_name();
int get_view_spacing(int view, int y);

// The grid step over a range for a count of places; 0 below 2 places.
int piv_grid_step(int range, int count);

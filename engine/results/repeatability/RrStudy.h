#pragma once
// The gauge repeatability study by the range method: the same board is
// inspected three times per iteration, and for every counted location the
// spread (largest minus smallest) of area, height, volume, X, Y and skew is
// kept; the mean spread times 3.05 is the iteration's figure. Locations are
// matched by position among the counted ones of a board, not by name.
//
// The machine, the inspections and the clock are reached through
// RrStudyServices so that a test can drive the study with a fixed board.

#include "engine/results/links/RepeatabilityMachineLink.h"

#include <functional>
#include <string>
#include <vector>

struct RrScriptGroup;

// One counted location of the board just inspected.
struct RrLocationValues
{
    std::string name;
    std::string type;
    int area = 0;
    int height = 0;
    int volume = 0;
    int x = 0;
    int y = 0;
    int skew = 0;
    int flags = 0;
};

struct RrStudyServices
{
    // The counted, reported locations of the board's committed results, in
    // store order.
    std::function<std::vector<RrLocationValues>()> boardLocations;
    // One inspection of the board: -1 when it failed.
    std::function<int()> inspectionPass;
    // Seconds of the study clock.
    std::function<long long()> nowSeconds;
    std::function<bool()> stopRequested;
    // Rows of the board (per-location lines for small boards).
    std::function<int()> boardRows;
    std::function<std::string()> boardName;
    std::function<std::string()> boardTransform;
    std::function<int()> stickyFast;
    std::function<int()> reportCounter;
    // Where the study's text file of that name lies (the engine: the
    // installation's own folder).
    std::function<std::string(const std::string& name)> studyFile = [](const std::string& name)
    { return name; };
    std::function<void(const std::string& path, const std::string& text)> appendText;
    // The machine moves, prompts and settings of the study, and the machine
    // state its lines show (views, snaps, view size, XY settings).
    std::function<RepeatabilityMachineLink&()> machine;
    // The scripted study's board settings file (empty: none) and its writer.
    std::function<std::string()> scanSettingsPath;
    std::function<void(int scanSpeed, int scanResolution)> writeScanSettings;
    std::function<void(int setting)> setStickyFast;
    // The accuracy program over `count` reports from `first`.
    std::function<void(long long first, long long count)> runAccuracyCommand;
};

// The services of the running engine.
RrStudyServices engine_rr_services();

class RrStudy
{
public:
    explicit RrStudy(RrStudyServices services);

    void RunTest(int iterations);
    // Runs the test once for each group of the script's settings lines.
    void StudyFromFiles(const std::string& scriptPath);
    void AppendResults();
    void ReportResults(long long startTime, int iteration);

    int Mode() const { return mode_; }
    int RunCounter() const { return runCounter_; }
    // The averaged figures of the last test: height, volume, area, X, Y, skew.
    const double* Sums() const { return sums_; }
    int SetAccuracyReference(int value) { return accuracyReference_ = value; }
    // The test's length in seconds after it, the iteration's start while it runs.
    long long RrTime() const { return rrTime_; }

private:
    struct Extrema
    {
        int min[6];
        int max[6];
        int flags = 0;
        std::string name;
        std::string type;
    };

    void InspectIteration(int iteration, int iterations);
    void ShiftBoard();
    void ReturnFromShifts();
    void ApplyScriptSettings(const RrScriptGroup& group);

    RrStudyServices services_;
    std::vector<Extrema> entries_;
    int runCounter_ = 0;
    double sums_[6] = {};
    int mode_ = 2;
    int xShift_ = 200;
    int yShift_ = 0;
    int shiftCount_ = 0;
    // The R&R flag: set while a script runs the tests (no prompts).
    bool rrFlag_ = false;
    // A stop request ended the last test.
    bool stopped_ = false;
    int shownXShift_ = 0;
    int shownYShift_ = 0;
    long long rrTime_ = 0;
    int accuracyReference_ = 0;
};

// The engine's study (one per process).
RrStudy& engine_rr_study();

void run_rr_test(int iterations);
void rr_study_from_files(const std::string& scriptPath);
void append_rr_results();
void report_rr_results(long long startTime, int iteration);
int set_rr_accuracy_reference(int value);

#pragma once
// Automatic scale and camera skew setting, and the manual nudge of the two
// unit values. The automatic setting measures fiducial 1 at two table
// positions per axis, many times over, takes medians and saves the result in
// the scales file and the machine scales XML; the manual nudge saves nothing.
// What it needs of the machine (table, camera, fiducial search, display,
// operator, files) comes through one ScaleSettingMachine, so that the
// measurement runs the same on the engine and in a test's world.

#include "engine/paste/calibration/PasteScales.h"

#include <string>
#include <utility>

struct ScaleSettingMachine
{
    virtual ~ScaleSettingMachine() = default;
    // The camera image's width and height in pixels.
    virtual std::pair<int, int> ImageSize() = 0;
    // The fiducial lighting as the fiducial needs, and its template rebuilt.
    virtual void PrepareFiducial() = 0;
    // The current fiducial type's X and Y size in microns.
    virtual std::pair<double, double> FiducialSizeMicrons() = 0;
    virtual void WaitTable() = 0;
    // A relative move in table microns.
    virtual void MoveTableBy(int dx, int dy) = 0;
    // The table's position in microns, as measured.
    virtual std::pair<int, int> TablePosition() = 0;
    virtual void ClearDisplay() = 0;
    virtual void Snap(int count) = 0;
    // The fiducial's image (the first-fiducial snap in colour display mode,
    // else three snaps).
    virtual void SnapFiducial() = 0;
    // The fiducial in the window by template correlation: its score, and its
    // centre in hundredths of a pixel.
    virtual int LocateFiducial(int x1, int y1, int x2, int y2, int* cx, int* cy) = 0;
    virtual void RefreshDisplay() = 0;
    // The table stands at a view or a fiducial of the board.
    virtual bool AtViewOrFiducial() = 0;
    virtual void GotoFirstFiducial() = 0;
    // The camera skew correction of the fiducial location.
    virtual void SetSkewCorrection(bool on) = 0;
    // The correlation parameters again from the fiducial type, and the
    // template rebuilt.
    virtual void RefreshFiducialParameters() = 0;
    // The operator's answer to a question (an empty text when nobody answers).
    virtual std::string Ask(const char* question) = 0;
    virtual void InspectCurrentView() = 0;
    // The scales file and the machine scales XML of the current scales file.
    virtual void SaveScales() = 0;
    // Appends a line to the machine's summary file "res/overall_cmp.csv".
    virtual void AppendSummary(const std::string& line) = 0;
};

enum ScaleAxis : int
{
    kScaleAxisX = 1,
    kScaleAxisY = 2,
};

// What the automatic setting keeps between calls: the last distances (pixels)
// and the last skew reading (the measured slope x 1000).
struct ScaleSettingMemory
{
    int dxp = 250;
    int dyp = 0;
    double lastSkewReading = 0.0;
};

class ScaleSetting
{
public:
    ScaleSetting(PasteScales& scales, ScaleSettingMachine& machine, ScaleSettingMemory& memory)
        : scales_(scales), machine_(machine), memory_(memory)
    {
    }

    // The whole automatic setting (mode only shown).
    void FullAutoScaleSet(int mode);
    // Adds dx and dy to the X and Y unit values (x 25 with settings in
    // microns); a change that leaves a unit value below 1 is refused.
    void ManualScale(int dx, int dy);
    // One scale measurement along axis: 0, or -1 when the fiducial was not
    // good enough (nothing changed).
    int MeasureScaleAxis(int axis, int interactive, int apply, int repeats, int divisor);
    // The mean found position over up to repeats (at most 16) searches; a
    // score below 300 ends at once, leaving x and y. The last score.
    int AverageFiducialPosition(int x0, int y0, int x1, int y1, int* x, int* y, int repeats);
    // The camera skew angle from the median reading.
    void SkewSet(double median);

private:
    struct Position
    {
        int score = 0;
        int foundX = 0, foundY = 0;
        int tableX = 0, tableY = 0;
    };
    void ChooseDistances(int axis, int interactive, int divisor);
    std::pair<int, int> FiducialHalfWindow() const;
    Position MeasureAt(int sign, int halfW, int halfH, int repeats);
    void ReportAxis(bool xAxis, int interactive, int apply, int measured, int table, int pixels);
    bool ScalesWithinLimits(ScalePair x, ScalePair y) const;

    PasteScales& scales_;
    ScaleSettingMachine& machine_;
    ScaleSettingMemory& memory_;
};

// The older code's entries over the engine's scales and machine.
void full_auto_scale_set(int mode);
void manual_scale(int dx, int dy);
int measure_scale_axis(int axis, int interactive, int apply, int repeats, int divisor);
int average_fiducial_position(int x0, int y0, int x1, int y1, int* x, int* y, int repeats);
void skew_set(double median);
// The engine's automatic setting as an engineer starts it: the scan context
// bound to the calling thread, the table onto fiducial 1 of the loaded board,
// then full_auto_scale_set(mode). -1 when fiducial 1 cannot be reached.
int auto_scale_on_first_fiducial(int mode);
// The machine the older entries use; the engine's until replaced (null
// restores it).
void set_scale_setting_machine(ScaleSettingMachine* machine);

/*
 * Weighs a scan speed against the time the camera needs to read one frame, and adjusts whichever
 * value may give way. The unit's member passes its frame store, switches and board name to the
 * free function, which works on a Fit copy and keeps the inputs for comparison. One of two
 * strategies changes that copy, and the shrinking one also changes the window in the frame store.
 * The integration time is capped after that, because the cap reads the window back. Comparing the
 * copy with the inputs then decides whether the run may go on.
 */
#include "engine/inspection/unit/UnitSpeedFit.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/results/legacy/ScanSettingsFile.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

constexpr const char* kStem = "UnitSpeedFit";

// The readout of a camera: clock ticks per second, the share of the frame
// time the stage may use, ticks per WOI row, the smallest WOI and the rows a
// frame reads beyond its WOI.
struct CameraTiming
{
    double clock;
    double efficiency;
    double ticksPerRow;
    int minimumRows;
    int extraRows;
};

// Every type other than 1 shares the second set, whose clock of 1,000,000 makes a tick one
// microsecond. For type 1 a window of 100 rows reads 101 rows of 132 ticks, about 242
// microseconds.
CameraTiming TimingOf(int cameraType)
{
    if (cameraType == 1)
        return {55'000'000.0, 0.95, 132.0, 29, 1};
    return {1'000'000.0, 0.9, 3.04, 16, 0};
}

// Toward zero, held to the int range (the values come from the board file).
int Trunc(double value)
{
    // NaN would pass through the clamp, and converting it to int is undefined. An infinite
    // quotient, as from a division by zero rows, is held to the int limit instead.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

// A speed in whole thousands, truncated toward zero.
int ThousandsBelow(int speed)
{
    return speed / 1000 * 1000;
}

struct Fit
{
    int speed;
    int resolution;
};

// Resolution when allowed and within 1..100, else the speed the frame time
// of `frameRows` allows.
void RaiseResolutionOrLowerSpeed(Fit& fit, const CameraTiming& camera,
                                 const SpeedFitSwitches& switches, int frameRows, int maxSpeed)
{
    const double rate = camera.clock * camera.efficiency;
    // Adding 1 before truncating moves to the next step, at which the frame fits. For the second
    // camera, speed 50,000 and 100 rows: 15,200,000 / 900,000 is 16.9, so 17, which allows a speed
    // of 50,328.
    const int newRes = Trunc(fit.speed * frameRows * camera.ticksPerRow / rate + 1);
    if (switches.alterResForSpeed && newRes >= 1 && newRes <= 100)
        fit.resolution = newRes;
    else
        fit.speed = ThousandsBelow(maxSpeed);
}

void FitWithFixedWindow(Fit& fit, const CameraTiming& camera, const SpeedFitSwitches& switches,
                        int height)
{
    const int frameRows = height + camera.extraRows;
    // For the second camera, resolution 10 and 100 rows: 9,000,000 / 304 gives 29,605, so a speed
    // of 50,000 is too fast and would be lowered to 29,000.
    const int maxSpeed =
        Trunc(fit.resolution * camera.clock * camera.efficiency / (frameRows * camera.ticksPerRow));
    if (fit.speed > maxSpeed)
        RaiseResolutionOrLowerSpeed(fit, camera, switches, frameRows, maxSpeed);
}

// The WOI shrinks to the rows the speed allows, keeping its last row; below
// the camera's smallest WOI the resolution or the speed gives way.
void FitByShrinkingWindow(Fit& fit, CBaseFS& frameStore, const CameraTiming& camera,
                          const SpeedFitSwitches& switches, int start, int height)
{
    const double rate = camera.clock * camera.efficiency;
    // Divides by the speed, so the caller must have ruled out 0. For the second camera, resolution
    // 10 and speed 50,000: 9,000,000 / 152,000 gives 59 rows.
    int lines = Trunc(fit.resolution * rate / (fit.speed * camera.ticksPerRow)) - camera.extraRows;
    // A slow scan would allow more rows than the window has; the window is never enlarged here.
    lines = std::min(lines, height);
    if (lines < camera.minimumRows)
    {
        // At speed 200,000 the same camera allows only 14 rows, so 16 are kept and either the
        // resolution rises from 10 to 11 or the speed drops to 185,000.
        lines = camera.minimumRows;
        const int frameRows = camera.minimumRows + camera.extraRows;
        const int maxSpeed = Trunc(fit.resolution * rate / (frameRows * camera.ticksPerRow));
        RaiseResolutionOrLowerSpeed(fit, camera, switches, frameRows, maxSpeed);
    }
    // Moves the start down by the rows removed: start 200, height 100 and 59 lines give start 241,
    // and row 299 remains the last.
    frameStore.SetWOI(start - lines + height, lines);
    frameStore.ApplyWOI();
}

// The 3-D integration time no longer than a frame of the current WOI.
void CapIntegrationTime(CBaseFS& frameStore, int cameraType, const CameraTiming& camera)
{
    int start = 0;
    int height = 0;
    // Read back from the store, since the fit may just have shrunk the window.
    frameStore.GetWOI(start, height);
    if (cameraType == 1)
        ++height;
    // Frame time in microseconds less 4: 59 rows of 3.04 give 179.36, so the cap is 175. A shorter
    // integration time is left as it is.
    const int maxIntegration = Trunc(height * camera.ticksPerRow / camera.clock * 1'000'000.0 - 4);
    if (maxIntegration < frameStore.GetIntegrationTime3D())
    {
        frameStore.SetIntegrationTime3D(maxIntegration);
        frameStore.ApplyIntegrationTime();
    }
}

// A fit changes either the speed or the resolution, so one of the two sentences appears.
std::string ChangeMessage(const std::string& boardName, bool speedChanged, bool resolutionChanged)
{
    std::string text = "The speed setting in the " + boardName +
                       ".pro.xml file was \n too large for the given resolution. ";
    if (speedChanged)
        text += "The speed has been modified \n to accomodate specified resolution. ";
    if (resolutionChanged)
        text += "The resolution has been modified \n to accomodate the required speed. ";
    return text + "Please verify this new value and re-run the inspection.";
}

} // namespace

bool FitScanSpeedToCamera(CBaseFS& frameStore, const SpeedFitSwitches& switches,
                          const std::string& boardName, int speed, int resolution,
                          int savedWOIStart, int savedWOIHeight)
{
    int start = 0;
    int height = 0;
    frameStore.GetWOI(start, height);
    const int cameraType = frameStore.GetCameraType();
    const CameraTiming camera = TimingOf(cameraType);

    Fit fit{speed, resolution};
    // Besides being meaningless to fit, a speed of 0 would be a divisor when the window is shrunk.
    if (speed <= 0)
        UnitLogError(kStem, "FitSpeedToCamera: a scan speed of " + std::to_string(speed) +
                                " cannot be fitted to the camera");
    else if (switches.alterWOIForSpeed)
        FitByShrinkingWindow(fit, frameStore, camera, switches, start, height);
    else
        FitWithFixedWindow(fit, camera, switches, height);

    CapIntegrationTime(frameStore, cameraType, camera);

    const bool speedChanged = fit.speed != speed;
    const bool resolutionChanged = fit.resolution != resolution;
    // A window that merely shrank does not count as a change: the run goes on with the smaller
    // window, and RunInspection restores the old one afterwards.
    if (!speedChanged && !resolutionChanged)
        return true;

    write_scan_settings_to_pro_xml(fit.speed, fit.resolution);
    const std::string message = ChangeMessage(boardName, speedChanged, resolutionChanged);
    // A message that cannot be posted is only logged; the values are already written and the run
    // is still refused.
    if (!post_operator_message(message, CEngineMessagePipe::kStyleCritical, -1,
                               CEngineMessagePipe::kNoIcon))
        UnitLogError(kStem, "The operator could not be told: " + message);
    frameStore.SetWOI(savedWOIStart, savedWOIHeight);
    return false;
}

bool InspectionUnit::FitSpeedToCamera(int speed, int resolution, int savedWOIStart,
                                      int savedWOIHeight)
{
    // Answers true so that a unit without a frame store can still run.
    if (frameStore_ == nullptr)
    {
        UnitLogInfo(kStem, "No frame store: the scan speed is not fitted to the camera");
        return true;
    }
    // The switches are filled by position, window first and resolution second; swapping them would
    // still compile.
    return FitScanSpeedToCamera(*frameStore_, {alterWOIForSpeed_, alterResForSpeed_},
                                board_ ? board_->Name : std::string(), speed, resolution,
                                savedWOIStart, savedWOIHeight);
}

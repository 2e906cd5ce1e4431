#pragma once
// The lighting windows' engine client: the lighting controller's rings,
// limits, sub modes and calibrations, and the camera's grid of grey levels.
// Each raises the run-time error of a failing call; a refused call leaves
// its lists empty.

#include "gui/runtime/engine/EngineClient.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace gui
{

class LightingClient final : public EngineClient
{
public:
    using Longs = std::vector<std::int32_t>;

    struct CurrentLimits
    {
        Longs minimum;
        Longs maximum;
        int maxCurrentToController = 0;
    };
    CurrentLimits InitialiseLQC410MinimumAndMaximumCurrents() const;

    struct FilesAndRings
    {
        QString configuration;
        QString targetMeans;
        QStringList rings;
    };
    FilesAndRings GetLightingControllerFileAndRingNames() const;

    struct Values
    {
        Longs lighting;
        // Shown as they come, as decimal texts.
        QStringList targetGrey;
        QStringList calibrated;
    };
    Values GetLightingControllerValues() const;

    struct SubMode
    {
        QString name;
        Longs states;
    };
    SubMode GetSubModesForCurrentApplicationMode() const;
    // One flag per LED ring.
    Longs GetLightingStatus() const;
    // The current lighting application and sub-mode with their names, and
    // one flag per light head (1: on in the current light mode).
    struct LightingStatus
    {
        int application = 0;
        QString applicationName;
        int submode = 0;
        QString submodeName;
        Longs ledStatus;
    };
    LightingStatus GetLightingStatusWithNames() const;
    // Switches the head (LedRing value 0..6) over in the current light mode.
    void SetLedRing(int ring) const;
    // The next lighting application, or the application's next sub-mode,
    // switched on.
    void ToggleApplicationMode() const;
    void ToggleSubMode() const;
    // Waits for the engine's editor of the light map (up to ten minutes).
    void EditLightMap() const;
    void BallbearingTest() const;

    void SetLightingValues(const Longs& enabled, const Longs& segments, const Longs& values,
                           bool sendSerial, bool exitingMenu) const;
    Longs ResetLightingValues() const;
    void SaveLightingChanges(const Longs& values, bool save) const;
    void SetLightingBackToPrimary() const;
    void LogLightingRingStatsToFileForLQC410() const;
    void MeasureAndSaveIntensityOfAllImages() const;

    struct Intensity
    {
        Longs values;
        int mean = 0;
        int sigma = 0;
        int range = 0;
    };
    Intensity GetLightIntensityValues() const;

    struct Calibration
    {
        QStringList achieved;
        Longs currents;
        int returnCode = 0;
    };
    Calibration AutoCalibrate() const;
    Calibration CalibrateOnLocation() const;
    void SetGrayCardLocation(int x, int y, double conveyorWidth) const;

    // The stage, for the grey card's position.
    void MoveToRealPoint(int x, int y) const;
    struct Position
    {
        int x = 0;
        int y = 0;
    };
    // The stage's physical position.
    Position PhysicalPosition() const;
};

} // namespace gui

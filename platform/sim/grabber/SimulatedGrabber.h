#pragma once
// The simulated frame grabber behind FrameGrabberDriver.h, with its camera
// looking at a virtual board.
//
// Channels are built from surfaces laid over the caller's memory and put in
// the channel's cluster by index. A channel whose camera file is a 3-D one
// (external trigger) takes one line per trigger of its LineTrigger: per
// column, the camera's laser row for the height the HeightProvider gives at
// the line's stage position, inside the window of interest the simulated
// camera was told, in 1/c pixel steps (c = 2^precision), put through the
// loaded look-up table; outside the window the camera gives 0. Surfaces fill
// in cluster order; a filled one stays in state 3 until the next start; the
// exact line count ends a partial last surface, which is still signalled. A
// 2-D channel fills its first surface from the snap image on each start; a
// scene's parts look as the light the engine recorded last when the snap
// started shows them, and its grey card as the lighting controller frames
// the engine recorded light it (platform/lightline); while the engine has
// the lasers on, their line lies over it (SnapLaserLine). The whole picture
// is as bright as the camera's integration time when the snap started makes
// it (SnapExposure).
//
// Signals go to the channel's callback on the driver's own thread (when
// enabled with 5) and to McWaitSignal. The acquisition time-out of a channel
// that receives no line ends it with signal 7.

#include "platform/sim/grabber/ScanLineRenderer.h"
#include "platform/sim/grabber/SceneProviders.h"
#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/vendor/grabber/FrameGrabberDriver.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kyv::sim
{

using SnapImage = std::function<void(unsigned char* pixels, int width, int height)>;

struct GrabberCounts
{
    int driverOpens = 0;
    int driverCloses = 0;
    int snaps = 0; // 2-D starts
    int scans = 0; // 3-D starts
    int surfacesFilled = 0;
};

class SimulatedGrabber
{
public:
    static SimulatedGrabber& Instance();

    // Back to power-on: driver closed, no objects, no faults, default scene:
    // the board of the scene file named by KYV_SIM_SCENE when set (lines on
    // the simulated motion controller's pulses, the file's laser geometry
    // when it gives one), else a flat board, a fixed-rate trigger at every
    // line at once and a gradient snap. Then the knobs KYV_SIM_FAULTS sets
    // for "grabber", and KYV_SIM_LOSE_SCAN=<n> as the lose-scan knob (the
    // n-th 3-D scan from here on loses lines as FailLastSurface(11) does),
    // for a program that cannot call them (the engine on the simulated
    // machine). The first use of the grabber in a process is a power-on too.
    // The scene file is read again at a start when it has changed since it
    // was read (another board on the simulated machine's table; none when
    // the file has gone), until a test sets a scene part of its own.
    void Reset();

    // The fault knobs as one table: driver-open-fails, fail-snaps,
    // lose-lines, lose-scan, trigger-violation, silent, refuse-channel-state
    // and refuse-surface-index (the fault setters below).
    FaultKnobs<SimulatedGrabber> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<SimulatedGrabber>> FaultKnobRows();
    // Why the scene file named by KYV_SIM_SCENE was refused at the last
    // power-on (empty when it was taken or none is named).
    std::string SceneFileError() const;

    void SetHeightProvider(std::shared_ptr<const HeightProvider> provider);
    void SetLineTrigger(std::shared_ptr<LineTrigger> trigger);
    void SetLaserGeometry(LaserGeometry geometry);
    void SetSnapImage(SnapImage image);
    // Called on the driver thread with every signal, just before the
    // channel's callback gets it (for timing measurements).
    void SetSignalObserver(std::function<void(const McSignalInfo&)> observer);

    // Faults.
    void SetDriverOpenFails(bool fails);
    // The next `count` 2-D starts end with `signal` and no image.
    void FailSnaps(int count, int signal = kMcSigAcquisitionFailure);
    // The next scan's last surface misses its last `missingLines` lines and
    // ends with signal 7 instead of 2.
    void FailLastSurface(int missingLines);
    // The next scan signals 4 after its first surface and goes on.
    void RaiseTriggerViolation();
    // No signal at all while set (lines are still written).
    void SetSilent(bool silent);
    // The next `times` requests to set a channel to `state` are refused.
    void RefuseChannelState(std::intptr_t state, int times);
    // The next `times` requests to set the surface index are refused.
    void RefuseSurfaceIndex(int times);

    GrabberCounts Counts() const;
    bool DriverOpen() const;
    int ChannelCount() const;
    // The channel made last (0 when none exists).
    McHandle LastChannel() const;
    std::optional<std::intptr_t> Parameter(McHandle instance, std::uint32_t parameter) const;
    std::string CamFile(McHandle channel) const;
    // The look-up table the channel uses (empty when none is loaded).
    std::vector<std::uint8_t> LoadedLut(McHandle channel) const;
    // Blocks until no channel is active and no callback runs, or `timeoutMs`
    // passed; true when idle.
    bool WaitIdle(unsigned timeoutMs) const;

    // Geometry the driver knows of a camera file: line width, frame height
    // and whether it is a 3-D (external trigger) file; nullopt when unknown.
    struct CamFileGeometry
    {
        int width;
        int height;
        bool lineScan;
    };
    static std::optional<CamFileGeometry> CamFileInfo(const std::string& camFile);

private:
    SimulatedGrabber() = default;
};

} // namespace kyv::sim

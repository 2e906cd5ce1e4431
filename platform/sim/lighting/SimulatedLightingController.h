#pragma once
// A simulated serial lighting controller on the master side of a
// pseudo-terminal (SerialPeer), of either family the engine drives:
//
// - LQC410: frames end with "*". It keeps the set currents ("@<k>SC<v>*"),
//   start-up values ("SS"), maximum currents ("MC") and the last ring string
//   (ring mask and segment mask in hexadecimal, "40ff*"), and answers the
//   revision query "@RV*" with "@RV<revision>*" and the values query
//   "@RYSC*" with "@RV<current 1>,<current 2>,...*".
// - Older controllers: frames "AD<channel>V<value>P0" end with line feed and
//   carriage return; it keeps the value of each channel and never answers.
//
// With a light model it passes on what lights the grey card: the LQC410's
// set currents of rings 1-3 and its ring selects, the older controller's
// channels 3-5 (rings 0-2; an older controller's rings are selected by the
// machine's light mode, not by the controller).
//
// Every frame is recorded with the time of the installed clock at which it
// was complete. Fault knobs: no replies at all, characters sent before each
// reply.

#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/lighting/LightModel.h"
#include "platform/sim/serial/SerialPeer.h"
#include "platform/time/Clock.h"

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

enum class LightingControllerFamily
{
    LQC410,
    Older,
};

struct LightingFrame
{
    std::string text; // with its end ("*", or line feed and carriage return)
    timing::SteadyTime at;
};

class SimulatedLightingController final : public SerialPeer
{
public:
    explicit SimulatedLightingController(LightingControllerFamily family);
    ~SimulatedLightingController() override;

    LightingControllerFamily Family() const { return family_; }

    // The fault knobs as one table: silent and noise-before-reply (the
    // setters below).
    FaultKnobs<SimulatedLightingController> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<SimulatedLightingController>> FaultKnobRows();

    void SetLightModel(std::shared_ptr<LightModel> model);
    void SetRevision(std::string revision);
    void SetSilent(bool silent);
    void SetNoiseBeforeReply(std::string noise);

    std::vector<LightingFrame> Frames() const;
    std::vector<std::string> FrameTexts() const;
    void ClearFrames();

    // What it was told; -1 for what it was not told.
    int Current(int ring) const;
    int StartupValue(int ring) const;
    int MaximumCurrent(int ring) const;
    int ChannelValue(int channel) const;
    int RingMask() const;
    int SegmentMask() const;
    int RepliesSent() const;

private:
    void OnBytes(std::string_view bytes) override;
    void Complete(const std::string& frame);
    void ApplyLqc410(const std::string& frame);
    void ApplyOlder(const std::string& frame);
    void Reply(const std::string& payload);

    const LightingControllerFamily family_;
    mutable std::mutex mutex_;
    std::string pending_;
    std::vector<LightingFrame> frames_;
    std::string revision_ = "1.0";
    bool silent_ = false;
    std::string noise_;
    std::map<int, int> currents_;
    std::map<int, int> startupValues_;
    std::map<int, int> maximumCurrents_;
    std::map<int, int> channels_;
    int ringMask_ = -1;
    int segmentMask_ = -1;
    int repliesSent_ = 0;
    std::shared_ptr<LightModel> lightModel_;
};

} // namespace kyv::sim

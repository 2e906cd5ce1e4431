/*
 * Collects the bytes a serial line delivers into frames, records each frame and acts on it
 * according to the controller family. OnBytes cuts the stream at the family's end mark, Complete
 * stores the frame with its time, and ApplyLqc410 or ApplyOlder updates the kept values and the
 * optional light model; only the LQC410 path can go on to Reply. One mutex guards the mutable
 * state and is not recursive, so each step releases it before calling the next one that locks. The
 * accessors read the same state under that mutex.
 */
#include "platform/sim/lighting/SimulatedLightingController.h"

#include "platform/sim/lighting/Lqc410Frame.h"

namespace kyv::sim
{

namespace
{

// A frame without its end that grows past this is noise and is dropped.
constexpr std::size_t kLongestFrame = 256;
constexpr std::string_view kOlderEnd = "\n\r";

int Lookup(const std::map<int, int>& values, int key)
{
    const auto found = values.find(key);
    return found == values.end() ? -1 : found->second;
}

} // namespace

SimulatedLightingController::SimulatedLightingController(LightingControllerFamily family)
    : family_(family)
{
    // Start is called in the body, when the members that OnBytes uses are already constructed.
    Start();
}

SimulatedLightingController::~SimulatedLightingController()
{
    // Stop is called while the members still exist; the base class destructor runs only after they
    // are gone.
    Stop();
}

void SimulatedLightingController::SetLightModel(std::shared_ptr<LightModel> model)
{
    std::lock_guard lock(mutex_);
    lightModel_ = std::move(model);
}

void SimulatedLightingController::SetRevision(std::string revision)
{
    std::lock_guard lock(mutex_);
    revision_ = std::move(revision);
}

void SimulatedLightingController::SetSilent(bool silent)
{
    // Silence affects replies only: frames are still recorded and applied, and Reply returns
    // before it counts or sends anything.
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimulatedLightingController::SetNoiseBeforeReply(std::string noise)
{
    std::lock_guard lock(mutex_);
    noise_ = std::move(noise);
}

std::vector<LightingFrame> SimulatedLightingController::Frames() const
{
    std::lock_guard lock(mutex_);
    // The caller gets a copy, so it can go through the frames while new ones arrive.
    return frames_;
}

std::vector<std::string> SimulatedLightingController::FrameTexts() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(frames_.size());
    for (const LightingFrame& frame : frames_)
        texts.push_back(frame.text);
    return texts;
}

void SimulatedLightingController::ClearFrames()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
}

int SimulatedLightingController::Current(int ring) const
{
    std::lock_guard lock(mutex_);
    return Lookup(currents_, ring);
}

int SimulatedLightingController::StartupValue(int ring) const
{
    std::lock_guard lock(mutex_);
    return Lookup(startupValues_, ring);
}

int SimulatedLightingController::MaximumCurrent(int ring) const
{
    std::lock_guard lock(mutex_);
    return Lookup(maximumCurrents_, ring);
}

int SimulatedLightingController::ChannelValue(int channel) const
{
    std::lock_guard lock(mutex_);
    return Lookup(channels_, channel);
}

int SimulatedLightingController::RingMask() const
{
    std::lock_guard lock(mutex_);
    return ringMask_;
}

int SimulatedLightingController::SegmentMask() const
{
    std::lock_guard lock(mutex_);
    return segmentMask_;
}

int SimulatedLightingController::RepliesSent() const
{
    std::lock_guard lock(mutex_);
    return repliesSent_;
}

void SimulatedLightingController::OnBytes(std::string_view bytes)
{
    // pending_ outlives the call, so a frame may arrive split over several calls, and one call may
    // complete several frames.
    for (const char c : bytes)
    {
        std::string frame;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(c);
            const bool ended = family_ == LightingControllerFamily::LQC410
                                   ? c == '*'
                                   : pending_.ends_with(kOlderEnd);
            // swap takes the finished frame and leaves pending_ empty for the next one. The end is
            // tested before the length, so a frame that ends on its 257th byte still counts;
            // without an end there, the collected bytes are dropped.
            if (ended)
                frame.swap(pending_);
            else if (pending_.size() > kLongestFrame)
                pending_.clear();
        }
        // The lock is released by now because Complete takes it again.
        if (!frame.empty())
            Complete(frame);
    }
}

void SimulatedLightingController::Complete(const std::string& frame)
{
    {
        std::lock_guard lock(mutex_);
        // Recorded before it is interpreted, so a frame that parses as Other still shows up in
        // Frames.
        frames_.push_back({frame, timing::SteadyNow()});
    }
    if (family_ == LightingControllerFamily::LQC410)
        ApplyLqc410(frame);
    else
        ApplyOlder(frame);
}

void SimulatedLightingController::ApplyLqc410(const std::string& frame)
{
    const Lqc410Frame parsed = ParseLqc410Frame(frame);
    if (parsed.kind == Lqc410Frame::Kind::RevisionQuery ||
        parsed.kind == Lqc410Frame::Kind::ValuesQuery)
    {
        // The payload is built in its own block so that the lock is free again when Reply takes
        // it. The values come in ascending ring order without their numbers: 100 for ring 1 and 50
        // for ring 3 give "100,50".
        std::string payload;
        {
            std::lock_guard lock(mutex_);
            if (parsed.kind == Lqc410Frame::Kind::RevisionQuery)
                payload = revision_;
            else
                for (const auto& [ring, current] : currents_)
                    payload += (payload.empty() ? "" : ",") + std::to_string(current);
        }
        Reply(payload);
        return;
    }
    // The model's own lock is taken inside this one. That order cannot deadlock, as LightModel
    // never calls back into the controller.
    std::lock_guard lock(mutex_);
    if (lightModel_)
        ApplyLqc410Light(parsed, *lightModel_);
    if (parsed.kind == Lqc410Frame::Kind::RingValue)
    {
        // Unlike the model, the maps keep a value for any ring number; another command changes
        // nothing.
        if (parsed.command == "SC")
            currents_[parsed.ring] = parsed.value;
        else if (parsed.command == "SS")
            startupValues_[parsed.ring] = parsed.value;
        else if (parsed.command == "MC")
            maximumCurrents_[parsed.ring] = parsed.value;
    }
    else if (parsed.kind == Lqc410Frame::Kind::RingString)
    {
        ringMask_ = parsed.ringMask;
        segmentMask_ = parsed.segmentMask;
    }
}

void SimulatedLightingController::ApplyOlder(const std::string& frame)
{
    // "AD<channel>V<value>P0" before the line end.
    std::string_view body(frame.data(), frame.size() - kOlderEnd.size());
    if (!body.starts_with("AD") || !body.ends_with("P0"))
        return;
    // Both tests passed, so the body has at least four characters and the subtraction cannot wrap.
    // "AD3V120P0" leaves "3V120": channel 3, value 120, which sets ring 0 of the model.
    body = body.substr(2, body.size() - 4);
    const std::size_t v = body.find('V');
    if (v == std::string_view::npos)
        return;
    const auto channel = FrameNumber(body.substr(0, v));
    const auto value = FrameNumber(body.substr(v + 1));
    if (!channel || !value)
        return;
    std::lock_guard lock(mutex_);
    if (lightModel_ && *channel >= 3)
        lightModel_->SetCurrent(*channel - 3, *value);
    channels_[*channel] = *value;
}

void SimulatedLightingController::Reply(const std::string& payload)
{
    std::string reply;
    {
        // The text is put together under the lock and sent after its release, so Send does not
        // hold up the accessors. The count goes up before the bytes are sent.
        std::lock_guard lock(mutex_);
        if (silent_)
            return;
        reply = noise_ + "@RV" + payload + "*";
        ++repliesSent_;
    }
    Send(reply);
}

} // namespace kyv::sim

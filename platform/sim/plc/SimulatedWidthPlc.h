#pragma once
// A simulated conveyor-width PLC on the master side of a pseudo-terminal: to
// each width write ("@00WD0135" + tenths) it answers "@00WD00" (unless told
// to answer something else, or nothing), then, after the scripted time, the
// result frame "@00EX" + the scripted result code in four digits.

#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/serial/SerialPeer.h"

#include <chrono>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace kyv::sim
{

class SimulatedWidthPlc final : public SerialPeer
{
public:
    SimulatedWidthPlc();
    ~SimulatedWidthPlc() override;

    // The fault knobs as one table: result-code, confirmation,
    // extra-confirmations, silent-after-confirmation and noise-before-result
    // (the setters below).
    FaultKnobs<SimulatedWidthPlc> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<SimulatedWidthPlc>> FaultKnobRows();

    void SetResultCode(int code);
    // The first answer's text (a frame is built from it); empty: none.
    void SetConfirmation(std::string text);
    // Extra "@00WD00" frames before the result.
    void SetExtraConfirmations(int count);
    // No result frame.
    void SetSilentAfterConfirmation(bool silent);
    // Bytes sent after the confirmation, before the result frame.
    void SetNoiseBeforeResult(std::string noise);

    // Every byte received, in order.
    std::string Received() const;
    std::vector<std::string> WidthFrames() const;

protected:
    void OnBytes(std::string_view bytes) override;

private:
    void Frame(const std::string& text);

    mutable std::mutex mutex_;
    std::string received_;
    std::string pending_;
    std::vector<std::string> widthFrames_;
    int resultCode_ = 11;
    std::string confirmation_ = "@00WD00";
    int extraConfirmations_ = 0;
    bool silentAfterConfirmation_ = false;
    std::string noise_;
};

} // namespace kyv::sim

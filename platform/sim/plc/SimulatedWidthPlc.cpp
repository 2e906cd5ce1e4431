/*
 * Plays the PLC's end of a serial line on which a client writes conveyor widths. OnBytes cuts the
 * byte stream into frames and answers each width write with the confirmation, any extra
 * confirmations, any noise and the result frame, in that order. The setters change this script
 * under mutex_, and OnBytes copies it once for each width frame, so a change made during a reply
 * shows from the next width write on.
 */
#include "platform/sim/plc/SimulatedWidthPlc.h"

#include "platform/sim/plc/PlcText.h"

namespace kyv::sim
{

SimulatedWidthPlc::SimulatedWidthPlc() = default;

SimulatedWidthPlc::~SimulatedWidthPlc()
{
    // This has to come first, while mutex_ and the buffers that OnBytes uses still exist; the base
    // destructor runs only after they are gone.
    Stop();
}

void SimulatedWidthPlc::SetResultCode(int code)
{
    std::lock_guard lock(mutex_);
    resultCode_ = code;
}

void SimulatedWidthPlc::SetConfirmation(std::string text)
{
    std::lock_guard lock(mutex_);
    confirmation_ = std::move(text);
}

void SimulatedWidthPlc::SetExtraConfirmations(int count)
{
    std::lock_guard lock(mutex_);
    extraConfirmations_ = count;
}

void SimulatedWidthPlc::SetSilentAfterConfirmation(bool silent)
{
    std::lock_guard lock(mutex_);
    silentAfterConfirmation_ = silent;
}

void SimulatedWidthPlc::SetNoiseBeforeResult(std::string noise)
{
    std::lock_guard lock(mutex_);
    noise_ = std::move(noise);
}

std::string SimulatedWidthPlc::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> SimulatedWidthPlc::WidthFrames() const
{
    std::lock_guard lock(mutex_);
    return widthFrames_;
}

void SimulatedWidthPlc::Frame(const std::string& text)
{
    // The check characters cover the text alone, without the "*" and carriage return that follow
    // them.
    Send(text + PlcCheck(text) + "*\r");
}

void SimulatedWidthPlc::OnBytes(std::string_view bytes)
{
    std::vector<std::string> complete;
    {
        std::lock_guard lock(mutex_);
        received_.append(bytes);
        for (char c : bytes)
        {
            // Bytes outside a frame are dropped until an '@' opens one. A frame may arrive over
            // several calls, as pending_ keeps the unfinished part.
            if (pending_.empty() && c != '@')
                continue;
            pending_ += c;
            if (c == '\r')
            {
                complete.push_back(pending_);
                pending_.clear();
            }
        }
    }
    // The frames are answered after the lock is released, because the loop takes mutex_ again and
    // a std::mutex cannot be locked twice by one thread.
    for (const std::string& frame : complete)
    {
        if (frame.rfind("@00WD0135", 0) != 0)
            continue;
        std::string confirmation, noise;
        int extra = 0, code = 0;
        bool silent = false;
        {
            std::lock_guard lock(mutex_);
            widthFrames_.push_back(frame);
            confirmation = confirmation_;
            noise = noise_;
            extra = extraConfirmations_;
            code = resultCode_;
            silent = silentAfterConfirmation_;
        }
        // An empty confirmation suppresses the whole reply, including the extras, noise and
        // result; the frame is still recorded in widthFrames_.
        if (confirmation.empty())
            continue;
        Frame(confirmation);
        for (int i = 0; i < extra; ++i)
            Frame("@00WD00");
        if (silent)
            continue;
        if (!noise.empty())
            Send(noise);
        char text[16];
        std::snprintf(text, sizeof text, "@00EX%04d", code);
        Frame(text);
    }
}

} // namespace kyv::sim

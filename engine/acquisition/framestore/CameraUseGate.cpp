/*
 * Counts nested holds of one owning thread and wakes the waiters when the last hold ends. Enter
 * hands out a Claim whose destruction, or replacement by a move, calls Leave; an empty Claim means
 * the wait ran out.
 */
#include "engine/acquisition/framestore/CameraUseGate.h"

#include <utility>

namespace kyv::acquisition
{

CameraUseGate::Claim& CameraUseGate::Claim::operator=(Claim&& other) noexcept
{
    if (this != &other)
    {
        // The hold being replaced is given back first, or the depth would never return to zero.
        if (m_gate != nullptr)
            m_gate->Leave();
        m_gate = std::exchange(other.m_gate, nullptr);
    }
    return *this;
}

CameraUseGate::Claim::~Claim()
{
    if (m_gate != nullptr)
        m_gate->Leave();
}

CameraUseGate::Claim CameraUseGate::Enter(std::optional<std::chrono::milliseconds> wait)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    const auto free = [this, self] { return m_depth == 0 || m_owner == self; };
    if (!wait)
        m_free.wait(lock, free);
    else if (!m_free.wait_for(lock, *wait, free))
        return Claim();
    m_owner = self;
    ++m_depth;
    return Claim(this);
}

void CameraUseGate::Leave()
{
    {
        std::lock_guard lock(m_mutex);
        // After two nested Enters the first Leave takes the depth from 2 to 1 and the thread keeps
        // the gate.
        if (--m_depth > 0)
            return;
        m_owner = std::thread::id();
    }
    m_free.notify_all();
}

} // namespace kyv::acquisition

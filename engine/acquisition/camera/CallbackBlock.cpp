/*
 * Moves entries from the pushing thread to the popping one under one mutex, with one condition
 * variable for both the popper and a waiting giver-up. An exit request wins over queued entries.
 */
#include "engine/acquisition/camera/CallbackBlock.h"

void CallbackBlock::Push(SurfaceHandOver entry)
{
    {
        std::lock_guard lock(m_mutex);
        if (entry.kind == SurfaceHandOver::ScanStarted)
            m_givenUp = false;
        else if (m_givenUp)
            return;
        m_entries.push_back(entry);
    }
    m_changed.notify_all();
}

std::optional<SurfaceHandOver> CallbackBlock::Pop()
{
    std::unique_lock lock(m_mutex);
    m_handingOver = false;
    ++m_looks;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_exit || !m_entries.empty(); });
    if (m_exit)
        return std::nullopt;
    const SurfaceHandOver entry = m_entries.front();
    m_entries.pop_front();
    m_handingOver = true;
    return entry;
}

void CallbackBlock::RequestExit()
{
    {
        std::lock_guard lock(m_mutex);
        m_exit = true;
    }
    m_changed.notify_all();
}

void CallbackBlock::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

bool CallbackBlock::GiveUpScan()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_givenUp = true;
    return m_handingOver;
}

void CallbackBlock::WaitUntilHandedOver()
{
    std::unique_lock lock(m_mutex);
    // The flag alone is not enough: the processing thread may finish this entry and take the next
    // before the waiter wakes, so a changed look count also ends the wait.
    const std::uint64_t seen = m_looks;
    m_changed.wait(lock, [&] { return !m_handingOver || m_looks != seen; });
}

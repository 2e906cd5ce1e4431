#include "engine/acquisition/camera/CallbackBlock.h"

void CallbackBlock::Push(SurfaceHandOver entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    m_changed.notify_all();
}

std::optional<SurfaceHandOver> CallbackBlock::Pop()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_exit || !m_entries.empty(); });
    if (m_exit)
        return std::nullopt;
    const SurfaceHandOver entry = m_entries.front();
    m_entries.pop_front();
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

/*
 * Runs a derived class's Run on one std::thread at a time; Start and StopAndJoin take the same
 * lock.
 */
#include "engine/acquisition/Thread.h"

#include <system_error>

Thread::Thread() = default;

Thread::~Thread()
{
    StopAndJoin();
}

bool Thread::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running.load())
        return false;
    // A thread whose Run has returned is joined before a new one starts.
    if (m_thread.joinable())
        m_thread.join();
    m_stopRequested.store(false);
    m_stopEvent.Reset();
    // Set before the thread exists: a Run that returns at once clears it, and a store after the
    // creation could leave it true for good.
    m_running.store(true);
    try
    {
        m_thread = std::thread(&Thread::ThreadProc, this);
    }
    catch (const std::system_error&)
    {
        m_running.store(false);
        return false;
    }
    return true;
}

void Thread::ThreadProc(Thread* self)
{
    self->Run();
    self->m_running.store(false);
}

void Thread::StopAndJoin()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_thread.joinable())
        return;
    m_stopRequested.store(true);
    m_stopEvent.Set();
    m_thread.join();
}

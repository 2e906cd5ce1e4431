/*
 * Keeps three independent link slots, for dual files, the board layout writer and engine events,
 * with the fallbacks that answer while no owner is installed. A fallback does no work beyond one
 * log line, and each slot has its own getter and installer.
 */
#include "engine/cominterfaces/links/KT4Links.h"

#include "engine/frame/log/Log.h"

#include <atomic>

namespace
{

constinit LinkSlot<DualFilesLink> dualFilesSlot;
constinit LinkSlot<BoardLayoutWriterLink> layoutWriterSlot;
constinit LinkSlot<EngineEventLink> engineEventSlot;

// Logs "<operation>: not available" the first time `logged` is passed.
void LogNotAvailableOnce(std::atomic<bool>& logged, const char* operation)
{
    // The exchange sets the flag and reads its old value in one atomic step, so when two threads
    // arrive together just one of them sees false and logs.
    if (!logged.exchange(true))
        LogMessage("IKT4", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s: not available",
                   operation);
}

} // namespace

bool DualFilesLink::Start(const std::string& /*currentBoard*/)
{
    // The flag is local to this operation, so its line does not silence those of the other two.
    static std::atomic<bool> logged{false};
    LogNotAvailableOnce(logged, "dual files");
    return false;
}

void BoardLayoutWriterLink::UpdateWhenNoLayoutYet()
{
    static std::atomic<bool> logged{false};
    LogNotAvailableOnce(logged, "board layout writer");
}

void EngineEventLink::SendEngineEvent(int /*actionBits*/)
{
    static std::atomic<bool> logged{false};
    LogNotAvailableOnce(logged, "send_engine_event");
}

DualFilesLink& dual_files_link()
{
    return dualFilesSlot.Get();
}

LinkInstallation<DualFilesLink> install_dual_files_link(DualFilesLink& link)
{
    return dualFilesSlot.Install(link);
}

BoardLayoutWriterLink& board_layout_writer_link()
{
    return layoutWriterSlot.Get();
}

LinkInstallation<BoardLayoutWriterLink>
install_board_layout_writer_link(BoardLayoutWriterLink& link)
{
    return layoutWriterSlot.Install(link);
}

EngineEventLink& engine_event_link()
{
    return engineEventSlot.Get();
}

LinkInstallation<EngineEventLink> install_engine_event_link(EngineEventLink& link)
{
    return engineEventSlot.Install(link);
}

/*
 * Holds one slot for each of three links and the default answers used until a link is installed.
 * Callers reach a link through its accessor, and the owning subsystem replaces the default through
 * the matching install function.
 */
#include "engine/cominterfaces/kt4/links/StartupLinks.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

// constinit makes the compiler reject a slot that would need run-time initialisation, so the slots
// are ready even for code that runs during static initialisation.
constinit LinkSlot<DualFilesLink> dualFilesSlot;
constinit LinkSlot<BoardLayoutWriterLink> layoutWriterSlot;
constinit LinkSlot<EngineEventLink> engineEventSlot;

} // namespace

// False is also the answer for dual files that could not be initialised, so a caller needs no
// separate case for the switched-off feature.
bool DualFilesLink::Start(const std::string& /*currentBoard*/)
{
    KYV_FEATURE_OFF("IKT4", "initial", "dual files");
    return false;
}

void BoardLayoutWriterLink::UpdateWhenNoLayoutYet()
{
    KYV_FEATURE_OFF("IKT4", "general", "board layout writer");
}

void EngineEventLink::SendEngineEvent(int /*actionBits*/)
{
    KYV_FEATURE_OFF("IKT4", "general", "send_engine_event");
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

#pragma once
// What the IKT4 object asks of subsystems that are not built yet: the dual
// files of a board that is inspected in two halves, the board-layout writer
// and the engine's event actions. Until the owner installs its link, each
// answers as the feature switched off and logs that once.

#include "engine/frame/links/LinkSlot.h"

#include <string>

// The dual files (theDualFiles): made and initialised at start-up when the
// older configuration switches dual-file processing on.
struct DualFilesLink
{
    virtual ~DualFilesLink() = default;
    // Makes the dual files when there are none, initialises them and gives
    // them the current board (the view file name cut before its first ".");
    // false (and none kept) when they cannot be initialised.
    virtual bool Start(const std::string& currentBoard);
};

// The board-layout writer: before the inspection mode changes, a writer that
// has not written or found a layout since start rebuilds the CAD remake file.
struct BoardLayoutWriterLink
{
    virtual ~BoardLayoutWriterLink() = default;
    // Nothing without a writer.
    virtual void UpdateWhenNoLayoutYet();
};

// The engine's event actions (bit 4096 "VbActive": the GUI's message pipe
// became active).
struct EngineEventLink
{
    virtual ~EngineEventLink() = default;
    virtual void SendEngineEvent(int actionBits);
};

inline constexpr int kEventActionVbActive = 4096;

DualFilesLink& dual_files_link();
LinkInstallation<DualFilesLink> install_dual_files_link(DualFilesLink& link);
BoardLayoutWriterLink& board_layout_writer_link();
LinkInstallation<BoardLayoutWriterLink>
install_board_layout_writer_link(BoardLayoutWriterLink& link);
EngineEventLink& engine_event_link();
LinkInstallation<EngineEventLink> install_engine_event_link(EngineEventLink& link);

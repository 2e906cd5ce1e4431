#pragma once
// The engine calls of the board-file windows: packing a board program,
// reloading a package, the automatic file backup and the time-stamp file.
// The start calls give the engine's request id (-1 when it refused); each
// raises the run-time error of a failing call.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>

namespace gui
{

class BoardFilesClient final : public EngineClient
{
public:
    BoardFilesClient() = default;

    int StartPackage(const QString& board, const QString& destination, bool includeImages) const;
    int StartReloadPackage(const QString& location, const QString& packageFile,
                           const QString& destination) const;
    // The bus declares this request id input only: over it the answer is
    // always 0, and the request's end comes as EvAsynchRequest.
    int StartAutomaticBackup() const;
    void CreateTimestampFile(const QString& path) const;
};

} // namespace gui

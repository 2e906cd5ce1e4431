/*
 * Passes each call to one engine interface, converting the texts on the way and handing the result
 * to Check, which raises on failure. The start calls return the id of a request, not its outcome.
 */
#include "gui/results/client/BoardFilesClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

int BoardFilesClient::StartPackage(const QString& board, const QString& destination,
                                   bool includeImages) const
{
    // Preset to the refused value, so an id the engine leaves untouched does not read as a started
    // request.
    std::int32_t requestId = -1;
    // The flag crosses as a COM boolean, where true is -1 and not 1.
    Check(Need(&EngineInterfaces::board)
              .StartPackage(ToEngineText(board), ToEngineText(destination),
                            includeImages ? VARIANT_TRUE : VARIANT_FALSE, &requestId));
    return requestId;
}

int BoardFilesClient::StartReloadPackage(const QString& location, const QString& packageFile,
                                         const QString& destination) const
{
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::board)
              .StartReloadPackage(ToEngineText(location), ToEngineText(packageFile),
                                  ToEngineText(destination), &requestId));
    return requestId;
}

int BoardFilesClient::StartAutomaticBackup() const
{
    // Input only on the bus: a transport that does not give the id back
    // leaves this 0, a started request.
    std::int32_t requestId = 0;
    Check(Need(&EngineInterfaces::database).StartAutomaticBackup(&requestId));
    return requestId;
}

void BoardFilesClient::CreateTimestampFile(const QString& path) const
{
    Check(Need(&EngineInterfaces::options).CreateTimestampFile(ToEngineText(path)));
}

} // namespace gui

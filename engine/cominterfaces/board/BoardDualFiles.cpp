// The IBoard methods on the dual-lane board pairs: whether the feature is
// on, the pairs a client reads and the list it replaces.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/comobject/Forwarding.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "platform/paths/Paths.h"

#include <memory>
#include <vector>

namespace
{

void LogDualFiles(const std::string& text)
{
    LogMessage("StartSetDualFilesStatus", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               text.c_str());
}

class DualFilesRequest : public CAsynchRequest
{
public:
    DualFilesRequest(std::vector<DualFileRecord> list,
                     const kyv::cominterfaces::EngineObjectAccess& engineObjects)
        : records(std::move(list)), objects(engineObjects)
    {
    }
    const std::vector<DualFileRecord> records;
    const kyv::cominterfaces::EngineObjectAccess& objects;
};

// A board of a pair whose placement file is newer than its view file gets
// its view file made again. The names are the client's: only plain file
// names become paths.
void RegenerateViewIfNeeded(const std::string& board)
{
    if (board.empty())
        return;
    if (!kyv::paths::IsSafeName(board))
    {
        LogDualFiles("board \"" + kyv::paths::SafeNamePart(board.substr(0, 80)) +
                     "\" of a pair is not a plain file name: its view file is not checked");
        return;
    }
    std::vector<char> name(board.begin(), board.end());
    name.push_back('\0');
    regenerate_view_if_needed(name.data());
}

void SetDualFilesRequest(CAsynchRequest& request)
{
    const auto& dualFiles = static_cast<DualFilesRequest&>(request);
    const auto& records = dualFiles.records;
    CDualFiles* files = dualFiles.objects.DualFiles();
    if (files == nullptr)
    {
        LogDualFiles("dual-file processing is off: the pairs are not kept");
        return;
    }
    if (!files->SetRecords(records))
        LogDualFiles("the pairs were not saved");
    for (const DualFileRecord& record : records)
    {
        RegenerateViewIfNeeded(record.firstFile);
        RegenerateViewIfNeeded(record.secondFile);
    }
}

std::string WithoutExtension(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

} // namespace

int CIBoard::IsDualFilesEnabled(bool* fEnabled)
{
    *fEnabled = older_config().dualFileProcessing != 0 && Services().objects.DualFiles() != nullptr;
    return 0;
}

int CIBoard::StartSetDualFilesStatus(const kyv::com::Variant& pFirst,
                                     const kyv::com::Variant& pSecond,
                                     const kyv::com::Variant& pTrigger,
                                     const kyv::com::Variant& pBlocks, int* pnRequestId,
                                     CRequestGuard& admission)
{
    // Lists of unequal lengths give no pair: the request then erases them all.
    admission.SubmitAsynch(
        std::make_unique<DualFilesRequest>(JoinDualFileLists(pFirst, pSecond, pTrigger, pBlocks),
                                           Services().objects),
        &SetDualFilesRequest, pnRequestId);
    return 0;
}

int CIBoard::GetDualFilesStatus(kyv::com::Variant* DualFilesInfo)
{
    std::vector<DualFileRecord> records;
    if (const CDualFiles* files = Services().objects.DualFiles())
        files->GetRecords(records);
    if (records.empty())
        return 0;
    for (DualFileRecord& record : records)
    {
        record.firstFile = WithoutExtension(record.firstFile);
        record.secondFile = WithoutExtension(record.secondFile);
    }
    StoreDualFileRecords(records, DualFilesInfo);
    return 0;
}

// The file backup the engineer starts from the database page: whether it is
// wanted, and one run of it as an asynchronous request.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/backup/FileBackup.h"

#include <memory>

namespace
{

CFileBackup* TheFileBackup()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetBackup() : nullptr;
}

} // namespace

int CIDatabase::GetBackupStatus(bool* AutomaticBackup)
{
    if (CFileBackup* backup = TheFileBackup())
    {
        bool wanted = false;
        backup->GetBackupStatus(wanted);
        *AutomaticBackup = wanted;
    }
    return 0;
}

int CIDatabase::StartAutomaticBackup(int* pnRequestId, CRequestGuard& admission)
{
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &CIDatabase::RunBackupRequest,
                           pnRequestId);
    return 0;
}

void CIDatabase::RunBackupRequest(CAsynchRequest& /*request*/)
{
    // Without a backup object (no configuration read) there is nothing to copy.
    if (CFileBackup* backup = TheFileBackup())
        backup->RunBackup();
}

// The IBoard methods on the dual-lane board pairs: whether the feature is
// on, the pairs a client reads and the list it replaces.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/results/dualfiles/DualFiles.h"

int CIBoard::IsDualFilesEnabled(bool* fEnabled)
{
    *fEnabled = older_config().dualFileProcessing != 0 && theDualFiles() != nullptr;
    return 0;
}

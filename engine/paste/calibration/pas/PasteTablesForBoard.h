#pragma once
// The paste tables a board load reloads: the PAS calibration records. The
// 0/90 rotation tables are not built here.

#include "engine/board/links/PasteTablesLink.h"

class PasteTablesForBoard final : public PasteTablesLink
{
public:
    std::optional<int> LoadPasCalibrationRecords() override;
};

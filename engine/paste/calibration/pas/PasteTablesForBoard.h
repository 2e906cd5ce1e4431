#pragma once
// The paste tables a board load reloads: the PAS calibration records and the
// 0/90 rotation tables.

#include "engine/board/links/PasteTablesLink.h"

class PasteTablesForBoard final : public PasteTablesLink
{
public:
    std::optional<int> LoadPasCalibrationRecords() override;
    std::optional<int> LoadRotationTables() override;
};

#pragma once
// What a board load needs of the paste calibration: the tables that follow
// the board, the PAS calibration records and the 0/90 rotation tables.
// Until their owner installs the link each is "not available" (nothing).

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct PasteTablesLink
{
    virtual ~PasteTablesLink() = default;
    // The records loaded, or -1 when the file could not be read.
    virtual std::optional<int> LoadPasCalibrationRecords() { return std::nullopt; }
    virtual std::optional<int> LoadRotationTables() { return std::nullopt; }
};

PasteTablesLink& paste_tables_link();
LinkInstallation<PasteTablesLink> install_paste_tables_link(PasteTablesLink& link);

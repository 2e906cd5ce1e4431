/*
 * Forwards a board load's two table requests to the PAS and rotation loaders and returns their
 * results unchanged.
 */
#include "engine/paste/calibration/pas/PasteTablesForBoard.h"

#include "engine/paste/calibration/RotationTables.h"
#include "engine/paste/calibration/pas/PasCalibration.h"

std::optional<int> PasteTablesForBoard::LoadPasCalibrationRecords()
{
    return load_pas_calibration_records();
}

std::optional<int> PasteTablesForBoard::LoadRotationTables()
{
    return load_090_tables(kRotationTablesFile, 1);
}

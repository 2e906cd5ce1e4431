/*
 * Gives the older code plain functions over one shared PasTable, which holds both the on/off flag
 * and the records. Loading does not touch the flag here, and setting the flag loads nothing, so a
 * caller that wants fresh records in force does both.
 */
#include "engine/paste/calibration/pas/PasCalibration.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/frame/log/Log.h"
#include "engine/paste/calibration/files/TextNumbers.h"

namespace
{

void Log(const char* where, const char* format, auto... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

} // namespace

PasTable& older_pas_table()
{
    // Built on the first call and then shared by every caller in the process, so a change of flag
    // or records is seen by all of them.
    static PasTable table;
    return table;
}

void set_pas_calibration(int flag)
{
    // Only the lowest bit counts: 3 switches the correction on, 2 switches it off.
    const int value = flag & 1;
    older_pas_table().SetOn(value != 0);
    legacy_output::Console("Set PAS calibration to %d\n", value);
    Log("set_pas_calibration", "Set PAS calibration to %d", value);
}

int get_pas_calibration()
{
    return older_pas_table().IsOn() ? 1 : 0;
}

bool is_scan_calibration_available()
{
    return older_pas_table().IsOn();
}

int load_pas_calibration_records()
{
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(kPasRecordsFile), kPasMaxFileBytes);
    if (!text)
        return -1;
    // ReadFileUpTo stops one byte past the limit, so a longer text means the file is too large and
    // its content is incomplete.
    if (text->size() > kPasMaxFileBytes)
    {
        Log("load_pas_calibration_records", "%s is larger than %zu bytes: not read",
            kPasRecordsFile, kPasMaxFileBytes);
        return -1;
    }
    PasRecordsRead read = ParsePasRecords(*text);
    for (const std::string& note : read.notes)
        Log("load_pas_calibration_records", "%s: %s", kPasRecordsFile, note.c_str());
    // Both counts are taken before the table is moved into the published one.
    const int records = static_cast<int>(read.table.records.size());
    const int zeroTypes = read.table.zeroTypes;
    older_pas_table().Publish(std::make_shared<const PasRecordTable>(std::move(read.table)));
    Log("load_pas_calibration_records", "Loaded %d PAS records from %s %d zero types", records,
        kPasRecordsFile, zeroTypes);
    return records;
}

void apply_pas_correction(const char* typeName, int orientation, int column, int* height, int* area,
                          int* volume, int* xOffset, int* yOffset)
{
    if (!typeName || !height || !area || !volume || !xOffset || !yOffset)
        return;
    PasValues values{*height, *area, *volume, *xOffset, *yOffset};
    older_pas_table().Apply(typeName, orientation, column, values);
    *height = values.height;
    *area = values.area;
    *volume = values.volume;
    *xOffset = values.x;
    *yOffset = values.y;
}

/*
 * Carries two scales file records between their text and the shared state of the paste inspection.
 * Read drops the leading letter and stores the numbers; Text writes the current state back, not
 * the text once read. Each record remembers having been read, and Text returns nothing until then.
 */
#include "engine/inspection/legacy/paste2d/PasteRecords.h"

#include "engine/inspection/legacy/paste2d/Paste2d.h"

#include "engine/paste/calibration/scales/ScalesFileText.h"

#include <cstdio>
#include <string>

void PasteERecord::Read(std::string_view record)
{
    parse_e_record(std::string(record.substr(record.empty() ? 0 : 1)).c_str());
    read_ = true;
}

std::optional<std::string> PasteERecord::Text()
{
    // A file without the record stays without it.
    if (!read_)
        return std::nullopt;
    return write_e_record();
}

void PasteSmoothingRecord::Read(std::string_view record)
{
    // Values missing at the end leave their fields unchanged. The values 1, 4 and 0 set the switch
    // and the X divisor and keep the old Y divisor.
    const ScalesRecordInts n =
        ReadScalesRecordInts(std::string(record.substr(record.empty() ? 0 : 1)));
    Paste2dState& s = paste2d_state();
    // The scales file's own rules: a negative switch or a divisor below 1 is
    // not taken.
    if (n.count > 0 && n.values[0] >= 0)
        s.smoothEnable = n.values[0];
    if (n.count > 1 && n.values[1] > 0)
        s.smoothDivisorX = n.values[1];
    if (n.count > 2 && n.values[2] > 0)
        s.smoothDivisorY = n.values[2];
    read_ = true;
}

std::optional<std::string> PasteSmoothingRecord::Text()
{
    if (!read_)
        return std::nullopt;
    const Paste2dState& s = paste2d_state();
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", s.smoothEnable, s.smoothDivisorX,
                  s.smoothDivisorY);
    return std::string(text);
}

/*
 * Moves scan settings between records of the scales file and the modules that use them. Read drops
 * the record's letter where values follow and passes them on at once; Text builds the record from
 * the live settings, so changes made since the read are kept. The classes hold only what the live
 * settings cannot give back.
 */
#include "engine/inspection/legacy/board/ScalesRecordsForScan.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/views/SnapSettingsLine.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/paste/calibration/scales/ScalesFileText.h"
#include "engine/results/legacy/verdict/BoardLimits.h"

#include <cstdio>
#include <string>

namespace
{

constexpr std::size_t kThresholdSlot = 3;

std::string_view AfterLetter(std::string_view record)
{
    // The size test matters for an empty record, where substr(1) would throw.
    return record.size() > 1 ? record.substr(1) : std::string_view();
}

} // namespace

void CameraSkewRecord::Read(std::string_view)
{
    set_camera_skew_mode(scan_context().fiducials, 1);
}

void FiducialThresholdRecord::Read(std::string_view record)
{
    const std::array<int, 5> values = ReadScalesRecordInts(AfterLetter(record)).values;
    values_ = values;
    set_fid_corr_val(scan_context().fiducials, values[kThresholdSlot]);
    // The first three are the older results' board options.
    set_board_options(values[0], values[1], values[2]);
}

std::optional<std::string> FiducialThresholdRecord::Text()
{
    // The record is written whether or not the file had one: the board
    // options set over the bus are kept on it.
    std::array<int, 5> values = values_.value_or(std::array<int, 5>{});
    // The live settings replace the first four values, and only the fifth comes from the file, or
    // is 0 without a record. With options 1 0 2, threshold 80 and a fifth value of 9 the text is
    // "1 0 2 80 9".
    values[kThresholdSlot] = get_fid_corr_val(scan_context().fiducials);
    get_board_options(&values[0], &values[1], &values[2]);
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d", values[0], values[1], values[2], values[3],
                  values[4]);
    return std::string(text);
}

std::optional<std::string> MaximumViewsRecord::Text()
{
    return std::to_string(get_maximum_views());
}

void SnapSettingsRecord::Read(std::string_view record)
{
    // The record's text ends at its line end.
    std::string text(AfterLetter(record));
    // The parser takes a C string and a string_view need not be terminated, hence the copy.
    parse_snap_settings_line(text.c_str());
    read_ = true;
}

std::optional<std::string> SnapSettingsRecord::Text()
{
    // Until a record has been read there is no text to give.
    if (!read_)
        return std::nullopt;
    return write_snap_settings_line();
}

void CameraBrightnessRecord::Read(std::string_view record)
{
    const std::array<int, 5> values = ReadScalesRecordInts(AfterLetter(record)).values;
    ip_set_brightness(values[0]);
    ip_set_contrast(values[1]);
}

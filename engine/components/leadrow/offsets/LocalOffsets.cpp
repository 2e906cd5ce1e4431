/*
 * Loads the per-type offset table or the SOIC override on request and answers lookups in
 * hundredths of a pixel. A request only sets a flag in the shared component context; the next
 * get_local_offsets runs local_load, which takes the flag and tries the override file before the
 * table file. The lookup then searches the table in file order, so the first of two records with
 * the same name wins.
 */
#include "engine/components/leadrow/offsets/LocalOffsets.h"

#include "engine/components/leadrow/offsets/LocalOffsetFile.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

using kyv::components::component_context;
using kyv::components::scan_thread_components;

namespace
{

constexpr const char* kOverrideFile = "x_y_offsets.txt";
constexpr const char* kTableFile = "data\\x_y_offsets.txt";

int Truncated(double value)
{
    // NaN is the one value unequal to itself; it would pass through the clamp, and casting it to
    // int is undefined.
    if (!(value == value))
        return 0;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The override file's four values as the SOIC offsets; false when the file
// is not there.
bool LoadOverride(std::array<int, 4>& offsets)
{
    std::ifstream in(kyv::paths::ToNative(kOverrideFile), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    kyv::components::ReadOffsetLine(in, line);
    const auto values = kyv::components::ParseOffsetOverride(line);
    if (!values)
    {
        log_printf("Loc soic offsets: %s does not begin with four numbers: not used",
                   kOverrideFile);
        // Still true, so a present override without four numbers also keeps the table file from
        // being read; offsets and table stay as they were.
        return true;
    }
    offsets = *values;
    log_printf("Loc soic offsets = %4d %4d %4d %4d", offsets[0], offsets[1], offsets[2],
               offsets[3]);
    return true;
}

} // namespace

void request_local_offsets_reload()
{
    component_context().localOffsetsReload = true;
    ConsolePrintf("\nLocalFiducial Offsets will be reloaded\n");
}

void local_load()
{
    auto& context = scan_thread_components();
    // The exchange takes the request before loading, so one made during the load stays pending,
    // and a failed open is not retried until asked again.
    if (!context.localOffsetsReload.exchange(false))
        return;
    log_printf("local_offsets - open attempt");
    if (LoadOverride(context.soicLocalOffsets))
        return;
    std::ifstream in(kyv::paths::ToNative(kTableFile), std::ios::binary);
    if (!in)
    {
        log_printf("local_offsets not loaded - file open error");
        return;
    }
    const int count = kyv::components::ReadLocalOffsetTable(in, context.localOffsets);
    log_printf("local_offsets %d loaded", count);
}

int get_local_offsets(const char* type, int* x1, int* y1, int* x2, int* y2)
{
    // Zeroing must come before local_load: the caller may pass soic_local_offsets(), which an
    // override fills during that load.
    for (int* out : {x1, y1, x2, y2})
        if (out != nullptr)
            *out = 0;
    local_load();
    if (type == nullptr)
        return 0;
    const LocalOffsetTable& table = component_context().localOffsets;
    for (int i = 0; i < table.count; ++i)
    {
        const LocalOffsetRecord& record = table.records[static_cast<std::size_t>(i)];
        if (std::strcmp(record.name.data(), type) != 0)
            continue;
        const auto put = [](int* out, double value)
        {
            if (out != nullptr)
                *out = Truncated(value);
        };
        put(x1, microns_to_pixels_x(record.x1 * 100.0));
        put(y1, microns_to_pixels_y(record.y1 * 100.0));
        put(x2, microns_to_pixels_x(record.x2 * 100.0));
        put(y2, microns_to_pixels_y(record.y2 * 100.0));
        return 1;
    }
    return 0;
}

const LocalOffsetTable& local_offset_table()
{
    return component_context().localOffsets;
}

std::array<int, 4>& soic_local_offsets()
{
    return component_context().soicLocalOffsets;
}

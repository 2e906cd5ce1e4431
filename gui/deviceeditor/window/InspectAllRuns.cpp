/*
 * Joins the result lists of several inspect-all runs and derives the process widths from a type's
 * limits. Both rely on positions: one index means the same result in each list of a run, and the
 * same parameter in properties, values and initial.
 */
#include "gui/deviceeditor/window/InspectAllRuns.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gui
{

void AppendInspectAllRun(InspectAllLists& joined, const InspectAllLists& run)
{
    // Lengths are not checked here: a run with unequal lists would shift later entries of one list
    // against the others, so the caller must keep such a run out.
    joined.RefDes += run.RefDes;
    joined.deviceType += run.deviceType;
    joined.Height += run.Height;
    joined.Area += run.Area;
    joined.Volume += run.Volume;
    joined.Xoffset += run.Xoffset;
    joined.Yoffset += run.Yoffset;
    joined.Errors += run.Errors;
}

namespace
{

std::optional<std::int64_t> LimitValue(const std::vector<AlgorithmParameter>& properties,
                                       const std::vector<std::optional<QVariant>>& values,
                                       const std::vector<std::optional<QVariant>>& initial,
                                       const char* name)
{
    for (std::size_t k = 0; k < properties.size(); ++k)
    {
        if (properties[k].name != QLatin1String(name))
            continue;
        // An index past the end counts as no value, just like an empty optional, and falls back to
        // initial.
        const std::optional<QVariant>* value = k < values.size() ? &values[k] : nullptr;
        if (!value || !value->has_value())
            value = k < initial.size() ? &initial[k] : nullptr;
        if (!value || !value->has_value())
            return std::nullopt;
        bool whole = false;
        const qlonglong number = (*value)->toLongLong(&whole);
        // A value that is present but does not convert gives no limit; initial is not tried for
        // it.
        if (!whole)
            return std::nullopt;
        return std::clamp<std::int64_t>(number, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
    }
    return std::nullopt;
}

} // namespace

ProcessWidths ProcessWidthsOf(const std::vector<AlgorithmParameter>& properties,
                              const std::vector<std::optional<QVariant>>& values,
                              const std::vector<std::optional<QVariant>>& initial)
{
    const auto width = [&](const char* upper, const char* lower) -> std::int32_t
    {
        // Limits of 200 and 50 give 150, and swapped ones give -150. 2147483647 minus -1 is
        // 2147483648 and is held at 2147483647.
        const std::optional<std::int64_t> high = LimitValue(properties, values, initial, upper);
        const std::optional<std::int64_t> low = LimitValue(properties, values, initial, lower);
        if (!high || !low)
            return 0;
        // Two 32-bit values: the difference fits 64 bits.
        const std::int64_t difference =
            std::clamp<std::int64_t>(*high - *low, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
        return static_cast<std::int32_t>(difference);
    };
    ProcessWidths widths;
    // The names must match the parameters' exactly, unit included; one that is not found makes its
    // width 0.
    widths.height = width("Upper Height (um)", "Lower Height (um)");
    widths.area = width("Upper Area (%)", "Lower Area (%)");
    widths.volume = width("Upper Volume (%)", "Lower Volume (%)");
    widths.xOffset = width("Upper X Offset (um)", "Lower X Offset (um)");
    widths.yOffset = width("Upper Y Offset (um)", "Lower Y Offset (um)");
    return widths;
}

} // namespace gui

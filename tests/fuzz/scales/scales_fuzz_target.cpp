// Feeds one input to the scales file reader. It may not crash or hang, must
// keep every scale pair it takes nonzero with 7 to 69 microns a pixel (or the
// fallback), and what it takes must survive being written and read again.
// (The start-up pairs are no pair the reader takes: a file written from them
// reads back with the fallback, after which the text stays the same.)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/inspection/legacy/views/SnapSettingsLine.h"
#include "engine/paste/calibration/scales/ScalesFileText.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Acceptable(ScalePair pair, ScalePair start, ScalePair fallback)
{
    if (pair.unit == start.unit && pair.pixel == start.pixel)
        return true;
    if (pair.unit == fallback.unit && pair.pixel == fallback.pixel)
        return true;
    if (pair.unit == 0 || pair.pixel == 0)
        return false;
    const std::int64_t quotient = static_cast<std::int64_t>(pair.unit) / pair.pixel;
    return quotient >= 7 && quotient < 70;
}

// The scan settings line ("t") as its owner reads it: what it takes must
// read back the same after writing.
void CheckSnapSettings(std::string_view record)
{
    SnapSettings settings;
    const int read = ParseSnapSettings(record.substr(1), settings);
    if (read < 0 || read > 10)
        Fail("the scan settings line read more values than it holds");
    SnapSettings again;
    ParseSnapSettings(SnapSettingsText(settings), again);
    if (SnapSettingsText(again) != SnapSettingsText(settings))
        Fail("the scan settings line does not read back");
}

ScalesFileValues Read(std::string_view text)
{
    ScalesFileValues values;
    for (std::string_view record : SplitScalesRecords(text))
    {
        ApplyScalesRecord(record, values);
        if (!record.empty() && record[0] == 't')
            CheckSnapSettings(record);
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.size() > kScalesMaxFileBytes)
        return 0;
    const ScalesFileValues start;
    const ScalesFileValues values = Read(text);
    if (!Acceptable(values.x, start.x, {192400, 5200}) ||
        !Acceptable(values.y, start.y, {125800, 3400}))
        Fail("a scale pair outside 7 to 69 microns a pixel was taken");
    if (values.z.unit == 0 || values.z.pixel == 0 || values.aspect == 0)
        Fail("a zero Z pair or aspect was taken");

    const ScalesFileValues again = Read(FormatScalesRecords(values, "date"));
    const bool xTaken = values.x.unit != start.x.unit || values.x.pixel != start.x.pixel;
    const bool yTaken = values.y.unit != start.y.unit || values.y.pixel != start.y.pixel;
    if ((xTaken && (again.x.unit != values.x.unit || again.x.pixel != values.x.pixel)) ||
        (yTaken && (again.y.unit != values.y.unit || again.y.pixel != values.y.pixel)))
        Fail("the scale pairs written do not read back");
    const std::string written = FormatScalesRecords(again, "date");
    if (FormatScalesRecords(Read(written), "date") != written)
        Fail("a written file read back writes another text");
    return 0;
}

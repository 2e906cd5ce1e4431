// Feeds one input to the height calibration's and the area calibration's
// data file readers. They may not crash or hang, a refused file must say
// why, and every value of a file they take must be finite, with a
// grey-to-height factor and area and volume factors above 0; what they take
// must survive being written and read again.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/paste/calibration/area/CalPasteAreaText.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A missing value passes, because a file may leave a record out; only a value that is present gets
// tested.
bool Finite(const std::optional<double>& value)
{
    return !value || std::isfinite(*value);
}

// Both halves are needed: positive infinity is above 0 and passes the second test alone, while NaN
// fails both.
bool UsableFactor(double factor)
{
    return std::isfinite(factor) && factor > 0.0;
}

// Takes the text through read, write and read again. The second reading is held only to usable
// factors, not to the same ones, so digits lost in writing do not count as a failure.
void CheckAreaFile(std::string_view text)
{
    std::string error;
    const auto factors = ParseCalPasteAreaFile(text, error);
    if (!factors)
    {
        if (error.empty())
            Fail("the area reader refused a file without saying why");
        // A refusal with a reason is a valid outcome, and the caller still gives the same text to
        // the other reader.
        return;
    }
    if (!UsableFactor(factors->area) || !UsableFactor(factors->volume))
        Fail("an area or volume factor that is not finite and above 0 was taken");
    const auto again =
        ParseCalPasteAreaFile(FormatCalPasteAreaFile(*factors, "01-Jan-2026 00:00:00"), error);
    if (!again || !UsableFactor(again->area) || !UsableFactor(again->volume))
        Fail("an area file the writer made was not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckAreaFile(text);
    std::string error;
    const auto records = ParseCalPasteDataFile(text, error);
    if (!records)
    {
        if (error.empty())
            Fail("the reader refused a file without saying why");
        return 0;
    }
    // Written as a negated comparison so that NaN fails too: NaN > 0.0 is false. Infinity gets
    // through here and is caught by the Finite test that follows.
    if (records->greyToHeight && !(*records->greyToHeight > 0.0))
        Fail("a grey-to-height factor not above 0 was taken");
    if (!Finite(records->greyToHeight) || !Finite(records->laserAngleDegrees) ||
        !Finite(records->yCorrectionNegative) || !Finite(records->yCorrectionGlobal) ||
        !Finite(records->bottomOffset) || !Finite(records->laserMinimumWidth) ||
        (records->woi && !std::isfinite(records->woi->endY)))
        Fail("a value that is not finite was taken");
    // The two corrections must come together or not at all; with only one, the defaults below
    // would pair a read value with a made-up 0.0.
    if (records->yCorrectionNegative.has_value() != records->yCorrectionGlobal.has_value())
        Fail("half a y record was taken");

    CalPasteFileValues values;
    values.greyToHeight = records->greyToHeight.value_or(4.0);
    values.laserAngleDegrees = records->laserAngleDegrees.value_or(60.0);
    values.yCorrectionNegative = records->yCorrectionNegative.value_or(0.0);
    values.yCorrectionGlobal = records->yCorrectionGlobal.value_or(0.0);
    values.bottomOffset = records->bottomOffset.value_or(0.0);
    values.woiHeight = records->woi ? records->woi->height : 64;
    values.laserMinimumWidth = records->laserMinimumWidth.value_or(200.0);
    std::string again;
    // Only acceptance is tested here; the values read back are not compared.
    if (!ParseCalPasteDataFile(FormatCalPasteDataFile(values, "01-Jan-2026 00:00:00", "fuzz"),
                               again))
        Fail("a file the writer made was refused");
    return 0;
}

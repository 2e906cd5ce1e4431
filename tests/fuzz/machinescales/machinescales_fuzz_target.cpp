// Feeds one input to the machine scales XML reader. It may not crash or
// hang, must keep every scale value it takes above 0, and what it takes must
// read back the same from the text written for it.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string>

#include "engine/paste/calibration/MachineScalesXml.h"

namespace
{

bool Same(ScalePair a, ScalePair b)
{
    return a.unit == b.unit && a.pixel == b.pixel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScaleSet values;
    if (!ApplyMachineScalesText(text, values))
        return 0;
    for (ScalePair pair : {values.x, values.y, values.z})
        if (pair.unit <= 0 || pair.pixel <= 0)
            FuzzFail("a scale pair not above 0 was taken");
    if (values.aspect <= 0)
        FuzzFail("an aspect not above 0 was taken");
    ScaleSet again;
    if (!ApplyMachineScalesText(MachineScalesText(values), again))
        FuzzFail("the written text does not read");
    if (!Same(again.x, values.x) || !Same(again.y, values.y) || !Same(again.z, values.z) ||
        again.aspect != values.aspect)
        FuzzFail("the written values do not read back");
    return 0;
}

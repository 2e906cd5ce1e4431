/*
 * Hands the text to ParseDecimalList with the largest 16-bit value as limit; if that fails, no
 * words come back.
 */
#include "platform/sim/plc/PlcInputWords.h"

#include "platform/sim/knobs/KnobValues.h"

namespace kyv::sim
{

std::optional<std::array<int, 4>> ParsePlcInputWords(std::string_view text)
{
    constexpr int kWordMaximum = 0xFFFF;
    std::array<int, 4> words{};
    if (!ParseDecimalList(text, words, kWordMaximum))
        return std::nullopt;
    return words;
}

} // namespace kyv::sim

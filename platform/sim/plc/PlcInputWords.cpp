#include "platform/sim/plc/PlcInputWords.h"

#include <charconv>

namespace kyv::sim
{

std::optional<std::array<int, 4>> ParsePlcInputWords(std::string_view text)
{
    constexpr int kWordMaximum = 0xFFFF;
    std::array<int, 4> words{};
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index)
    {
        const std::size_t comma = text.find(',', start);
        const std::string_view word = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int value = 0;
        const auto [stop, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (index >= words.size() || word.empty() || failure != std::errc() ||
            stop != word.data() + word.size() || value < 0 || value > kWordMaximum)
            return std::nullopt;
        words[index] = value;
        if (comma == std::string_view::npos)
            return index + 1 == words.size() ? std::optional(words) : std::nullopt;
        start = comma + 1;
    }
}

} // namespace kyv::sim

/*
 * Reads a fixed count of integers from a gain line, giving either the whole set or nothing. Both
 * public readers share one template and differ only in the count.
 */
#include "engine/inspection/legacy/gains/GainLines.h"

#include "engine/inspection/legacy/offsets/TypeOffsetsText.h"

#include <vector>

namespace
{

// The n numbers after the line's first word.
template <std::size_t N> std::optional<std::array<int, N>> GainLineNumbers(std::string_view line)
{
    // Measured before the line ending is stripped, so the ending counts toward the limit.
    if (line.size() > kGainLineChars)
        return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    const std::vector<std::string_view> words = line_words(line);
    // Words past the Nth number are ignored: "g 1 2 3 x" yields 1, 2, 3.
    if (words.size() < N + 1)
        return std::nullopt;
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
    {
        const std::optional<int> v = leading_int(words[i + 1]);
        if (!v)
            return std::nullopt;
        values[i] = *v;
    }
    return values;
}

} // namespace

std::optional<std::array<int, 6>> read_six_value_gain_line(std::string_view line)
{
    return GainLineNumbers<6>(line);
}

std::optional<std::array<int, 3>> read_gain_line(std::string_view line)
{
    return GainLineNumbers<3>(line);
}

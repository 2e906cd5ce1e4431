/*
 * Turns text lines of the classifier's files into integers. The readers differ in whether they
 * drop a leading tag character and in how many values they ask for; the work of cutting, splitting
 * and checking is done in ReadFields. Two tests on a line's first character tell the line kinds
 * apart.
 */
#include "engine/components/joints/classifier/JointMvcLines.h"

#include <algorithm>
#include <charconv>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads up to limit integers from text into out; stops at the first field
// that is no whole number.
int ReadFields(std::string_view text, std::span<int> out, std::size_t limit)
{
    text = text.substr(0, std::min(text.size(), kJointMvcLineRoom));
    limit = std::min(limit, out.size());
    std::size_t read = 0;
    std::size_t at = 0;
    while (read < limit)
    {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at >= text.size())
            break;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        int value = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + end;
        // std::from_chars accepts a leading minus but no plus, so the plus is stepped over first.
        if (*first == '+')
            ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // The whole field must be used up: "12" is taken, while "12a", "1.5" or a number beyond
        // int ends the reading and keeps the values before it.
        if (ec != std::errc{} || ptr != last)
            break;
        out[read++] = value;
        at = end;
    }
    return static_cast<int>(read);
}

std::string_view AfterTag(std::string_view line)
{
    // substr(1) on an empty view would throw.
    return line.empty() ? line : line.substr(1);
}

// A negative feature count gives 0 instead of wrapping to a huge size; 4 features in pairs give 8.
std::size_t Count(int features, int times)
{
    return features > 0 ? static_cast<std::size_t>(features) * static_cast<std::size_t>(times) : 0;
}

} // namespace

int read_int_fields(std::string_view line, std::span<int> out)
{
    return ReadFields(line, out, out.size());
}

int read_tagged_int_fields(std::string_view line, std::span<int> out)
{
    return ReadFields(AfterTag(line), out, out.size());
}

int read_tagged_pair_fields(std::string_view line, std::span<int> out, int features)
{
    return ReadFields(AfterTag(line), out, Count(features, 2));
}

int read_tagged_triple_fields(std::string_view line, std::span<int> out, int features)
{
    return ReadFields(AfterTag(line), out, Count(features, 3));
}

bool joint_mvc_line_tagged(std::string_view line, char tag)
{
    return !line.empty() && line[0] == tag;
}

bool joint_mvc_sample_line(std::string_view line)
{
    return !joint_mvc_line_tagged(line, 'M') && !joint_mvc_line_tagged(line, 'W') &&
           !joint_mvc_line_tagged(line, 'f');
}

/*
 * Reads a whole text as an int through std::from_chars; WholeInt wraps ReadWholeInt and drops the
 * leading number that a failed read may leave behind.
 */
#include "platform/text/WholeNumbers.h"

#include <charconv>

namespace kyv::text
{

bool ReadWholeInt(std::string_view text, int& value, PlusSign plus)
{
    // std::from_chars does not accept a leading '+', so it is taken off first.
    if (plus == PlusSign::Allowed && !text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && at == end;
}

std::optional<int> WholeInt(std::string_view text, PlusSign plus)
{
    int value = 0;
    if (!ReadWholeInt(text, value, plus))
        return std::nullopt;
    return value;
}

} // namespace kyv::text

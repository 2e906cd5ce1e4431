/*
 * Turns a board offer into its one-line text and back. Parsing cuts the text at blanks into two
 * bounded numbers and one list of names, then splits that list at its commas; the first misfit
 * ends it with a message and no offer. Writing joins the same fields in the same order and checks
 * nothing.
 */
#include "platform/sim/plc/BoardOfferText.h"

#include <charconv>

namespace kyv::sim
{

namespace
{

constexpr std::size_t kBoardNameLimit = 64;

// from_chars must use up the whole word: "12x" stops early, a number too big for int reports a
// failure, and "-1" parses but falls to the range check.
std::optional<int> Whole(std::string_view word, int maximum)
{
    int value = 0;
    const auto [stop, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || failure != std::errc() || stop != word.data() + word.size() || value < 0 ||
        value > maximum)
        return std::nullopt;
    return value;
}

// The next word of `text` from `at` (words are separated by single blanks).
std::string_view NextWord(std::string_view text, std::size_t& at)
{
    // Past the last word find gives npos, cut back to the text's size, so a missing word comes out
    // empty instead of making substr throw.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end == text.size() ? end : end + 1;
    return word;
}

} // namespace

bool IsOfferedBoardName(std::string_view name)
{
    if (name.empty() || name.size() > kBoardNameLimit)
        return false;
    for (const char c : name)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<BoardOffer> ParseBoardOffer(std::string_view text, std::string& error)
{
    std::size_t at = 0;
    const auto count = Whole(NextWord(text, at), kMaximumOfferedBoards);
    const auto period = Whole(NextWord(text, at), kMaximumOfferPeriodMs);
    const std::string_view names = NextWord(text, at);
    if (!count || !period || names.empty() || at != text.size())
    {
        error = "not an offer of boards: \"" + std::string(text) +
                "\" (COUNT PERIOD_MS NAME[,NAME...]: 0 to 1000 boards, 0 to 3600000 ms)";
        return std::nullopt;
    }
    BoardOffer offer{*count, std::chrono::milliseconds(*period), {}};
    // `<=` gives an empty name after a last comma its own pass: in "a," the second pass starts at
    // 2, the size, and is refused. "a,b" ends with start at 4.
    for (std::size_t start = 0; start <= names.size();)
    {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        const std::string_view name = names.substr(start, comma - start);
        if (!IsOfferedBoardName(name) || offer.boards.size() == kMaximumOfferNames)
        {
            error = "not a board name: \"" + std::string(name) +
                    "\" (1 to 64 letters, digits, '_' or '-'; at most 32 names)";
            return std::nullopt;
        }
        offer.boards.emplace_back(name);
        start = comma + 1;
    }
    return offer;
}

std::string BoardOfferText(const BoardOffer& offer)
{
    std::string text =
        std::to_string(offer.count) + " " + std::to_string(offer.period.count()) + " ";
    for (std::size_t i = 0; i < offer.boards.size(); ++i)
        text += (i ? "," : "") + offer.boards[i];
    return text;
}

} // namespace kyv::sim

/*
 * Reads the older one-line text form of a board pair into a DualFileRecord. ReadDualFilesText
 * loads a bounded piece of the file and hands it to ParseDualFilesText, which pulls the fields in
 * their fixed order through a DualFilesScanner and leaves defaults where the text runs out.
 * LeadingDecimal stands apart from that path and serves the attributes of the XML file.
 */
#include "engine/results/dualfiles/DualFilesText.h"

#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>

namespace
{

constexpr std::size_t kMaxDualBoardName = 79;
// The file holds one line; more than this is never read.
constexpr std::streamsize kMaxDualFilesText = 4096;

// Reads like the scan directives %s and %d: white space first, then a word
// or a number; none when the text ends or holds no number there.
class DualFilesScanner
{
public:
    // Keeps only a view, so the text must outlive the scanner.
    explicit DualFilesScanner(std::string_view text) : text_(text) {}

    std::optional<std::string> Word()
    {
        SkipSpace();
        const std::size_t start = position_;
        while (position_ < text_.size() && !IsSpace(text_[position_]))
            ++position_;
        if (position_ == start)
            return std::nullopt;
        // Only the copy is cut. The position is already past the whole word, so after a
        // 100-character name the next read starts behind all 100 characters, not at the 80th.
        return std::string(text_.substr(start, std::min(position_ - start, kMaxDualBoardName)));
    }

    std::optional<int> Number()
    {
        SkipSpace();
        std::size_t at = position_;
        if (at < text_.size() && text_[at] == '+')
            ++at;
        int value = 0;
        const char* begin = text_.data() + at;
        const auto [stop, error] = std::from_chars(begin, text_.data() + text_.size(), value);
        if (error != std::errc())
            return std::nullopt;
        // Moves just past the digits: "3abc" gives 3 and a following Word() gives "abc". On
        // failure the position stays at the text that was not a number.
        position_ = static_cast<std::size_t>(stop - text_.data());
        return value;
    }

private:
    static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void SkipSpace()
    {
        while (position_ < text_.size() && IsSpace(text_[position_]))
            ++position_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace

DualFileRecord ParseDualFilesText(std::string_view text)
{
    DualFileRecord record;
    // Set first so that a short line keeps them for the names it lacks.
    record.firstFile = "xxx";
    record.secondFile = "yyy";
    // "x 2 top bottom 5" skips "x" and gives mode 2, "top", "bottom" and 5 skips; "x 2 top" ends
    // early with "yyy" as second name and 1 skip.
    DualFilesScanner scan(text);
    // The scan stops at the first field that cannot be read, as the older
    // reader's did.
    if (scan.Word())
        if (const auto mode = scan.Number())
        {
            record.triggerMode = *mode;
            if (auto first = scan.Word())
            {
                record.firstFile = std::move(*first);
                if (auto second = scan.Word())
                {
                    record.secondFile = std::move(*second);
                    record.blockSkipCount = scan.Number().value_or(0);
                }
            }
        }
    if (record.blockSkipCount < 1)
        record.blockSkipCount = 1;
    return record;
}

DualFileRecord ReadDualFilesText(const std::string& path)
{
    std::ifstream in(kyv::paths::ToNative(path), std::ios::binary);
    if (!in)
        return {};
    std::string text(static_cast<std::size_t>(kMaxDualFilesText), '\0');
    in.read(text.data(), kMaxDualFilesText);
    // A file shorter than the buffer ends the read early, yet gcount still holds the bytes
    // received; the cut removes the zero padding.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseDualFilesText(text);
}

int LeadingDecimal(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // std::from_chars skips neither blanks nor a plus sign, so both are passed by hand: " +12ms"
    // gives 12.
    if (at < text.size() && text[at] == '+')
        ++at;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

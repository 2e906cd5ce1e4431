/*
 * Converts between a text line of a package file and a PadInfo record. Reading takes two steps:
 * scan_package_file_line cuts the line into words and numbers, then package_record_from_fields
 * normalises the names and puts each number under its value number. package_file_line goes the
 * other way in one step. The column order is held both in kFileToValue and in the argument list of
 * package_file_line, so the two must change together. Scanning reports no failure; a caller that
 * reuses the fields sees the earlier values in those not reached.
 */
#include "engine/board/legacy/footprint/PackageFileLine.h"

#include "engine/board/legacy/LegacyText.h"

#include <cctype>
#include <charconv>

namespace
{

// The cast matters: isspace is undefined for a negative char other than EOF, which bytes above 127
// can be where char is signed.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void SkipSpace(std::string_view line, std::size_t& at)
{
    while (at < line.size() && IsSpace(line[at]))
        ++at;
}

// The position moves past the whole word even when only limit characters are kept, so the tail is
// not taken for the next field: of 25 letters with limit 19, 19 are stored and 25 passed. On
// failure the word stays untouched.
bool ScanWord(std::string_view line, std::size_t& at, std::size_t limit, std::string& word)
{
    SkipSpace(line, at);
    const std::size_t start = at;
    while (at < line.size() && !IsSpace(line[at]))
        ++at;
    if (at == start)
        return false;
    word.assign(line.substr(start, std::min(at - start, limit)));
    return true;
}

// from_chars accepts neither leading blanks nor a plus sign, so both are passed first. It stops at
// the first character that does not belong: "12abc" yields 12 and leaves the position at "abc",
// where the next number fails.
bool ScanNumber(std::string_view line, std::size_t& at, std::int32_t& number)
{
    SkipSpace(line, at);
    std::size_t start = at;
    // A leading '+' reads as the number it signs, as the C scanners take it.
    if (start < line.size() && line[start] == '+')
        ++start;
    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(line.data() + start, line.data() + line.size(), value);
    if (error != std::errc{})
        return false;
    at = static_cast<std::size_t>(end - line.data());
    // Assigned only after success, so a failed scan leaves the caller's number as it was.
    number = value;
    return true;
}

// The file's number order: sizes X and Y, two reserved, row distances X and
// Y, pitch, pitches X and Y, N/S/E/W pitches, N/S/E/W pins. The value number
// each goes to (0: reserved).
constexpr std::array<int, PackageFileFields::kNumberCount> kFileToValue = {PadInfo::kSizeX,
                                                                           PadInfo::kSizeY,
                                                                           0,
                                                                           0,
                                                                           PadInfo::kRowXDistance,
                                                                           PadInfo::kRowYDistance,
                                                                           PadInfo::kPitch,
                                                                           PadInfo::kPitchX,
                                                                           PadInfo::kPitchY,
                                                                           PadInfo::kNPitch,
                                                                           PadInfo::kSPitch,
                                                                           PadInfo::kEPitch,
                                                                           PadInfo::kWPitch,
                                                                           PadInfo::kNPins,
                                                                           PadInfo::kSPins,
                                                                           PadInfo::kEPins,
                                                                           PadInfo::kWPins};

} // namespace

void scan_package_file_line(std::string_view line, PackageFileFields& fields)
{
    // One position serves both loops, so the numbers start where the fourth word ended. The line
    // "a b c TWO 10 20" replaces four words and two numbers; the other fifteen numbers stay.
    std::size_t at = 0;
    for (int i = 0; i < PackageFileFields::kWordCount; ++i)
        if (!ScanWord(line, at, PackageFileFields::kWordLimits[static_cast<std::size_t>(i)],
                      fields.words[static_cast<std::size_t>(i)]))
            return;
    for (std::int32_t& number : fields.numbers)
        if (!ScanNumber(line, at, number))
            return;
}

// The comparison is exact and case-sensitive. An unmatched text comes back as a view of the
// caller's own characters, which must outlive it.
std::string_view package_class_name(std::string_view text)
{
    if (text == "TWO")
        return "2Lead";
    if (text == "THREE")
        return "3Lead";
    if (text == "MULTIPLE")
        return "Multi";
    return text;
}

PadInfo package_record_from_fields(const PackageFileFields& fields)
{
    PadInfo record;
    std::string name = fields.words[0];
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    record.SetName(PadInfo::kComponentName, name);
    record.SetName(PadInfo::kAuxName, fields.words[1]);
    record.SetName(PadInfo::kGroupName, fields.words[2]);
    record.SetName(PadInfo::kPackageClass, package_class_name(fields.words[3]));
    // The key is made from the lower-cased name, with the same suffix as package_key: "R12" gives
    // "r12prte". An empty name sets no key.
    if (!name.empty())
        record.SetName(PadInfo::kKey, name + "pr" + "te");
    // The index is the file column, the entry the value number: column 4 goes to kRowXDistance,
    // while columns 2 and 3 are skipped.
    for (std::size_t i = 0; i < kFileToValue.size(); ++i)
        if (kFileToValue[i] != 0)
            record.SetValue(kFileToValue[i], fields.numbers[i]);
    return record;
}

std::string package_file_line(const PadInfo& r)
{
    // The two literal zeros hold the reserved columns, without which the later numbers would be
    // read back two places off.
    return legacy_text::Format(
        "%s %s %s %s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n",
        r.Name(PadInfo::kComponentName), r.Name(PadInfo::kAuxName), r.Name(PadInfo::kGroupName),
        r.Name(PadInfo::kPackageClass), r.Value(PadInfo::kSizeX), r.Value(PadInfo::kSizeY), 0, 0,
        r.Value(PadInfo::kRowXDistance), r.Value(PadInfo::kRowYDistance), r.Value(PadInfo::kPitch),
        r.Value(PadInfo::kPitchX), r.Value(PadInfo::kPitchY), r.Value(PadInfo::kNPitch),
        r.Value(PadInfo::kSPitch), r.Value(PadInfo::kEPitch), r.Value(PadInfo::kWPitch),
        r.Value(PadInfo::kNPins), r.Value(PadInfo::kSPins), r.Value(PadInfo::kEPins),
        r.Value(PadInfo::kWPins));
}

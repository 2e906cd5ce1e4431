// The truth file: CSV with a fixed header, one row per location.

#include "tools/boardsynth/lib/BoardSynth.h"

#include "platform/paths/Files.h"

#include <charconv>
#include <cstdio>

namespace kyv::boardsynth
{

namespace
{

constexpr std::size_t kMaxTruthRecords = 1'000'000;
constexpr std::size_t kMaxTruthLine = 256;
constexpr std::size_t kMaxNameLength = 64;
// Well inside the range of a 32-bit int, so a value that Integer accepts can be cast to int
// without loss.
constexpr long long kMaxTruthValue = 100'000'000;

// Stops at nine fields, one more than the longest row has, so an overlong row still fails the
// callers' count checks without being split to its end. An empty line gives one empty field, hence
// fields[0] can be read without a test. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (fields.size() < 9)
    {
        const std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        line = line.substr(comma + 1);
    }
    return fields;
}

// The whole text must be one number: from_chars takes no leading space or plus sign, and the test
// on end refuses trailing characters, so "12x" fails. The value may have been written even when
// the answer is false.
bool Integer(std::string_view text, int base, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= -kMaxTruthValue && value <= kMaxTruthValue;
}

std::string HexBits(int bits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
    return text;
}

// The error bits "0x..." of a truth line.
bool Bits(std::string_view text, int& bits)
{
    long long value = 0;
    // from_chars knows no "0x" prefix, so it is cut off first: "0x1f" is read as "1f" and gives
    // 31. A bare "0x" leaves an empty text, which Integer refuses. The sign test is needed because
    // "0x-1" would otherwise be read as -1.
    if (text.substr(0, 2) != "0x" || !Integer(text.substr(2), 16, value) || value < 0)
        return false;
    bits = static_cast<int>(value);
    return true;
}

// "component,<name>,<type>,<kind>,0x<bits>[,<dx>,<dy>]"; an empty text
// when it is sound, else what is wrong.
std::string ParseComponentLine(const std::vector<std::string_view>& fields, ComponentTruth& c)
{
    // Five fields without a planted shift, seven with one; six would be half a shift.
    if (fields.size() != 5 && fields.size() != 7)
        return "a component line has 5 or 7 fields";
    if (fields[1].empty() || fields[1].size() > kMaxNameLength)
        return "bad component name";
    if (fields[2].empty() || fields[2].size() > kMaxNameLength)
        return "bad component type";
    const auto kind = ComponentKindFromName(fields[3]);
    if (!kind)
        return "unknown component kind";
    if (!Bits(fields[4], c.bits))
        return "the bits must be hexadecimal (0x...)";
    if (fields.size() == 7)
    {
        long long dx = 0, dy = 0;
        if (!Integer(fields[5], 10, dx) || !Integer(fields[6], 10, dy))
            return "the planted shift must be whole microns";
        c.shift = std::array<int, 2>{static_cast<int>(dx), static_cast<int>(dy)};
    }
    // Copied into strings, since the fields are only views of the text being parsed. The bits and
    // the shift may already be set when an earlier check fails, so a caller must drop the
    // component on any error.
    c.name = std::string(fields[1]);
    c.type = std::string(fields[2]);
    c.kind = *kind;
    return {};
}

} // namespace

std::string TruthText(const SynthBoard& board)
{
    std::string out = std::string(kTruthHeader) + "\n";
    for (const TruthRecord& t : board.truth)
    {
        // The location's name is joined on outside this buffer, so its length cannot cut off the
        // numbers.
        char line[kMaxTruthLine];
        std::snprintf(line, sizeof line, ",%s,0x%x,%d,%d,%d,%d,%d\n",
                      std::string(KindName(t.kind)).c_str(), static_cast<unsigned>(t.bit),
                      t.heightUm, t.areaPct10, t.volumePct10, t.offsetXUm, t.offsetYUm);
        out += t.location + line;
    }
    // A copy, so that the split parts' records can follow the others and both go through the same
    // loop.
    std::vector<ComponentTruth> components = board.componentTruth;
    components.insert(components.end(), board.splitTruth.begin(), board.splitTruth.end());
    for (const ComponentTruth& c : components)
    {
        out += std::string(kTruthComponentTag) + "," + c.name + "," + c.type + "," +
               std::string(ComponentKindName(c.kind)) + "," + HexBits(c.bits);
        // The two extra columns appear only with a shift, which gives the 5 or 7 fields that
        // ParseComponentLine accepts.
        if (c.shift)
            out += "," + std::to_string((*c.shift)[0]) + "," + std::to_string((*c.shift)[1]);
        out += "\n";
    }
    return out;
}

// Gives the location records, or nothing with the line number in the error. Component rows go to
// the caller's list; with a null list they are still checked and counted, then dropped. After a
// failure that list may hold the rows read before the bad one.
std::optional<std::vector<TruthRecord>> ParseTruth(std::string_view text, std::string& error,
                                                   std::vector<ComponentTruth>* components)
{
    std::size_t componentCount = 0;
    std::vector<TruthRecord> records;
    std::size_t number = 0;
    bool header = false;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest then becomes empty and the loop ends after
        // this pass.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // Lets a file with CR LF line ends compare equal to the header and keeps the CR out of the
        // last number.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fail = [&](const std::string& what)
        {
            error = "truth line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (line.size() > kMaxTruthLine)
            return fail("too long");
        // The header must be the very first line; even a blank line ahead of it is an error.
        if (!header)
        {
            if (line != kTruthHeader)
                return fail("not the truth file's header");
            header = true;
            continue;
        }
        if (line.empty())
            continue;
        // Tested before the row is parsed, with both sorts of row counted against the one limit.
        if (records.size() + componentCount >= kMaxTruthRecords)
            return fail("more than " + std::to_string(kMaxTruthRecords) + " records");
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == kTruthComponentTag)
        {
            ComponentTruth component;
            if (const std::string wrong = ParseComponentLine(fields, component); !wrong.empty())
                return fail(wrong);
            ++componentCount;
            if (components != nullptr)
                components->push_back(std::move(component));
            continue;
        }
        if (fields.size() != 8)
            return fail("8 fields expected");
        TruthRecord record;
        if (fields[0].empty() || fields[0].size() > kMaxNameLength)
            return fail("bad location name");
        record.location = std::string(fields[0]);
        const auto kind = KindFromName(fields[1]);
        if (!kind)
            return fail("unknown kind");
        record.kind = *kind;
        if (!Bits(fields[2], record.bit))
            return fail("the bit must be hexadecimal (0x...)");
        long long value = 0;
        // In the column order that TruthText writes; the two must change together.
        int* numbers[] = {&record.heightUm, &record.areaPct10, &record.volumePct10,
                          &record.offsetXUm, &record.offsetYUm};
        for (std::size_t i = 0; i < 5; ++i)
        {
            // The message counts fields from 1: the height at i = 0 is fields[3] and is reported
            // as field 4.
            if (!Integer(fields[3 + i], 10, value))
                return fail("field " + std::to_string(4 + i) + " is not a number");
            *numbers[i] = static_cast<int>(value);
        }
        records.push_back(std::move(record));
    }
    // Reached only for an empty text, because the first line either sets the flag or ends the
    // parse. A header with no rows is sound and gives an empty list.
    if (!header)
    {
        error = "the truth file is empty";
        return std::nullopt;
    }
    return records;
}

bool WriteTruthFile(const SynthBoard& board, const std::filesystem::path& file, std::string& error)
{
    std::error_code code;
    if (kyv::files::WriteFileAtomic(file, TruthText(board), code))
        return true;
    error = "cannot write the truth file " + file.string() + ": " + code.message();
    return false;
}

} // namespace kyv::boardsynth

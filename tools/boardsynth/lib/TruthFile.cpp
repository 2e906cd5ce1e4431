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
constexpr long long kMaxTruthValue = 100'000'000;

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

bool Integer(std::string_view text, int base, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= -kMaxTruthValue && value <= kMaxTruthValue;
}

} // namespace

std::string TruthText(const SynthBoard& board)
{
    std::string out = std::string(kTruthHeader) + "\n";
    for (const TruthRecord& t : board.truth)
    {
        char line[kMaxTruthLine];
        std::snprintf(line, sizeof line, ",%s,0x%x,%d,%d,%d,%d,%d\n",
                      std::string(KindName(t.kind)).c_str(), static_cast<unsigned>(t.bit),
                      t.heightUm, t.areaPct10, t.volumePct10, t.offsetXUm, t.offsetYUm);
        out += t.location + line;
    }
    return out;
}

std::optional<std::vector<TruthRecord>> ParseTruth(std::string_view text, std::string& error)
{
    std::vector<TruthRecord> records;
    std::size_t number = 0;
    bool header = false;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fail = [&](const std::string& what)
        {
            error = "truth line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (line.size() > kMaxTruthLine)
            return fail("too long");
        if (!header)
        {
            if (line != kTruthHeader)
                return fail("not the truth file's header");
            header = true;
            continue;
        }
        if (line.empty())
            continue;
        if (records.size() >= kMaxTruthRecords)
            return fail("more than " + std::to_string(kMaxTruthRecords) + " records");
        const std::vector<std::string_view> fields = Fields(line);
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
        long long value = 0;
        if (fields[2].substr(0, 2) != "0x" || !Integer(fields[2].substr(2), 16, value) || value < 0)
            return fail("the bit must be hexadecimal (0x...)");
        record.bit = static_cast<int>(value);
        int* numbers[] = {&record.heightUm, &record.areaPct10, &record.volumePct10,
                          &record.offsetXUm, &record.offsetYUm};
        for (std::size_t i = 0; i < 5; ++i)
        {
            if (!Integer(fields[3 + i], 10, value))
                return fail("field " + std::to_string(4 + i) + " is not a number");
            *numbers[i] = static_cast<int>(value);
        }
        records.push_back(std::move(record));
    }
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

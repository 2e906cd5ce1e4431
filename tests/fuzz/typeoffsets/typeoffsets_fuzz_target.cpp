// Feeds one input to the type offsets file reader and each of its lines to
// the two gain line readers. None may crash or hang; the table keeps at
// most 512 records with names of 1-23 characters, no more extended records
// than records, and a gain line beyond 100 characters is refused.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspection/legacy/gains/GainLines.h"
#include "engine/inspection/legacy/offsets/TypeOffsetsText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TypeOffsetsRead read = read_type_offsets_text(text);
    if (read.records.size() > static_cast<std::size_t>(kMaxTypeOffsetRecords))
        FuzzFail("more records than the table holds");
    if (read.extendedRecords < 0 || read.extendedRecords > static_cast<int>(read.records.size()))
        FuzzFail("more extended records than records");
    for (const TypeOffsetRecord& r : read.records)
        if (r.name.empty() || r.name.size() > kTypeOffsetNameChars)
            FuzzFail("a type name empty or beyond its field");
    std::string_view rest = text;
    while (!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const bool six = read_six_value_gain_line(line).has_value();
        const bool three = read_gain_line(line).has_value();
        if (line.size() > kGainLineChars && (six || three))
            FuzzFail("a gain line beyond 100 characters was read");
        if (six && !three)
            FuzzFail("a six-value line without its first three values");
    }
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "t ",          "T ",          "e ",    "m ", "x",  "s ",   "g ", "c ",
        "\n",          " ",           "\t",    "\r", "-1", "0",    "25", "2147483647",
        "-2147483648", "99999999999", "c0805", "+7", "q1", "r0402"};
    return pieces;
}

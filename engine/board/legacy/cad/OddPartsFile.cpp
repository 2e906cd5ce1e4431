// The odd-part file: its reading, bounded to the table's fields, and its
// writing through a temporary file.

#include "engine/board/legacy/cad/OddParts.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace kyv::cad
{
namespace
{

// One character is set aside for the old terminator, so 99 characters of a line are kept.
constexpr std::size_t kLineBuffer = 100;
constexpr std::size_t kCommentLength = 37;
constexpr const char* kFileName = "data\\odd_parts.bin";
constexpr const char* kFallbackFile = "odd_parts.bin";

// The numbers after the record's first (and, for a type, second) word; a
// missing or unreadable number is 0.
int NumberAt(const std::vector<std::string>& words, std::size_t i)
{
    if (i >= words.size())
        return 0;
    return legacy_text::LeadingInt(words[i]);
}

std::string WordAt(const std::vector<std::string>& words, std::size_t i)
{
    return i < words.size() ? words[i] : std::string();
}

// Reads in binary, so carriage returns reach the parser, which strips them. No value means that
// the file could not be opened; an empty file gives an empty text.
std::optional<std::string> ReadWhole(const std::string& path)
{
    std::ifstream in(kyv::paths::ToNative(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Rulers are refilled from 0 while the type count stays, so a type line finds its old slot by name
// and gets a new ruler range. load_odd_parts clears loadNeeded before coming here; were it still
// set, the first type line would start another load through find_odd_part.
int ParseOddParts(const std::string& text, const std::string& source)
{
    OddPartsTable& table = odd_parts_table();
    table.rulerCount = 0;
    table.currentType = -1;
    std::string comment;
    std::istringstream lines(text);
    std::string whole;
    while (std::getline(lines, whole))
    {
        // Lines are held to the older reader's buffer; the rest of a longer
        // line is dropped, never read as a record of its own.
        std::string line = whole.substr(0, kLineBuffer - 1);
        if (whole.size() > kLineBuffer - 1)
            log_printf("%s: line cut to %d characters: %.40s", source.c_str(),
                       static_cast<int>(kLineBuffer - 1), whole.c_str());
        // The older reader's texts ended at a NUL.
        line = line.substr(0, line.find('\0'));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        const std::vector<std::string> words = legacy_text::Words(line);
        // A comment line is known by the whole word, type and ruler lines by their first letter
        // alone. The line is not trimmed at the front, so one that starts with a blank is no
        // record and is passed over.
        if (line.rfind("comment", 0) == 0)
        {
            // Eight characters are the word "comment" and one blank. A line with nothing after
            // them gives an empty comment.
            comment = line.size() > 8 ? line.substr(8, kCommentLength) : std::string();
        }
        else if (!line.empty() && line[0] == 't')
        {
            // The words are name, angle, x offset and y offset: "type conn12 90 5 -3" gives angle
            // 90 and offsets 5 and -3. A full type table ends the reading, as the lines after it
            // would have no type to belong to.
            if (add_odd_part_type(WordAt(words, 1), NumberAt(words, 2), 0, NumberAt(words, 3),
                                  NumberAt(words, 4), comment) < 0)
                break;
            // A comment line belongs to the one type line after it.
            comment.clear();
        }
        else if (!line.empty() && line[0] == 'r')
        {
            // The words are x, y, dx, dy, angle and name. A refused ruler is reported by
            // add_odd_ruler and the reading goes on.
            add_odd_ruler(NumberAt(words, 1), NumberAt(words, 2), NumberAt(words, 3),
                          NumberAt(words, 4), NumberAt(words, 5), WordAt(words, 6));
            comment.clear();
        }
    }
    // Holds the count as of this read; rulerCount moves on when add_odd_ruler is called later.
    table.rulersRead = table.rulerCount;
    log_printf("%d Types Loaded, %d Rulers loaded from %s", table.typeCount, table.rulerCount,
               source.c_str());
    return table.rulerCount;
}

// Writes what ParseOddParts reads back: the comment goes before its type line because the parser
// holds it for the next type, and the rulers follow because they join the current type. Types with
// an empty name are left out, which is how a deletion reaches the file.
std::string FormatOddParts(const OddPartsTable& table)
{
    std::string text;
    for (int t = 0; t < table.typeCount; ++t)
    {
        const OddPartType& type = table.types[static_cast<size_t>(t)];
        if (type.name.empty())
            continue;
        text += legacy_text::Format("comment %s\n", type.comment.c_str());
        text += legacy_text::Format("type %8s %3d %4d %4d\n", type.name.c_str(), type.angle,
                                    type.xOffset, type.yOffset);
        // A type that was absent from the last file read keeps its old range, which can reach past
        // the new rulerCount; the second test stops there.
        for (int r = type.firstRuler; r < type.rulerEnd && r < table.rulerCount; ++r)
        {
            const OddRuler& ruler = table.rulers[static_cast<size_t>(r)];
            text += legacy_text::Format("ruler   %5d %5d %5d %5d %3d %s\n", ruler.x, ruler.y,
                                        ruler.dx, ruler.dy, ruler.angle, ruler.name.c_str());
        }
    }
    return text;
}

} // namespace kyv::cad

// Gives the number of rulers read, or -1 when neither file can be opened, in which case the table
// keeps what it held.
int load_odd_parts()
{
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    // Cleared before the parsing, because adding a type looks its name up and the lookup loads the
    // file while this is set. It stays cleared after a failed load, so lookups do not try again
    // until reset_odd_parts.
    table.loadNeeded = false;
    const std::string path = MakeRootedPath(kyv::cad::kFileName);
    std::optional<std::string> text = kyv::cad::ReadWhole(path);
    std::string source = path;
    if (!text.has_value())
    {
        // The second try uses the bare file name, taken from the working directory instead of the
        // root.
        text = kyv::cad::ReadWhole(kyv::cad::kFallbackFile);
        source = kyv::cad::kFallbackFile;
    }
    if (!text.has_value())
        return -1;
    return kyv::cad::ParseOddParts(*text, source);
}

int write_odd_parts()
{
    const std::string path = MakeRootedPath(kyv::cad::kFileName);
    std::error_code error;
    // A failed write leaves the previous file whole.
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path),
                                     kyv::cad::FormatOddParts(kyv::cad::odd_parts_table()), error))
    {
        ConsolePrintf("Error: Cannot Open %s to write\n", path.c_str());
        log_printf("Error: Cannot Open %s to write: %s", path.c_str(), error.message().c_str());
        return -1;
    }
    return 0;
}

// Leaves the changed flag set and passes on the result of write_odd_parts, 0 or -1.
int save_odd_parts()
{
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    table.changed = true;
    const int written = write_odd_parts();
    ConsolePrintf("\n  Saved %2d Odd Parts, consisiting of %3d Rulers\n", table.typeCount,
                  table.rulersRead);
    return written;
}

// Writing and reading the text of the colour table file.

#include "engine/inspection/legacy/colour/PaclText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr std::size_t kPaclLineChars = 199; // a 200-byte line buffer
// More saturation levels than grey values would only waste memory.
constexpr int kPaclMaxSatLevels = 256;

// Writes one row: a label such as "Pr  3", then the cells. Mode 0 is the compact form; any other
// mode pads the cells to four places and writes the full row. The label and the blank after it
// take six characters for indexes below 100, which FillRow relies on when it cuts the label off.
void PaclAppendRow(std::string& out, const char* label, int index, const std::vector<int>& cells,
                   std::size_t first, int count, int mode)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %2d", label, index);
    out += text;
    int shown = count;
    if (mode == 0)
    {
        // A row 0 5 0 0 is written as "0 5", and a row of zeros as a single 0. The reader sets
        // cells missing at the end of a row to 0, so the shortening loses nothing.
        while (shown > 1 && cells[first + static_cast<std::size_t>(shown) - 1] == 0)
            --shown;
    }
    for (int h = 0; h < shown; ++h)
    {
        std::snprintf(text, sizeof text, mode == 0 ? " %d" : " %4d",
                      cells[first + static_cast<std::size_t>(h)]);
        out += text;
    }
    out += "\n";
}

void PaclAppendTable(std::string& out, const char* label, const ColourLut& lut,
                     const std::vector<int>& cells, int b, int mode)
{
    for (int i = 0; i < lut.satLevels; ++i)
    {
        // Cells run by hue, then saturation, then light level b. With 8 hues and 4 saturation
        // levels, row i = 1 of level b = 2 starts at 8 * (1 + 4 * 2) = 72. The reader finds the
        // same place by counting rows, 9 before this one, so the writing order must not change.
        const auto first = static_cast<std::size_t>(lut.hueLevels * (i + lut.satLevels * b));
        PaclAppendRow(out, label, i, cells, first, lut.hueLevels, mode);
    }
    out += "\n";
}

// The whitespace-separated ints of the text; a number beyond an int or
// text that is no number ends the list.
std::vector<long> PaclNumbers(std::string_view text)
{
    std::vector<long> numbers;
    // strtol needs a terminating NUL, which a string_view does not promise.
    std::string copy(text);
    const char* p = copy.c_str();
    while (*p != '\0')
    {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a value left from
        // earlier would end the list wrongly.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // "12 7 x 9" gives 12 and 7. The int limits are tested because long may be wider than int;
        // the callers' later casts to int then lose nothing. Trailing blanks also end here, since
        // strtol finds no number in them.
        if (end == p || errno == ERANGE || v > 2147483647L || v < -2147483647L - 1)
            break;
        numbers.push_back(v);
        p = end;
    }
    return numbers;
}

// Drops the keyword, the blanks after it and those at the end, but keeps blanks inside the rest,
// so a table name of several words survives: "Lut dark red " gives "dark red".
std::string_view PaclAfterFirstWord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return rest;
}

// The state carried from line to line. A Lut line stores the name and sets expectSize, the line
// after it creates the slot, and the P and A rows that follow fill the newest slot through their
// own counters. The two counters are separate because the file alternates between the two tables
// at each light level.
struct PaclReader
{
    PaclReadResult result;
    int presenceRow = 0;
    int absenceRow = 0;
    bool expectSize = false;
    bool discarding = false; // rows of a slot left out
    std::string pendingName;

    void Note(const std::string& text) { result.notes.push_back(text); }

    void CreateSlot(std::string_view sizeLine)
    {
        const std::vector<long> n = PaclNumbers(PaclAfterFirstWord(sizeLine));
        // The level count for the name stands unless the second size number is above 4. "Size 32
        // 300 8" gives 256 levels and a note, while "Size 32 3 8" keeps the count for the name.
        // The first and third numbers are not used: hue and light levels stay as a new ColourLut
        // has them.
        int sat = colour_sat_levels_for(pendingName);
        if (n.size() >= 2 && n[1] > 4)
            sat = static_cast<int>(std::min<long>(n[1], kPaclMaxSatLevels));
        if (n.size() >= 2 && n[1] > kPaclMaxSatLevels)
            Note("saturation levels of " + pendingName + " held to 256");
        if (static_cast<int>(result.slots.size()) >= kMaxColourLuts)
        {
            Note("slot " + pendingName + " beyond 256 tables left out");
            // Without this the rows of the refused table would run on into the last accepted slot.
            // It holds until a later slot is created or a Lut line with a name clears it.
            discarding = true;
            return;
        }
        ColourLut lut;
        lut.name = pendingName.substr(0, kColourLutNameChars);
        lut.satLevels = sat;
        lut.cells = lut.hueLevels * lut.satLevels * lut.lightLevels;
        // Both tables start at zero, so rows absent from the file read as zero cells.
        lut.presence.assign(static_cast<std::size_t>(lut.cells), 0);
        lut.absence.assign(static_cast<std::size_t>(lut.cells), 0);
        result.slots.push_back(std::move(lut));
        discarding = false;
        presenceRow = 0;
        absenceRow = 0;
    }

    void FillRow(std::string_view line, bool presenceTable)
    {
        if (discarding)
            return;
        if (result.slots.empty())
        {
            Note("table row before any Lut line left out");
            return;
        }
        ColourLut& lut = result.slots.back();
        int& row = presenceTable ? presenceRow : absenceRow;
        std::vector<int>& cells = presenceTable ? lut.presence : lut.absence;
        // A row's place comes from its order in the file; the index printed in its label is not
        // read. A row dropped from the middle of a file would therefore move the later ones up.
        const int rows = lut.satLevels * lut.lightLevels;
        if (row >= rows)
        {
            Note("row beyond the cells of " + lut.name + " left out");
            return;
        }
        // Cuts the six-character label. A line no longer than that counts as a row of zeros and
        // still advances the counter.
        const std::vector<long> n = PaclNumbers(line.size() > 6 ? line.substr(6) : "");
        if (static_cast<int>(n.size()) > lut.hueLevels)
            Note("numbers beyond a row of " + lut.name + " left out");
        const auto first = static_cast<std::size_t>(row) * static_cast<std::size_t>(lut.hueLevels);
        for (int h = 0; h < lut.hueLevels; ++h)
            cells[first + static_cast<std::size_t>(h)] =
                h < static_cast<int>(n.size()) ? static_cast<int>(n[static_cast<std::size_t>(h)])
                                               : 0;
        ++row;
    }

    void Line(std::string_view line)
    {
        // Tested before the empty-line check: whatever follows a Lut line is taken as its size
        // line, even an empty one, which leaves the level count to the name.
        if (expectSize)
        {
            expectSize = false;
            CreateSlot(line);
            return;
        }
        if (line.empty())
            return;
        // Only the first letter decides. The "Blue" headings and "!" lines fall through to the
        // default, so the light level of a row comes from the row count and not from its heading.
        switch (line[0])
        {
        case 'L':
            pendingName = std::string(PaclAfterFirstWord(line));
            expectSize = !pendingName.empty();
            // Rows after a nameless Lut line must not fill the previous slot.
            discarding = pendingName.empty();
            if (discarding)
                Note("Lut line without a name: its table is left out");
            break;
        case 'P':
            FillRow(line, true);
            break;
        case 'A':
            FillRow(line, false);
            break;
        case 'M':
        {
            const std::vector<long> n = PaclNumbers(PaclAfterFirstWord(line));
            // With several valid Mode lines the last one wins.
            if (!n.empty() && n[0] >= 0 && n[0] <= 3)
                result.trainingMode = static_cast<int>(n[0]);
            else
                Note("Mode line without a training mode 0-3 left out");
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

std::string pacl_text(const std::vector<ColourLut>& slots, int intCal, int mode)
{
    std::string out =
        "!\n! Colour presence Absence Luts   IntCal= " + std::to_string(intCal) + "\n";
    char text[128];
    for (const ColourLut& lut : slots)
    {
        // Deleted slots are not written, so after reading back the later tables move down to lower
        // indexes.
        if (lut.name.empty())
            continue;
        std::snprintf(text, sizeof text, "!\nLut %s\nSize %d %d %d\n!\n", lut.name.c_str(),
                      lut.hueLevels, lut.satLevels, lut.lightLevels);
        out += text;
        for (int b = 0; b < lut.lightLevels; ++b)
        {
            std::snprintf(text, sizeof text, "Blue %2d %s\n", b, lut.name.c_str());
            out += text;
            PaclAppendTable(out, "Pr", lut, lut.presence, b, mode);
            PaclAppendTable(out, "Ab", lut, lut.absence, b, mode);
        }
    }
    // Written whatever the current state, so a file made here sets training mode 3 when it is
    // loaded.
    out += "Mode 3\n";
    return out;
}

PaclReadResult read_pacl_text(std::string_view text)
{
    PaclReader reader;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kPaclLineChars)
            line = line.substr(0, kPaclLineChars);
        reader.Line(line);
        // Without a final newline end is the text's size, so start passes it and the loop stops
        // after the last line.
        start = end + 1;
    }
    // A member is not moved on return by itself; the explicit move avoids copying the tables.
    return std::move(reader.result);
}

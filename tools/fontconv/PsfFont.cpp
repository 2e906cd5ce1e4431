/*
 * Turns the bytes of a PSF font into glyph bitmaps and then into hexadecimal text. ParsePsf tells
 * the two versions apart by their leading bytes, has the bitmaps copied first and then, if the
 * header announces one, reads the Unicode table that follows them. GlyphsByCode reduces the parsed
 * font to 256 cells of 16 rows, and ToHexText prints those cells. An empty `unicode` list is the
 * signal between the steps that glyph numbers serve directly as codes.
 */
#include "tools/fontconv/PsfFont.h"

#include <cstdio>

namespace kyv::fontconv
{

namespace
{

// The caller must ensure that at + 3 is inside `b`. Each byte is widened before its shift, so the
// top byte cannot land in the sign bit of an int; bytes 20 01 00 00 (hex) give 0x120.
std::uint32_t Little32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// The size check comes before the resize and the copies, so a short file fails with no glyph
// stored.
bool ReadGlyphs(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count,
                std::size_t size, PsfFont& font, std::string& error)
{
    if (size == 0 || count == 0 || offset + count * size > bytes.size())
    {
        error = "glyph data is shorter than the header says";
        return false;
    }
    font.glyphs.resize(count);
    for (std::size_t g = 0; g < count; ++g)
        font.glyphs[g].assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset + g * size),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + (g + 1) * size));
    return true;
}

// PSF1 table: per glyph little-endian 16-bit code points, 0xFFFE starts the
// sequences (skipped), 0xFFFF ends the glyph's entry.
void ReadPsf1Table(const std::vector<std::uint8_t>& bytes, std::size_t at, PsfFont& font)
{
    // One entry per glyph, even if the table is cut short: the list is then not empty, and glyphs
    // without an entry simply match no code.
    font.unicode.assign(font.glyphs.size(), {});
    // `at` runs on from glyph to glyph, because entries vary in length and are found only by their
    // end marks.
    for (std::size_t g = 0; g < font.glyphs.size() && at + 1 < bytes.size(); ++g)
    {
        bool inSequence = false;
        while (at + 1 < bytes.size())
        {
            const std::uint32_t v = bytes[at] | (std::uint32_t{bytes[at + 1]} << 8);
            at += 2;
            if (v == 0xFFFF)
                break;
            if (v == 0xFFFE)
                inSequence = true;
            else if (!inSequence)
                font.unicode[g].push_back(v);
        }
    }
}

// PSF2 table: per glyph UTF-8 code points, 0xFE starts the sequences
// (skipped), 0xFF ends the glyph's entry.
void ReadPsf2Table(const std::vector<std::uint8_t>& bytes, std::size_t at, PsfFont& font)
{
    font.unicode.assign(font.glyphs.size(), {});
    for (std::size_t g = 0; g < font.glyphs.size() && at < bytes.size(); ++g)
    {
        bool inSequence = false;
        while (at < bytes.size())
        {
            const std::uint8_t lead = bytes[at];
            // Both marks are tested before decoding, since neither byte occurs in UTF-8 and the
            // lead-byte test below would take them for four-byte characters.
            if (lead == 0xFF)
            {
                ++at;
                break;
            }
            if (lead == 0xFE)
            {
                inSequence = true;
                ++at;
                continue;
            }
            // The lead byte gives the number of continuation bytes and the top bits of the value.
            // For C3 A9, extra is 1 and v starts at 3; then (3 << 6) | 0x29 gives 0xE9.
            int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            std::uint32_t v = extra == 3   ? lead & 0x07u
                              : extra == 2 ? lead & 0x0Fu
                              : extra == 1 ? lead & 0x1Fu
                                           : lead;
            ++at;
            for (; extra > 0 && at < bytes.size(); --extra, ++at)
                v = (v << 6) | (bytes[at] & 0x3Fu);
            if (!inSequence)
                font.unicode[g].push_back(v);
        }
    }
}

} // namespace

std::optional<PsfFont> ParsePsf(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    PsfFont font;
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04)
    {
        const std::uint8_t mode = bytes[2];
        font.width = 8;
        font.height = bytes[3];
        const std::size_t count = (mode & 0x01) ? 512 : 256;
        if (!ReadGlyphs(bytes, 4, count, static_cast<std::size_t>(font.height), font, error))
            return std::nullopt;
        // The table starts right after the bitmaps: with 256 glyphs of 16 rows, at 4 + 4096 =
        // 4100.
        if (mode & 0x06)
            ReadPsf1Table(bytes, 4 + count * static_cast<std::size_t>(font.height), font);
        return font;
    }
    // The last header field read below ends at byte 31, hence the minimum of 32.
    if (bytes.size() >= 32 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
        bytes[3] == 0x86)
    {
        const std::uint32_t headerSize = Little32(bytes, 8);
        const std::uint32_t flags = Little32(bytes, 12);
        const std::uint32_t count = Little32(bytes, 16);
        const std::uint32_t size = Little32(bytes, 20);
        font.height = static_cast<int>(Little32(bytes, 24));
        font.width = static_cast<int>(Little32(bytes, 28));
        // A glyph size equal to the height means one byte per row, which the row copy in
        // GlyphsByCode depends on.
        if (font.width != 8 || count > 65536 || size != static_cast<std::uint32_t>(font.height))
        {
            error = "not an 8-pixel-wide font";
            return std::nullopt;
        }
        if (!ReadGlyphs(bytes, headerSize, count, size, font, error))
            return std::nullopt;
        if (flags & 1)
            ReadPsf2Table(bytes, headerSize + std::size_t{count} * size, font);
        return font;
    }
    error = "not a PSF font";
    return std::nullopt;
}

std::array<std::array<std::uint8_t, 16>, 256> GlyphsByCode(const PsfFont& font)
{
    std::array<std::array<std::uint8_t, 16>, 256> result{};
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        if (code < 32 || (code >= 127 && code < 160))
            continue;
        std::optional<std::size_t> glyph;
        if (font.unicode.empty())
        {
            if (code < font.glyphs.size())
                glyph = code;
        }
        else
        {
            // The search stops at the first glyph listing the code, so the lowest glyph number
            // wins when several do.
            for (std::size_t g = 0; g < font.unicode.size() && !glyph; ++g)
                for (std::uint32_t point : font.unicode[g])
                    if (point == code)
                    {
                        glyph = g;
                        break;
                    }
        }
        if (!glyph)
            continue;
        const auto& rows = font.glyphs[*glyph];
        // Shorter glyphs keep zero rows at the bottom, and rows beyond the sixteenth are dropped.
        for (std::size_t r = 0; r < 16 && r < rows.size(); ++r)
            result[code][r] = rows[r];
    }
    return result;
}

std::string ToHexText(const std::array<std::array<std::uint8_t, 16>, 256>& glyphs)
{
    std::string text;
    // Each of the 16 bytes takes two digits and one separator, so a line is 48 characters.
    text.reserve(256 * 48);
    char cell[4];
    for (const auto& glyph : glyphs)
    {
        for (std::size_t r = 0; r < glyph.size(); ++r)
        {
            std::snprintf(cell, sizeof cell, "%02X", glyph[r]);
            text += cell;
            text += r + 1 < glyph.size() ? ' ' : '\n';
        }
    }
    return text;
}

} // namespace kyv::fontconv

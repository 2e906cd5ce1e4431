#pragma once
// Reading an 8-pixel-wide PC screen font (PSF version 1 or 2, uncompressed)
// and picking the glyph of each 8-bit character code through the font's
// Unicode table (codes taken as Latin-1).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kyv::fontconv
{

struct PsfFont
{
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;   // one row byte per pixel row
    std::vector<std::vector<std::uint32_t>> unicode; // code points per glyph; empty without a table
};

// Nothing, with a reason in `error`, when the bytes are not a PSF font of
// 8-pixel-wide glyphs.
std::optional<PsfFont> ParsePsf(const std::vector<std::uint8_t>& bytes, std::string& error);

// The 16 rows of the glyph for each code 0-255: the glyph mapped to that
// Latin-1 code point, or glyph `code` when the font has no table; blank for
// control codes and codes the font lacks.
std::array<std::array<std::uint8_t, 16>, 256> GlyphsByCode(const PsfFont& font);

// The hexadecimal text form: one line per code, 16 bytes "%02X" separated by
// blanks. Only hexadecimal digits, blanks and line feeds.
std::string ToHexText(const std::array<std::array<std::uint8_t, 16>, 256>& glyphs);

} // namespace kyv::fontconv

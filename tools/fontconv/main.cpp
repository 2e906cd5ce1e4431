// fontconv: turns an 8 x 16 PC screen font (uncompressed PSF) into the
// hexadecimal text font the engine's screen text reads.
//
//   zcat /usr/share/consolefonts/lat1-16.psf.gz > lat1-16.psf
//   fontconv lat1-16.psf data/vile.fnt

#include "tools/fontconv/PsfFont.h"

#include <cstdio>
#include <fstream>
#include <iterator>

// Exit status 2 means wrong arguments, 1 a failure to read, convert or write, and 0 success.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fontconv <font.psf> <output.fnt>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "fontconv: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::string error;
    const auto font = kyv::fontconv::ParsePsf(bytes, error);
    if (!font)
    {
        std::fprintf(stderr, "fontconv: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Checked here because GlyphsByCode would pad or cut other heights without reporting it.
    if (font->height != 16)
    {
        std::fprintf(stderr, "fontconv: %s: glyphs are %d rows high, not 16\n", argv[1],
                     font->height);
        return 1;
    }
    const std::string text = kyv::fontconv::ToHexText(kyv::fontconv::GlyphsByCode(*font));
    // Opened only once the conversion has succeeded, so a rejected font leaves an existing output
    // file untouched. Binary mode keeps the line feeds as they are.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so the test after it also catches errors that appear only
    // at that point.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "fontconv: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

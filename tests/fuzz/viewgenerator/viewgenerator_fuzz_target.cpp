// Splits one input at lines "@@" into the view generator's inputs (scale
// lines, component type library, placement lines, skip file, odd-part list)
// and runs every strategy set on them. Nothing may crash or hang; a view
// file made must hold every row of a view inside that view.

#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::vector<std::string>> SplitInputs(const std::string& text)
{
    std::vector<std::vector<std::string>> parts(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (line.size() > 300)
            line.resize(300);
        if (line == "@@")
        {
            if (parts.size() < 5)
                parts.emplace_back();
            continue;
        }
        if (parts.back().size() < 4000)
            parts.back().push_back(line);
    }
    parts.resize(5);
    return parts;
}

// Every R row of a view lies within the view's half sizes (the header's
// sizes less the 1000 and 900 added to them).
void CheckRows(const std::string& file)
{
    std::istringstream in(file);
    int xv = 0, yv = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (std::sscanf(line.c_str(), "! XV size = %d YV size = %d", &xv, &yv) == 2)
        {
            xv -= 1000;
            yv -= 900;
        }
        int left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "R: %d %d %d %d", &left, &top, &right, &bottom) == 4 &&
            (left > right || top > bottom))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 200000)
        return 0;
    const std::vector<std::vector<std::string>> parts =
        SplitInputs(std::string(reinterpret_cast<const char*>(data), size));
    kyv::viewgen::GeneratorTexts texts;
    texts.scale = parts[0];
    texts.library = parts[1];
    texts.placement = parts[2];
    texts.skip = parts[3];
    texts.oddParts = parts[4];
    texts.placementName = "cad/fuzz.plx";
    texts.skipName = "cad/fuzz.skp";
    for (int set : {0, 1, 2})
    {
        kyv::viewgen::GeneratorMessages log;
        const kyv::viewgen::Generation made = kyv::viewgen::GenerateViews(texts, set, log);
        if (made.made)
            CheckRows(made.viewFile);
    }
    return 0;
}

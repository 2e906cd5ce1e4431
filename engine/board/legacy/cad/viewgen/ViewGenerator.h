#pragma once
// The view generator: a placement file becomes a view file whose views are
// packed by the strategies of one set, the strategy with the fewest views
// winning (the earlier on a tie). The generation itself works on texts, so
// that tests and the fuzz target hand it inputs without files.

#include "engine/board/legacy/cad/viewgen/GeneratorInputs.h"

#include <optional>
#include <string>
#include <vector>

namespace kyv::viewgen
{

// The generator's inputs; a missing file is nullopt.
struct GeneratorTexts
{
    std::optional<std::vector<std::string>> scale;
    std::optional<std::vector<std::string>> library;
    std::optional<std::vector<std::string>> placement;
    std::optional<std::vector<std::string>> skip;
    std::optional<std::vector<std::string>> oddParts;
    std::string scaleName = "data/scale.wqn";
    std::string placementName;
    std::string skipName;
};

struct Generation
{
    bool made = false;
    std::string viewFile; // the file's text when made
    int views = 0;
    std::string strategy; // the winning strategy's name
};

Generation GenerateViews(const GeneratorTexts& texts, int set, GeneratorMessages& log);

} // namespace kyv::viewgen

// Writes cad/<name> with ".vew" for its extension from cad/<name>; 1 when
// written, 0 on any failure (the output that cannot be created too).
int generate_view_file(const char* placementName, int set);
int get_view_generator_type();
void set_view_generator_type(int type);

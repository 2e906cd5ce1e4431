#pragma once
// Files of the CAD folder of a test installation, written and read whole.

#include "engine/board/plx/PlacementTable.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cad_files
{

inline std::filesystem::path CadFile(const std::string& name)
{
    return kyv::paths::ToNative(plx_cad_path(name));
}

inline void Write(const std::string& name, const std::string& text)
{
    std::ofstream(CadFile(name), std::ios::binary) << text;
}

inline std::string ReadNative(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string Read(const std::string& name)
{
    return ReadNative(CadFile(name));
}

// Two deposits, one of them 1000 microns right of the other.
inline const char* const kTwoDeposits = "P 1\n"
                                        "d    1000    2000 r1       pa_300x200f1   0 PN1   SH\n"
                                        "d    2000    2000 r2       pa_300x200f1   0 PN1   SH\n";

} // namespace cad_files

#pragma once
// The project's screen font (data/vile.fnt of the source tree). The build
// names its path, so the tests find it however they are started.

#include <filesystem>

namespace kyv::testing
{

inline std::filesystem::path ProjectFontFile()
{
    return KYV_PROJECT_FONT_FILE;
}

} // namespace kyv::testing

#pragma once
// Where board program packages are written and looked for by default: one
// folder under the installation root, whose name the paths layer finds
// without regard to letter case.

#include <QString>

namespace gui
{

inline constexpr const char* kPackagesFolderName = "packages";

// installRoot + "packages".
QString PackagesFolder();

} // namespace gui

#pragma once
// Before a board program is loaded its files may have come read-only from
// a copy or a package: the board-template request clears the attribute of
// every "cad\<board>.*" file under the installation root.

#include <string>

namespace kyv::paste
{

// False, touching nothing, for a board name that is not a safe file name.
bool ClearBoardFilesReadOnly(const std::string& boardName);

} // namespace kyv::paste

#pragma once
// Checks on the names the CAD pipeline turns into file names.

#include <string>
#include <vector>

namespace kyv::cad
{

// True when the name is a plain file name; otherwise logs that the operation
// is refused.
bool AcceptFileName(const std::string& name, const char* operation);

// True when the name holds '_' followed by 'f' (a member of a fiducial-area
// group).
bool HasFAfterUnderscore(const std::string& name);

// The suffix duplicate_check gives the n-th (from 0) later device of one
// name: a .. z, then two letters (aa, ba, .., za, ab, ..), past 676 of those
// three.
std::string DuplicateSuffix(int n);

// Gives repeated names among new piece names dup_check's suffixes, so that
// the pieces of one split stay apart.
void MakePieceNamesUnique(std::vector<std::string>& names);

} // namespace kyv::cad

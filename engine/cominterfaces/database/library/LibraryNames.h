#pragma once
// The component type library as the database object reads it: copies taken
// under the library's lock, so that no list is built while a board load or an
// edit changes the tables.

#include <string>
#include <vector>

namespace kyv::cominterfaces
{

// The names of the library's device types in library order (deleted slots
// left out).
std::vector<std::string> LibraryTypeNames();

// The device type the library links to the part number ("n0000" when none).
std::string PartNumberType(const std::string& partNumber);

// The type letters GetDeviceTypes selects by AlgorithmTypes value 0 to 10
// (value 6 selects none); 0 for a value outside.
char AlgorithmTypeLetter(int algorithmType);

} // namespace kyv::cominterfaces

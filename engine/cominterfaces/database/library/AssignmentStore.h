#pragma once
// The library's assignment store as the database object uses it: one entry
// per location name, part number or shape (upper case) linking it to a
// device type. A location's type follows its own entry, else its part
// number's, else its shape's, else it is untrained.

#include "engine/cominterfaces/InterfaceServices.h"

#include <string>

class CControl;

namespace kyv::cominterfaces
{

constexpr const char* kUntrainedTypeName = "n0000";

// The key the store files a name under: upper case, up to its first blank or
// control character.
std::string AssignmentKey(const std::string& name);
// The type the store links to the name; empty when it links none.
std::string AssignedType(const std::string& name);
// Links the name to the library type; false when the store refuses (an
// unknown type, a name of one character, a full store).
bool StoreAssignment(const std::string& name, const std::string& type);
// Gives every location that the name designates (0 location, 1 part number,
// 2 shape) the type its assignments now give it, in the older model's rows
// and, unless an inspection holds it, in the unit's board description.
void ApplyAssignments(const InspectionUnitAccess& units, const std::string& name, int designator,
                      CControl* control);

} // namespace kyv::cominterfaces

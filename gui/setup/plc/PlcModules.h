#pragma once
// Which PLC module raised an error: the module that the acknowledgement of
// the PLC-error window resets.

#include <cstdint>

namespace gui
{

// The module (1 to 4) of a listed error number; 0 for any other number, so
// that acknowledging an unknown error only clears it and never resets a
// rail that is not in error.
int ModuleOfPlcError(std::int32_t errorCode);

} // namespace gui

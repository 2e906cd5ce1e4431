#pragma once
// The PLC's four input words as a text "W0,W1,W2,W3" (decimal, 0 to 65535
// each): how sim_plc takes them at its start and while it serves, and how
// simmachine checks them before handing them over.

#include <array>
#include <optional>
#include <string_view>

namespace kyv::sim
{

// Exactly four words; nothing for any other text.
std::optional<std::array<int, 4>> ParsePlcInputWords(std::string_view text);

} // namespace kyv::sim

#pragma once
// Bytes a terminal sends, as the key codes of the older console
// (KeyCodes.h). Escape sequences are those of xterm and
// its kin (CSI "ESC [" and SS3 "ESC O" forms, with or without modifiers).

#include "platform/terminal/KeyCodes.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kyv::terminal
{

struct DecodedKey
{
    // The key's code; nothing for bytes that make no key (an unknown escape
    // sequence, a byte outside ASCII), which are skipped.
    std::optional<int> key;
    // Bytes of the input it took (at least 1).
    std::size_t used = 1;
};

// The first key of `bytes` (not empty). When the bytes end inside what may
// be an escape sequence and `moreMayCome`, nothing is returned: the caller
// waits a little for the rest, then decodes again with moreMayCome false,
// which takes an Escape that no sequence follows as the Escape key.
std::optional<DecodedKey> DecodeKey(std::string_view bytes, bool moreMayCome);

} // namespace kyv::terminal

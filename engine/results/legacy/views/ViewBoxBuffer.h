#pragma once
// The work buffer of the older view-box step: 8320 bytes, allocated once
// when the board data are first loaded, emptied at every load.

#include <cstddef>

inline constexpr std::size_t kViewBoxBufferBytes = 8320;

// Allocates the buffer on first use (nothing more when that fails) and
// empties it: write position at its start, count and first word 0.
void vbc_init();
// The bytes written so far (0 after vbc_init); -1 without a buffer.
int view_box_buffer_count();

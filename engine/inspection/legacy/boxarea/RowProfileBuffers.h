#pragma once
// The work buffers of the row-profile code of the component algorithms,
// allocated once at start-up.

inline constexpr int kRowProfileBuffers = 9;
inline constexpr int kRowProfileBufferBytes = 6144;

// 0; -1 when the first or the last buffer cannot be had (reported on the
// operator console and in the log: the start-up step then fails). A second
// call keeps the buffers it has.
int alloc_row_profile_buffers();
// Buffer i (0-8) of kRowProfileBufferBytes bytes; null before the
// allocation or for another i.
unsigned char* row_profile_buffer(int i);

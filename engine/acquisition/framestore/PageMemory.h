#pragma once
// Whole committed pages for the frame-store image buffers: allocated once,
// at a fixed address until freed, zero-filled.

#include <cstddef>

// Null when the pages cannot be had (or bytes is 0).
unsigned char* AllocatePages(std::size_t bytes);
// True when the pages were released (or pages is null).
bool FreePages(unsigned char* pages, std::size_t bytes);

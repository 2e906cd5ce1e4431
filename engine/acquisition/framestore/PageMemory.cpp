/*
 * Takes image memory directly from the kernel as private anonymous mappings.
 */
#include "engine/acquisition/framestore/PageMemory.h"

#include <sys/mman.h>

unsigned char* AllocatePages(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pages);
}

bool FreePages(unsigned char* pages, std::size_t bytes)
{
    if (!pages)
        return true;
    // Needs the byte count given to AllocatePages, so callers must keep it beside the pointer.
    return munmap(pages, bytes) == 0;
}

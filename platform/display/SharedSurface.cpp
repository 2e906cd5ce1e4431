/*
 * Maps POSIX shared memory under a name worked out from the object name, so two processes of one
 * user passing the same name reach the same bytes. Create and OpenExisting each hand a finished
 * mapping to the private constructor, the destructor undoes it, and Word and SetWord give atomic
 * access to single words in it.
 */
#include "platform/display/SharedSurface.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyv::display
{

namespace
{

std::uint64_t Fnv1a(std::string_view text)
{
    // 64-bit FNV-1a: xor first, then multiply. Both processes must get the same value, or they
    // would open different segments.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint8_t* MapWhole(int fd, std::size_t size)
{
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(view);
}

} // namespace

std::string SharedSurface::SegmentName(std::string_view name)
{
    std::string safe;
    // Only 64 characters stay readable, but the hash covers the whole original name: "a.b" and
    // "a_b" both turn into a_b here and still get different hashes.
    for (char c : name.substr(0, 64))
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        safe += plain ? c : '_';
    }
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%u.%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(Fnv1a(name)));
    return "/kyv.map." + safe + suffix;
}

std::unique_ptr<SharedSurface> SharedSurface::Create(std::string_view name, std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    const std::string segment = SegmentName(name);
    int fd = shm_open(segment.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL tells a new segment from one already there, so a failure below removes only a name
    // made by this call.
    const bool created = fd >= 0;
    if (!created && errno == EEXIST)
        fd = shm_open(segment.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    std::size_t size = 0;
    if (fstat(fd, &info) == 0)
    {
        size = static_cast<std::size_t>(info.st_size);
        // Grows only: a larger existing segment keeps its size and is mapped whole, as shrinking
        // would cut pages from under other mappings.
        if (size < bytes && ftruncate(fd, static_cast<off_t>(bytes)) == 0)
            size = bytes;
    }
    std::uint8_t* data = size >= bytes ? MapWhole(fd, size) : nullptr;
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (!data)
    {
        if (created)
            shm_unlink(segment.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedSurface>(new SharedSurface(segment, data, size, true));
}

std::unique_ptr<SharedSurface> SharedSurface::OpenExisting(std::string_view name)
{
    const std::string segment = SegmentName(name);
    const int fd = shm_open(segment.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info
    {
    };
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // A new segment has size 0 until its creator sets one, and mmap refuses a zero length.
    if (fstat(fd, &info) == 0 && info.st_size > 0)
    {
        size = static_cast<std::size_t>(info.st_size);
        data = MapWhole(fd, size);
    }
    close(fd);
    if (!data)
        return nullptr;
    return std::unique_ptr<SharedSurface>(new SharedSurface(segment, data, size, false));
}

SharedSurface::SharedSurface(std::string segment, std::uint8_t* data, std::size_t size,
                             bool creator)
    : segment_(std::move(segment)), data_(data), size_(size), creator_(creator)
{
}

SharedSurface::~SharedSurface()
{
    munmap(data_, size_);
    if (creator_)
        shm_unlink(segment_.c_str());
}

std::int32_t SharedSurface::Word(std::size_t offset) const
{
    assert(offset % 4 == 0 && offset + 4 <= size_);
    // Pairs with the release store in SetWord: a reader that sees the new value also sees what the
    // writer stored before it.
    return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(data_ + offset))
        .load(std::memory_order_acquire);
}

void SharedSurface::SetWord(std::size_t offset, std::int32_t value)
{
    assert(offset % 4 == 0 && offset + 4 <= size_);
    std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(data_ + offset))
        .store(value, std::memory_order_release);
}

} // namespace kyv::display

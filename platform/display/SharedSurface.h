#pragma once
// A named shared-memory area that another process of the same user can map:
// the display surface between the GUI (which creates it) and the engine
// (which opens it and writes the image).
//
// The POSIX shared-memory name is derived from the object name, the user id
// and a hash of the name, so no name can reach outside /dev/shm or another
// user's objects. The creator removes the name when it closes the surface;
// processes that have it mapped keep their mapping.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kyv::display
{

class SharedSurface
{
public:
    // Creates the area `name` with at least `bytes` bytes (an area left by a
    // process that ended without closing it is taken over and grown when
    // needed). Null when it cannot be made or mapped.
    static std::unique_ptr<SharedSurface> Create(std::string_view name, std::size_t bytes);
    // Maps the whole of an existing area for reading and writing. Null when
    // no area has that name.
    static std::unique_ptr<SharedSurface> OpenExisting(std::string_view name);

    ~SharedSurface();
    SharedSurface(const SharedSurface&) = delete;
    SharedSurface& operator=(const SharedSurface&) = delete;

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool IsCreator() const { return creator_; }
    // Leaves the name to another object that now owns it (see DisplayHost):
    // closing this one no longer removes it.
    void Disown() { creator_ = false; }

    // Header words, read and written whole (the other process may be reading
    // them at the same time). `offset` must be a multiple of 4 inside the area.
    std::int32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, std::int32_t value);

    // The shared-memory name used for an object name (exposed for tests).
    static std::string SegmentName(std::string_view name);

private:
    SharedSurface(std::string segment, std::uint8_t* data, std::size_t size, bool creator);

    const std::string segment_;
    std::uint8_t* const data_;
    const std::size_t size_;
    bool creator_;
};

} // namespace kyv::display

#pragma once
// Pixel buffers for tests of vector kernels: width x height bytes, rows
// `width` bytes apart, ending right at an unreadable page, so that a kernel
// reading past the buffer's last pixel crashes the test.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <stdexcept>

namespace kyv::testing
{

class GuardedPixels
{
public:
    GuardedPixels(int width, int height) : width_(width), height_(height)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        mapped_ = (bytes + page - 1) / page * page + page;
        void* base =
            mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        base_ = static_cast<unsigned char*>(base);
        guard_ = base_ + mapped_ - page;
        mprotect(guard_, page, PROT_NONE);
        pixels_ = guard_ - bytes;
    }
    ~GuardedPixels() { munmap(base_, mapped_); }
    GuardedPixels(const GuardedPixels&) = delete;
    GuardedPixels& operator=(const GuardedPixels&) = delete;

    unsigned char* Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    std::size_t mapped_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* guard_ = nullptr;
    unsigned char* pixels_ = nullptr;
};

} // namespace kyv::testing

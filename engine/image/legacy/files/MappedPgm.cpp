/*
 * Maps PGM files into memory and returns pointers straight to their pixels, so reading copies
 * nothing. Both loaders run through LoadPgm, which maps the file with MapFile, finds the pixels
 * with parse_pgm_header and unmaps again if the header is refused. A table shared by all threads
 * keeps the length of each view under its start address, because munmap needs both and callers
 * hold only a pixel pointer. A successful load must therefore be ended with release_pgm_mapped,
 * which finds the view around the pixels. Writing is separate: write_pgm_file composes the whole
 * file in an ImageFileWriter and commits it at the end.
 */
#include "engine/image/legacy/files/MappedPgm.h"

#include "engine/image/ImageFileWriter.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Guards the table in Views(). It is not recursive, so no function may call unmap_file while
// holding it.
std::mutex theViewsMutex;
std::map<unsigned char*, std::size_t>& Views()
{
    // Built on first use, so the table also exists for calls made while other static objects are
    // being constructed.
    static std::map<unsigned char*, std::size_t> views;
    return views;
}

// Reads a decimal number at *at (before end) up to its first non-digit.
bool ReadNumber(const unsigned char*& at, const unsigned char* end, int& value)
{
    // Wider than int so that the limit can be tested after each digit: the largest value formed is
    // 10 * 2^30 + 9.
    long long number = 0;
    const unsigned char* first = at;
    while (at < end && *at >= '0' && *at <= '9')
    {
        number = number * 10 + (*at - '0');
        // The shift binds tighter than the comparison: 1073741824 is accepted, 1073741825 refused.
        // value is then left untouched.
        if (number > 1 << 30)
            return false;
        ++at;
    }
    value = static_cast<int>(number);
    // Without a single digit the result is false, though value has been set to 0.
    return at > first;
}

void SkipLine(const unsigned char*& at, const unsigned char* end)
{
    while (at < end && *at != '\n')
        ++at;
    if (at < end)
        ++at;
}

enum class Mapping
{
    WriteThrough, // a shared mapping of a file opened for writing
    Private,      // a copy-on-write mapping of a file opened for reading
};

// view and end are set only on success. A shared writable mapping needs a descriptor opened for
// writing, while a private one may be writable over a read-only descriptor, since its changes go
// to copied pages.
bool MapFile(const std::string& path, Mapping mapping, unsigned char** view, unsigned char** end)
{
    if (!view || !end)
        return false;
    const bool shared = mapping == Mapping::WriteThrough;
    const int fd =
        ::open(kyv::paths::ToNative(path).c_str(), (shared ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    void* mapped = MAP_FAILED;
    // mmap refuses a length of zero, so an empty file counts as a failure here.
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        mapped = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ | PROT_WRITE,
                        shared ? MAP_SHARED : MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping stays valid without the descriptor
    if (mapped == MAP_FAILED)
        return false;
    *view = static_cast<unsigned char*>(mapped);
    *end = *view + status.st_size;
    std::lock_guard<std::mutex> lock(theViewsMutex);
    Views()[*view] = static_cast<std::size_t>(status.st_size);
    return true;
}

unsigned char* LoadPgm(const std::string& path, Mapping mapping, int* width, int* height,
                       std::string* comment)
{
    unsigned char* view = nullptr;
    unsigned char* end = nullptr;
    if (!MapFile(path, mapping, &view, &end))
    {
        std::cout << "Error reading PGM file " << path << std::flush;
        return nullptr;
    }
    const unsigned char* pixels = nullptr;
    if (!parse_pgm_header(view, end, &pixels, width, height, comment))
    {
        std::cout << "Error reading Input File's PGM Header\n" << std::flush;
        unmap_file(view);
        return nullptr;
    }
    // Rebuilds the writable pointer from the offset, as the parser hands back a const one.
    return view + (pixels - view);
}

} // namespace

bool map_file_read_write(const std::string& path, unsigned char** view, unsigned char** end)
{
    return MapFile(path, Mapping::WriteThrough, view, end);
}

// Finds only the exact start of a view; a pointer further inside it, or a view already unmapped,
// gives false.
bool unmap_file(unsigned char* view)
{
    if (!view)
        return false;
    std::lock_guard<std::mutex> lock(theViewsMutex);
    const auto found = Views().find(view);
    if (found == Views().end())
        return false;
    ::munmap(found->first, found->second);
    // Still under the lock: another thread's mmap may be given this address at once, but its entry
    // has to wait until the old one is gone.
    Views().erase(found);
    return true;
}

// width, height and pixels are set only on success, but comment is already overwritten when a
// later number fails.
bool parse_pgm_header(const unsigned char* start, const unsigned char* end,
                      const unsigned char** pixels, int* width, int* height, std::string* comment)
{
    if (!start || !end || end - start < 4)
        return false;
    if ((start[0] != 'P' && start[0] != 'p') || start[1] != '5')
        return false;
    // A blank after the magic means that the first line goes on, perhaps with a comment; otherwise
    // the width must start right at the fourth byte.
    const bool ownLines = start[2] == ' ';
    const unsigned char* at = start + 3;
    std::string text;
    if (ownLines)
    {
        // Only the first "#" is dropped. "P5 # a b" gives " a b", with its leading blank.
        bool inComment = false;
        for (; at < end && *at != '\n'; ++at)
        {
            if (inComment)
                text.push_back(static_cast<char>(*at));
            else if (*at == '#')
                inComment = true;
        }
        if (at < end)
            ++at;
    }
    if (comment)
        *comment = text;
    int w = 0;
    int h = 0;
    if (!ReadNumber(at, end, w))
        return false;
    if (at < end)
        ++at; // the width's terminator
    // Takes the second character of a "\r\n" line end; after "640 " or "640\n" the height already
    // starts here.
    if (at < end && *at == '\n')
        ++at;
    if (!ReadNumber(at, end, h))
        return false;
    SkipLine(at, end); // rest of the height line
    // The maximum value ends with one whitespace character: a line end in
    // the engine's own files, a blank in those the image class writes.
    int maximum = 0;
    if (!ReadNumber(at, end, maximum))
        return false;
    // Exactly one character is skipped, because the first pixel may itself have the value of a
    // blank or line end.
    if (at < end)
        ++at;
    // Both numbers are at most 2^30, so the 64-bit product cannot overflow. 640 x 480 needs 307200
    // bytes after the header; surplus bytes are accepted.
    if (at > end || static_cast<long long>(w) * h > end - at)
        return false;
    if (pixels)
        *pixels = at;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return true;
}

unsigned char* load_pgm_mapped(const std::string& path, int* width, int* height,
                               std::string* comment)
{
    return LoadPgm(path, Mapping::WriteThrough, width, height, comment);
}

unsigned char* load_pgm_private(const std::string& path, int* width, int* height,
                                std::string* comment)
{
    return LoadPgm(path, Mapping::Private, width, height, comment);
}

bool release_pgm_mapped(unsigned char* pixels)
{
    if (!pixels)
        return false;
    unsigned char* view = nullptr;
    {
        // The lock ends with this block because unmap_file takes the same mutex. If no view holds
        // the pixels, view stays null and unmap_file returns false.
        std::lock_guard<std::mutex> lock(theViewsMutex);
        for (const auto& [start, size] : Views())
            if (pixels >= start && pixels < start + size)
                view = start;
    }
    return unmap_file(view);
}

bool write_pgm_file(const std::string& path, const unsigned char* pixels, int width, int height,
                    const std::string& comment)
{
    std::cout << "Writing " << path << std::flush;
    ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    const std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) *
                              static_cast<std::size_t>(std::max(height, 0));
    bool written =
        file && std::fprintf(file, "P5 # %s\n%d\n%d\n255\n", comment.c_str(), width, height) > 0;
    // An image without pixels consists of its header alone, and pixels may then be null.
    if (written && bytes > 0)
        written = pixels && std::fwrite(pixels, 1, bytes, file) == bytes;
    // Returning before Commit means that an incomplete image is not put at path.
    if (!written)
        return false;
    switch (writer.Commit(path))
    {
    case ImageFileWriter::Outcome::Written:
        return true;
    case ImageFileWriter::Outcome::NotCreated:
        std::cout << "Could not open " << path << " for writing\n" << std::flush;
        return false;
    case ImageFileWriter::Outcome::NotWritten:
        break;
    }
    return false;
}

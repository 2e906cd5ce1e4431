#pragma once
// An image file written in memory and put in place whole: Commit hands the
// bytes to kyv::files::WriteFileAtomic (a temporary file beside the target,
// renamed over it), so a crash or a kill during a save leaves the old file
// or the new one, never a part of one.

#include <cstdio>
#include <string>

namespace kyv::image
{

class ImageFileWriter
{
public:
    enum class Outcome
    {
        Written,
        NotCreated, // no folder, no access, or no path
        NotWritten, // the bytes did not all reach the disk
    };

    ImageFileWriter();
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Where the file's bytes are written; null when there is no memory.
    std::FILE* Stream() const { return m_stream; }
    // Ends the stream and replaces the file at path (an engine path,
    // Windows-style texts allowed). Once only.
    Outcome Commit(const std::string& path);

private:
    std::FILE* m_stream = nullptr;
    char* m_bytes = nullptr;
    std::size_t m_size = 0;
};

} // namespace kyv::image

// The older image file writers name it at global scope.
using kyv::image::ImageFileWriter;

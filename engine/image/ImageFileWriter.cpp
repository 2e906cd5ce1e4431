/*
 * Collects a file's bytes in a memory stream and hands them over in a single Commit. Destroying
 * the object without Commit drops the bytes and touches no file.
 */
#include "engine/image/ImageFileWriter.h"

#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace kyv::image
{

ImageFileWriter::ImageFileWriter() : m_stream(open_memstream(&m_bytes, &m_size)) {}

ImageFileWriter::~ImageFileWriter()
{
    if (m_stream)
        std::fclose(m_stream);
    // The buffer of open_memstream outlives the stream and belongs to this object, so it is freed
    // only after the close.
    std::free(m_bytes);
}

ImageFileWriter::Outcome ImageFileWriter::Commit(const std::string& path)
{
    if (!m_stream)
        return Outcome::NotWritten;
    // ferror also catches a write that failed earlier, before this flush.
    const bool complete = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    std::fclose(m_stream);
    // A null stream makes a second Commit return NotWritten and keeps the destructor from closing
    // twice.
    m_stream = nullptr;
    if (!complete)
        return Outcome::NotWritten;
    if (path.empty())
        return Outcome::NotCreated;
    std::error_code error;
    if (kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), std::string_view(m_bytes, m_size),
                                    error))
        return Outcome::Written;
    const bool notCreated =
        error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system || error == std::errc::is_a_directory ||
        error == std::errc::filename_too_long;
    return notCreated ? Outcome::NotCreated : Outcome::NotWritten;
}

} // namespace kyv::image

/*
 * Writes a grey image row by row into a ".part" file and gives it its final name only once it has
 * closed without error, so a half-written scan never appears under the target name.
 */
#include "engine/inspection/readycontrol/ScanFileWriter.h"

#include "platform/paths/Paths.h"

#include <algorithm>
#include <system_error>
#include <vector>

// A file still open here was never finished, so it is discarded.
ScanFileWriter::~ScanFileWriter()
{
    if (m_file)
    {
        std::fclose(m_file);
        std::error_code error;
        std::filesystem::remove(m_temporary, error);
    }
}

bool ScanFileWriter::Open(const std::string& windowsPath, int width, int height)
{
    if (m_file || width <= 0 || height < 0)
        return false;
    m_target = kyv::paths::ToNative(windowsPath);
    m_temporary = m_target;
    m_temporary += ".part";
    std::error_code error;
    std::filesystem::create_directories(m_target.parent_path(), error);
    m_file = std::fopen(m_temporary.c_str(), "wb");
    if (!m_file)
        return false;
    m_width = width;
    m_height = height;
    m_rows = 0;
    // Binary PGM header; the rows follow as raw bytes, one per pixel.
    std::fprintf(m_file, "P5 # %s\n%d\n%d\n255\n", "", width, height);
    return true;
}

void ScanFileWriter::WriteRows(const unsigned char* rows, int count)
{
    if (!m_file || !rows)
        return;
    // Rows beyond the declared height are dropped: with 900 of 1000 written, a block of 200 adds
    // 100.
    count = std::min(count, m_height - m_rows);
    if (count <= 0)
        return;
    std::fwrite(rows, static_cast<std::size_t>(m_width), static_cast<std::size_t>(count), m_file);
    // Counted even if the write failed, so padding always ends; Close finds the error through
    // ferror.
    m_rows += count;
}

bool ScanFileWriter::PadAndClose()
{
    if (m_file && m_rows < m_height)
    {
        const std::vector<unsigned char> row(static_cast<std::size_t>(m_width), kPaddingGrey);
        while (m_rows < m_height)
            WriteRows(row.data(), 1);
    }
    return Close();
}

bool ScanFileWriter::Close()
{
    if (!m_file)
        return false;
    // The stream's error state has to be read before fclose, which invalidates the handle.
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    std::error_code error;
    if (!flushed || !closed)
    {
        std::filesystem::remove(m_temporary, error);
        return false;
    }
    std::filesystem::rename(m_temporary, m_target, error);
    return !error;
}

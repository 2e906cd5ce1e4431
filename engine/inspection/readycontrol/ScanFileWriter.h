#pragma once
// A saved scan being written block by block: a binary PGM with the header
// "P5 # \n<width>\n<height>\n255\n" (the comment is empty). The rows go to a
// temporary file beside the target, which replaces the target only when the
// scan is closed, so that a reader never sees half a scan under its name.

#include <cstdio>
#include <filesystem>
#include <string>

class ScanFileWriter
{
public:
    // Grey of the rows added to a scan closed before all its rows arrived.
    static constexpr unsigned char kPaddingGrey = 9;

    ScanFileWriter() = default;
    ~ScanFileWriter();
    ScanFileWriter(const ScanFileWriter&) = delete;
    ScanFileWriter& operator=(const ScanFileWriter&) = delete;

    // Creates the target's folders and the temporary file and writes the
    // header; false (nothing open) when it cannot.
    bool Open(const std::string& windowsPath, int width, int height);
    bool IsOpen() const { return m_file != nullptr; }
    // Appends `count` rows of the scan width; rows beyond the declared
    // height are not written.
    void WriteRows(const unsigned char* rows, int count);
    // Pads the file with grey rows up to its height, then closes it.
    bool PadAndClose();
    // Closes the file and moves it into place; false when that fails.
    bool Close();

    int RowsWritten() const { return m_rows; }
    int Height() const { return m_height; }

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_width = 0;
    int m_height = 0;
    int m_rows = 0;
};

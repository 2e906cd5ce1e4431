/*
 * Writes arrays of numbers as text files for diagnosis. Both dump functions build the contents in
 * memory, reduce the given name to a plain file name and pass the two to DumpWrite. A failure
 * shows up only in the scan log; the caller gets no result.
 */
#include "engine/inspection/legacy/barcodes/BarcodeDumps.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{

bool DumpWrite(const std::string& fileName, const std::string& contents)
{
    // The error is not looked at here: if the folder cannot be made, the write below fails and its
    // result is returned.
    std::error_code error;
    std::filesystem::create_directories(legacy_files::Native("tmp"), error);
    return legacy_files::WriteAtomic("tmp/" + fileName, contents);
}

} // namespace

// "a/b:c.gp" becomes "b_c.gp", and ".." becomes "_.".
std::string barcode_dump_file_name(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : plain)
    {
        // isalnum is undefined for negative values, so a plain char is converted first.
        const bool kept =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
        if (!kept)
            c = '_';
    }
    if (!plain.empty() && plain.front() == '.')
        plain.front() = '_';
    return plain.empty() ? std::string("dump") : plain;
}

void dump_barcode_profile(const std::string& name, const int* values, int count)
{
    // "x:lab/12" gives the stem "lab/12" and the file "12.gp". An empty stem ends up as "_gp".
    const std::size_t colon = name.find(':');
    const std::string stem = colon == std::string::npos ? name : name.substr(colon + 1);
    const std::string file = barcode_dump_file_name(stem + ".gp");
    SCAN_LOG("dump_barcode_profile", "Attempting profile dump at %s", file.c_str());
    std::string contents;
    char line[32];
    // A null pointer or a count of 0 still writes a file, an empty one.
    for (int i = 0; values != nullptr && i < count; ++i)
    {
        std::snprintf(line, sizeof line, "%d\n", values[i]);
        contents += line;
    }
    if (DumpWrite(file, contents))
        SCAN_LOG("dump_barcode_profile", "barcode profile dump succeeded: %s", file.c_str());
    else
        SCAN_LOG("dump_barcode_profile", "barcode profile dump failed: Can't open %s",
                 file.c_str());
}

void dump_double_vector(const std::string& path, const double* values, int count)
{
    const std::string file = barcode_dump_file_name(path);
    std::string contents;
    // That is 309 digits, the point and six decimals, plus sign and newline, so nothing is cut.
    char line[512]; // "%lf" of the largest double
    for (int i = 0; values != nullptr && i < count; ++i)
    {
        std::snprintf(line, sizeof line, "%lf\n", values[i]);
        contents += line;
    }
    if (DumpWrite(file, contents))
        SCAN_LOG("dump_double_vector", "double vector dump succeeded: %s", file.c_str());
    else
        SCAN_LOG("dump_double_vector", "double vector dump failed: Can't open %s", file.c_str());
}

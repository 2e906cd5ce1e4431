// Feeds one input as a component type library file: read into the tables
// (a file not read whole must never be written back), its types looked up
// and written in the file format.

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    legacy_start_mode = 1;
    kyv::fuzz::WriteInput("data/fuzz.dat", data, size);
    std::size_t cutLines = 0;
    const auto lines = legacy_files::ReadLines("data/fuzz.dat", kLibraryLineLength, &cutLines);
    if (!lines)
        std::abort();
    // Saving syncs the file to disk: for most inputs the library file lies
    // in a folder that does not exist, so the save fails at once.
    library_file_name = size % 64 == 0 ? "data/fuzz.dat" : "none/fuzz.dat";
    read_component_library(*lines, cutLines);
    if (!library_read_whole)
    {
        std::ifstream stream(kyv::fuzz::Installation() / "data" / "fuzz.dat", std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
        if (file != std::string(reinterpret_cast<const char*>(data), size))
            std::abort(); // a library not read whole was written back
    }
    std::string out;
    write_library_header(out);
    for (int i = 0; i < n_dev_types && i < kMaxDevTypes; ++i)
    {
        if (i < 16) // each call scans the whole part-number table
            write_type_part_numbers(out, i);
        write_type_record(out, dev_types[i]);
        find_type_index_exact(dev_types[i].name);
    }
    return 0;
}

// Feeds one input as each of the older code's hand-edited files: the machine
// options (data/config.txt, line by line and through the loader, which also
// reads it as the fail table; its "REMAP" lines reach the copper level), the
// stretch-machine list and the barcode file. None may crash, hang or write
// past a field.

#include "engine/components/colour/CopperLevel.h"
#include "engine/frame/barcode/SubstituteBarcodes.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/startup/StretchMachines.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The "REMAP" line's reader, as the engine program answers it.
struct CopperStartup final : OlderInspectionStartup
{
    int SetCopperLevel(const char* line) override { return set_copper_level(line); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    static CopperStartup copper;
    static const LinkInstallation<OlderInspectionStartup> copperInstalled =
        install_older_inspection_startup(copper);
    const std::string input(reinterpret_cast<const char*>(data), size);
    reset_older_config();
    reset_data_file_names();

    std::size_t start = 0;
    while (start <= input.size())
    {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        parse_config_line(input.substr(start, end - start).c_str());
        start = end + 1;
    }
    WriteFuzzFile("data/config.txt", input);
    WriteFuzzFile("data/fail_table.txt", input);
    load_config(2);
    parse_config_line("ac 1");

    WriteFuzzFile("data/stretch_machines.txt", input);
    load_stretch_machines();
    is_stretch_machine(input.c_str());

    WriteFuzzFile("barcode.txt", input);
    CFileBarcode reader("barcode.txt");
    std::string barcode;
    reader.GetGoodBarcode(0, 0, barcode);
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "ro ", "w ",          "autoplimb ",  "ac 1\n",      "a ",     "t x M ",
        "n ",  "p ",          "jointM ",     "X ",          "G 1 ",   "I ",
        "BC,", "m ",          "\r",          "\n",          " ",      "#",
        "-1",  "2147483647",  "-2147483648", "99999999999", "0",      "ffffffff",
        "\t",  "sk 1 2 10 1", "Pi 15 64",    "soic ",       "REMAP ", "Never_Fail_Downstream "};
    return pieces;
}

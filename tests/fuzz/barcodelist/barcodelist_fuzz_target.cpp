// Feeds one input as the barcode list and, its first line, as a barcode.
// The reader may not crash or hang, must keep the list and its texts within
// their sizes and take only plain board file names; the search must find
// every entry by its own target.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/board/legacy/cad/CadSwitching.h"
#include "fuzz/driver/FuzzWorkspace.h"
#include "platform/paths/Paths.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::WriteInput("data/barcode_list.txt", data, size);
    kyv::cad::reset_cad_switch_state();
    const int entries = load_barcode_list();
    const kyv::cad::CadSwitchState& s = kyv::cad::cad_switch_state();
    if (entries < 0 || entries > kyv::cad::kBarcodeListEntries ||
        entries != static_cast<int>(s.barcodes.size()))
        Fail("barcode list beyond its size");
    if (s.barcode_pattern.size() > kyv::cad::kBarcodeTargetLength)
        Fail("pattern beyond its length");
    for (const kyv::cad::BarcodeEntry& entry : s.barcodes)
    {
        if (entry.target.size() > kyv::cad::kBarcodeTargetLength ||
            entry.file.size() > kyv::cad::kBarcodeFileLength)
            Fail("entry beyond its length");
        if (!kyv::paths::IsSafeName(entry.file))
            Fail("entry names a file outside the board folder");
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string file;
    kyv::cad::search_barcode_list(text.substr(0, text.find('\n')), file);
    if (get_bad_panel_from_barcode() < -1 || get_bad_panel_from_barcode() > 8 ||
        ok_to_check_bad_panels() < 0 || ok_to_check_bad_panels() > 2)
        Fail("bad panel outside its range");
    // With a pattern of all '*' each entry is found by its own target.
    kyv::cad::cad_switch_state().barcode_pattern.assign(kyv::cad::kBarcodeTargetLength, '*');
    for (std::size_t i = 0; i < s.barcodes.size() && i < 20; ++i)
    {
        const int found = kyv::cad::search_barcode_list(s.barcodes[i].target, file);
        if (found < 0 || s.barcodes[static_cast<size_t>(found)].target != s.barcodes[i].target)
            Fail("an entry is not found by its target");
    }
    return 0;
}

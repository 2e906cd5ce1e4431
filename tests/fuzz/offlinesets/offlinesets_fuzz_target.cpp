// Feeds one input as an image-set name, found in the off-line directory: as
// a set folder with one image of that name, scanned into the lists, and as a
// candidate of the operator's choice. Neither may crash, and every name in
// the lists must be a usable file name.

#include "engine/cominterfaces/kt4/OfflineChoice.h"
#include "engine/cominterfaces/kt4/OfflineImageSets.h"
#include "fuzz/driver/FuzzWorkspace.h"
#include "platform/paths/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseOfflineCandidate(text);

    ClearOfflineImageSetsForTesting();
    const std::filesystem::path offline = kyv::fuzz::Installation() / "offline";
    std::error_code ignored;
    std::filesystem::remove_all(offline, ignored);
    std::filesystem::create_directories(offline / "set@1", ignored);
    const std::string name = text.substr(0, text.find_first_of(std::string("/\0", 2)));
    if (!name.empty() && name != "." && name != ".." && name.size() < 200)
        std::ofstream(offline / "set@1" / (name + ".pgm"), std::ios::binary) << text;
    ScanOfflineImageFolders("c:\\zqx\\offline");
    const OfflineImageSetLists lists = GetOfflineImageSets();
    for (const std::string& board : lists.boards)
        if (!kyv::paths::IsSafeName(board))
            std::abort();
    for (const auto& [dated, board] : lists.boardNames)
        if (!kyv::paths::IsSafeName(board))
            std::abort();
    return 0;
}

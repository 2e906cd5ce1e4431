// Feeds one input as a hive file or import: what the reader accepts is
// applied to the key trees of the hives, and each hive as the writer puts
// it in its file must read back to the same text (nothing stored is lost).

#include "platform/registry/KeyTree.h"
#include "platform/registry/Regedit4.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kyv::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Regedit4Parse parsed =
        ParseRegedit4(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty())
        return 0;
    for (const Hive hive : {Hive::ClassesRoot, Hive::CurrentUser, Hive::LocalMachine, Hive::Users})
    {
        KeyNode root{std::string(HiveName(hive))};
        ApplyRegedit4(parsed.entries, hive, root);
        const std::string file = FormatHive(hive, root);
        const Regedit4Parse again = ParseRegedit4(file);
        if (!again.error.empty())
            std::abort(); // the writer wrote a file its reader refuses
        KeyNode reread{std::string(HiveName(hive))};
        ApplyRegedit4(again.entries, hive, reread);
        if (FormatHive(hive, reread) != file)
            std::abort(); // something stored did not survive the file
    }
    return 0;
}

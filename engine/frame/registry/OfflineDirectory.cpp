/*
 * Looks up one string value under the local machine hive. Connect must precede Open, which needs a
 * root; a failed step leaves the text empty.
 */
#include "engine/frame/registry/OfflineDirectory.h"

#include "engine/frame/registry/RegistryKey.h"

namespace
{

const char kTransferProgramKey[] = "SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg";

} // namespace

std::string GetOfflineDirectory()
{
    CRegistryKey key(nullptr);
    std::string directory;
    if (key.Connect(HKEY_LOCAL_MACHINE, nullptr) && key.Open(kTransferProgramKey, KEY_READ))
        key.ReadStringValue("OfflineDirectory", directory);
    return directory;
}

// Feeds one input as the backup configuration: whatever loads is read into
// backup sets, which must stay within their bounds.

#include "engine/results/backup/BackupSets.h"
#include "engine/results/backup/FileBackup.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::WriteInput("data/BackupFiles.xml", data, size);
    XmlDocumentHandle document;
    if (!ParseXmlFile("c:\\zqx\\data\\BackupFiles.xml", document, 1u << 20) || !document)
        return 0;
    const std::vector<BackupSet> sets = ReadBackupSets(document);
    std::size_t entries = 0;
    for (const BackupSet& set : sets)
        entries += set.entries.size();
    if (sets.size() > kMostBackupSets || entries > kMostBackupEntries)
        std::abort();
    CFileBackup backup;
    backup.LoadConfig("c:\\zqx\\data\\BackupFiles.xml", false, "");
    return 0;
}

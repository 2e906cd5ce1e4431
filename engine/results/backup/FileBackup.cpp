/*
 * Copies the configured sets of files one file at a time and reports each copy to an optional log.
 * LoadConfig comes first: it opens the log and keeps the parsed document, without which RunBackup
 * copies nothing. RunBackup reads the sets from that document and gives each to CopyFileSet, which
 * turns names and patterns into source and target paths for CopyLogged. A copy that fails is
 * logged and the run goes on with the next file.
 */
#include "engine/results/backup/FileBackup.h"

#include "engine/frame/log/FileLog.h"
#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"

#include <cstdint>

namespace
{

constexpr std::uint64_t kBackupLogLimit = 100000;
// A backup configuration is a short list of folders and names.
constexpr std::uint64_t kLargestConfig = 4u << 20;

constexpr kyv::log::Logger kBackupLog("Backup", LOG_LEVEL_GENERAL);

} // namespace

// Constructor and destructor are defined here, where CFileLog is a complete type: the header only
// declares it, and the unique_ptr member needs the full type to delete the log.
CFileBackup::CFileBackup() = default;
CFileBackup::~CFileBackup() = default;

bool CFileBackup::LoadConfig(const std::string& configFile, bool logging,
                             const std::string& logFile)
{
    logging_ = logging;
    logFileName_ = logFile;
    // The log has to be open before the first Log call below, because Log drops its line while
    // log_ is null.
    if (logging_)
    {
        log_ = std::make_unique<CFileLog>();
        log_->Open(logFileName_, kBackupLogLimit, false);
    }
    Log("About to open config file: " + configFile);
    const XmlLibraryUse xml;
    XmlDocumentHandle document;
    if (!xml.IsReady() || !ParseXmlFile(configFile, document, kLargestConfig))
    {
        Log(configFile + " doesn't exist");
        return true;
    }
    configuration_ = document;
    return configuration_ != nullptr;
}

void CFileBackup::GetBackupStatus(bool& wanted)
{
    CRegistryKey key;
    if (!key.Connect(HKEY_LOCAL_MACHINE) ||
        !key.Open(MakeRegistryKeyPath("KT-4\\Backup").c_str(), KEY_READ))
        return;
    std::uint32_t value = 0;
    // Once the key is open, `wanted` is assigned in either case: a failed read of the value gives
    // false, as does a number other than 1. Only the early return above leaves it alone.
    wanted = key.ReadDWordValue("fileBackup", value) && value == 1;
}

void CFileBackup::RunBackup()
{
    if (!configuration_)
    {
        // Nothing was configured at start-up (no file, a file that did not
        // read, or no registry key): a run copies nothing and succeeds.
        kBackupLog.Line("CFileBackup::RunBackup", "no backup configuration loaded: nothing copied");
        Log("No backup configuration loaded: nothing copied");
        return;
    }
    for (const BackupSet& set : ReadBackupSets(configuration_))
        CopyFileSet(set);
}

void CFileBackup::CopyFileSet(const BackupSet& set)
{
    for (const BackupEntry& entry : set.entries)
    {
        const std::string& targetDir = entry.targetDir.empty() ? set.targetDir : entry.targetDir;
        // Only '*' makes a name a pattern; a name with just '?' in it is copied as a single file.
        if (entry.name.find('*') == std::string::npos)
        {
            CopyLogged("Copy a single file   :   " + set.sourceDir + entry.name,
                       set.sourceDir + entry.name, targetDir + entry.name);
            continue;
        }
        // The listing gives bare names, which are joined to both folders, and it is finished
        // before the first copy starts. With "*.log" matching a.log and b.log, two copies are
        // made, both under the heading that shows the pattern.
        for (const std::string& found : ListMatchingFiles(set.sourceDir + entry.name))
            CopyLogged("Copy multiple files   :   " + set.sourceDir + entry.name,
                       set.sourceDir + found, targetDir + found);
    }
}

std::vector<std::string> CFileBackup::ListMatchingFiles(const std::string& pattern) const
{
    std::vector<FileEntry> entries;
    std::vector<std::string> names;
    // A listing that fails yields an empty list, so the caller copies nothing for that pattern.
    if (ListFilesWithTimes(pattern, entries))
        for (const FileEntry& entry : entries)
            names.push_back(entry.name);
    return names;
}

void CFileBackup::CopyLogged(const std::string& heading, const std::string& sourcePath,
                             const std::string& targetPath)
{
    const long error = CopyFileWhole(sourcePath, targetPath, false);
    Log(heading);
    Log("sSourceFile : " + sourcePath);
    Log("sTargetFile : " + targetPath);
    Log(std::string("copyResult  : ") + (error == 0 ? "Copy Successful" : "Copy Failed"));
    Log("Error Message  : " + (error == 0 ? std::string() : SystemErrorText(error)));
    Log(" ");
}

void CFileBackup::Log(const std::string& line)
{
    if (logging_ && log_)
        log_->Write(line, false);
}

#pragma once
// The configured file backup: sets of files copied from their working
// folders into backup folders on request, each copy written to the backup
// log when logging is on. Folders in the configuration end in a backslash
// (names are joined to them as they stand) and must exist: the backup
// creates none. The configuration is read once, at start-up.

#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/backup/BackupSets.h"
#include "engine/results/backup/BaseBackup.h"

#include <memory>
#include <string>
#include <vector>

class CFileLog;

class CFileBackup : public CBaseBackup
{
public:
    CFileBackup();
    ~CFileBackup() override;
    CFileBackup(const CFileBackup&) = delete;
    CFileBackup& operator=(const CFileBackup&) = delete;

    // Opens the backup log (truncated) when logging and reads the
    // configuration (Windows-style paths). False only when the file exists
    // and cannot be read as XML; either way the object is usable.
    bool LoadConfig(const std::string& configFile, bool logging, const std::string& logFile);
    // "fileBackup" of the backup registry key is 1.
    void GetBackupStatus(bool& wanted) override;
    // Copies every set; without a configuration nothing is copied.
    void RunBackup() override;

    bool HasConfiguration() const { return configuration_ != nullptr; }

private:
    void CopyFileSet(const BackupSet& set);
    // The plain files (no folders) that match the pattern, by name.
    std::vector<std::string> ListMatchingFiles(const std::string& pattern) const;
    void CopyLogged(const std::string& heading, const std::string& sourcePath,
                    const std::string& targetPath);
    void Log(const std::string& line);

    bool logging_ = false;
    std::string logFileName_;
    std::unique_ptr<CFileLog> log_;
    XmlDocumentHandle configuration_;
};

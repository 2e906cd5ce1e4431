#pragma once
// A board program package: the board's files, its component database and
// alternative types, the machine's scales, optionally its tile images, and
// its classifier, OCR and OCV data, listed in a manifest "<board>Package.xml"
// (root "KyvSystemPackage") and packed beside it into "<board>Package.tar.gz"
// under their bare names; and the reload of such a package into the
// installation, on this drive or another, asking before a file is
// overwritten and keeping a copy of what it replaces.
//
// One object serves one request: Initialise (the package log), then Export
// and ReportResult to package, or Reload. Paths are Windows-style; tar,
// gzip and gunzip run by argument list in the folder they work on.

#include "engine/frame/xml/XmlDocument.h"
#include "engine/results/packages/PackageContents.h"
#include "engine/results/packages/PackageServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CFileLog;

class CPackage
{
public:
    // Without services the engine's own are used.
    explicit CPackage(std::shared_ptr<PackageServices> services = nullptr);
    ~CPackage();
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;

    // Opens the package log (truncated). False when it cannot be opened:
    // the operations still work, their lines go to the engine's log.
    bool Initialise(const std::string& logPath);
    // Writes the manifest D\<B>Package.xml; true.
    bool Export(const std::string& board, const std::string& destination, bool includeImages);
    // Builds the archive from the manifest and reports the outcome; true.
    bool ReportResult(const std::string& board, const std::string& manifestPath,
                      const std::string& destination, const std::string& logPath);
    // Unpacks location+packageFile and copies its files back below
    // `reloadDestination` (a drive, "c:\" for the recorded folders),
    // keeping replaced files in `backupFolder`.
    void Reload(const std::string& location, const std::string& packageFile,
                const std::string& reloadDestination, const std::string& backupFolder);

private:
    struct FileRow
    {
        std::string source;
        std::string name;
        std::string type;
    };

    // Packaging.
    void AddPackageHeader(const XmlDocumentHandle& manifest);
    void SelectDatabaseFiles();
    void FindBoardDatabase(std::string& database, std::string& alternativeTypes);
    void AddSystemFiles(const XmlDocumentHandle& manifest);
    std::vector<std::string> GetBoardFileExtensions() const;
    void AddFilesMatching(const XmlDocumentHandle& manifest, const std::string& pattern,
                          const std::string& source);
    void AddFileEntries(const XmlDocumentHandle& manifest, const std::vector<std::string>& names,
                        const std::string& source, bool boardFiles);
    bool CreateArchive(const std::string& manifestPath);
    bool AddToArchive(const std::string& archive, const PackageFile& file);

    // Reloading.
    bool EnsureDirectory(const std::string& path);
    bool Unpack(const std::string& location, const std::string& packageFile,
                std::vector<std::string>& members);
    bool CopyBack(const std::string& packageFile, const std::string& backupFolder,
                  const std::string& reloadDestination, const std::vector<std::string>& members);
    std::vector<std::string> ListExtractedFiles(const std::string& manifestName,
                                                const std::vector<std::string>& members) const;
    std::string GetFileSource(const std::string& name) const;
    bool PrepareTargetFolder(const std::string& reloadDestination, std::string& folder);
    bool CopyExtractedFile(const std::string& extracted, const std::string& target,
                           const std::string& name, const std::string& backupFolder,
                           bool& cancelled);
    void BackupAndReplace(const std::string& backupFolder, const std::string& name,
                          const std::string& target, const std::string& extracted);
    void RemoveExtractedFiles(const std::string& packageFile, const std::string& manifestName,
                              const std::vector<std::string>& names, bool cancelled);

    // Runs a program in `folder`; false (logged) when it did not end with 0.
    bool RunIn(const std::filesystem::path& folder, const std::string& program,
               const std::vector<std::string>& arguments, std::string* output = nullptr);
    void Log(const std::string& line);

    std::shared_ptr<PackageServices> services_;
    std::string databaseFile_;
    std::string alternativeTypesFile_;
    std::string destination_;
    std::string boardName_;
    std::string logPath_;
    bool includeImages_ = false;
    // 0 neither the database map nor cad\<B>.dat, 1 cad\<B>.dat, 2 the map.
    std::int32_t databaseMode_ = 0;
    std::unique_ptr<CFileLog> log_;
    XmlDocumentHandle document_;
    std::vector<FileRow> pendingRows_;
    std::vector<PackageFile> reloadFiles_;
};

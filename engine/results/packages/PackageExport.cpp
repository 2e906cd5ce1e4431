// Packaging, first half: the manifest of a board program's files.

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/results/packages/Package.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace
{

// The board-file extensions, in the order they are tested.
constexpr std::array<const char*, 16> kBoardFileExtensions = {
    "plx", "pls", "vew", "svc",  "pad", "lead", "home", "fid",
    "alt", "trb", "trg", "pacl", "dat", "tpp",  "skip", "scn"};

bool CanRead(const std::string& relative)
{
    return std::ifstream(kyv::paths::ToNative(MakeRootedPath(relative))).good();
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Returns true even when no manifest was written; the reason is then only in the log.
// SelectDatabaseFiles has to come before AddSystemFiles, which lists the two file names it chooses
// and writes the manifest to disk.
bool CPackage::Export(const std::string& board, const std::string& destination, bool includeImages)
{
    destination_ = destination;
    boardName_ = board;
    includeImages_ = includeImages;
    if (!IsBareFileName(boardName_))
    {
        Log(boardName_ + " is not a board program name: no manifest is written.");
        return true;
    }
    // Removing the old manifest first means that a failed export does not leave an earlier one for
    // ReportResult to package.
    RemoveFile(destination_ + "\\" + boardName_ + "Package.xml");
    const XmlDocumentHandle manifest = CreateBareXmlDocument("KyvSystemPackage");
    if (!manifest)
    {
        Log("The package manifest could not be made: the XML library is not usable.");
        return true;
    }
    AddPackageHeader(manifest);
    AppendXmlElement(manifest, "Board", {"Name"}, {boardName_});
    SelectDatabaseFiles();
    AddSystemFiles(manifest);
    return true;
}

void CPackage::AddPackageHeader(const XmlDocumentHandle& manifest)
{
    xercesc::DOMElement* header =
        CreateTextElement(manifest, manifest->getDocumentElement(), "PackageHeader", "");
    // The two log paths are only recorded as text; neither file is opened here.
    CreateTextElement(manifest, header, "PackageLogFile",
                      MakeRootedPath("packages\\") + boardName_ + "Package.xml");
    CreateTextElement(manifest, header, "ReloadLogFile",
                      MakeRootedPath("packages\\Reload") + boardName_ + "Package.xml");
    CreateTextElement(manifest, header, "PackageLevel", "Level3");
}

// The database map takes precedence: when it is readable, the database named by the services and
// the common alternative types stand. Without it the board's own cad\<B>.dat replaces both, and if
// that is missing too, the first choice stays with mode 0. The mode is not reset here, so it
// relies on the object serving a single request.
void CPackage::FindBoardDatabase(std::string& database, std::string& alternativeTypes)
{
    services_->FindBoardDatabase(boardName_, database);
    alternativeTypes = "data\\alternative_types.dat";
    if (CanRead("data\\database_map.txt"))
    {
        databaseMode_ = 2;
        return;
    }
    const std::string own = "cad\\" + boardName_ + ".dat";
    if (CanRead(own))
    {
        database = own;
        alternativeTypes = "cad\\" + boardName_ + ".alt";
        databaseMode_ = 1;
    }
}

void CPackage::SelectDatabaseFiles()
{
    std::string database;
    std::string alternativeTypes;
    FindBoardDatabase(database, alternativeTypes);
    // Done before AddSystemFiles lists the cad folder: "dat" is among the board-file extensions,
    // so a cad\<B>.dat present by then is packaged with the board's files.
    if (databaseMode_ == 0)
        services_->CopyDatabaseTypes(database, "cad\\" + boardName_ + ".dat");
    databaseFile_ = database;
    alternativeTypesFile_ = alternativeTypes;
}

void CPackage::AddSystemFiles(const XmlDocumentHandle& manifest)
{
    // Splits a relative path into the row's folder and name: "data\alternative_types.dat" gives
    // the rooted "data" folder and "alternative_types.dat". Only the first and last parts are
    // used, so the path must be exactly one folder deep. The member passed in is cut down to the
    // bare name as well.
    const auto queue = [this](std::string& file, const char* type)
    {
        std::vector<std::string> parts;
        SplitText(file, "\\/", parts);
        // front() and back() are undefined on an empty vector, so an empty path becomes one empty
        // part.
        if (parts.empty())
            parts.push_back(std::string());
        pendingRows_.push_back({MakeRootedPath(parts.front()), parts.back(), type});
        file = parts.back();
    };
    queue(databaseFile_, "Database");
    queue(alternativeTypesFile_, "AlternativeTypes");
    pendingRows_.push_back({MakeRootedPath("data"), "scale.wqn", "Scales"});
    // This call is made even when no board file is found, and it also writes out the three rows
    // queued above. AddFilesMatching could not be relied on for that, as it returns early when a
    // listing fails.
    AddFileEntries(manifest, GetBoardFileExtensions(), MakeRootedPath("cad"), true);
    if (includeImages_)
        AddFilesMatching(manifest, MakeRootedPath("tiles\\") + boardName_ + "_*.pgm",
                         MakeRootedPath("tiles"));
    const std::string classifiers = MakeRootedPath("data\\mv\\mvc_") + boardName_;
    AddFilesMatching(manifest, classifiers + "\\*.*", classifiers);
    // Unlike the classifiers and templates, the OCR data is not kept by board, so the whole folder
    // goes into each package.
    AddFilesMatching(manifest, MakeRootedPath("data\\ocr\\*.*"), MakeRootedPath("data\\ocr"));
    const std::string templates = MakeRootedPath("data\\ocv\\templates\\") + boardName_;
    AddFilesMatching(manifest, templates + "\\*.*", templates);
    AddFilesMatching(manifest, MakeRootedPath("data\\ocv\\databases\\") + boardName_ + ".xml",
                     MakeRootedPath("data\\ocv\\Databases\\"));
    const std::string manifestPath = destination_ + "\\" + boardName_ + "Package.xml";
    if (!WriteXmlFile(manifest, manifestPath, "KyvSystemPackage"))
        Log("The manifest " + manifestPath + " could not be written.");
}

// Gives extensions instead of names, in the order of the folder listing; AddFileEntries puts the
// board name back in front. Since they are lower-cased, "B1.PLX" is listed as "B1.plx", a
// difference in case that AddToArchive settles when it stores the member.
std::vector<std::string> CPackage::GetBoardFileExtensions() const
{
    std::vector<FileEntry> files;
    std::vector<std::string> extensions;
    if (!ListFilesWithTimes(MakeRootedPath("cad\\") + boardName_ + ".*", files))
        return extensions;
    for (const FileEntry& file : files)
    {
        const std::string::size_type dot = file.name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string extension = Lower(file.name.substr(dot + 1));
        if (std::find(kBoardFileExtensions.begin(), kBoardFileExtensions.end(), extension) !=
            kBoardFileExtensions.end())
            extensions.push_back(extension);
    }
    return extensions;
}

void CPackage::AddFilesMatching(const XmlDocumentHandle& manifest, const std::string& pattern,
                                const std::string& source)
{
    std::vector<FileEntry> files;
    // A pattern that cannot be listed adds nothing and is not logged, so optional data may be
    // absent.
    if (!ListFilesWithTimes(pattern, files))
        return;
    std::vector<std::string> names;
    for (const FileEntry& file : files)
        names.push_back(file.name);
    AddFileEntries(manifest, names, source, false);
}

// For board files the names are extensions: "plx" for board B1 gives the name "B1.plx" and the
// type "plx". Other files have their full name as type too, so "B1.xml" stands in both attributes.
void CPackage::AddFileEntries(const XmlDocumentHandle& manifest,
                              const std::vector<std::string>& names, const std::string& source,
                              bool boardFiles)
{
    for (const std::string& name : names)
        pendingRows_.push_back({source, boardFiles ? boardName_ + "." + name : name, name});
    for (const FileRow& row : pendingRows_)
        AppendXmlElement(manifest, "File", {"Source", "Name", "Type"},
                         {row.source, row.name, row.type});
    // Without this the next call would write the same rows to the manifest again.
    pendingRows_.clear();
}

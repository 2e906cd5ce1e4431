// Packaging, second half: the archive built from the manifest; and what
// both directions share (the log, the programs).

#include "engine/frame/log/FileLog.h"
#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/results/packages/Package.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

constexpr std::uint64_t kPackageLogLimit = 100000;
// tar and gzip of one board's files; a hang guard.
constexpr std::chrono::minutes kProgramTimeout{10};

constexpr kyv::log::Logger kPackageLog("Package", LOG_LEVEL_GENERAL);

// The text of a sed replacement that stands for `name` literally.
std::string SedReplacement(const std::string& name)
{
    std::string text;
    for (char c : name)
    {
        // In a sed replacement "&" stands for the whole match and a backslash escapes, while the
        // comma is the delimiter AddToArchive uses. With the escapes, "A&B,1.dat" becomes
        // "A\&B\,1.dat" and is taken as it stands.
        if (c == '&' || c == ',' || c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

} // namespace

CPackage::CPackage(std::shared_ptr<PackageServices> services) : services_(std::move(services))
{
    if (!services_)
        services_ = std::make_shared<EnginePackageServices>();
}

// Defined here, where FileLog.h is included, because the header only declares CFileLog and
// unique_ptr needs the complete type to delete it.
CPackage::~CPackage() = default;

bool CPackage::Initialise(const std::string& logPath)
{
    logPath_ = logPath;
    log_ = std::make_unique<CFileLog>();
    if (!log_->Open(logPath_, kPackageLogLimit, false))
    {
        // Log chooses its target by whether log_ is set, so the unopened object has to go for
        // later lines to reach the engine's log.
        log_.reset();
        kPackageLog.Line("CPackage::Initialise", "the package log %s cannot be opened",
                         logPath_.c_str());
        return false;
    }
    document_ = CreateBareXmlDocument("KyvSystemPackage");
    // False can also mean that the XML document could not be created; the package log is then open
    // and stays in use.
    return document_ != nullptr;
}

void CPackage::Log(const std::string& line)
{
    // Without the package log the lines go to the engine's log.
    if (log_)
        log_->Write(line, false);
    else
        kPackageLog.Line("CPackage", "%s", line.c_str());
}

// Standard output is captured only when the caller wants it, standard error in every run so that a
// failure can be explained. The output is handed over even when the run failed, so callers must
// look at the return value before using it.
bool CPackage::RunIn(const std::filesystem::path& folder, const std::string& program,
                     const std::vector<std::string>& arguments, std::string* output)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = arguments;
    request.workingDirectory = folder;
    request.timeout = kProgramTimeout;
    request.output =
        output != nullptr ? kyv::process::Stream::Capture : kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Capture;
    const kyv::process::RunResult result = services_->Run(request);
    if (output != nullptr)
        *output = result.output;
    // The exit code counts only for a program that started and ran to its end, hence the three
    // tests together.
    if (result.started && result.finished && result.exitCode == 0)
        return true;
    std::string reason = kyv::process::DescribeResult(request, result);
    if (!result.errorOutput.empty())
        reason += ": " + result.errorOutput.substr(0, 400);
    Log(program + " failed in " + folder.string() + ": " + reason);
    return false;
}

// Sets the board and destination itself, so it does not depend on Export having run on the same
// object, only on the manifest being on disk. The return value is true either way; success or
// failure shows only in the console and log lines.
bool CPackage::ReportResult(const std::string& board, const std::string& manifestPath,
                            const std::string& destination, const std::string& logPath)
{
    destination_ = destination;
    boardName_ = board;
    logPath_ = logPath;
    const bool built = CreateArchive(manifestPath);
    if (built)
    {
        services_->Console("Package for board " + boardName_ + " was completed successfully.");
        Log("Package for board " + boardName_ + " was completed successfully.");
    }
    else
    {
        services_->Console("Package for board " + boardName_ +
                           " was not created at this time. Please refer to log for details.");
        Log("Package for board " + boardName_ +
            " was not created at this time. Please refer to log for details.");
    }
    return true;
}

// Starts a new tar with the manifest as its first member, appends the listed files one by one and
// compresses at the end, since tar cannot append to a compressed archive. Once the manifest is in,
// each failing or cancelled exit removes the partial tar.
bool CPackage::CreateArchive(const std::string& manifestPath)
{
    Log("About to open the mapped file: " + manifestPath);
    // The name becomes part of the archive path and of a tar argument below, so it is checked
    // before either is built.
    if (!IsBareFileName(boardName_))
    {
        Log(boardName_ + " is not a board program name.");
        return false;
    }
    XmlDocumentHandle manifest;
    if (!ParseXmlFile(manifestPath, manifest, kLargestManifest))
    {
        Log(manifestPath + " doesn't exist");
        return false;
    }
    if (!manifest)
    {
        Log(manifestPath + " is not a package manifest");
        return false;
    }
    const std::vector<PackageFile> files = ReadPackageFiles(manifest);
    const std::string archive = destination_ + "\\" + boardName_ + "Package.tar";
    const std::string archivePath = kyv::paths::ToNative(archive).string();
    RemoveFile(archive);
    const std::filesystem::path destinationFolder = kyv::paths::ToNative(destination_);
    // Running in the destination folder lets the manifest be named without a path, so it is stored
    // under its bare name. The "--add-file=" form keeps a name that begins with a dash from being
    // read as an option.
    if (!RunIn(destinationFolder, "tar",
               {"-cf", archivePath, "--add-file=" + boardName_ + "Package.xml"}))
        return false;
    Log("Package destination : " + destination_);
    Log("File added to the package : " + boardName_ + "Package.xml");
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i)
    {
        // The stop request is looked at between files, so a tar run already under way is completed
        // first.
        if (services_->StopRequested())
        {
            Log("Packaging files for board " + boardName_ + " cancelled by user. ");
            RemoveFile(archive);
            return false;
        }
        if (!AddToArchive(archivePath, files[static_cast<std::size_t>(i)]))
        {
            RemoveFile(archive);
            return false;
        }
        // The index counts from 0: three files report 0, 1 and 2 of 3, and the last call never
        // shows 3 of 3.
        services_->Progress(i, count);
    }
    // Without a force option gzip does not simply overwrite an existing .gz, so the one from an
    // earlier run is removed first. On success gzip replaces the .tar itself, which is why no
    // clean-up follows.
    RemoveFile(archive + ".gz");
    if (!RunIn(destinationFolder, "gzip", {archivePath}))
    {
        RemoveFile(archive);
        return false;
    }
    Log("The following package has been completed successfully : " + archive + ".gz");
    return true;
}

// True means packaging may go on, also when the file was skipped; only a failing tar run gives
// false and ends the whole archive.
bool CPackage::AddToArchive(const std::string& archive, const PackageFile& file)
{
    const std::string installation = MakeRootedPath("");
    // Source and Name are read back from the manifest file, so they are tested again here. An
    // entry that does not pass is logged and skipped, and the others are still packaged.
    if (!IsBareFileName(file.name) || !kyv::paths::IsInsideRoot(file.source, installation))
    {
        Log(file.source + "\\" + file.name +
            " is not a file of the installation and is not packaged.");
        return true;
    }
    // A file the manifest lists that is not there (the scales or the
    // alternative types of a board without them) is left out.
    const std::filesystem::path path = kyv::paths::ToNative(file.source + "\\" + file.name);
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception, and is treated like a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        Log(file.source + "\\" + file.name + " doesn't exist and is not packaged.");
        return true;
    }
    // The name found may differ in case from the listed one; the member is
    // stored under the listed name, which the reload looks for.
    std::vector<std::string> arguments = {"-rf", archive};
    const std::string found = path.filename().string();
    // If the manifest lists "b1.plx" and the disk has "B1.PLX", the option becomes
    // "--transform=s,.*,b1.plx," and the member is stored as "b1.plx".
    if (found != file.name)
        arguments.push_back("--transform=s,.*," + SedReplacement(file.name) + ",");
    arguments.push_back("--add-file=" + found);
    // Run in the file's own folder so that the member carries no folder part; ReadArchiveMembers
    // refuses an archive with any other kind of name.
    if (!RunIn(path.parent_path(), "tar", arguments))
        return false;
    Log("File added to the package : " + file.name);
    return true;
}

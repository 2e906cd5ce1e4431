// Reloading a package: its archive checked and unpacked into the
// installation's temporary folder, each file copied back into the folder
// the manifest recorded (moved to the reload drive), asking before an
// existing file is overwritten and keeping a copy of it.

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/results/packages/Package.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

// The operator's question types, styles and answers.
constexpr int kTypeOK = 0;
constexpr int kTypeYesNoCancel = 3;
constexpr int kStyleInformation = 0;
constexpr int kStyleQuestion = 3;
constexpr int kAnswerNo = 3;
constexpr int kAnswerYes = 4;
// The Windows error of a copy whose target exists.
constexpr long kFileExists = 80;

// This form has no trailing separator, so Unpack adds one before a member's name. CopyBack and
// RemoveExtractedFiles build the same folder with the separator already on it.
std::string TempFolder()
{
    return MakeRootedPath("packages\\tempfiles");
}

// Text before the first `marker`; all of it without one.
std::string UpTo(const std::string& text, const std::string& marker)
{
    // find gives npos when the marker is missing, and substr then takes the whole text. For
    // example, "board.tar.gz" cut at ".gz" gives "board.tar", while "board.tar" comes back
    // unchanged.
    return text.substr(0, text.find(marker));
}

} // namespace

// Both folders must exist before anything is unpacked: tar runs inside the temporary folder, and a
// backup is written without creating its folder first. The result of CopyBack is not passed on, so
// the outcome of each file is found in the log.
void CPackage::Reload(const std::string& location, const std::string& packageFile,
                      const std::string& reloadDestination, const std::string& backupFolder)
{
    if (!EnsureDirectory(TempFolder()) || !EnsureDirectory(backupFolder))
        return;
    std::vector<std::string> members;
    if (!Unpack(location, packageFile, members))
        return;
    CopyBack(packageFile, backupFolder, reloadDestination, members);
}

// Returns true when the folder exists or could be created with its parents. The operator hears
// only of a failure, through a message whose answer is not used; the callers then give up the
// whole reload or just the one file.
bool CPackage::EnsureDirectory(const std::string& path)
{
    if (IsDirectory(path))
        return true;
    Log("Directory " + path + " doesn't exist. Creating it now.");
    if (MakeDirectoryTree(path))
        return true;
    services_->Ask("~~1512~~" + path + "~~1513~~", kTypeOK, kStyleInformation);
    Log("Could not create the directory " + path + ". Package / file will not be loaded / copied.");
    return false;
}

bool CPackage::Unpack(const std::string& location, const std::string& packageFile,
                      std::vector<std::string>& members)
{
    // The name is joined to the location and also yields the manifest's name, which is later
    // copied and deleted by path. A folder part in it would carry all of those steps elsewhere.
    if (!IsBareFileName(packageFile))
    {
        Log(packageFile + " is not a package file name. The package will not be loaded.");
        return false;
    }
    // tar reads the compressed package itself: nothing is unpacked before
    // its listing is checked, so a package that would unpack past its bound
    // writes nothing.
    const bool compressed = UpTo(packageFile, ".gz") != packageFile;
    const std::string archive = (kyv::paths::ToNative(location) / packageFile).string();
    // Builds one option word, such as "-tzf" for listing a compressed package or "-tf" for a plain
    // one. The f has to stay last because tar takes the next argument, the archive, as its value.
    const auto options = [compressed](const char* letters)
    { return std::string("-") + letters + (compressed ? "zf" : "f"); };
    // Every member must be a plain file under its bare name before anything
    // is extracted: a folder part, "..", an absolute name or a link would
    // reach outside the temporary folder.
    const std::filesystem::path temp = kyv::paths::ToNative(TempFolder());
    std::string names;
    std::string kinds;
    // The first listing gives the bare names, the second the kind of each entry, and
    // ReadArchiveMembers needs both. Numeric owners keep free text, such as an owner name with a
    // space, out of the columns of the second listing.
    if (!RunIn(temp, "tar", {options("t"), archive}, &names) ||
        !RunIn(temp, "tar", {options("tv"), archive, "--numeric-owner"}, &kinds))
        return false;
    std::string refused;
    // On refusal, the text in refused is either kPackageTooLarge or the member that was turned
    // down, which is why the two log lines below differ.
    if (!ReadArchiveMembers(names, kinds, members, refused))
    {
        if (refused == kPackageTooLarge)
            Log(location + packageFile + " would unpack to " + refused +
                ": the package will not be loaded.");
        else
            Log(location + packageFile + " holds \"" + refused +
                "\", which is not a plain file: the package will not be loaded.");
        return false;
    }
    // With --no-same-owner the files belong to the user running the engine, even where tar would
    // otherwise restore the owner recorded in the archive.
    if (RunIn(temp, "tar", {options("x"), archive, "--no-same-owner"}))
        return true;
    // Nothing is left half unpacked.
    for (const std::string& member : members)
        RemoveFile(TempFolder() + "\\" + member);
    // The list is emptied along with the files, so a caller never holds names of members that were
    // taken away again.
    members.clear();
    return false;
}

bool CPackage::CopyBack(const std::string& packageFile, const std::string& backupFolder,
                        const std::string& reloadDestination,
                        const std::vector<std::string>& members)
{
    const std::string extractedFolder = MakeRootedPath("packages\\tempfiles\\");
    // "board.tar.gz" and "board.tar" both lead to "board.xml". The manifest must carry the
    // package's own base name, or it will not be found.
    const std::string manifestName = UpTo(packageFile, ".tar") + ".xml";
    const std::string manifest = extractedFolder + manifestName;
    // The reload drive gets its own copy of the manifest, replacing an older one. The result is
    // not looked at: the files can still be copied back without it, because the parse below reads
    // the extracted manifest.
    CopyFileWhole(manifest, reloadDestination + MakeRootFolderPath("packages\\") + manifestName,
                  false);
    XmlDocumentHandle parsed;
    ParseXmlFile(manifest, parsed, kLargestManifest);
    // The document and the file list are both replaced here, so GetFileSource answers from this
    // package's manifest and not from one reloaded earlier.
    document_ = parsed;
    reloadFiles_ = ReadPackageFiles(document_);
    if (!document_)
        Log(manifest + " could not be read: no file has a folder to go to.");
    // The list is fixed before the first copy and also serves the clean-up, so both work on the
    // same set of files.
    const std::vector<std::string> names = ListExtractedFiles(manifestName, members);
    const int count = static_cast<int>(names.size());
    bool cancelled = false;
    // CopyExtractedFile sets cancelled through its reference parameter, which ends the loop before
    // the next file. Files already copied back stay where they are.
    for (int i = 0; i < count && !cancelled; ++i)
    {
        // The stop request is polled once before each file, so a copy in progress is finished
        // first. This path cleans up and returns false, whereas an operator who cancels at the
        // overwrite question leaves through the end of the method with true.
        if (services_->StopRequested())
        {
            RemoveExtractedFiles(packageFile, manifestName, names, true);
            return false;
        }
        // The index counts from 0: with four files the reports run from 0 of 4 to 3 of 4.
        services_->Progress(i, count);
        const std::string& name = names[static_cast<std::size_t>(i)];
        const std::string extracted = extractedFolder + name;
        std::string folder = GetFileSource(name);
        if (folder.empty())
        {
            Log(extracted + " is not named by the package's manifest and will not be copied.");
            Log(" ");
            continue;
        }
        // folder is passed by reference and may come back moved to the reload drive; the target
        // path below depends on that changed value.
        if (!PrepareTargetFolder(reloadDestination, folder))
        {
            Log(folder + " could not be created. " + name + " will not be copied.");
            Log(" ");
            continue;
        }
        // The return value is not needed here, since a failed copy is already logged and only
        // cancelled decides whether the loop goes on.
        CopyExtractedFile(extracted, folder + "\\" + name, name, backupFolder, cancelled);
        Log(" ");
    }
    RemoveExtractedFiles(packageFile, manifestName, names, cancelled);
    return true;
}

// Leaves out the manifest, which CopyBack handles under its own name, and any repeated name, as an
// archive may hold the same member twice and the operator should be asked about it once.
// symlink_status looks at the entry itself and not at what a link points to. With the error
// argument a missing file counts as not regular instead of throwing.
std::vector<std::string> CPackage::ListExtractedFiles(const std::string& manifestName,
                                                      const std::vector<std::string>& members) const
{
    // Only what this archive put there (and is still a plain file) is
    // copied back and removed again.
    std::vector<std::string> names;
    const std::string extractedFolder = MakeRootedPath("packages\\tempfiles\\");
    for (const std::string& member : members)
    {
        std::error_code error;
        if (member != manifestName && !ContainsString(names, member) &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(
                kyv::paths::ToNative(extractedFolder + member), error)))
            names.push_back(member);
    }
    return names;
}

// The first entry with exactly this name wins. An empty result means the manifest doesn't name the
// file, and a recorded folder that is itself empty is treated the same way by CopyBack.
std::string CPackage::GetFileSource(const std::string& name) const
{
    for (const PackageFile& file : reloadFiles_)
        if (file.name == name)
            return file.source;
    return {};
}

bool CPackage::PrepareTargetFolder(const std::string& reloadDestination, std::string& folder)
{
    std::string root = MakeRootedPath("");
    // For "c:\" the recorded folder is used as it stands. For another drive its first three
    // characters are replaced: "c:\data\boards" with "d:\" becomes "d:\data\boards".
    if (reloadDestination != "c:\\")
    {
        // substr(3) throws on a text shorter than three characters, so such a folder is refused
        // first.
        if (folder.size() < 3)
        {
            Log(folder + " is not a folder of the installation: nothing is copied there.");
            return false;
        }
        folder = reloadDestination + folder.substr(3);
        // The root has to move to the reload drive together with the folder, otherwise the check
        // below would compare paths on two different drives.
        root = reloadDestination + MakeRootFolderPath("").substr(1);
    }
    // A recorded folder from elsewhere may not lead out of the installation.
    if (!kyv::paths::IsInsideRoot(folder, root))
    {
        Log(folder + " is not a folder of the installation " + root + ": nothing is copied there.");
        return false;
    }
    return EnsureDirectory(folder);
}

bool CPackage::CopyExtractedFile(const std::string& extracted, const std::string& target,
                                 const std::string& name, const std::string& backupFolder,
                                 bool& cancelled)
{
    // The first attempt refuses an existing target, so the copy itself finds out whether the file
    // is there and no separate test can go stale in between.
    const long error = CopyFileWhole(extracted, target, true);
    if (error == 0)
    {
        Log(extracted + " has been copied to " + target);
        return true;
    }
    if (error != kFileExists)
    {
        Log(extracted + " could not be copied to " + target +
            " Error Message : " + SystemErrorText(error));
        return false;
    }
    const int answer = services_->Ask("~~1500~~" + target + "?", kTypeYesNoCancel, kStyleQuestion);
    // Any answer other than yes or no cancels the rest of the reload. All answers return true,
    // even when the backup or the replacement then fails; false is kept for a first copy that
    // failed for another reason.
    if (answer == kAnswerYes)
        BackupAndReplace(backupFolder, name, target, extracted);
    else if (answer == kAnswerNo)
        Log(target + " already exists and will not be overwritten. ");
    else
        cancelled = true;
    return true;
}

// The backup must succeed before the target is touched; if it fails, the existing file stays and
// the extracted one is not copied. The backup lies under the bare file name and replaces an
// earlier one of that name.
void CPackage::BackupAndReplace(const std::string& backupFolder, const std::string& name,
                                const std::string& target, const std::string& extracted)
{
    const std::string backup = backupFolder + "\\" + name;
    if (CopyFileWhole(target, backup, false) != 0)
    {
        Log(target + " could not be backed up to " + backup);
        return;
    }
    Log(target + " has been backed up to " + backup);
    if (CopyFileWhole(extracted, target, false) == 0)
        Log(extracted + " has been copied to " + target);
    else
        Log(extracted + " could not be copied to " + target);
}

void CPackage::RemoveExtractedFiles(const std::string& packageFile, const std::string& manifestName,
                                    const std::vector<std::string>& names, bool cancelled)
{
    if (cancelled)
        Log(" Reloading " + packageFile + " and copying files has been cancelled by user. ");
    const std::string extractedFolder = MakeRootedPath("packages\\tempfiles\\");
    for (const std::string& name : names)
        RemoveFile(extractedFolder + name);
    // The manifest was left out of the list by ListExtractedFiles, so it needs its own removal.
    RemoveFile(extractedFolder + manifestName);
}

// The IBoard methods on board program packages: a board packed into a
// folder the client names (outside the installation is what it is for),
// and a package reloaded into the installation. Both run on a worker and
// stop between files when the request is stopped.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/comobject/RequestGuard.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/results/packages/Package.h"
#include "platform/com/HResult.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{

// The text is passed as an argument to "%s" and not as the format, since it holds client names in
// which a percent sign would be read as a directive.
void LogPackage(const char* method, const std::string& text)
{
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

// The cast matters where char is signed: bytes from 0x80 up, as in accented letters, would
// otherwise be negative and count as below 0x20.
bool HoldsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Holds copies of the texts, because the worker may run PackageBody after StartPackage has
// returned and its reference parameters are gone.
class PackageRequest : public CAsynchRequest
{
public:
    std::string board;
    std::string destination;
    bool includeImages = false;
};

class ReloadRequest : public CAsynchRequest
{
public:
    std::string location;
    std::string packageFile;
    std::string destination;
    std::string board;
};

void PackageBody(CAsynchRequest& request)
{
    // The cast is unchecked, so this body may only be submitted together with a PackageRequest.
    const auto& r = static_cast<PackageRequest&>(request);
    // Board A1 with destination D:\out logs to log\A1Package.log and reports D:\out\A1Package.xml.
    const std::string logPath = MakeRootedPath("log\\" + r.board + "Package.log");
    CPackage package;
    package.Initialise(logPath);
    package.Export(r.board, r.destination, r.includeImages);
    package.ReportResult(r.board, r.destination + "\\" + r.board + "Package.xml", r.destination,
                         logPath);
}

// The Reload prefix keeps this log apart from the one PackageBody writes for the same board. The
// cast needs a ReloadRequest.
void ReloadBody(CAsynchRequest& request)
{
    const auto& r = static_cast<ReloadRequest&>(request);
    CPackage package;
    package.Initialise(MakeRootedPath("log\\Reload" + r.board + "Package.log"));
    package.Reload(r.location, r.packageFile, r.destination,
                   r.destination + MakeRootFolderPath("packages\\backup\\") + r.board);
}

} // namespace

// A refused name or folder returns 0 and a path that ConfineClientPath turns down returns
// E_INVALIDARG; both set the request id to -1, so a client has to look at the id and not only at
// the return value.
int CIBoard::StartPackage(const std::string& sBoardname, const std::string& sPackageDestination,
                          bool bIncludeImages, int* pnRequestId, CRequestGuard& admission)
{
    // The board name becomes file names in the log folder and the package.
    if (!kyv::paths::IsSafeName(sBoardname))
    {
        LogPackage("StartPackage", "board name \"" +
                                       kyv::paths::SafeNamePart(sBoardname.substr(0, 80)) +
                                       "\" refused: not a plain file name");
        *pnRequestId = -1;
        return 0;
    }
    // An empty destination skips ConfineClientPath and stays without a value, so it is refused
    // further down with 0 and a log line instead of E_INVALIDARG.
    const std::optional<std::string> destination =
        sPackageDestination.empty()
            ? std::nullopt
            : ConfineClientPath("IBoard::StartPackage", sPackageDestination);
    if (!sPackageDestination.empty() && !destination)
    {
        *pnRequestId = -1;
        return E_INVALIDARG;
    }
    // The optional is tested before it is read, and the disk is asked last. An existing path that
    // is a file and not a folder is refused too.
    if (!destination || HoldsControlCharacter(*destination) ||
        !std::filesystem::is_directory(kyv::paths::ToNative(*destination)))
    {
        LogPackage("StartPackage",
                   "package folder \"" +
                       kyv::paths::SafeNamePart(sPackageDestination.substr(0, 200)) +
                       "\" refused: not an existing folder");
        *pnRequestId = -1;
        return 0;
    }
    auto request = std::make_unique<PackageRequest>();
    request->board = sBoardname;
    request->destination = *destination;
    request->includeImages = bIncludeImages;
    // The request is handed over here, so its fields must be set before this line and it must not
    // be used after it.
    admission.SubmitAsynch(std::move(request), &PackageBody, pnRequestId);
    return 0;
}

int CIBoard::StartReloadPackage(const std::string& PackageLocation, const std::string& PackageFile,
                                const std::string& Destination, int* pnRequestId,
                                CRequestGuard& admission)
{
    auto request = std::make_unique<ReloadRequest>();
    // The board is what stands before the first "Package": A1Package.xml gives A1. Without that
    // word find returns npos and the whole file name, extension included, becomes the board; a
    // file name that starts with it gives an empty board, which goes through the same name check.
    request->board = PackageFile.substr(0, PackageFile.find("Package"));
    // The board name becomes the log's and the backup folder's name; the
    // package's members are checked by the reload itself.
    if (!kyv::paths::IsSafeName(request->board) || !kyv::paths::IsSafeName(PackageFile) ||
        HoldsControlCharacter(PackageLocation) || HoldsControlCharacter(Destination))
    {
        LogPackage("StartReloadPackage",
                   "package \"" + kyv::paths::SafeNamePart(PackageFile.substr(0, 80)) +
                       "\" refused: not a plain file name, or a folder with control characters");
        *pnRequestId = -1;
        return 0;
    }
    const std::optional<std::string> location =
        ConfineClientPath("IBoard::StartReloadPackage", PackageLocation);
    const std::optional<std::string> destination =
        ConfineClientPath("IBoard::StartReloadPackage", Destination);
    // One refused path is enough to stop here, before anything is submitted.
    if (!location || !destination)
    {
        *pnRequestId = -1;
        return E_INVALIDARG;
    }
    // The request carries the paths ConfineClientPath returned and not the client's own texts, so
    // ReloadBody works on the confined ones.
    request->location = *location;
    request->packageFile = PackageFile;
    request->destination = *destination;
    admission.SubmitAsynch(std::move(request), &ReloadBody, pnRequestId);
    return 0;
}

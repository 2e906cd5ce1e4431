// The saved-image methods of the inspect interface: saved component images
// inspected again without a board in the machine, one by one, a directory
// at a time or from a script; one loaded for viewing; the crawl test; and
// the image directory they read.

#include "engine/cominterfaces/inspect/CIInspect.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/inspect/ReinspectionScreen.h"
#include "engine/cominterfaces/inspect/SavedImageCrawlTest.h"
#include "engine/cominterfaces/inspect/SavedImageInspection.h"
#include "engine/cominterfaces/inspect/SavedImagePreview.h"
#include "engine/cominterfaces/links/SavedImageToolsLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/files/ImageTiles.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/com/HResult.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <memory>

namespace
{

// The older code's image directory field holds 79 characters.
constexpr std::size_t kImageDirectoryChars = 79;

void ShowReinspection(const kyv::cominterfaces::EngineObjectAccess& objects,
                      const std::string& firstLine, int x, bool withInstructions)
{
    // The display the older drawing calls draw on (the frame's display).
    if (CBaseDisplay* display = objects.CurrentDisplay())
        show_reinspection_screen(*display, firstLine, x, withInstructions);
}

// A relative folder none of whose parts is "..".
bool IsPlainRelativeFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() == '/' || folder.front() == '\\' ||
        folder.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = folder.find_first_of("/\\", start);
        if (folder.compare(start, end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool UnitActive()
{
    return inspection_unit_link().IsInspectionUnitActive();
}

void InspectDirectoriesBody(CAsynchRequest& request)
{
    saved_image_tools_link().InspectImageDirectories(
        static_cast<CInspectRequest&>(request).scriptFile);
}

} // namespace

int CIInspect::InspectImage(const std::string& sFilename, const std::string& RefDes, bool fModified,
                            bool* bSuccess)
{
    const std::optional<std::string> file =
        sFilename.empty() ? std::optional<std::string>("")
                          : ConfineClientPath("IInspect::InspectImage", sFilename);
    if (!file)
        return E_INVALIDARG;
    const std::lock_guard serialised(saved_image_inspection_lock());
    std::error_code error;
    if (file->empty() || !std::filesystem::exists(kyv::paths::ToNative(*file), error))
    {
        if (!set_current_device_name(RefDes, "InspectImage"))
            return 0;
        ShowReinspection(Services().objects, "Inspect image NO IMAGE AVAILABLE",
                         RefDes.size() >= 2 ? kReinspectionNamedX : kReinspectionTextX,
                         soft_stop_requested() != 0);
        return 0;
    }
    {
        const SavedImageLoadScope loading(Services().savedImages, fModified);
        if (UnitActive() && saved_image_loaders().one(*file) >= 0)
            *bSuccess = true;
    }
    make_saved_image_preview(*file);
    if (*bSuccess && RefDes.size() >= 2 && UnitActive())
    {
        if (InspectionUnit* unit = Services().units.Unit(); unit != nullptr)
            unit->DrawImageOverlay(0, 0, RefDes, 0);
    }
    return 0;
}

int CIInspect::InspectImages(const std::string& sDirectoryName, bool* bSuccess)
{
    const std::optional<std::string> directory =
        sDirectoryName.empty() ? std::optional<std::string>("")
                               : ConfineClientPath("IInspect::InspectImages", sDirectoryName);
    if (!directory)
        return E_INVALIDARG;
    const std::lock_guard serialised(saved_image_inspection_lock());
    std::error_code error;
    const std::filesystem::path folder = kyv::paths::ToNative(*directory);
    if (directory->empty() || !std::filesystem::is_directory(folder, error))
    {
        ShowReinspection(Services().objects, "Inspect NO IMAGE AVAILABLE", kReinspectionTextX,
                         true);
        return 0;
    }
    const SavedImageLoadScope loading(Services().savedImages, true);
    if (!UnitActive())
        return 0;
    for (const kyv::files::Entry& entry : kyv::files::List(folder, "*.pgm", error))
    {
        if (!entry.isDirectory)
            saved_image_loaders().batch(*directory + "\\" + entry.name);
    }
    *bSuccess = saved_image_loaders().listed() == 1;
    return 0;
}

int CIInspect::InspectMultipleDirectories(const std::string& pbstrScriptFilename, int* pnRequestId,
                                          CRequestGuard& admission)
{
    // An empty name asks for the list named last. The list is handed on as
    // the client wrote it (it is kept as the last list's name): the run
    // takes it only from inside the installation folder.
    if (!pbstrScriptFilename.empty() &&
        !ConfineClientPath("IInspect::InspectMultipleDirectories", pbstrScriptFilename))
    {
        *pnRequestId = -1;
        return E_INVALIDARG;
    }
    auto request = std::make_unique<CInspectRequest>();
    request->scriptFile = pbstrScriptFilename;
    admission.SubmitAsynch(std::move(request), &InspectDirectoriesBody, pnRequestId);
    return 0;
}

int CIInspect::LoadNamedImage(const std::string& sImageName)
{
    // A plain name inside the image folder (the loader refuses any other).
    if (kyv::paths::IsSafeName(sImageName) &&
        !ConfineClientPath("IInspect::LoadNamedImage",
                           error_image_settings().imageFolder + "\\" + sImageName))
        return E_INVALIDARG;
    clear_screen();
    load_named_image(sImageName.c_str());
    set_viewport_by_mode(1);
    refresh_screen();
    return 0;
}

int CIInspect::DoCrawlTest(const std::string& Filename, int Shift_X, int Shift_Y, int iterations,
                           int Seconds, int Degrees)
{
    // The crawl test loads the current component with the in-files flag set,
    // as the inspections of saved images do.
    if (kyv::paths::IsSafeName(Filename) &&
        !ConfineClientPath("IInspect::DoCrawlTest",
                           error_image_settings().imageFolder + "\\" + Filename))
        return E_INVALIDARG;
    const std::lock_guard serialised(saved_image_inspection_lock());
    saved_image_crawl_test({Filename, Shift_X, Shift_Y, iterations, Seconds, Degrees});
    return 0;
}

int CIInspect::SetImageDirectory(const std::string& sImageDir)
{
    if (sImageDir.empty())
        return 0;
    if (sImageDir.size() > kImageDirectoryChars)
    {
        LogMessage("SetImageDirectory", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "an image directory of %zu characters is refused (at most %zu)",
                   sImageDir.size(), kImageDirectoryChars);
        return 0;
    }
    const std::optional<std::string> folder =
        ConfineClientPath("IInspect::SetImageDirectory", sImageDir);
    if (!folder)
        return E_INVALIDARG;
    // The folder is joined to names and opened long after this check, from
    // the working folder: a plain relative one is kept as the client wrote
    // it (the training sets compare it so), any other as it resolved.
    error_image_settings().imageFolder = IsPlainRelativeFolder(sImageDir) ? sImageDir : *folder;
    return 0;
}

int CIInspect::GetImageDirectory(std::string* sImageDir)
{
    *sImageDir = error_image_settings().imageFolder;
    return 0;
}

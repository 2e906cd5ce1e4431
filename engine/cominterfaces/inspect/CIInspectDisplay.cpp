// The image display methods of the inspect interface: a saved image shown,
// tiled or run through the inspection one by one, the last inspected box in
// another mode or in pseudo colour, an image's grey-level histogram, the
// threshold under a display point and the whole screen saved to a file.

#include "engine/cominterfaces/inspect/CIInspect.h"

#include "engine/cominterfaces/inspect/InspectState.h"
#include "engine/cominterfaces/inspect/ReinspectionScreen.h"
#include "engine/cominterfaces/links/InspectRoutinesLink.h"
#include "engine/comobject/operations/ParameterConversions.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "engine/image/PnmFile.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/files/ImageTiles.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "platform/com/HResult.h"
#include "platform/paths/Paths.h"

#include <array>
#include <filesystem>
#include <memory>

namespace
{

// The threshold under a display point is the image x less this.
constexpr int kThresholdOrigin = 120;
// The choice follows the options, so its index equals the number of options and the list must be
// one longer: five options need six values.
constexpr std::size_t kDisplayAllValues = kDisplayAllOptions + 1;

bool NamesSomething(const std::string& name)
{
    // The error_code overload keeps exists from throwing; a path that cannot be examined counts as
    // missing. A directory also counts as existing, so callers that need a file must test for that
    // themselves.
    std::error_code error;
    return !name.empty() && std::filesystem::exists(kyv::paths::ToNative(name), error);
}

void TileBody(CAsynchRequest&)
{
    // The request object carries no tiling values; plane, choice and position come from the shared
    // state that TileImages filled before submitting. The returned position is stored as the
    // starting point for the next continued run.
    InspectTilingState& state = inspect_tiling_state();
    state.position = tile_image_page(0, nullptr, state.imagePlane, state.choice, state.position);
}

void DisplayAllBody(CAsynchRequest&)
{
    InspectTilingState& state = inspect_tiling_state();
    // A local copy in the array type the link takes. The position below is the same field that
    // TileBody uses, so a run of either kind replaces the place where the other stopped.
    std::array<int, kDisplayAllOptions> options{};
    for (std::size_t i = 0; i < kDisplayAllOptions; ++i)
        options[i] = state.displayAllOptions[i];
    state.position =
        inspect_routines_link().InspectSavedImages(options, state.position, state.choice);
}

// Asks for admission first, so that a refused call leaves the shared
// tiling state as it was for the run that holds it.
bool AdmitOrRefuse(CRequestGuard& admission, int* requestId)
{
    // A refused request is reported through the id -1, as the calling methods then return 0.
    if (admission.Acquire())
        return true;
    *requestId = -1;
    return false;
}

} // namespace

int CIInspect::ToggleInspectionDisplayType()
{
    update_last_box(-1);
    refresh_screen();
    return 0;
}

int CIInspect::DisplayImage(const std::string& sFilename)
{
    // Tested before the path is confined, so an empty or missing name brings up the instructions
    // and returns 0, not E_INVALIDARG.
    if (!NamesSomething(sFilename))
    {
        if (Services().objects.CurrentDisplay() != nullptr)
            show_reinspection_screen(*Services().objects.CurrentDisplay(),
                                     " Display NO IMAGE AVAILABLE", kReinspectionTextX, true);
        return 0;
    }
    const std::optional<std::string> file = ConfineClientPath("IInspect::DisplayImage", sFilename);
    if (!file)
        return E_INVALIDARG;
    if (Services().objects.CurrentDisplay() == nullptr)
        return 0;
    // The order matters: the old picture is cleared before the load, and the refresh waits until
    // the fit and the viewport mode are set, so that it shows the finished state.
    Services().objects.CurrentDisplay()->Clear();
    char comment[256] = {};
    int width = 0;
    int height = 0;
    load_pgm_image(file->c_str(), comment, -1, -1, &width, &height);
    Services().objects.CurrentDisplay()->FitToWindow();
    set_viewport_by_mode(1);
    Services().objects.CurrentDisplay()->Refresh();
    return 0;
}

int CIInspect::DisplayImageInPsuedoColour()
{
    show_colour_view();
    return 0;
}

int CIInspect::TileImages(int ImagePlane, int UserChoice, int* pnRequestId,
                          CRequestGuard& admission)
{
    if (!AdmitOrRefuse(admission, pnRequestId))
        return 0;
    InspectTilingState& state = inspect_tiling_state();
    // A non-zero choice ignores ImagePlane. TileImages(2, 0) stores plane 2 and position 0; a
    // following TileImages(5, 1) goes on with plane 2 from the stored position.
    if (UserChoice == 0)
    {
        state.position = 0;
        state.imagePlane = ImagePlane;
    }
    state.choice = UserChoice;
    // Submitted last, because the body reads the shared state and may start as soon as it is
    // handed over.
    admission.SubmitAsynch(std::make_unique<CInspectRequest>(), &TileBody, pnRequestId);
    return 0;
}

int CIInspect::DisplayAllImages(kyv::com::Variant* DevToolsint, int* pnRequestId,
                                CRequestGuard& admission)
{
    // A null variant becomes an empty list and so ends in the branch for too few values.
    const std::vector<std::int32_t> values = DevToolsint != nullptr
                                                 ? kyv::comobject::convert::Ints(*DevToolsint)
                                                 : std::vector<std::int32_t>{};
    // Tested ahead of admission, so a short list never asks for it. Values beyond the sixth are
    // ignored.
    if (values.size() < kDisplayAllValues)
    {
        LogMessage("DisplayAllImages", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%zu display-all values given, %zu needed: nothing is done", values.size(),
                   kDisplayAllValues);
        *pnRequestId = -1;
        return 0;
    }
    if (!AdmitOrRefuse(admission, pnRequestId))
        return 0;
    InspectTilingState& state = inspect_tiling_state();
    // Only a choice of 0 takes in new options. With {1, 0, 0, 1, 0, 0} the last 0 resets the
    // position and stores the first five; with {1, 0, 0, 1, 0, 2} those five are ignored and the
    // stored ones apply.
    if (values[kDisplayAllOptions] == 0)
    {
        state.position = 0;
        for (std::size_t i = 0; i < kDisplayAllOptions; ++i)
            state.displayAllOptions[i] = values[i];
    }
    state.choice = values[kDisplayAllOptions];
    admission.SubmitAsynch(std::make_unique<CInspectRequest>(), &DisplayAllBody, pnRequestId);
    return 0;
}

int CIInspect::AnimateComponentImages()
{
    inspect_routines_link().AnimateSavedImages();
    return 0;
}

int CIInspect::DisplayHistogram(const std::string& sFilename)
{
    if (!NamesSomething(sFilename))
        return 0;
    const std::optional<std::string> file =
        ConfineClientPath("IInspect::DisplayHistogram", sFilename);
    if (!file)
        return E_INVALIDARG;
    const std::filesystem::path native = kyv::paths::ToNative(*file);
    std::error_code error;
    // NamesSomething lets an existing directory through; it is stopped here, before the loader
    // tries to open it. This test uses the confined path, not the client's spelling.
    if (!std::filesystem::is_regular_file(native, error))
    {
        LogMessage("IInspect::DisplayHistogram", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "refused \"%s\": not an image file", sFilename.c_str());
        return E_INVALIDARG;
    }
    CImage image;
    if (load_image_file(native.string(), image) != 0)
        return 0;
    // A null region means that none is set, and the histogram then takes the size of the whole
    // image.
    const kyv::ipl::Roi* roi = image.ROI();
    CHistogram histogram(&image, 2, 2, roi ? roi->width : image.Width(),
                         roi ? roi->height : image.Height());
    // The full range of 8-bit grey levels, set before the drawing that uses it.
    histogram.SetRange(0, 255);
    histogram.Draw(10, 10);
    if (Services().objects.CurrentDisplay() != nullptr)
        Services().objects.CurrentDisplay()->Refresh();
    return 0;
}

int CIInspect::SaveImageFrame(int UserChoice, const std::string& Filename)
{
    // An empty name saves under the name given last.
    const std::optional<std::string> file =
        Filename.empty() ? std::optional<std::string>("")
                         : ConfineClientPath("IInspect::SaveImageFrame", Filename);
    if (!file)
        return E_INVALIDARG;
    // The image writers take no drive (they turn its colon into '-'): a
    // path on drive c: reaches them rooted.
    std::string name = *file;
    // With start position 0, rfind can match only at the front. "c:\shots\a.bmp" becomes
    // "\shots\a.bmp"; the comparison is case-sensitive, and an empty name passes through
    // unchanged.
    if (name.rfind("c:", 0) == 0)
        name.erase(0, 2);
    save_screen_image(UserChoice, name.c_str());
    return 0;
}

int CIInspect::GetThreshold(int x, int y, int* Threshold)
{
    // Converts x and y in place, so the subtraction below works on image coordinates: image x 200
    // gives 80, and 100 gives -20. Without a display x stays as the client sent it.
    if (Services().objects.CurrentDisplay() != nullptr)
        Services().objects.CurrentDisplay()->ViewToImage(x, y);
    *Threshold = x - kThresholdOrigin;
    ConsolePrintf("Threshold at this point = %d", *Threshold);
    return 0;
}

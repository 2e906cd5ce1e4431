// Which images each view needs, and the per-view records that keep it.

#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/ViewLighting.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace
{

constexpr const char* kLightingRequirements = "set_view_lighting_requirements";
// A row turned more than this off a right angle is inspected rotated.
constexpr int kLightingRightAngleSlack = 5;

ViewLightingState& RecordsLightingState()
{
    return scan_context().lighting;
}

// Everything past this test may index view_table[view] and row_table, so both tables must exist as
// well as the view being in range.
bool LightingViewOnBoard(int view)
{
    return view_table != nullptr && row_table != nullptr && view >= 0 && view < c_view;
}

// The rows of a view that lie in the row table.
template <typename Each> void ForEachLightingRow(int view, Each each)
{
    // A view's rows lie together from first_row on. An index outside the table is skipped and the
    // walk goes on, so a damaged count costs rows but does not read past row_table.
    const ViewRecord& v = view_table[view];
    for (int k = 0; k < v.row_count; ++k)
    {
        const int row = v.first_row + k;
        if (row >= 0 && row < c_row)
            each(row_table[row]);
    }
}

int RotatedLightingRows(int view)
{
    int rotated = 0;
    ForEachLightingRow(view,
                       [&rotated](const RowRecord& row)
                       {
                           // The double modulo brings negative angles into 0 to 89 before the
                           // slack is applied: -45 gives -45, then 45, and 135 gives 45 as well,
                           // so both rows count as rotated.
                           const int offRightAngle = ((row.values5_8[3] % 90) + 90) % 90;
                           rotated += offRightAngle > kLightingRightAngleSlack ? 1 : 0;
                       });
    return rotated;
}

std::string LightingRowTypeName(const RowRecord& row)
{
    // The type may fill its array with no terminator, so the length is bounded by the field's
    // size.
    return std::string(row.type, strnlen(row.type, sizeof row.type));
}

// Sorts rows by the start of their type: "pa" is paste, a leading n is a dummy, and everything
// else, an empty type included, is a component. It only adds to the counters, so
// set_view_lighting_requirements must have zeroed them first.
void CountLightingRowKinds(int view, ViewLightingState& s)
{
    ForEachLightingRow(view,
                       [&s](const RowRecord& row)
                       {
                           const std::string type = LightingRowTypeName(row);
                           if (type.rfind("pa", 0) == 0)
                               ++s.hasPaste;
                           else if (!type.empty() && type[0] == 'n')
                               ++s.hasDummy;
                           else
                               ++s.hasComps;
                       });
}

// A plane of the frame's size for a mixed view's extra image, made on first
// need; false when the frame has no size, is beyond any camera's, or the
// memory is not there.
bool LightingFramePlane(std::vector<unsigned char>& plane)
{
    constexpr std::size_t kMostPixels = std::size_t{1} << 26;
    if (XS <= 0 || YS <= 0)
        return false;
    // Both sides are widened before the product, so a large frame is compared with the limit at
    // its true size instead of overflowing int.
    const std::size_t size = static_cast<std::size_t>(XS) * static_cast<std::size_t>(YS);
    if (size > kMostPixels)
        return false;
    // A plane already of the right size is kept as it is, with its old pixels and its address;
    // only a new or resized plane is zeroed.
    if (plane.size() == size)
        return true;
    try
    {
        plane.assign(size, 0);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        plane.clear();
        return false;
    }
}

// vram4, when the frame store's start-up left it missing: a plane of the
// process's own (the image planes' release leaves it alone).
bool LightingFourthPlane()
{
    // Static, because vram4 keeps a bare pointer into this buffer after the function returns.
    // While vram4 is set the function leaves early, so the buffer is not resized under that
    // pointer.
    static std::vector<unsigned char> ownFourthPlane;
    if (vram4 != nullptr)
        return true;
    if (LightingFramePlane(ownFourthPlane))
    {
        vram4 = ownFourthPlane.data();
        return true;
    }
    SCAN_LOG(kLightingRequirements,
             "vram4 could not be allocated: the view goes without its fourth image");
    return false;
}

bool LightingFifthPlane(ViewLightingState& s)
{
    if (LightingFramePlane(s.fifthImage))
        return true;
    SCAN_LOG(
        kLightingRequirements,
        "the fifth-image buffer could not be allocated: the view goes without its fifth image");
    return false;
}

// Step 6: paste and components by type name on a machine of light type 2.
// True when the view is paste only and was switched to the paste lighting.
bool LightingPasteAndComponents(int view, ViewLightingState& s)
{
    CountLightingRowKinds(view, s);
    SCAN_LOG(kLightingRequirements, "has_paste = %d, has_comps = %d, has_dummy = %d", s.hasPaste,
             s.hasComps, s.hasDummy);
    // Without paste the view has nothing to switch or mix, whatever its dummy rows; the caller
    // goes on to the needs of the single row types.
    if (s.hasPaste == 0)
        return false;
    if (s.hasComps != 0)
    {
        // A mixed view gets the second and third images, then the extras the setting allows:
        // useFourthImage 1 adds the fourth, 3 adds the fourth and fifth, 0 adds neither. The
        // extras come after set_light_modes(3), which would clear them. A failed allocation leaves
        // the flag at 0, and false lets the row types still add their needs.
        s.mixedView = 1;
        s.mixedPr1System = 1;
        set_light_modes(3);
        if ((s.useFourthImage & 1) != 0)
            s.needsSaveFourthImage = LightingFourthPlane() ? 1 : 0;
        if (s.useFourthImage == 3)
            s.needsSaveFifthImage = LightingFifthPlane(s) ? 1 : 0;
        return false;
    }
    if (s.application == kApplicationPaste)
        return false;
    // The application and colour mode are saved before they are overwritten, since
    // clear_secondary_application goes back to exactly these two. The switch stays on after the
    // return, so that the record taken next holds the paste application with colour off.
    s.oldApplication = s.application;
    s.curColourMode = do_colour;
    set_current_application(kApplicationPaste);
    s.application = kApplicationPaste;
    do_colour = 0;
    s.mixedPr1System = 1;
    set_light_modes(2);
    SCAN_LOG(kLightingRequirements, "paste only - returning");
    return true;
}

// Step 7: what each row's type asks for.
void RowTypeLightingNeeds(int view, ViewLightingState& s)
{
    const bool alternativeLedFiducials = fiducial_needs_alternative_leds() != 0;
    ForEachLightingRow(
        view,
        [&s, alternativeLedFiducials](const RowRecord& row)
        {
            // One byte longer than the field and zero-filled, so the copied type is terminated
            // even when it uses the whole field.
            char type[sizeof row.type + 1] = {};
            std::memcpy(type, row.type, sizeof row.type);
            int a = 0, b = 0, c = 0, d = 0, e = 0, flags = 0, flags2 = 0;
            if (type[0] != '\0' &&
                get_dev_type_leads_rotated(type, &a, &b, &c, &d, &e, &flags, &flags2) == 0)
            {
                // The bits combine. With flags 6 on a type not starting with p, under the post
                // application, bit 4 asks for the fourth image, the mask 3 for the second and bit
                // 2 for the third; under the paste application the third is not added here.
                if ((flags & 4) != 0 && type[0] != 'p')
                    s.needsSaveFourthImage = 1;
                if ((flags & 3) != 0)
                    s.needsSaveSecondImage = 1;
                if ((flags & 2) != 0 &&
                    (s.application == kApplicationPost || s.application == kApplicationGeneral))
                    s.needsSaveThirdImage = 1;
                if ((flags2 & 1) != 0)
                    s.needsSaveSecondImage = 1;
            }
            // A type whose alternatives carry lighting flags needs the
            // second image for their retries.
            if (type[0] != '\0' && get_alternative_lighting_flag(type) != 0)
                s.needsSaveSecondImage = 1;
            const std::string name(row.name, strnlen(row.name, sizeof row.name));
            if (alternativeLedFiducials && name_has_f_after_underscore(name))
                s.needsSaveSecondImage = 1;
        });
}

// Reads the global do_colour next to the state, so it must run before clear_secondary_application:
// a paste-only view's switched application and colour are what the record has to keep.
ViewLightingRecord LightingRecordOf(const ViewLightingState& s)
{
    ViewLightingRecord r;
    r.componentRows = s.hasComps;
    r.pasteRows = s.hasPaste;
    r.dummyRows = s.hasDummy;
    r.secondImage = static_cast<unsigned char>(s.needsSaveSecondImage);
    r.thirdImage = static_cast<unsigned char>(s.needsSaveThirdImage);
    r.fourthImage = static_cast<unsigned char>(s.needsSaveFourthImage);
    r.fifthImage = static_cast<unsigned char>(s.needsSaveFifthImage);
    r.mixedView = static_cast<unsigned char>(s.mixedView);
    r.mixedPr1System = static_cast<unsigned char>(s.mixedPr1System);
    r.needsCaching = static_cast<unsigned char>(s.needsCaching & 0xff);
    r.doColour = static_cast<unsigned char>(do_colour);
    r.application = static_cast<unsigned char>(s.application);
    return r;
}

} // namespace

void set_light_modes(int n)
{
    ViewLightingState& s = RecordsLightingState();
    // All four flags are overwritten, not just raised: n = 2 leaves the second image on and clears
    // the third, fourth and fifth. Callers wanting more images set them afterwards.
    s.needsSaveSecondImage = n > 1 ? 1 : 0;
    s.needsSaveThirdImage = n > 2 ? 1 : 0;
    s.needsSaveFourthImage = n > 3 ? 1 : 0;
    s.needsSaveFifthImage = n > 4 ? 1 : 0;
}

void set_light_modes_3()
{
    set_light_modes(3);
}

void clear_secondary_application()
{
    ViewLightingState& s = RecordsLightingState();
    // With nothing saved this does nothing, so it may be called at the start and end of any view.
    // Setting oldApplication back to -1 at the end keeps a second call from restoring an outdated
    // application.
    if (s.oldApplication == -1)
        return;
    set_current_application(s.oldApplication);
    s.application = s.oldApplication;
    do_colour = s.curColourMode;
    s.oldApplication = -1;
}

void set_view_lighting_requirements(int view)
{
    ViewLightingState& s = RecordsLightingState();
    // The steps below mostly raise flags, so the previous view's needs are cleared first.
    // mixedPr1System is left alone because it gathers over all views of one build.
    s.needsSaveFourthImage = s.needsSaveFifthImage = 0;
    s.needsSaveSecondImage = s.needsSaveThirdImage = 0;
    s.needsCaching = 0;
    s.mixedView = 0;
    s.hasPaste = s.hasComps = s.hasDummy = 0;
    // A paste-only view before this one may have left its application switched. It is undone
    // before the current application is read; otherwise this view would be worked out as if the
    // machine itself ran paste.
    clear_secondary_application();
    s.application = get_current_application();
    s.viewApplication = s.application;
    if (!LightingViewOnBoard(view))
    {
        SCAN_LOG(kLightingRequirements, "view %d not on the board", view);
        return;
    }
    // Counted ahead of the early returns below, so views that leave on colour or single-image
    // paste still carry their rotated-row count.
    s.needsCaching = RotatedLightingRows(view);
    if (do_colour != 0)
    {
        // Colour starts from the second and third images. With useFourthImage 0 that is final and
        // the row kinds stay uncounted at 0; otherwise the later steps may still change the set.
        set_light_modes(3);
        if (s.useFourthImage == 0)
        {
            SCAN_LOG(kLightingRequirements, "returning on use_fourth_image = 0");
            return;
        }
    }
    if (s.singleImagePasteMode != 0 && s.application == kApplicationPaste)
    {
        SCAN_LOG(kLightingRequirements, "returning on single image paste");
        return;
    }
    // By application alone, wave takes the second and third images, paste and post take the
    // second, and other applications wait for what their row types ask.
    if (s.application == kApplicationWave)
        s.needsSaveThirdImage = 1;
    if (s.application == kApplicationPaste || s.application == kApplicationPost ||
        s.application == kApplicationWave)
        s.needsSaveSecondImage = 1;
    // True means a paste-only view was switched and its images settled, so the row types must not
    // add to them.
    if (is_light_type_two() != 0 && LightingPasteAndComponents(view, s))
        return;
    RowTypeLightingNeeds(view, s);
    SCAN_LOG(kLightingRequirements, "view %d: %d rows, s2i= %d s3=%d s4=%d s5=%d", view,
             view_table[view].row_count, s.needsSaveSecondImage, s.needsSaveThirdImage,
             s.needsSaveFourthImage, s.needsSaveFifthImage);
}

void store_view_lighting_record(int view)
{
    set_view_lighting_requirements(view);
    ViewLightingState& s = RecordsLightingState();
    if (view < 0 || view >= c_view)
        return;
    // The list only grows here, so a single view can be stored again without losing the others'
    // records.
    if (s.records.size() < static_cast<std::size_t>(c_view))
        s.records.resize(static_cast<std::size_t>(c_view));
    s.records[static_cast<std::size_t>(view)] = LightingRecordOf(s);
}

void restore_view_lighting_record(int view)
{
    ViewLightingState& s = RecordsLightingState();
    if (view < 0 || static_cast<std::size_t>(view) >= s.records.size())
    {
        SCAN_LOG("restore_view_lighting_record", "no lighting record for view %d", view);
        return;
    }
    const ViewLightingRecord& r = s.records[static_cast<std::size_t>(view)];
    s.currentView = view;
    s.hasComps = r.componentRows;
    s.hasPaste = r.pasteRows;
    s.hasDummy = r.dummyRows;
    s.needsSaveSecondImage = r.secondImage;
    s.needsSaveThirdImage = r.thirdImage;
    s.needsSaveFourthImage = r.fourthImage;
    s.needsSaveFifthImage = r.fifthImage;
    s.mixedView = r.mixedView;
    s.mixedPr1System = r.mixedPr1System;
    s.needsCaching = r.needsCaching;
    // Any earlier switch is undone before the save below. Without it, two restores in a row would
    // save the first view's application as the one to go back to.
    clear_secondary_application();
    // Saved even when the record's application is the same as the current one, so each restore
    // needs a later clear_secondary_application; proc_1_view does this after its last component.
    s.oldApplication = get_current_application();
    s.curColourMode = do_colour;
    do_colour = r.doColour;
    set_current_application(r.application);
    s.application = r.application;
}

int set_all_views_lighting_requirements()
{
    ViewLightingState& s = RecordsLightingState();
    const OlderConfigSettings& config = older_config();
    // Read from the configuration before the loop, because useFourthImage decides each view's
    // image set while its record is built.
    s.useFourthImage = config.uf;
    s.ledsDelay = config.ledsDelayMs;
    SCAN_LOG("set_all_views_lighting_requirements",
             "building all views lighting requirements for %d views", c_view);
    // Zeroed once here and then raised by any mixed or switched paste-only view, so after the loop
    // it speaks for the whole board.
    s.mixedPr1System = 0;
    clear_secondary_application();
    s.records.assign(static_cast<std::size_t>(c_view > 0 ? c_view : 0), ViewLightingRecord{});
    for (int view = 0; view < c_view; ++view)
        store_view_lighting_record(view);
    // The last view may have been paste only and left its application switched; the machine's own
    // must be back before the scan goes on.
    clear_secondary_application();
    scan_context().scan.needsRedoLighting = 0;
    SCAN_LOG("set_all_views_lighting_requirements", "returning mixed_pr1_system = %d",
             s.mixedPr1System);
    return s.mixedPr1System;
}

int get_mixed_pr1_system()
{
    return RecordsLightingState().mixedPr1System;
}

int get_view_image_mode()
{
    const ViewLightingState& s = RecordsLightingState();
    // Both flags are 0 or 1, so the result is 0 to 3: a mixed view with a fourth image gives 1 + 2
    // = 3, a plain view with one gives 2.
    return s.mixedView + 2 * s.needsSaveFourthImage;
}

std::string view_list_text(std::time_t when)
{
    const ViewLightingState& s = RecordsLightingState();
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "h  %s has %d Views  at %s - Dc=%d Ap=%d\n", view_file_name,
                  c_view, format_date_time(when), do_colour, s.application);
    text += line;
    text += "!  View Comps Paste Dummy M C  1 2 3 4 5 Co Ap\n\n";
    for (std::size_t view = 0; view < s.records.size(); ++view)
    {
        const ViewLightingRecord& r = s.records[view];
        // The fixed 1 in the row stands under the first image column, since the primary image has
        // no flag in the record.
        std::snprintf(line, sizeof line, "vl %4d %5d %5d %5d %d %d  1 %d %d %d %d  %d %2d\n",
                      static_cast<int>(view), r.componentRows, r.pasteRows, r.dummyRows,
                      r.mixedView, r.needsCaching, r.secondImage, r.thirdImage, r.fourthImage,
                      r.fifthImage, r.doColour, r.application);
        text += line;
    }
    return text;
}

int write_view_list(const char* path)
{
    // The null test comes first, so no text is built and nothing is opened without a path.
    if (path == nullptr || !legacy_files::WriteAtomic(path, view_list_text(std::time(nullptr))))
    {
        SCAN_LOG("write_view_list", "the view list %s could not be written", path ? path : "");
        return -1;
    }
    return 0;
}

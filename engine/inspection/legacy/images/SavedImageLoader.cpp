/*
 * Loads a saved image file and has the inspection unit inspect it as the component its header
 * names. The path and the selected offset, rotation and type choice are copied from the shared
 * save state under its lock; the header then supplies the box, orientation and names for the
 * scan's current component. Fiducials and "j_" types leave on routes of their own. The rest are
 * inspected under a working type, either the current one or a temporary one that must exist from
 * its selection until the inspection returns.
 */
#include "engine/inspection/legacy/images/SavedImageLoader.h"

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/images/SavedImageFiles.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/paste/calibration/Scales.h"

namespace
{

constexpr int kUnknownType = -999;
// The working type of the image: the temporary type rebuilt from the
// header's parameters; empty when it cannot be made.
std::string WorkingType(const SavedImageHeader& h)
{
    if (!h.parameters)
    {
        SCAN_LOG("load_saved_component_image", "reached end of string but no ^ for <%s>",
                 h.name.c_str());
        return {};
    }
    // The temporary type has one fixed name, so one left by an earlier load is deleted before the
    // new one is made.
    delete_type(kLoadedImageType);
    const int index = create_type_from_string(kLoadedImageType, h.parameters->c_str());
    if (index < 0)
        return {};
    SCAN_LOG("load_saved_component_image", "got type for <%s> at %d", h.name.c_str(), index);
    return kLoadedImageType;
}

} // namespace

int load_saved_component_image(const std::string& path, int mode, int ox, int oy)
{
    // Reached from the bus: the component state is the scan's, claimed as
    // the interactive inspections claim it.
    const ScanThreadClaim claim(scan_context());
    ImageSaveState& s = image_save_state();
    std::string file;
    int dx = 0, dy = 0, rotation = 0;
    bool original = false;
    {
        const std::lock_guard hold(s.lock);
        // An empty path means the remembered file again. The lock covers just this copying, not
        // the load and inspection below.
        if (!path.empty())
            s.loadedImagePath = path;
        file = s.loadedImagePath;
        dx = s.selectedDx;
        dy = s.selectedDy;
        rotation = s.selectedRotation;
        original = s.useOriginalType;
    }
    if (file.empty())
        return -1;
    const int free = mode == 1 ? -3 : -1;
    const LoadedImageFile loaded = load_image_file(file, {ox, oy, free, free, true});
    // Status -2 becomes -8, or -1 in mode 1; other non-zero statuses go to the caller unchanged.
    if (loaded.status == -2)
        return mode == 1 ? -1 : -8;
    if (loaded.status != 0)
        return loaded.status;
    const std::optional<SavedImageHeader> header = parse_saved_image_header(loaded.comment);
    if (!header)
    {
        SCAN_LOG("load_saved_component_image", "no component header in %s", file.c_str());
        return -1;
    }
    // This is a named object, so it lasts until the function returns and spans the inspection too.
    const ScopedImageScales scales(*header);
    CurrentComponent& c = scan_context().road.component;
    const int width = header->x2 - header->x1;
    const int height = header->y2 - header->y1;
    // A given centre counts when both coordinates are non-zero: ox = 200 with oy = 0 falls back to
    // the header box's centre in mode 1, and to XS / 2, YS / 2 otherwise.
    const bool both = ox != 0 && oy != 0;
    const int cx = both ? ox : (mode == 1 ? (header->x1 + header->x2) / 2 : XS / 2);
    const int cy = both ? oy : (mode == 1 ? (header->y1 + header->y2) / 2 : YS / 2);
    // Adding 360 before the second remainder brings negative sums into 0-359: -90 gives 270, while
    // 270 + 180 gives 90.
    c.orientation = ((rotation + header->orientation) % 360 + 360) % 360;
    cur_orientation = c.orientation;
    c.name = header->name;
    if (original)
        SCAN_LOG("load_saved_component_image", "Using original type <%s>", c.type.c_str());
    else
    {
        // A type name must start at 'a' or later in the character set, so an empty name, a leading
        // digit or a capital is refused.
        if (header->type.empty() || header->type[0] < 'a')
            return -1;
        c.type = header->type;
    }
    // dispatch_image_header writes its LED value directly before "!Measured OK", so the fourteenth
    // word reads like "3!Measured". That and "0" are no part numbers, and the type name takes
    // their place.
    c.partNumber =
        header->partNumber == "0" || (header->partNumber.size() > 1 && header->partNumber[1] == '!')
            ? c.type
            : header->partNumber;
    if (c.type == "fiducial")
    {
        // A saved fiducial tries the current fiducial definition on the
        // board's first fiducial; the image itself is not inspected.
        test_locate_fiducial(1, 0, 0);
        return -1;
    }
    if (c.type.starts_with("j_"))
    {
        // The far edge is x1 + width, so an odd size is kept: width 25 around 100 gives 88 to 113.
        // The selected offset is not applied on this route.
        const int x1 = cx - width / 2;
        const int y1 = cy - height / 2;
        return older_classifier_link()
            .InspectJointFromLine(loaded.comment, {x1, y1, x1 + width, y1 + height})
            .value_or(-1);
    }
    SCAN_LOG("load_saved_component_image", "got type <%s>, searching for [%s]", c.type.c_str(),
             c.name.c_str());
    // c.type keeps the recorded name, while the selection and the inspection below use the working
    // name.
    const std::string working = original ? c.type : WorkingType(*header);
    if (working.empty() || select_dev_type(working.c_str(), c.name.c_str()) == kUnknownType)
    {
        ConsolePrintf("\nAttempt to save String data for %s Failed !!\n", c.name.c_str());
        SCAN_LOG("load_saved_component_image", "Attempt to save String data for %s Failed",
                 c.name.c_str());
        if (!original)
            delete_type(kLoadedImageType);
        return -1;
    }
    show_device_dimensions(0);
    c.results.fill(0);
    const int x1 = cx - width / 2 + dx;
    const int y1 = cy - height / 2 + dy;
    const int x2 = x1 + width;
    const int y2 = y1 + height;
    DispatchState& d = scan_context().road.dispatch;
    d.centreX = (x1 + x2) / 2;
    d.centreY = (y1 + y2) / 2;
    c.rowXySize = {width, height};
    d.compDraw = 1;
    d.lastX1 = x1;
    d.lastY1 = y1;
    d.lastX2 = x2;
    d.lastY2 = y2;
    set_last_box_display_mode(1);
    timestamp_event("component loaded from file", 0);
    display_set_colour(2);
    display_box(x1, y1, x2, y2);
    const int accepted = inspect_image_in_engine(vram, x1, y1, x2, y2, image_pitch, YS,
                                                 c.name.c_str(), working.c_str());
    // Deleted after the inspection, which is given the type by name. An original type is left in
    // the library.
    if (!original)
        delete_type(kLoadedImageType);
    return accepted == 1 ? 0 : -1;
}

int inspect_listed_images()
{
    if (inspect_pending_images())
        return 1;
    post_operator_message(
        "Images cannot be inspected/edited as the .plx file on which they are based is not "
        "currently loaded. Please load the appropriate .plx file and try again.",
        0, 0, 0);
    return 0;
}

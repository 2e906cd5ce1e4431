/*
 * Reads a saved component image into the image buffer, rebuilds the component from the header in
 * the file's comment, and adds its box to the image container under the type it is to be inspected
 * with. The steps depend on each other: the image must be loaded before its header can be parsed,
 * and the type selected before the box is settled and copied. Fiducials and joints leave the path
 * early and are not listed. The component and dispatch state of the scan context is overwritten on
 * the way, so a failure late in the path leaves the context partly changed.
 */
#include "engine/components/saved/BatchImageLoader.h"

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/images/SavedImageFiles.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <mutex>
#include <optional>

namespace
{

constexpr const char* kTag = "load_component_image_for_batch";
constexpr int kUnknownType = -999;

// The batch loader's own record of the image it loaded last.
struct BatchRecord
{
    std::mutex lock;
    std::string file;
};

BatchRecord& batch_record()
{
    static BatchRecord record;
    return record;
}

struct Box
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A box of width x height centred on (cx, cy); none when it would not lie
// inside the current image.
std::optional<Box> CentredBox(int cx, int cy, int width, int height)
{
    // Only overflow is caught here; whether the box fits the image is InsideImage's test. The far
    // edge is the near edge plus the full size, so an odd size is kept: centre 320 with width 101
    // gives 270..371.
    const std::optional<int> x1 = kyv::checked::Sub(cx, width / 2);
    const std::optional<int> y1 = kyv::checked::Sub(cy, height / 2);
    if (!x1 || !y1)
        return std::nullopt;
    const std::optional<int> x2 = kyv::checked::Add(*x1, width);
    const std::optional<int> y2 = kyv::checked::Add(*y1, height);
    if (!x2 || !y2)
        return std::nullopt;
    return Box{*x1, *y1, *x2, *y2};
}

bool InsideImage(const Box& b)
{
    // The far edges may equal the image size but not pass it, and a box of zero or negative size
    // fails. The pitch is tested as well because the copy steps through the rows by it.
    return b.x1 >= 0 && b.y1 >= 0 && b.x2 > b.x1 && b.y2 > b.y1 && b.x2 <= XS && b.y2 <= YS &&
           b.x2 <= image_pitch;
}

// The type the component is inspected with: outside the in-files mode the
// automatic type made afresh from the header's parameters; in it the
// header's own type, made from the parameters only when the library lacks
// it. Empty when no type can be made.
std::string BatchWorkingType(const SavedImageHeader& h, const std::string& type)
{
    const bool fromFiles = get_in_files() != 0;
    // The type left by the previous image goes first, so that the new one is not mixed up with it
    // under the same name.
    if (!fromFiles)
        delete_types_matching(kLoadedImageType, 0);
    else if (const int index = find_dev_type(type.c_str()); index >= 0)
    {
        SCAN_LOG(kTag, "got type for <%s> at %d", h.name.c_str(), index);
        return type;
    }
    if (!h.parameters)
    {
        SCAN_LOG(kTag, "reached end of string but no ^ for <%s>", h.name.c_str());
        return {};
    }
    // In the in-files mode the new type takes the header's own name; otherwise every image reuses
    // the one automatic name.
    const std::string name = fromFiles ? type : kLoadedImageType;
    const int index = create_type_from_string(name.c_str(), h.parameters->c_str());
    if (index < 0)
        return {};
    SCAN_LOG(kTag, "got type for <%s> at %d", h.name.c_str(), index);
    return name;
}

// The box of the header placed as the mode asks: kept in mode 1, centred
// on the position when one is given, else in the image.
std::optional<Box> PlacedBox(const SavedImageHeader& h, int mode, int x, int y, int width,
                             int height)
{
    // A position counts only when both coordinates are nonzero, and it then takes precedence over
    // mode 1. With (50, 0) the mode decides.
    if (x != 0 && y != 0)
        return CentredBox(x, y, width, height);
    if (mode == 1)
        return Box{h.x1, h.y1, h.x2, h.y2};
    return CentredBox(XS / 2, YS / 2, width, height);
}

} // namespace

// Control runs straight down with an early return at each failure. The type name is settled in two
// stages: the component keeps the header's type, while the working type, which may be the
// automatic one, is what gets selected and listed.
int load_component_image_for_batch(const std::string& path, int mode, int x, int y)
{
    // Held until the function returns, so it spans every exit below.
    const ScanThreadClaim claim(scan_context());
    std::string file;
    bool original = false;
    {
        // The flag is copied out and the lock released at once, so no lock is held during the slow
        // file load.
        ImageSaveState& s = image_save_state();
        const std::lock_guard hold(s.lock);
        original = s.useOriginalType;
    }
    {
        BatchRecord& record = batch_record();
        const std::lock_guard hold(record.lock);
        // Recorded before the load is tried, so a later call with an empty path repeats this file
        // even if it failed.
        if (!path.empty())
            record.file = path;
        file = record.file;
    }
    if (file.empty())
        return -1;
    ip_select_image_buffer(0);
    // A grey image is placed at the negated position, a colour image at it.
    const bool grey = file.ends_with(".pgm");
    const ImagePlacement where{grey ? -x : x, grey ? -y : y, -1, mode == 1 ? 0 : -1, true};
    const LoadedImageFile loaded = load_image_file(file, where);
    // Status -2 gets its own code so that the caller can tell a placement problem from the other
    // failures, which return -1.
    if (loaded.status == -2)
        return -8;
    if (loaded.status != 0)
        return -1;
    const std::optional<SavedImageHeader> header = parse_saved_image_header(loaded.comment);
    if (!header)
    {
        SCAN_LOG(kTag, "no component header in %s", file.c_str());
        return -1;
    }
    // Lives to the end of the function, so type creation, box placement and the copy all run
    // within its scope.
    const ScopedImageScales scales(*header);
    const std::optional<int> width = kyv::checked::Sub(header->x2, header->x1);
    const std::optional<int> height = kyv::checked::Sub(header->y2, header->y1);
    // The corners come from the file: a reversed, empty or overflowing box is refused before its
    // size is used.
    if (!width || !height || *width <= 0 || *height <= 0)
    {
        SCAN_LOG(kTag, "the box of %s is not a box", file.c_str());
        return -1;
    }
    std::optional<Box> box = PlacedBox(*header, mode, x, y, *width, *height);
    CurrentComponent& c = scan_context().road.component;
    // Brings any angle into 0..359. The remainder of a negative number is negative in C++, hence
    // the added turn: -90 becomes 270, and 450 becomes 90.
    c.orientation = ((header->orientation % 360) + 360) % 360;
    cur_orientation = c.orientation;
    c.name = header->name;
    if (original)
        SCAN_LOG(kTag, "Using original type <%s>", c.type.c_str());
    else if (header->type.empty() || header->type[0] < 'a')
        return -1;
    // With the original-type flag set, the type already in the scan context is kept and the
    // header's is not checked. Otherwise the header's type must start with a character not below
    // 'a', so capitals and digits are refused.
    const std::string type = original ? c.type : header->type;
    c.type = type;
    // A part number of "0", or one whose second character is '!', is replaced by the type name.
    c.partNumber =
        header->partNumber == "0" || (header->partNumber.size() > 1 && header->partNumber[1] == '!')
            ? c.type
            : header->partNumber;
    // A fiducial is located on the spot and never listed, so the answer is -1 whatever the search
    // finds.
    if (c.type == "fiducial")
    {
        test_locate_fiducial(1, 0, 0);
        return -1;
    }
    // A joint is judged at once from the header text and the placed box, with -1 standing for no
    // answer. It needs no device type, so it leaves before the type lookup.
    if (c.type.starts_with("j_"))
    {
        if (!box)
            return -1;
        return older_classifier_link()
            .InspectJointFromLine(loaded.comment, {box->x1, box->y1, box->x2, box->y2})
            .value_or(-1);
    }
    SCAN_LOG(kTag, "got type <%s>, searching for [%s]", c.type.c_str(), c.name.c_str());
    const std::string working = original ? c.type : BatchWorkingType(*header, c.type);
    if (working.empty() || select_dev_type(working.c_str(), c.name.c_str()) == kUnknownType)
    {
        ConsolePrintf("\nAttempt to save String data for %s Failed !!\n", c.name.c_str());
        SCAN_LOG(kTag, "Attempt to save String data for %s Failed", c.name.c_str());
        return -1;
    }
    int leads[6] = {};
    get_cur_dev_leads(&leads[0], &leads[1], &leads[2], &leads[3], &leads[4], &leads[5]);
    // A whole component takes the size of the loaded image instead of the header's box; a name
    // with "_" keeps the header's box. In mode 1 without a position the size is not used, so the
    // header's box stands either way.
    if (c.name.find('_') == std::string::npos)
        box = PlacedBox(*header, mode, x, y, loaded.width, loaded.height);
    // Tested only now because the box may just have been replaced, and the copy below reads the
    // image plane through it.
    if (!box || !InsideImage(*box))
    {
        SCAN_LOG(kTag, "the box of %s lies outside the image", file.c_str());
        return -1;
    }
    show_device_dimensions(0);
    c.results.fill(0);
    DispatchState& d = scan_context().road.dispatch;
    d.centreX = (box->x1 + box->x2) / 2;
    d.centreY = (box->y1 + box->y2) / 2;
    c.rowXySize = {box->x2 - box->x1, box->y2 - box->y1};
    d.compDraw = 1;
    d.lastX1 = box->x1;
    d.lastY1 = box->y1;
    d.lastX2 = box->x2;
    d.lastY2 = box->y2;
    set_last_box_display_mode(1);
    timestamp_event("component loaded from file", 0);
    display_set_colour(2);
    display_box(box->x1, box->y1, box->x2, box->y2);
    add_image_to_container(vram, box->x1, box->y1, box->x2, box->y2, image_pitch, YS,
                           c.name.c_str(), working.c_str());
    // The centre set above holds only for the display and copy calls in between.
    d.centreX = 0;
    d.centreY = 0;
    return 0;
}

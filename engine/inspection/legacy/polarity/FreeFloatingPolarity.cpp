// Free-floating polarity boxes: their names, sizes and creation, the
// measure of one box, the decision of one record and the type editor's
// walks over the boxes.

#include "engine/inspection/legacy/polarity/FreeFloatingPolarity.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/polarity/Orientation.h"

#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/OrientationAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

namespace
{

constexpr int kRecords = 4;
// Rotated values below this were not measured (outside the image).
constexpr int kUnmeasured = -998;
constexpr std::size_t kMaxPlainNameForBox = 75;

std::atomic<int>& EditorFlag()
{
    static std::atomic<int> flag{0};
    return flag;
}

// One orientation record as the polarity boxes read it.
struct FfpRecord
{
    int x = 0, y = 0;                  // values 1, 2: the reference box offset
    int halfWidth = 0, halfHeight = 0; // values 3, 4
    int centre = 0;                    // value 5 (unused here)
    int plane = 0;                     // value 6
    int darkMark = 0;                  // value 7: the comparison switch
    int margin = 0;                    // value 8
    int allRotations = 0;              // value 9
    int rotatedX = 0, rotatedY = 0;    // values 10, 11 (0: values 1, 2)
    int statistic = 0;                 // value 12, two bits
};

// The accessor's code (the type's index, or -1); a record whose line was
// never read (no size at all) counts as missing.
int ReadRecord(const std::string& type, int angle, int n, bool pixels, FfpRecord& r)
{
    const OrientOutputs out{&r.x,        &r.y,        &r.halfWidth, &r.halfHeight,   &r.centre,
                            &r.plane,    &r.darkMark, &r.margin,    &r.allRotations, &r.rotatedX,
                            &r.rotatedY, &r.statistic};
    const int code = pixels ? get_dev_type_orient_pixels(type.c_str(), out, angle, n)
                            : get_dev_type_orient(type.c_str(), out, angle, n);
    if (code >= 0 && r.halfWidth == 0 && r.halfHeight == 0)
        return -1;
    return code;
}

int ReversedSkew()
{
    return static_cast<int>(180 * scan_context().road.dispatch.skewPrecision);
}

std::string ComponentOf(const std::string& box)
{
    return box.substr(0, box.find('_'));
}

std::string BoxName(const std::string& component, char kind, int letter, char rotation = '\0')
{
    std::string name = component + "_" + kind + static_cast<char>('a' + letter);
    if (rotation != '\0')
        name += rotation;
    return name;
}

// The component's type: its CAD row, else its placement device (the boxes
// are sized while the placement is loaded, before its rows exist).
std::string TypeOfComponent(const std::string& component)
{
    const int row = find_row_by_name(component.c_str());
    if (row >= 0)
        return row_table[row].type;
    std::string type;
    if (get_plx_device_type(component.c_str(), type) >= 0)
        return type;
    return {};
}

bool DeviceExists(const std::string& name)
{
    return find_row_by_name(name.c_str()) >= 0;
}

int GotoDevice(const std::string& name, int useGotoView)
{
    const FfpNavigation& navigation = ffp_navigation();
    if (!navigation.gotoDevice)
    {
        SCAN_LOG("free floating polarity", "no device navigation: %s not visited", name.c_str());
        return -1;
    }
    return navigation.gotoDevice(name, useGotoView);
}

void SelectedBoxCentre(int* x, int* y)
{
    const CurrentComponent& c = scan_context().road.component;
    *x = (c.x1 + c.x2) / 2;
    *y = (c.y1 + c.y2) / 2;
}

bool InsideImage(int x, int y, int hw, int hh)
{
    return x - hw >= 0 && y - hh >= 0 && x + hw < XS && y + hh < YS;
}

// The value of the box at the selected component's centre, or -1 when its
// record is missing at the angle or the box is not inside the image; the
// record's code through *code.
int MeasureSelectedBox(const std::string& type, int angle, int n, int kind, int* code)
{
    FfpRecord r;
    *code = ReadRecord(type, angle, n, true, r);
    int x = 0, y = 0;
    SelectedBoxCentre(&x, &y);
    if (*code < 0 || !InsideImage(x, y, r.halfWidth, r.halfHeight))
        return -1;
    return check_single_ffp_box(x, y, r.halfWidth, r.halfHeight, kind, r.plane, r.statistic);
}

} // namespace

FfpNavigation& ffp_navigation()
{
    static FfpNavigation navigation;
    return navigation;
}

void set_ffp_flag(int value)
{
    EditorFlag() = value;
}

int get_ffp_flag()
{
    return EditorFlag();
}

int get_box_info_from_name(const std::string& name, int* letter, int* rotation, int* angle)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return kFfpNotABox;
    const auto at = [&name](std::size_t i) { return i < name.size() ? name[i] : '\0'; };
    const char kind = at(underscore + 1);
    const char recordLetter = at(underscore + 2);
    const int index = recordLetter != '\0' ? recordLetter - 'a' : -1;
    if (kind == 'g')
    {
        if (letter != nullptr)
            *letter = index;
        if (rotation != nullptr)
            *rotation = 0;
        if (angle != nullptr)
            *angle = 0;
        return kFfpReferenceBox;
    }
    if (kind == 'r')
    {
        const char last = name.back();
        if (letter != nullptr)
            *letter = index;
        if (rotation != nullptr)
            *rotation = last - 'a' + 1;
        if (angle != nullptr)
            *angle = last == 'a' ? 180 : last == 'b' ? 90 : last == 'c' ? 270 : 0;
        return kFfpRotatedBox;
    }
    if (letter != nullptr && angle != nullptr)
        SCAN_LOG("get_box_info_from_name",
                 "Invalid free floating polarity box: %s in get_box_info_from_name() in "
                 "ffp_inspalg.c",
                 name.c_str());
    return kFfpNotABox;
}

int is_ffp_component(const std::string& name)
{
    SCAN_ENTER("is_ffp_component", "name = %s", name.c_str());
    const int kind = get_box_info_from_name(name, nullptr, nullptr, nullptr);
    const int result = kind == kFfpRotatedBox || kind == kFfpReferenceBox ? 1 : 0;
    SCAN_EXIT("is_ffp_component", "returning %d", result);
    return result;
}

int get_ffp_comp_size(const std::string& name, int angle, int* width, int* height)
{
    *width = 0;
    *height = 0;
    int letter = -1;
    if (get_box_info_from_name(name, &letter, nullptr, nullptr) == kFfpNotABox)
    {
        SCAN_LOG("get_ffp_comp_size",
                 "Invalid free floating polarity box: %s.  Function get_ffp_comp_sizein "
                 "ffp_inspalg.c",
                 name.c_str());
        return 0;
    }
    FfpRecord r;
    const int code = ReadRecord(TypeOfComponent(ComponentOf(name)), angle, letter, false, r);
    if (code < 0)
        return code;
    const bool along = angle_is_0_or_180(angle);
    *width = 2 * (along ? r.halfHeight : r.halfWidth);
    *height = 2 * (along ? r.halfWidth : r.halfHeight);
    return 1;
}

int check_single_ffp_box(int x, int y, int halfWidth, int halfHeight, int kind, int plane,
                         int statistic)
{
    if (kind != kFfpRotatedBox && kind != kFfpReferenceBox)
    {
        SCAN_LOG("check_single_ffp_box",
                 "Invalid color value: %d in function check_single_ffp_box infile ffp_insp_alg.c",
                 kind);
        return -1;
    }
    select_polarity_plane(plane);
    int mean = 0, deviation = 0;
    spot_measure(x, y, halfWidth, halfHeight, &mean, &deviation, kind, statistic);
    restore_polarity_grey_plane();
    return combine_two_measures(mean, deviation, statistic);
}

int evaluate_ffp_polarity(int g, int r1, int r2, int r3, const std::string& type, int record,
                          int* skew)
{
    if (record < 0 || check_orientation_index(record) < 0)
        return 0;
    FfpRecord r;
    if (ReadRecord(type, 0, record, false, r) < 0)
        return -1;
    if (r.halfWidth < 1)
        return 0;
    if (r.allRotations == 0)
        r2 = r3 = 0;
    const int count = r.allRotations != 0 ? 3 : 1;
    const int rotated[3] = {r1, r2, r3};
    int rmin = INT_MAX;
    int rmax = INT_MIN;
    for (int i = 0; i < count; ++i)
    {
        if (rotated[i] >= kUnmeasured)
            rmin = std::min(rmin, rotated[i]);
        rmax = std::max(rmax, rotated[i]);
    }
    // No rotated box measured: nothing to compare, the part stays.
    bool turned = false;
    long long e = 0;
    if (r.darkMark != 0)
    {
        e = static_cast<long long>(g) - rmax;
        turned = e < -static_cast<long long>(r.margin);
    }
    else if (rmin != INT_MAX)
    {
        e = static_cast<long long>(g) - rmin;
        turned = e > r.margin;
    }
    const int difference = static_cast<int>(std::clamp<long long>(e, INT_MIN, INT_MAX));
    const int kept[5] = {g, r1, r2, r3, difference};
    set_orientation_measures(kept);
    SCAN_LOG("evaluate_ffp_polarity", "%s record %d: g = %d, r = %d %d %d, e = %d, turned = %d",
             type.c_str(), record, g, r1, r2, r3, difference, turned ? 1 : 0);
    if (turned)
        *skew = ReversedSkew();
    return 1;
}

int ffp_dispatch_mode()
{
    if (get_ffp_flag() != 0)
        return 2;
    return in_database_editor() ? 1 : 0;
}

int check_ffp_orientation(int cx, int cy, const std::string& name, const std::string& type,
                          AlgResults& results, int ori, int mode)
{
    SCAN_ENTER("check_ffp_orientation",
               "cx = %d, cy = %d, ori = %d, mode = %d, name = %s, type = %s, "
               "inspect_single_ffp_box = %d",
               cx, cy, ori, mode, name.c_str(), type.c_str(), mode == 0 ? 1 : 0);
    int letter = -1, rotation = 0, boxAngle = 0;
    const int kind = get_box_info_from_name(name, &letter, &rotation, &boxAngle);
    int result = 0;
    if (mode == 0)
    {
        FfpRecord r;
        if (ReadRecord(type, ori, letter, true, r) < 0)
        {
            results[6] = -1;
            result = -1;
        }
        else if (r.allRotations != 0 || rotation < 2)
        {
            results[6] =
                check_single_ffp_box(cx, cy, r.halfWidth, r.halfHeight, kind, r.plane, r.statistic);
            result = 1;
        }
    }
    else
    {
        if (kind != kFfpNotABox)
            ori = (ori - boxAngle + 360) % 360;
        if (mode == 1 && get_ffp_flag() != 0 && in_database_editor())
            result = check_ffp_all_rotations(name, type, &results[kResultSkew], ori);
        else if (mode == 2)
            result = check_ffp_rotated_boxes(name, type, &results[kResultSkew], ori);
    }
    SCAN_EXIT("check_ffp_orientation", "returning check_ffp_result = %d", result);
    return result;
}

namespace
{

// One polarity box as a placement device places it.
struct FfpBox
{
    std::string name;
    int x, y, angle;
};

// The four boxes of record i of the component's type, with the doubled
// half width and half height; false when the record has no size.
bool FfpBoxesOfRecord(const dev& component, const std::string& type, int i, FfpBox (&boxes)[4],
                      int& w, int& h)
{
    FfpRecord r;
    if (ReadRecord(type, component.angle, i, false, r) < 0 || r.halfWidth <= 0 || r.halfHeight <= 0)
        return false;
    const int angle = component.angle;
    const int rx = r.rotatedX != 0 ? r.rotatedX : r.x;
    const int ry = r.rotatedY != 0 ? r.rotatedY : r.y;
    w = 2 * r.halfWidth;
    h = 2 * r.halfHeight;
    boxes[0] = {BoxName(component.name, 'g', i), component.x + r.x, component.y - r.y, angle};
    boxes[1] = {BoxName(component.name, 'r', i, 'a'), component.x - rx, component.y + ry,
                (angle + 180) % 360};
    boxes[2] = {BoxName(component.name, 'r', i, 'b'), component.x + ry, component.y + rx,
                (angle + 90) % 360};
    boxes[3] = {BoxName(component.name, 'r', i, 'c'), component.x - ry, component.y - rx,
                (angle + 270) % 360};
    return true;
}

std::string& FfpName()
{
    static std::string name;
    return name;
}

} // namespace

int setup_free_floating_polarity(const dev& device)
{
    // The placement table grows below: the component is copied first.
    const dev component = device;
    int used = 0;
    for (int i = 0; i < kRecords; ++i)
    {
        FfpBox boxes[4];
        int w = 0, h = 0;
        if (!FfpBoxesOfRecord(component, component.type, i, boxes, w, h))
            continue;
        ++used;
        for (const FfpBox& box : boxes)
            add_plx_device(box.x, box.y, h, w, box.angle, box.name, component.type,
                           component.part_number, component.feeder, component.parent,
                           component.shape);
    }
    SCAN_LOG("setup_free_floating_polarity", "%s: %d orientation records", component.name.c_str(),
             used);
    return used;
}

void set_ffp_name(const std::string& name)
{
    FfpName() = ComponentOf(name);
}

const std::string& get_ffp_name()
{
    return FfpName();
}

int build_ffp_boxes(int mode)
{
    const std::string& name = FfpName();
    const int index = name.empty() ? -1 : find_plx_device(name.c_str());
    if (index < 0)
    {
        SCAN_LOG("build_ffp_boxes", "mode %d: no placement device <%s>", mode, name.c_str());
        return -1;
    }
    // The placement table may grow below: the component is copied first.
    const dev component = thePlacementTable.devs[static_cast<std::size_t>(index)];
    const std::string& current = scan_context().road.component.type;
    const std::string type = current.empty() ? component.type : current;
    int used = 0;
    for (int i = 0; i < kRecords; ++i)
    {
        FfpBox boxes[4];
        int w = 0, h = 0;
        if (!FfpBoxesOfRecord(component, type, i, boxes, w, h))
            continue;
        ++used;
        for (const FfpBox& box : boxes)
        {
            const int at = find_plx_device(box.name.c_str());
            if (at < 0)
            {
                add_plx_device(box.x, box.y, h, w, box.angle, box.name, type, component.part_number,
                               component.feeder, component.parent, component.shape);
                continue;
            }
            dev& placed = thePlacementTable.devs[static_cast<std::size_t>(at)];
            placed.x = box.x;
            placed.y = box.y;
            placed.dx = h;
            placed.dy = w;
            placed.angle = box.angle;
            placed.type = type;
        }
    }
    SCAN_LOG("build_ffp_boxes", "mode %d: %s of %s: %d orientation records", mode, name.c_str(),
             type.c_str(), used);
    return used;
}

int set_ffp_box_letter(std::string& name, int n)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos || n < 0 || n >= kRecords)
        return 0;
    name = BoxName(name.substr(0, underscore), 'g', n);
    if (!DeviceExists(name))
        return 0;
    GotoDevice(name, 1);
    return GotoDevice(name, 1);
}

int ffp_box_exists(const std::string& name)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos)
    {
        if (name.size() > kMaxPlainNameForBox)
            return 0;
        return DeviceExists(name + "_ga") ? 1 : 0;
    }
    std::string box = name;
    const std::size_t after = box.size() - underscore - 1;
    const std::size_t written = std::min<std::size_t>(2, after == 0 ? 0 : after - 1);
    box.replace(underscore + 1, written, std::string("ga").substr(0, written));
    return DeviceExists(box) ? 1 : -1;
}

int select_ffp_reference_box(int flag)
{
    std::string name = scan_context().road.component.name;
    const std::string type = scan_context().road.component.type;
    const bool split = name.find('_') != std::string::npos;
    if (flag == 1)
    {
        set_ffp_box_letter(name, 0);
        return split ? 2 : kFfpNotABox;
    }
    if (split && is_ffp_component(name) == 0)
    {
        FfpRecord r;
        if (ReadRecord(type, scan_context().road.component.orientation, 0, false, r) < 0 ||
            r.halfWidth <= 0 || r.halfHeight <= 0)
            return 0;
        set_ffp_box_letter(name, 0);
        return 1;
    }
    if (!split && ffp_box_exists(name) == 1)
    {
        GotoDevice(name + "_ga", 1);
        return select_ffp_reference_box(1);
    }
    return 0;
}

int check_ffp_rotated_boxes(const std::string& name, const std::string& type, int* skew, int angle)
{
    int n = -1;
    get_box_info_from_name(name, &n, nullptr, nullptr);
    if (n < 0 || n >= kRecords)
        return 0;
    std::string reference = name;
    set_ffp_box_letter(reference, n);
    const std::string component = ComponentOf(name);
    const int count = get_orient_check_mode(type.c_str(), n) == 4 ? 3 : 1;
    static constexpr int kBoxAngles[3] = {180, 90, 270};
    int rotated[3] = {0, 0, 0};
    std::string last;
    for (int k = 0; k < count; ++k)
    {
        last = BoxName(component, 'r', n, static_cast<char>('a' + k));
        int code = -1;
        rotated[k] =
            GotoDevice(last, 0) < 0
                ? -1
                : MeasureSelectedBox(type, (angle + kBoxAngles[k]) % 360, n, kFfpRotatedBox, &code);
    }
    GotoDevice(last, 1);
    if (GotoDevice(BoxName(component, 'g', n), 0) < 0)
        return -1;
    int code = -1;
    const int g = MeasureSelectedBox(type, angle, n, kFfpReferenceBox, &code);
    if (code < 0 || g < 0)
        return code;
    evaluate_ffp_polarity(g, rotated[0], rotated[1], rotated[2], type, n, skew);
    return 1;
}

int check_ffp_all_rotations(const std::string& name, const std::string& type, int* skew, int angle)
{
    if (*skew == ReversedSkew())
        return 0;
    const std::string component = ComponentOf(name);
    int result = 1;
    for (int i = 0; i < kRecords; ++i)
    {
        const int r = check_ffp_rotated_boxes(BoxName(component, 'g', i), type, skew, angle);
        if (*skew == ReversedSkew() || r == -1)
        {
            result = i == 0 ? r : 1;
            break;
        }
    }
    return result;
}

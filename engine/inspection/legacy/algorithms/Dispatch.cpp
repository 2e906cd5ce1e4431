// The per-device inspection dispatch.

#include "engine/inspection/legacy/algorithms/Dispatch.h"

#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/RowJointChecks.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageRotation.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

// Prepares one device's box, runs the algorithm registered for its type and turns the raw measures
// into corrected results. proc_pcb_dev is the entry: it rotates skewed parts, loads the type's
// geometry, shifts and sizes the box, checks it against the image and hands it to
// test_a_single_component. That one runs the algorithm, keeps a raw copy, then applies fraction,
// skew and offset corrections in a fixed order before the error mask. Both share the scan's
// DispatchState, which algorithms also write through the small setters near the end, so the state
// holds one component at a time. Steps without a registered function are passed over.
constexpr std::size_t kDispatchPcbDevNameChars = 49;

DispatchState& DispatchOfScan()
{
    return scan_context().road.dispatch;
}

// Kept as a process-wide static, not in the scan's DispatchState, and cleared at each algorithm
// lookup.
bool& DispatchNoAlgorithmFlag()
{
    static bool flag = false;
    return flag;
}

bool DispatchNameIsSplit(const std::string& name)
{
    return name.find('_') != std::string::npos;
}

// An empty type gives '\0'. strchr finds the terminator when asked for '\0', so callers that test
// a letter against a list must rule '\0' out first.
char DispatchTypeLetter(const std::string& type)
{
    return type.empty() ? '\0' : type[0];
}

// The colour measures run before every algorithm but those of the letters
// e, n, p, k, h, w, l and j, and never for a split component (a name with
// '_').
bool DispatchMeasuresColour(const std::string& name, char letter)
{
    const bool excluded = letter != '\0' && std::strchr("enpkhwlj", letter) != nullptr;
    return !excluded && !DispatchNameIsSplit(name);
}

// Locked because the map is shared by the whole process. Looking up a new key inserts false, so
// the first call for a text logs and later ones with the same text stay silent.
void DispatchStepSkipped(const char* what)
{
    // Each unfilled step logs once per process.
    static std::mutex mutex;
    static std::map<std::string, bool> logged;
    std::lock_guard lock(mutex);
    if (!logged[what])
    {
        logged[what] = true;
        SCAN_LOG("test_a_single_component", "%s not available: step skipped", what);
    }
}

// Guards each call of a step, since calling an empty std::function throws. The step is a template
// parameter because the steps differ in signature. Callers put this test last in their conditions,
// so a missing step is logged only when it would really have run.
bool DispatchStepFilled(const OlderRoadSteps&, const auto& step, const char* what)
{
    if (step)
        return true;
    DispatchStepSkipped(what);
    return false;
}

// With local fiducials around the component, its offsets are where the
// algorithm found it against the fiducials' centre (both in hundredths of a
// pixel), not the type's offsets. They run as the algorithms' own offsets
// do, the expected place (the centre) less the found one: the other way
// round a part shifted one way would be reported shifted the other.
void DispatchOffsetsFromLocalFiducial(const std::string& name, int ori, AlgResults& results)
{
    const int measuredX = get_result_x_position();
    const int measuredY = get_result_y_position();
    const int fiducialX = get_local_fid_x();
    const int fiducialY = get_local_fid_y();
    const int offX = fiducialX - measuredX;
    const int offY = fiducialY - measuredY;
    SCAN_LOG("test_a_single_component", "LFF; %6s %2d X= %4d from %5d - %5d, Y= %4d: %5d - %5d",
             name.c_str(), ori, offX, fiducialX, measuredX, offY, fiducialY, measuredY);
    SCAN_LOG("test_a_single_component", "loc_x_off = %d, loc_y_off = %d", offX, offY);
    // The crosses take whole pixels, hence the division by 100: the measured place gets the big
    // cross, the fiducials' centre the small one.
    display_set_colour(4);
    draw_big_cross(measuredX / 100, measuredY / 100);
    display_set_colour(1);
    draw_cross(fiducialX / 100, fiducialY / 100);
    // results[3] lies across the part's axis and results[1] and results[2] along it, so image X
    // and Y change places with the orientation. With a centre of 32000 and a found X of 31850,
    // offX is 150: at 0 degrees it goes to results[1] and results[2], at 90 to results[3].
    const bool along = angle_is_0_or_180(ori);
    results[3] = along ? offY : offX;
    results[1] = along ? offX : offY;
    results[2] = results[1];
}

bool DispatchIsFreeFloatingPolarity(const std::string& name)
{
    const OlderRoadSteps& steps = older_road_steps();
    return steps.isFreeFloatingPolarity && steps.isFreeFloatingPolarity(name);
}

// Application 3 measures on the frame store's buffer that the type's
// leds_on bit 0 names, unless the type is a bright box lit by its second
// image or the machine inspects in colour. A frame store without that
// buffer leaves the current image as it was.
void DispatchSelectFrameStoreImage(int ledsOn, char letter)
{
    if (((ledsOn & 2) != 0 && letter == 'b') || do_colour != 0)
        return;
    // The selection can fail or leave vram null, and the measures that follow read vram, so the
    // old pointer is kept to fall back on. On success the new buffer stays current after this
    // function returns.
    unsigned char* const previous = vram;
    if (ip_select_image_buffer(ledsOn & 1) != 0 || vram == nullptr)
        vram = previous;
}

// Turns the box area of the planes the component is measured on by rot
// degrees about its centre, each from its cached unrotated copy.
void DispatchRotateBoxArea(const DispatchBox& box, int rot, int ledsOn)
{
    struct Plane
    {
        unsigned char* image;
        int cacheKind;
    };
    // Only the planes this machine set-up measures on are turned. Without colour, and outside
    // applications 9 and 12, that is a single plane picked by bit 0 of ledsOn.
    std::vector<Plane> planes;
    const int application = get_current_application();
    if (do_colour != 0)
        planes = {{vram, 0}, {vram2, 1}, {vram3, 2}};
    else if (application == 9 || application == 12)
        planes = {{vram, 0}, {vram2, 1}};
    else if ((ledsOn & 1) != 0)
        planes = {{vram2, 1}};
    else
        planes = {{vram, 0}};
    // Only the first plane that exists is drawn, and none in fast mode. A null plane is skipped
    // before draw is cleared, so it does not use up the drawing.
    bool draw = get_fast_flag() == 0;
    for (const Plane& plane : planes)
    {
        if (plane.image == nullptr)
            continue;
        // A plane that fails to turn is logged and the component goes on with the remaining
        // planes.
        if (rotate_image_area(plane.image, box.x1, box.y1, box.x2, box.y2, rot, draw ? 1 : 0,
                              plane.cacheKind) < 0)
            SCAN_LOG("proc_pcb_dev", "image area of plane %d not rotated", plane.cacheKind);
        draw = false;
    }
}

// The colour presence of a component measured in colour: its last colour
// measure becomes the presence, and the multi-mode classifier, when it
// decides, puts its decision there instead.
void DispatchColourPresence(const std::string& name, const std::string& type, char letter,
                            AlgResults& results)
{
    int presenceMode = 0;
    int colourValues[6] = {};
    // colourValues is trusted only when the accessor returns 0; otherwise presenceMode stays 0 and
    // only the letter rule can apply.
    if (get_cur_dev_colour(nullptr, nullptr, colourValues) == 0)
        presenceMode = colourValues[1];
    // Two independent ways in: the type asks for it by bit 0 of its mode while any colour mode is
    // on, or bit 1 of do_colour asks for it for the listed letters.
    const bool byMode = do_colour != 0 && (presenceMode & 1) != 0;
    const bool byLetter =
        (do_colour & 2) != 0 && letter != '\0' && std::strchr("bcdrst", letter) != nullptr;
    if (!byMode && !byLetter)
        return;
    if (const std::optional<int> presence = older_classifier_link().LastColourPresence())
        results[kResultPresence] = *presence;
    // Runs after the colour measure is stored, because it works on the same slot and its decision
    // has to be the one that remains.
    multi_mode_classify(name, type, &results[kResultPresence]);
}

} // namespace

// One set for the whole process, built empty on first use. The reference is writable: assigning a
// member is how a step gets filled.
OlderRoadSteps& older_road_steps()
{
    static OlderRoadSteps steps;
    return steps;
}

// Loads the current type's geometry into the scan state at every dsp level; only the printing
// depends on dsp being 2 or more. It reads cur_orientation, so proc_pcb_dev calls it after taking
// the rotation off, and before it needs the search size.
void show_device_dimensions(int dsp)
{
    CurTypeGeometry& g = DispatchOfScan().geometry;
    // Cleared first so that no value of the previous type remains where an accessor writes
    // nothing.
    g = CurTypeGeometry{};
    // The search box in camera pixels: the converted accessor leaves the
    // scan axis to the inspection unit, so the 2-D camera's own scales
    // convert the raw size here.
    int sw = 0, sh = 0;
    get_cur_dev_search_raw(&sw, &sh);
    // The raw size is in the type's own axes. It is swapped before the conversion because X and Y
    // have separate scales: 2000 by 1000 at 90 degrees is converted as 1000 along camera X and
    // 2000 along camera Y.
    if (angle_is_90_or_270(cur_orientation))
        std::swap(sw, sh);
    const ScaleLink& scales = scale_link();
    // Without a scale the size becomes 0, which shrinks the search box to a point at the
    // component's centre. The cast drops the fraction of a pixel.
    g.searchWidth = static_cast<int>(scales.MicronsToPixelsX(sw).value_or(0.0));
    g.searchHeight = static_cast<int>(scales.MicronsToPixelsY(sh).value_or(0.0));
    get_cur_dev_body_pixels(&g.bodyLengthX, &g.bodyLengthY, &g.bodyOffsetX, &g.bodyOffsetY,
                            &g.bodyColour, &g.bodyFlags);
    get_cur_dev_leads(&g.leads[0], &g.leads[1], &g.leads[2], &g.leads[3], &g.leads[4], &g.ledsOn);
    get_cur_dev_pads(&g.pads[0], &g.pads[1], &g.pads[2], &g.pads[3], &g.pads[4], &g.padValue6);
    get_cur_dev_num_pins(&g.numPins[0], &g.numPins[1], &g.numPins[2], &g.numPins[3]);
    int vert = 0, horiz = 0, skew = 0;
    get_cur_dev_pres_ofs_skew(&g.presenceLimit, &vert, &horiz, &skew);
    g.offsetLimit = vert;
    get_cur_dev_camdata(&g.camdata[0], &g.camdata[1], &g.camdata[2], &g.camdata[3]);
    // The four FILTER values as stored (the pixel conversion of the
    // correlation kernel is not wanted here).
    get_cur_raw_filt_data_mask(g.filter.data(), 0);
    get_cur_dev_extra(g.extra.data(), 0xff);
    if (dsp >= 2)
    {
        ConsolePrintf("\n Body :  Len X[%d] Y[%d], Ofs X[%d] Y[%d] ",
                      static_cast<int>(g.bodyLengthX), static_cast<int>(g.bodyLengthY),
                      static_cast<int>(g.bodyOffsetX), static_cast<int>(g.bodyOffsetY));
        ConsolePrintf("\n Lead :  Len X[%d] Y[%d], Ofs X[%d] Y[%d], Pitch [%d] ", g.leads[0],
                      g.leads[1], g.leads[2], g.leads[3], g.leads[4]);
        ConsolePrintf("\n Pads :  Len X[%d] Y[%d], Ofs X[%d] Y[%d], Pitch [%d] ", g.pads[0],
                      g.pads[1], g.pads[2], g.pads[3], g.pads[4]);
        ConsolePrintf("\n Sides:  North [%d], South [%d], East [%d], West [%d] ", g.numPins[0],
                      g.numPins[1], g.numPins[2], g.numPins[3]);
        ConsolePrintf("\n Procs:      1 [%d],     2 [%d],    3 [%d],    4 [%d] \n", g.camdata[0],
                      g.camdata[1], g.camdata[2], g.camdata[3]);
    }
}

// Splits an angle into the nearest quarter turn and a remainder kept in skewCorrection. 92 becomes
// 90 with a remainder of 2, and 358 becomes 360, not 0, with a remainder of -2.
void quantise_orientation(int* ori)
{
    DispatchState& d = DispatchOfScan();
    const int raw = *ori;
    if (raw == 0 || raw == 90 || raw == 180 || raw == 270)
    {
        d.skewCorrection = 0;
        return;
    }
    const int q = (raw + 45) / 90;
    const int n = 90 * q;
    d.skewCorrection = raw - n;
    // An angle exactly between two quarters is left in *ori, though its remainder is still stored:
    // 135 stays 135 with a skewCorrection of -45.
    if (raw % 90 != 45)
        *ori = n;
    SCAN_LOG("quantise_orientation",
             "ORI: Raw [%3d], New [%3d]; Quadrant [%3d], Correct [%3d], NewOri= %3d", raw, n, q,
             d.skewCorrection, *ori);
}

// Fills correctX and correctY, in hundredths of a pixel, for the current component's view. The
// fiducial correction writes them first and the view offsets then work on those values, so the
// order matters. A null ori leaves skewCorrection as it was.
void get_component_corrections(int, int* ori)
{
    DispatchState& d = DispatchOfScan();
    ScanContext& c = scan_context();
    get_view_fiducial_correction(c.fiducials, c.road.component.row, c.road.component.view,
                                 &d.correctX, &d.correctY);
    apply_view_offset_corrections(c.fiducials, c.road.component.offsetX, c.road.component.offsetY,
                                  &d.correctX, &d.correctY);
    if (ori != nullptr)
        quantise_orientation(ori);
}

// Lets the position-in-view step adjust the two pixel fractions and give a presence correction.
// *presence is zeroed before the early returns, so the caller can subtract it in every case; fx
// and fy then keep their values.
void correct_corrections_for_piv(const std::string& name, const std::string& type, int ori, int* fx,
                                 int* fy, int* presence)
{
    *presence = 0;
    if (DispatchNameIsSplit(name))
    {
        SCAN_LOG("correct_corrections_for_piv", "large comp, returning");
        return;
    }
    const OlderRoadSteps& steps = older_road_steps();
    if (!DispatchStepFilled(steps, steps.positionInViewCorrection, "position-in-view correction"))
        return;
    steps.positionInViewCorrection(name, type, ori, fx, fy, presence);
}

// Returns -1 when the work buffers are missing, with results untouched, or when the final box
// leaves the image, with results zeroed. Otherwise it returns what test_a_single_component
// returns. Angles are in degrees and box corners in pixels.
int proc_pcb_dev(int x1, int y1, int x2, int y2, AlgResults& results, int dsp,
                 const std::string& type, const std::string& name, int ori)
{
    DispatchState& d = DispatchOfScan();
    SCAN_LOG("proc_pcb_dev",
             "proc_pcb_dev \t x1 = %d, y1 = %d, x2 = %d, y2 = %d, dsp = %d, type = %s, name = %s, "
             "ori = %d, app = %d",
             x1, y1, x2, y2, dsp, type.c_str(), name.c_str(), ori, get_current_application());
    if (profile_work_buffer == nullptr || vram == nullptr)
    {
        ConsolePrintf("\n\n Memory Allocation Error in Inspection Software !\a\n");
        SCAN_LOG("proc_pcb_dev", "Memory problem with work buffers, returning -1");
        return -1;
    }
    d.pcbDevName = name.substr(0, kDispatchPcbDevNameChars);
    // The angle past the last quarter turn. Adding 360 keeps it positive for negative orientations
    // down to -360: -30 gives 330 % 90 = 60.
    const int angle = (ori + 360) % 90;
    int lead[5] = {};
    int ledsOn = 0;
    get_cur_dev_leads(&lead[0], &lead[1], &lead[2], &lead[3], &lead[4], &ledsOn);
    SCAN_LOG("proc_pcb_dev",
             "lead_len_x = %d, lead_len_y = %d, lead_x_ofs = %d, lead_y_ofs = %d, lead_pitch = "
             "%d, leds_on = %d, angle = %d",
             lead[0], lead[1], lead[2], lead[3], lead[4], ledsOn, angle);
    // Comes before the rotation, which works on whatever buffer vram points at.
    if (get_current_application() == kApplicationGeneral)
        DispatchSelectFrameStoreImage(ledsOn, DispatchTypeLetter(type));
    int rot = 0;
    // Parts within 5 degrees of a quarter turn are not turned in the image. Their small angle is
    // instead kept by quantise_orientation and taken off the measured skew later.
    if (angle > 5 && angle < 85 && DispatchTypeLetter(type) != 'n')
    {
        SCAN_LOG("proc_pcb_dev", "rotating %12s, ori = %3d, angle = %3d", name.c_str(), ori, angle);
        // Bits 0 and 1 choose the sense of the turn, bits 2 and 3 add or take off a quarter turn;
        // within each pair the lower bit wins. With none set, an orientation of 30 gives rot = 30
        // and leaves ori at 0.
        const int reverse = older_config().reverseRotate;
        rot = angle;
        if ((reverse & 1) != 0)
            rot = -angle;
        else if ((reverse & 2) != 0)
            rot = 90 - angle;
        if ((reverse & 4) != 0)
            ori += 90;
        else if ((reverse & 8) != 0)
            ori -= 90;
        DispatchRotateBoxArea({x1, y1, x2, y2}, rot, ledsOn);
        ori -= rot;
        // The global orientation has to match the turned image while the geometry is loaded and
        // the algorithm runs. It is put back at the end of test_a_single_component, or below if
        // the box is refused.
        cur_orientation -= rot;
    }
    show_device_dimensions(dsp);
    SCAN_LOG("proc_pcb_dev", "ori = %d", ori);
    // Also rounds ori to its quarter turn, so it must follow the rotation, which needs the true
    // angle.
    get_component_corrections(dsp, &ori);
    // Cleared for each component because set_ptp_bits only adds bits.
    d.pinToPad = 0;

    // Only whole pixels move the box; test_a_single_component adds the rest to the results with
    // the same signs, X subtracted and Y added. A correctX of 250 moves the box 2 pixels left and
    // leaves a fraction of -50 hundredths. Both division and remainder round towards zero, so
    // negative corrections split correctly too.
    const int dx = d.correctX / 100;
    const int dy = d.correctY / 100;
    x1 -= dx;
    x2 -= dx;
    y1 += dy;
    y2 += dy;
    results.fill(0);
    // Taken from the shifted box before the search box replaces it, since the search box is built
    // around this centre.
    d.centreX = (x1 + x2) / 2;
    d.centreY = (y1 + y2) / 2;
    SCAN_LOG("proc_pcb_dev", "x1 = %d, y1 = %d, x2 = %d, y2 = %d", x1, y1, x2, y2);
    if (dsp != 0)
        d.compDraw = 0;
    else
    {
        // With dsp 0 the caller's box only supplies the centre, and its size comes from the type.
        // A split component keeps the caller's box, because one piece does not have the type's
        // full size.
        d.compDraw = 1;
        if (!DispatchNameIsSplit(name))
        {
            const int sx = d.geometry.searchWidth;
            const int sy = d.geometry.searchHeight;
            // x2 is built from x1, not from the centre, so an odd size is kept whole: 41 around
            // 100 runs from 80 to 121.
            x1 = d.centreX - sx / 2;
            x2 = x1 + sx;
            y1 = d.centreY - sy / 2;
            y2 = y1 + sy;
            SCAN_LOG("proc_pcb_dev",
                     "not doing a large component: x1 = %d, y1 = %d, x2 = %d, y2 = %d, correct_x "
                     "= %d, correct_y = %d",
                     x1, y1, x2, y2, d.correctX, d.correctY);
        }
        else
            SCAN_LOG("proc_pcb_dev", "large component");
    }
    // Both corners must be real pixels, so XS and YS themselves are already outside.
    const auto inside = [](int v, int n) { return v >= 0 && v < n; };
    if (!inside(x1, XS) || !inside(x2, XS) || !inside(y1, YS) || !inside(y2, YS))
    {
        ConsolePrintf("\n Error : Image Coords( X1 %d,  Y1 %d,  X2 %d,  Y2 %d )\n", x1, y1, x2, y2);
        SCAN_LOG("proc_pcb_dev", "Image Coords Error ( X1 %4d Y1 %4d  X2%4d Y2 %4d ) for %10s %s",
                 x1, y1, x2, y2, name.c_str(), type.c_str());
        SCAN_LOG("proc_pcb_dev", "co-ords off edge of image, returning -1");
        // test_a_single_component is not reached on this path, so the rotation has to be given
        // back here.
        if (rot != 0)
            cur_orientation += rot;
        return -1;
    }
    if (get_fast_flag() == 0)
    {
        display_set_colour(2);
        display_box(x1, y1, x2, y2);
    }
    // The box for the image save has a margin of 8 pixels. The bounds check covered the box
    // without it, so x1 = 3 gives lastX1 = -5.
    d.lastX1 = x1 - 8;
    d.lastY1 = y1 - 8;
    d.lastX2 = x2 + 8;
    d.lastY2 = y2 + 8;
    {
        // The classifier may change this box; its answer is copied back so that the save uses the
        // same area.
        ClassifierBox last{d.lastX1, d.lastY1, d.lastX2, d.lastY2};
        older_classifier_link().ExtendImage(type, ori, name, last);
        d.lastX1 = last.x1;
        d.lastY1 = last.y1;
        d.lastX2 = last.x2;
        d.lastY2 = last.y2;
    }
    const OlderRoadSteps& steps = older_road_steps();
    // Types starting with 's' are saved after their algorithm, the others before it.
    const bool saveAfter = DispatchTypeLetter(type) == 's';
    // Captures by reference, so it uses the box and ori as they stand when it runs. Type 'n' is
    // never saved.
    const auto save = [&]
    {
        if (scan_context().entry.wantTotalSave != 0 && DispatchTypeLetter(type) != 'n' &&
            DispatchStepFilled(steps, steps.saveComponentImage, "component image save"))
            steps.saveComponentImage({d.lastX1, d.lastY1, d.lastX2, d.lastY2}, ori, name, type);
    };
    if (!saveAfter)
        save();
    const int r = test_a_single_component(x1, y1, x2, y2, dsp, ori, name, type, results, rot);
    if (saveAfter)
        save();
    SCAN_LOG("proc_pcb_dev", "returning result = %d", r);
    return r;
}

// Expects the state proc_pcb_dev prepared: corrections, centre, compDraw and a cleared pinToPad.
// It always returns 1, so a failed component shows in the results and in
// last_component_had_no_algorithm, not in the return value.
int test_a_single_component(int x1, int y1, int x2, int y2, int dsp, int ori,
                            const std::string& name, const std::string& type, AlgResults& results,
                            int rotated)
{
    DispatchState& d = DispatchOfScan();
    const OlderRoadSteps& steps = older_road_steps();
    const char letter = DispatchTypeLetter(type);
    SCAN_LOG("test_a_single_component",
             "x1 = %d, y1 = %d, x2 = %d, y2 = %d, dsp = %d, ori = %d, rotated = %d, type = %s, "
             "name = %s, pin_to_pad = %d, skew_correction = %d, comp_draw = %d",
             x1, y1, x2, y2, dsp, ori, rotated, type.c_str(), name.c_str(), d.pinToPad,
             d.skewCorrection, d.compDraw);
    // Cleared before the algorithm so that a position left by the previous component cannot pass
    // for this one's in the local fiducial step.
    d.positionStored = false;
    older_classifier_link().StartComponent({x1, y1, x2, y2});
    reset_joint_counter();
    if (DispatchMeasuresColour(name, letter))
        older_classifier_link().MeasureColourBasicStats(
            name, scan_context().road.component.partNumber, type, ori, {x1, y1, x2, y2});
    if (DispatchStepFilled(steps, steps.selectColourMeasurePlane, "colour measuring plane"))
        steps.selectColourMeasurePlane();
    // Read before the algorithm runs, so get_error_mask already answers for this component.
    d.perComponentErrorMask = get_comp_error_mask(name);

    int doCorrect = 1;
    DispatchNoAlgorithmFlag() = false;
    const AlgEntry entry = component_algorithm_for_type(type);
    if (!entry)
    {
        SCAN_LOG("test_a_single_component",
                 "no algorithm registered for type %s (letter '%c'): component failed",
                 type.c_str(), letter);
        // The remaining steps still run without an algorithm; only the fraction and
        // position-in-view corrections are left out.
        DispatchNoAlgorithmFlag() = true;
        doCorrect = 0;
    }
    else
    {
        const int r = entry(AlgEntryCall{x1, y1, x2, y2, dsp, ori, name, type}, results);
        SCAN_LOG("test_a_single_component", "result = %d", r);
        // Of the 'p' types only those with 'a' as second letter get the fraction corrections:
        // "pa1" does, "p1" does not.
        const bool paste = type.size() >= 2 && type[1] == 'a';
        // The range test comes first and catches '\0', which strchr would otherwise find in any
        // list.
        const bool noAlgorithm =
            letter < 'a' || letter > 'z' || std::strchr("ghimno", letter) != nullptr;
        if (letter == 'd' || (letter == 'p' && !paste) || noAlgorithm)
            doCorrect = 0;
    }

    DispatchColourPresence(name, type, letter, results);

    // The part of the correction below one pixel, which the whole-pixel shift of the box could not
    // take up.
    int fx = -(d.correctX % 100);
    int fy = d.correctY % 100;
    SCAN_LOG("test_a_single_component", "FinCX = %3d %3d, DC=%d for %s [ %4d %4d ]", fx, fy,
             doCorrect, name.c_str(), results[2], results[3]);
    // Copied after the colour presence is set, so raw_alg_results includes it, but before every
    // correction below.
    d.raw = results;
    int pc = 0;
    if (doCorrect == 1)
    {
        correct_corrections_for_piv(name, type, ori, &fx, &fy, &pc);
        // An algorithm that set bit 0 or 1 through set_ptp_bits gets no X or Y correction. The
        // fractions are cleared after the position-in-view step so that its share is dropped as
        // well.
        if ((d.pinToPad & 1) != 0)
            fx = 0;
        if ((d.pinToPad & 2) != 0)
            fy = 0;
        results[kResultPresence] -= pc;
        // With fx = -50 and fy = 20, at 0 or 180 degrees results[3] gains 20 and the other two
        // lose 50; at 90 or 270 results[3] loses 50 and the others gain 20.
        if (angle_is_0_or_180(ori))
        {
            results[3] += fy;
            results[1] += fx;
            results[2] += fx;
        }
        else
        {
            results[3] += fx;
            results[1] += fy;
            results[2] += fy;
        }
    }
    else
        SCAN_LOG("test_a_single_component", "do correct = %d, PTP= %d, FCX= %d, FCY= %d", doCorrect,
                 d.pinToPad, fx, fy);

    if (!type_letter_has_no_offsets(type))
    {
        // Only a remainder below 10 degrees either way is taken off the skew. A part at 93 degrees
        // is not turned in the image, so its 3 degrees, scaled by skewPrecision, are removed here.
        if (d.skewCorrection > -10 && d.skewCorrection < 10)
        {
            SCAN_LOG("test_a_single_component", "Skew_Correct = %d", d.skewCorrection);
            results[kResultSkew] -= static_cast<int>(d.skewCorrection * d.skewPrecision);
        }
        if (std::strchr("cbstqr", letter) != nullptr && letter != '\0' &&
            !DispatchNameIsSplit(name) &&
            DispatchStepFilled(steps, steps.correctSkewForBoardRotation, "board-rotation skew"))
            steps.correctSkewForBoardRotation(&results[kResultSkew]);
    }
    SCAN_LOG("test_a_single_component",
             "Before Offsets for %s %s [ %4d %4d ], pc= %4d, cd=%d, do=%d", name.c_str(),
             type.c_str(), results[2], results[3], pc, d.compDraw, doCorrect);
    // The offsets come from the local fiducials only against this view's
    // centre and this component's measured position: a view whose marks were
    // not found, or an algorithm that measures no position (the paste
    // deposits'), would give the distance to a stale point as the offsets.
    if (local_fids_centre_found(scan_context().fiducials) && d.positionStored)
        DispatchOffsetsFromLocalFiducial(name, ori, results);
    else if (!DispatchNameIsSplit(name) &&
             DispatchStepFilled(steps, steps.correctResultsForOffsets, "type offset correction"))
        steps.correctResultsForOffsets(name, type, ori, results);
    // Comes after the offset steps, so nothing they wrote to slots 1 to 4 remains.
    if (letter == 'n')
    {
        SCAN_LOG("test_a_single_component", "zeroing results");
        for (int i = 1; i <= 4; ++i)
            results[static_cast<std::size_t>(i)] = 0;
    }
    if (DispatchStepFilled(steps, steps.restoreGreyAfterColourMeasure, "colour image reset"))
        steps.restoreGreyAfterColourMeasure({x1, y1, x2, y2});
    if (!DispatchNameIsSplit(name))
    {
        // The orientation check may follow the part to where it was found. It uses the raw
        // offsets, turned into whole pixels, without the corrections added above; if shifting is
        // not allowed it looks at the nominal place.
        const bool shift = ok_to_shift_polarity() != 0;
        const int h = shift ? d.raw[3] / 100 : 0;
        const int t = shift ? d.raw[1] / 100 : 0;
        const int b = shift ? d.raw[2] / 100 : 0;
        if (DispatchStepFilled(steps, steps.checkOfsOrientation, "orientation check"))
            steps.checkOfsOrientation(type, ori, d.centreX, d.centreY, h, t, b,
                                      &results[kResultSkew], dsp);
    }
    else if (DispatchIsFreeFloatingPolarity(name) &&
             DispatchStepFilled(steps, steps.checkFfpOrientation, "free-floating polarity check"))
        steps.checkFfpOrientation(d.centreX, d.centreY, name, type, results, ori, 0);
    allow_polarity_shift();
    results[kResultRotation] = rotated;
    // Undoes the subtraction in proc_pcb_dev, so a caller passing a nonzero rotated must have
    // taken it off cur_orientation before. ori stays the quantised angle.
    cur_orientation += rotated;
    if ((d.leadToPadCoverageFlag & 1) != 0)
    {
        // The coverage check takes the name's part after its first ':'.
        const std::size_t colon = name.find(':');
        // "2:U7" gives "U7"; a name without a colon is passed whole.
        const std::string placement = colon == std::string::npos ? name : name.substr(colon + 1);
        if (DispatchStepFilled(steps, steps.areaCoverage, "area coverage"))
            steps.areaCoverage(placement, type, ori, {x1, y1, x2, y2}, results);
    }
    else if (d.compDraw == 1 && !DispatchNameIsSplit(name) &&
             DispatchStepFilled(steps, steps.drawComponentOutline, "component outline"))
        steps.drawComponentOutline(type, ori, {x1, y1, x2, y2}, d.raw[3] / 100, d.raw[1] / 100,
                                   d.raw[2] / 100);
    // Comes after every step that can write a result, so a masked one cannot be filled in again.
    clear_results_by_mask(d.perComponentErrorMask, results);
    reset_joint_counter();
    SCAN_LOG("test_a_single_component", "default return, per_component_error_mask= %d",
             d.perComponentErrorMask);
    return 1;
}

// Position in hundredths of a pixel. Either setter marks the position as stored, so an algorithm
// has to call both; otherwise the other coordinate is still the previous component's.
void set_result_x_position(int v)
{
    DispatchOfScan().resultX = v;
    DispatchOfScan().positionStored = true;
}
void set_result_y_position(int v)
{
    DispatchOfScan().resultY = v;
    DispatchOfScan().positionStored = true;
}
int get_result_x_position()
{
    return DispatchOfScan().resultX;
}
int get_result_y_position()
{
    return DispatchOfScan().resultY;
}
int get_error_mask()
{
    return DispatchOfScan().perComponentErrorMask;
}
// Bit 0 suppresses the X fraction, bit 1 the Y fraction. Bits add up until proc_pcb_dev clears
// them for the next component.
void set_ptp_bits(int bits)
{
    DispatchOfScan().pinToPad |= bits;
}
// For these letters the skew corrections are skipped. An empty type returns false.
bool type_letter_has_no_offsets(const std::string& type)
{
    return !type.empty() && std::strchr("adln", type[0]) != nullptr;
}
// Looks at the first character only: "b12" passes, "i3" and "B12" do not.
bool is_valid_device_type_name(const std::string& name)
{
    return !name.empty() && name[0] >= 'a' && name[0] <= 'z' && name[0] != 'i' && name[0] != 'o';
}

namespace
{

// Rejects rows outside the table, split components and rows without a type. The empty type is
// tested before strchr, which would otherwise match the terminator.
bool DispatchRowQualifies(int row, const char* letters)
{
    if (row < 0 || row >= c_row || row_table == nullptr)
        return false;
    const RowRecord& r = row_table[row];
    return std::strchr(r.name, '_') == nullptr && r.type[0] != '\0' &&
           std::strchr(letters, r.type[0]) == nullptr;
}

} // namespace

// Differs from the reported set in two letters: 'd' rows count here but are not reported, while
// 'z' rows are reported but do not count here.
bool row_is_cpk_component(int row)
{
    return DispatchRowQualifies(row, "nulzw");
}
bool row_is_reported_component(int row)
{
    return DispatchRowQualifies(row, "ndulw");
}
void set_orientation_measure_flag(int v)
{
    DispatchOfScan().orientationMeasureFlag = v;
}
// The reference points into the scan state and is overwritten by the next component, so copy the
// results to keep them.
const AlgResults& raw_alg_results()
{
    return DispatchOfScan().raw;
}
bool last_component_had_no_algorithm()
{
    return DispatchNoAlgorithmFlag();
}

/*
 * Judges solder joints from their image boxes and returns 1 for pass and 0 for fail, with other
 * codes where no verdict was reached. check_joint turns a lead end into a joint box, reads the
 * current type's limits and hands over to the grey check or the fillet inspection. The latter
 * measures profiles, centroids and convexity, applies the limits, and then lets the joint
 * classifier override the verdict. Joint numbers, label settings, the current type's geometry and
 * the last measures are shared state that outlives a single joint, so the inspection steps must
 * keep their order. A saved result line can be parsed again to repeat an inspection with the
 * limits it carries.
 */
#include "engine/components/joints/JointInspection.h"

#include "engine/components/boxes/ColourThresholdMap.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcCorrections.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcTool.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/components/joints/measures/JointGraphs.h"
#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/components/joints/measures/JointProfileProbe.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

namespace
{

// A side of 502 pixels is still inspected. From 503 on check_joint returns 101 for the width or
// 102 for the height.
constexpr int kMaximumJointBox = 502;
// When the joint threshold has exactly this value, check_joint judges by mean grey instead of by
// the fillet.
constexpr int kGreyJudgedThreshold = 81;
constexpr int kClassifyBit = 0x80;     // procs 1
constexpr int kCopperBit = 0x40;       // procs 1
constexpr int kBrightWidthBit = 0x20;  // procs 1
constexpr int kCopperLightBit = 0x02;  // LEADS value 6
constexpr int kPassOnFailBit = 0x10;   // error mask
constexpr int kIgnoreConvexity = 0x20; // error mask
constexpr int kIgnoreFillet = 0x08;    // error mask
constexpr int kToolSaveSample = 1;
constexpr int kToolFalseFail = 3;
constexpr int kToolFalseAccept = 4;
constexpr int kMapThreshold = 160;
constexpr int kCentroidThreshold = 160;
constexpr int kFilletThreshold = 128;
constexpr int kBrightWidthThreshold = 80;
constexpr int kFewCentroidPixels = 8;
constexpr int kRedLowPass = 26;
constexpr int kNarrowRatio = 60;
constexpr int kDenseRowPitch = 35;
constexpr int kManyGoodSamples = 500;
constexpr int kFreeDiskNeeded = 8;

// One set for the whole program, overwritten by each joint that reaches SetFeatureVector. The grey
// check leaves the previous joint's values in place.
JointMeasureVector& LastMeasures()
{
    static JointMeasureVector measures{};
    return measures;
}

kyv::components::JointInspectionState& Joints()
{
    return kyv::components::component_context().joints;
}

} // namespace

// Some stored values mean "not set" and are replaced here. A p97 of 100 becomes a d limit of 0,
// while 0 or 100 in p98 gives a c limit of 40 and in p99 an f limit of 10. A stored 25 is taken as
// it is.
JointLimits read_joint_limits()
{
    int p97 = 0, p98 = 0, p99 = 0, p28 = 0, p29 = 0, p100 = 0, p101 = 0, p102 = 0;
    get_cur_dev_thresh_set1(&p97, &p98, &p99, &p28, &p29);
    get_cur_dev_thresh_set2(&p100, &p101, &p102);
    JointLimits l;
    l.d = p97 == 100 ? 0 : p97;
    l.c = p98 == 0 || p98 == 100 ? 40 : p98;
    l.f = p99 == 0 || p99 == 100 ? 10 : p99;
    l.w = std::max(p100, 0);
    return l;
}

namespace
{

// The fillet of one joint as its profiles show it.
struct Fillet
{
    // These four are positions in the profile, counted from the box's x1 or y1, not image
    // coordinates. Add the box origin before using them on an image.
    int start = 0, end = 0, q1 = 0, q2 = 0;
    int convexity = 0, outerConvexity = 0;
    int red = 0, second = 0, redCount = 0, secondCount = 0;
    int d = 0, f = 0, df = 0;
    // Stays 100 when the bright width is not measured, so a width limit of up to 100 cannot fail
    // such a joint.
    int w = 100;
    int length = 0;
};

// ori tells which way the joint points away from the body: 0 to smaller x, 1 to smaller y, 2 to
// larger x, 3 to larger y. Along and across the joint swap with it, which is why the measures ask
// alongX first.
struct JointBox
{
    int x1, y1, x2, y2, ori;
    int w() const { return x2 - x1; }
    int h() const { return y2 - y1; }
    int cx() const { return (x1 + x2) / 2; }
    int cy() const { return (y1 + y2) / 2; }
    bool alongX() const { return ori == 0 || ori == 2; }
};

// The third plane is used only when it is present and bit 0 of the joint colour flags is set. The
// profile and the centroid both ask here, so they describe the same plane.
const unsigned char* SecondPlane()
{
    const bool third = third_image_present != 0 && vram3 != nullptr;
    return third && (lead_row_state().jointColourFlags & 1) != 0 ? vram3 : vram2;
}

// The profiles along the joint, the fillet bounds and, unless recording,
// the joint's measures. False in the recording pass.
bool MeasureFillet(const JointBox& b, int k, bool withWidth, bool draw, Fillet& m)
{
    const bool alongX = b.alongX();
    // At least 1, so that a box without extent still has a profile buffer to point to.
    const int n = std::max(alongX ? b.w() : b.h(), 1);
    const int across = alongX ? b.h() : b.w();
    // Setting the two lowest bits makes the band odd and at least 3 wide. With across 30 it is 10
    // | 3 = 11, with across 40 it is 13 | 3 = 15.
    const int band = (across / 3) | 3;
    std::vector<int> red(static_cast<std::size_t>(n), 0), green(red.size(), 0), blue(red.size(), 0);
    if (alongX)
        get_h_profiles_of_images(b.x1, b.cy(), n, red.data(), green.data(), blue.data(), 1, band,
                                 draw);
    else
        get_v_profiles_of_images(b.cx(), b.y1, n, red.data(), green.data(), blue.data(), 1, band,
                                 draw);
    // A reference, not a copy: the profile that belongs to the plane SecondPlane chose.
    std::vector<int>& second = SecondPlane() == vram3 ? blue : green;
    // For ori 0 and 1 the profile runs from the outer end towards the body, for 2 and 3 the other
    // way. The _f search and the mirrored cases below make up for that.
    const bool forward = b.ori == 0 || b.ori == 1;
    if (forward)
        get_fillet_start_and_end(red.data(), second.data(), n, k, &m.start, &m.end, &m.q1, &m.q2);
    else
        get_fillet_start_and_end_f(red.data(), second.data(), n, k, &m.start, &m.end, &m.q1, &m.q2);
    // Keeps the two convexity positions at least one pixel apart, moving q2 in the profile's
    // direction.
    if (m.q1 == m.q2)
        forward ? ++m.q2 : --m.q2;
    // The recording pass ends once the fillet bounds are found. The measures in m keep their
    // starting values, so the caller must not judge them.
    if (row_edge_vectors().mode == 1)
        return false;
    const int count = 3 * across / 2;
    const int origin = alongX ? b.x1 : b.y1;
    int e1 = 0, e2 = 0;
    if (alongX)
    {
        // q2 gives the outer convexity and q1 the plain one. The second call overwrites e1 and e2,
        // which are not used afterwards.
        colour_convexity_v(origin + m.q2, b.cy(), count, across, &e1, &e2, &m.outerConvexity, draw);
        colour_convexity_v(origin + m.q1, b.cy(), count, across, &e1, &e2, &m.convexity, draw);
    }
    else
    {
        colour_convexity_h(b.cx(), origin + m.q2, count, across, &e1, &e2, &m.outerConvexity);
        colour_convexity_h(b.cx(), origin + m.q1, count, across, &e1, &e2, &m.convexity);
    }
    if (draw)
    {
        display_set_colour(forward ? 5 : 6);
        for (const int at : {forward ? m.start : m.start + 1, m.end})
            alongX ? display_line(origin + at, b.y1, origin + at, b.y2)
                   : display_line(b.x1, origin + at, b.x2, origin + at);
    }
    // The span leaves out one end pixel, on opposite sides for the two directions. With start 4
    // and end 12 the length is 7, from 4 going forward and from 5 going backward.
    const int from = forward ? m.start : m.start + 1;
    const int len = m.end - m.start - 1;
    const unsigned char* secondPlane = SecondPlane();
    if (alongX)
    {
        m.red = box_centroid_h(vram, origin + from, len, kCentroidThreshold, &m.redCount, b.cy(),
                               across / 2);
        m.second = box_centroid_h(secondPlane, origin + from, len, kCentroidThreshold,
                                  &m.secondCount, b.cy(), across / 2);
    }
    else
    {
        m.red = box_centroid_v(vram, origin + from, len, kCentroidThreshold, &m.redCount, b.cx(),
                               across / 2);
        m.second = box_centroid_v(secondPlane, origin + from, len, kCentroidThreshold,
                                  &m.secondCount, b.cx(), across / 2);
    }
    // The difference changes sign with the direction, so d means the same on all four sides. Red
    // at 40 and second at 46 give 6 going forward, as do red at 46 and second at 40 going
    // backward.
    m.d = forward ? m.second - m.red : m.red - m.second;
    const int W = b.w(), H = b.h(), cx = b.cx(), cy = b.cy();
    // The fillet ratio is taken in a strip at the body end of the fillet, one sixth of the box
    // long and reaching a third of its breadth to each side of the centre line. For ori 0 with x1
    // 100, W 60, H 30 and end 40 it runs from x 130 to 141 and from cy - 10 to cy + 10. The body
    // end is m.end for ori 0 and 1 and m.start for 2 and 3.
    switch (b.ori)
    {
    case 0:
        m.f = fillet_ratio(b.x1 + m.end - W / 6, cy - H / 3, b.x1 + m.end + 1, cy + H / 3,
                           kFilletThreshold, 0, &m.df);
        break;
    case 1:
        m.f = fillet_ratio(cx - W / 3, b.y1 + m.end - H / 6, cx + W / 3, b.y1 + m.end + 1,
                           kFilletThreshold, 1, &m.df);
        break;
    case 2:
        m.f = fillet_ratio(b.x1 + m.start - 1, cy - H / 3, b.x1 + m.start + W / 6, cy + H / 3,
                           kFilletThreshold, 2, &m.df);
        break;
    default:
        m.f = fillet_ratio(cx - W / 3, b.y1 + m.start - 1, cx + W / 3, b.y1 + m.start + H / 6,
                           kFilletThreshold, 3, &m.df);
        break;
    }
    m.length = m.end - m.start;
    if (withWidth)
    {
        int lit = 0;
        m.w = bright_width(red.data(), second.data(), n, m.start, m.end, b.ori,
                           kBrightWidthThreshold, &lit);
    }
    return true;
}

// The reason codes and limits of step 12: the verdict and the colour of
// the labels; d and c may change.
struct Verdict
{
    int pass = 0;
    int colour = 2;
};

// Works in two stages. First a joint failing on d may still be passed, with d replaced by a reason
// code from 1 to 4. Then convexity, fillet ratio and width can each fail it, whatever the first
// stage decided. Callers that need the measured d and c must save them beforehand.
Verdict JudgeFillet(Fillet& m, int& d, int& c, int redLow, const JointLimits& limits, int mask,
                    int pass)
{
    Verdict v{pass, 2};
    // With fewer than 8 pixels in a plane its centroid says nothing about the joint, so d is not
    // held against it. Code 3 stands for too few red pixels, code 4 for too few in the second
    // plane.
    if (m.redCount < kFewCentroidPixels)
    {
        v.pass = 1;
        d = 3;
    }
    else if (m.secondCount < kFewCentroidPixels)
    {
        v.pass = 1;
        d = 4;
    }
    else if (redLow >= kRedLowPass && d < limits.d)
    {
        v.pass = 1;
        d = 2;
    }
    const int copperThreshold = scan_context().road.dispatch.geometry.extra[2];
    if (copperThreshold > 0)
    {
        // Only a joint still failing is passed here, with code 1, so an earlier reason code is
        // kept.
        if (m.df <= copperThreshold && v.pass == 0)
        {
            v.pass = 1;
            d = 1;
        }
        // A small df also lifts the convexity fault. With a limit of 40, c 55 and df 50, c becomes
        // 1 and the check below passes.
        if (m.df <= kNarrowRatio && c > limits.c)
            c = 1;
    }
    v.colour = v.pass != 0 ? 2 : 1;
    // The colour tells which check failed: 4 for convexity, 6 for fillet ratio, 5 for width. When
    // several fail the last one wins, so the order of these tests decides the colour shown.
    if (c > limits.c && (mask & kIgnoreConvexity) == 0)
        v = {0, 4};
    if (m.f < limits.f && (mask & kIgnoreFillet) == 0)
        v = {0, 6};
    // Unlike the two checks above, no mask bit switches the width check off.
    if (m.w < limits.w)
        v = {0, 5};
    return v;
}

} // namespace

const JointMeasureVector& last_joint_measures()
{
    return LastMeasures();
}

void set_joint_label_offset(int offset, int second)
{
    Joints().labelOffset = offset;
    Joints().labelOffsetSecond = second;
}

void set_joint_threshold(int threshold)
{
    Joints().jointThreshold = threshold;
}

// The next joint counted gets number 1, the number for which the classifier's first-joint messages
// are logged.
void reset_joint_number()
{
    Joints().jointNumber = 0;
}

// The search runs from the last model to the first, so of two models with the same name the later
// one counts. The lock is held throughout because the store is shared, and the count is capped at
// the number of slots. -1 means no model of that name.
int get_model_variant(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    const std::lock_guard hold(s.lock);
    if (!s.models)
        return -1;
    for (int i = std::min(s.model_count, kJointMvcSlots) - 1; i >= 0; --i)
        if ((*s.models)[static_cast<std::size_t>(i)].name == type)
            return (*s.models)[static_cast<std::size_t>(i)].variant;
    return -1;
}

// Looks for the variant first among the models held in memory, then in the type's model file, and
// gives -1 when neither has one. On the way it overwrites the camdata in the shared geometry with
// that of this type, even when the classify bit then turns out to be clear.
int get_type_variant(const std::string& type)
{
    char name[64] = {};
    std::snprintf(name, sizeof name, "%s", type.c_str());
    std::array<int, 4> camdata{};
    if (get_dev_type_camdata(name, camdata.data()) < 0)
        return -1;
    scan_context().road.dispatch.geometry.camdata = camdata;
    if ((camdata[0] & kClassifyBit) == 0)
        return -1;
    if (const int held = get_model_variant(type); held != -1)
        return held;
    if (const auto file = current_model_file(type); file && std::filesystem::exists(*file))
        return joint_file_line_value(file, 2);
    return -1;
}

int use_alternative_joint_measures(const std::string& name)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    if (get_joint_mvc_mode() == 0 || (g.camdata[0] & kClassifyBit) == 0 ||
        older_config().jointClassifierValue != 1)
        return 0;
    const int m = get_type_variant(name);
    const int t = get_model_variant(name);
    // An unknown variant counts like variant 1. With no model held and no file both are -1 and the
    // result is 1, while a file of variant 2 gives 0.
    return (m == 1 || m == -1) && (t == 1 || t == -1) ? 1 : 0;
}

// Passes a joint whose mean grey is at or below the limit, so a darker box is a better one. The
// result text holds only the name and the mean, without the numbers the fillet inspection writes.
int joint_grey_check(const std::string& name, int x1, int y1, int x2, int y2, int ori, int limit,
                     std::string& text)
{
    std::array<int, HISTOGRAM_BINS> hist{};
    // The histogram gets ordered corners, so the box may be given from either end.
    i_hist_box(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), hist.data(),
               1);
    int mean = 0, sigma = 0;
    hist_mean_sigma(hist.data(), 256, &mean, &sigma);
    char line[160];
    std::snprintf(line, sizeof line, "%s %d !", name.c_str(), mean);
    text = line;
    // The number goes outside the box on its outer side, 24 pixels before it for ori 0 and 1 and 8
    // pixels past it for 2 and 3.
    const int lx = ori == 0 ? x1 - 24 : ori == 2 ? x2 + 8 : x1;
    const int ly = ori == 1 ? y1 - 24 : ori == 3 ? y2 + 8 : y1;
    display_set_colour(mean <= limit ? 2 : 1);
    char number[16];
    std::snprintf(number, sizeof number, "%d", mean);
    draw_free_label(number, lx, ly, 12);
    if (get_fast_flag() == 0)
        display_box(x1, y1, x2, y2);
    return mean <= limit ? 1 : 0;
}

namespace
{

// The working state of one joint's inspection: what inspect_actual_fillet
// derives on its way from the joint's box to the verdict, one step per
// method, in the order they run. Lives for one call; the joint counters, the
// graphs and the classifier keep what outlives it.
class FilletInspection
{
public:
    FilletInspection(const std::string& name, const std::string& component, int ori, int a,
                     JointLimits limits, std::string& text, int* saveFlag);

    // Every step in order; the verdict (1 pass, 0 fail), -1 in the recording
    // pass.
    int Run(int x1, int y1, int x2, int y2);

private:
    void ClampBoxAndProbe(int x1, int y1, int x2, int y2);
    void DrawBox();
    void SetGraphSide();
    void MeasureCopper();
    // False in the recording pass.
    bool MeasureJoint();
    void PassOnFailMask();
    void ChooseConvexity();
    void Judge();
    void DrawLabels();
    void SetFeatureVector();
    void RecordJoint();
    void CountJoint();
    // The joint classifier overrides the verdict once it decides.
    void ApplyClassifier();
    void StoreJointData();
    void BoxFailure();

    // These references belong to the caller, so an object of this class must not outlive the call
    // that made it.
    const std::string& name_;
    const std::string& component_;
    const int a_;
    const JointLimits limits_;
    std::string& text_;
    int* const saveFlag_;
    const CurTypeGeometry& g_;
    // A copy taken at the start. use_alternative_joint_measures can rewrite the shared camdata
    // halfway through, and the steps after it must still see the same bits.
    const int procs_;
    const int enable_;

    JointBox box_{};
    int good_ = 0, bad_ = 0, models_ = 0;
    JointProbeRecord probe_{};
    bool recording_ = false;
    bool drawing_ = false;
    int k_ = 2;
    int copper_ = 0;
    bool copperDominated_ = false;
    Fillet m_;
    int pass_ = 0;
    int mask_ = 0;
    int c_ = 0;
    int redLow_ = 0;
    // d and c as measured, kept because JudgeFillet may replace d_ and c_ by codes.
    int measuredD_ = 0, measuredC_ = 0;
    int d_ = 0;
    int colour_ = 6;
    bool labels_ = false;
    int mode_ = 0;
    JointMeasureVector features_{};
    char key_[96] = {};
    int number_ = 0;
};

FilletInspection::FilletInspection(const std::string& name, const std::string& component, int ori,
                                   int a, JointLimits limits, std::string& text, int* saveFlag)
    : name_(name), component_(component), a_(a), limits_(limits), text_(text), saveFlag_(saveFlag),
      g_(scan_context().road.dispatch.geometry), procs_(g_.camdata[0]),
      enable_(get_joint_mvc_enable())
{
    box_.ori = ori;
}

// The order matters. ChooseConvexity saves the measures before Judge changes them, DrawLabels
// reads the mode that the classifier step uses, and StoreJointData and BoxFailure come last so
// that they see the final verdict.
int FilletInspection::Run(int x1, int y1, int x2, int y2)
{
    ClampBoxAndProbe(x1, y1, x2, y2);
    log_printf("inspect_actual_fillet 2. After get_joint_features %.10s", name_.c_str());
    DrawBox();
    SetGraphSide();
    MeasureCopper();
    // Leaving here keeps the recording pass out of the graphs, the joint number and the stored
    // joint data.
    if (!MeasureJoint())
        return -1;
    PassOnFailMask();
    log_printf("joint_start= %3d  end= %3d  Len=%2d  Ori= %3d  vloc= %3d  vloc2= %3d, Rcs= %2d, "
               "Gcs= %2d",
               m_.start, m_.end, m_.length, box_.ori, m_.red, m_.second, m_.redCount,
               m_.secondCount);
    ChooseConvexity();
    Judge();
    DrawLabels();
    SetFeatureVector();
    RecordJoint();
    CountJoint();
    ApplyClassifier();
    StoreJointData();
    BoxFailure();
    return pass_;
}

void FilletInspection::ClampBoxAndProbe(int x1, int y1, int x2, int y2)
{
    // Each second corner is clamped from the first one up, so the box cannot be reversed
    // afterwards. Given x1 50 and x2 30, x2 becomes 50 and the width 0.
    x1 = std::clamp(x1, 0, std::max(XS - 1, 0));
    x2 = std::clamp(x2, x1, std::max(XS - 1, 0));
    y1 = std::clamp(y1, 0, std::max(YS - 1, 0));
    y2 = std::clamp(y2, y1, std::max(YS - 1, 0));
    box_ = JointBox{x1, y1, x2, y2, std::clamp(box_.ori, 0, 3)};
    get_population_data(name_, &good_, &bad_, &models_);
    // Cleared before anything can return, so the caller does not read an old value.
    if (saveFlag_ != nullptr)
        *saveFlag_ = 0;
    // Without the classify bit or with the classifier disabled probe_ keeps its zeros.
    if ((procs_ & kClassifyBit) != 0 && enable_ == 1)
        probe_joint_profile(x1, y1, x2, y2, box_.ori, vram, probe_);
}

void FilletInspection::DrawBox()
{
    recording_ = row_edge_vectors().mode == 1;
    drawing_ = get_fast_flag() == 0 && !recording_;
    if (!drawing_)
        return;
    display_set_colour(3);
    display_box(box_.x1, box_.y1, box_.x2, box_.y2);
    draw_colour_threshold_map(box_.x1, box_.y1, box_.x2, box_.y2, kMapThreshold);
}

void FilletInspection::SetGraphSide()
{
    set_joint_graph_limits(limits_.d, limits_.c, limits_.f, limits_.w);
    set_joint_graph_side(box_.ori);
    const int bodyValue3 = get_cur_dev_body_value(3);
    // A type without a usable body value 3, that is one below 1, gets 2.
    k_ = bodyValue3 < 1 ? 2 : bodyValue3;
}

void FilletInspection::MeasureCopper()
{
    // Copper is measured only with its light on and outside the recording pass. Otherwise copper_
    // stays 0.
    if ((procs_ & kCopperBit) != 0 && (g_.ledsOn & kCopperLightBit) != 0 && !recording_)
        copper_ = copper_result_percent(box_.x1, box_.y1, box_.x2, box_.y2);
    copperDominated_ = (procs_ & kCopperBit) != 0 && copper_ >= limits_.w;
}

bool FilletInspection::MeasureJoint()
{
    // A joint dominated by copper is not measured. m_ keeps its starting values and pass_ stays 0,
    // so the joint fails unless the error mask or the classifier passes it.
    if (copperDominated_)
        return true;
    if (!MeasureFillet(box_, k_, (procs_ & kBrightWidthBit) != 0, drawing_, m_))
        return false;
    pass_ = m_.d >= limits_.d ? 1 : 0;
    return true;
}

void FilletInspection::PassOnFailMask()
{
    mask_ = get_error_mask();
    // Waives only a failure on d or by copper. Judge runs afterwards and can still fail the joint
    // on convexity, fillet ratio or width.
    if (pass_ == 0 && (mask_ & kPassOnFailBit) != 0)
        pass_ = 1;
}

void FilletInspection::ChooseConvexity()
{
    c_ = m_.convexity;
    // The smaller of the two convexities counts, unless bit 2 or 3 of the colour flags is set.
    // Inner 48 and outer 35 give 35, while an outer value of 0 is ignored.
    if ((lead_row_state().jointColourFlags & 0xc) == 0 && m_.outerConvexity != 0 &&
        m_.outerConvexity < c_)
        c_ = m_.outerConvexity;
    const int override = fillet_search_state().convexityOverride;
    // Both 0 and -1 mean that there is no override. Another value replaces whatever was measured.
    if (override != 0 && override != -1)
        c_ = override;
    const FilletSearchState& search = fillet_search_state();
    // The share of the fillet length with low red, in percent: 5 of 20 gives 25, just short of the
    // 26 JudgeFillet asks for. A fillet of length 0 gives 0 instead of a division by zero.
    redLow_ = m_.length != 0 ? 100 * search.redLowCount / m_.length : 0;
    measuredD_ = m_.d;
    measuredC_ = c_;
    d_ = m_.d;
}

void FilletInspection::Judge()
{
    labels_ = drawing_;
    if (!copperDominated_)
    {
        const Verdict v = JudgeFillet(m_, d_, c_, redLow_, limits_, mask_, pass_);
        pass_ = v.pass;
        colour_ = v.colour;
        // In rows pointing up or down with a pitch below 35 every second joint goes without
        // labels, beginning with the second one counted. Joints dominated by copper do not advance
        // this counter.
        const int counted = Joints().jointCounter++;
        if ((counted & 1) != 0 && (box_.ori == 1 || box_.ori == 3) &&
            kyv::components::component_context().soicPitch < kDenseRowPitch)
            labels_ = false;
    }
    display_set_colour(colour_);
}

void FilletInspection::DrawLabels()
{
    // The clamp is not just for display. The feature vector, the graphs and the result line use
    // the cut d_ too.
    d_ = std::clamp(d_, -99, 99);
    mode_ = get_joint_mvc_mode();
    const bool classifierDraws =
        (procs_ & kClassifyBit) != 0 && good_ >= kManyGoodSamples && (mode_ == 2 || mode_ == 3);
    // A failed or copper-dominated joint is labelled even when labels_ is off, for example in fast
    // mode. Only when the classifier draws its own result are the labels left out for every joint.
    if (classifierDraws || (pass_ != 0 && !labels_ && !copperDominated_))
        return;
    JointLabelValues values{d_,
                            c_,
                            m_.f,
                            m_.df,
                            redLow_,
                            m_.w,
                            copperDominated_,
                            copper_,
                            (procs_ & kBrightWidthBit) != 0};
    draw_joint_labels(values, box_.ori, box_.x1, box_.y1, box_.x2, box_.y2);
}

void FilletInspection::SetFeatureVector()
{
    const bool alternative = use_alternative_joint_measures(name_) == 1;
    // The alternative set takes d and c before any reason code and the probe's value 4 in place of
    // df. The other five entries are the same in both sets, and their order must stay fixed for
    // the classifier.
    features_ = alternative ? JointMeasureVector{measuredD_, measuredC_,  m_.f,           m_.end,
                                                 probe_[4],  m_.redCount, m_.secondCount, redLow_}
                            : JointMeasureVector{d_,    c_,          m_.f,           m_.end,
                                                 m_.df, m_.redCount, m_.secondCount, redLow_};
    LastMeasures() = features_;
    log_printf("inspect_actual_fillet 5. After the feature setting %.10s", name_.c_str());
}

void FilletInspection::RecordJoint()
{
    add_joint_to_graphs(d_, c_, m_.f, m_.w);
    set_last_box(box_.x1 - 4, box_.y1 - 4, box_.x2 + 4, box_.y2 + 4);
    char line[256];
    // The key joins component, ori and a, as in U7-1-4. It becomes the first word of the result
    // line and so a part of the saved image's name.
    std::snprintf(key_, sizeof key_, "%s-%d-%d", component_.c_str(), box_.ori, a_);
    // Gives a line such as "U7-1-4 j_R 12 35 60 70 !". parse_joint_line looks for the '!' to find
    // the numbers added behind it, and the "j_" is taken off again by inspect_joint_from_line.
    std::snprintf(line, sizeof line, "%s j_%s %d %d %d %d !", key_, name_.c_str(), d_, c_, m_.f,
                  m_.df);
    text_ = line;
    log_printf("jo %d r%3d .%3d g%3d .%3d d%4d c%2d f%3d df%2d G%d Rd%%%2d St%2d %2d Len%2d",
               box_.ori, m_.red, m_.redCount, m_.second, m_.secondCount, d_, c_, m_.f, m_.df, pass_,
               redLow_, m_.start, m_.end, m_.length);
}

void FilletInspection::CountJoint()
{
    number_ = ++Joints().jointNumber;
    if (number_ == 1 && enable_ == 1)
        log_printf("joint MVC first joint inspected mvc_call = %d, joint_mvc_state = %d", number_,
                   mode_);
}

// The tool's correction is tried after the classifier's verdict, and also when the caller passed
// no save flag, since its call stands first in that condition.
void FilletInspection::ApplyClassifier()
{
    if (mode_ == 0 || enable_ != 1)
        return;
    const JointMvcJudgement j = judge_joint_with_mvc(number_, name_, features_, box_.ori, pass_,
                                                     (procs_ & kClassifyBit) != 0);
    if (number_ == 1 && (procs_ & kClassifyBit) != 0)
        log_printf("joint MVC first joint after mvc inspection mvc_result = %f ",
                   static_cast<double>(j.distance));
    // A distance of -1 means that the classifier did not decide. The verdict from the limits then
    // stands and no joint number is drawn.
    if (j.distance != -1.0F)
    {
        pass_ = j.verdict;
        draw_joint_number(key_, pass_, box_.ori, box_.x1, box_.y1, box_.x2, box_.y2, box_.cy(),
                          g_.leads[0], g_.leads[1], box_.x1);
    }
    // The classifier tool's corrections: a correction made keeps the
    // joint's image.
    if (correct_joint_by_tool_state(name_, features_, number_, key_) == 1 && saveFlag_ != nullptr)
        *saveFlag_ = 1;
}

void FilletInspection::StoreJointData()
{
    put_soic_joint_data(box_.x1, box_.y1, kJointMvcFeatures, box_.ori, pass_, number_, features_);
    // The sample is written only if both tests before it hold, and a return other than 0 is a
    // failed write. That is logged and leaves the verdict alone.
    if (get_joint_mvc_tool_state() == kToolSaveSample && enable_ == 1 &&
        save_joint_mvc_sample(kJointMvcFeatures, pass_, features_, name_) != 0)
        log_printf("Could not save data in file data/Mv/mvc_ %s", name_.c_str());
}

void FilletInspection::BoxFailure()
{
    // Uses the final verdict, so a joint the classifier passed gets no error box and one it failed
    // does.
    if (pass_ == 0)
        add_error_box(box_.x1, box_.y1, box_.x2, box_.y2, 4, "Joint");
}

} // namespace

int inspect_actual_fillet(const std::string& name, const std::string& component, int x1, int y1,
                          int x2, int y2, int ori, int a, int dLimit, int cLimit, int fLimit,
                          std::string& text, int wLimit, int* saveFlag)
{
    // A negative width limit is raised to 0 here because inspect_joint_from_line hands over the
    // type's value unchecked.
    const JointLimits limits{dLimit, cLimit, fLimit, std::max(wLimit, 0)};
    return FilletInspection(name, component, ori, a, limits, text, saveFlag).Run(x1, y1, x2, y2);
}

// Besides 1 and 0 the result can be 101 or 102 for a box too large and -1 in the recording pass,
// so a caller must not treat everything but 0 as a pass.
int check_joint(const std::string& name, int x1, int y1, int x2, int y2, int ori, int a)
{
    // 1. The lead-end box doubled outward, 2. the type's bounds added.
    int bx = 0, by = 0;
    get_cur_dev_bound(&bx, &by);
    switch (ori)
    {
    case 0:
        // The outer edge moves out by the box's own width and the bound. With x1 100, x2 120 and
        // bx 5 the new x1 is 75, and the edge at the body stays at 120.
        x1 = 2 * x1 - x2 - bx;
        y1 -= by;
        y2 += by;
        break;
    case 1:
        y1 = 2 * y1 - y2 - bx;
        x1 -= by;
        x2 += by;
        break;
    case 2:
        x2 = 2 * x2 - x1 + bx;
        y1 -= by;
        y2 += by;
        break;
    default:
        y2 = 2 * y2 - y1 + bx;
        x1 -= by;
        x2 += by;
        break;
    }
    // 3.
    x1 = std::clamp(x1, 1, std::max(XS - 1, 1));
    // Starting from x1 keeps the corners in order after the clamp, also for a box that lay wholly
    // outside the image.
    x2 = std::clamp(x2, x1, std::max(XS - 1, x1));
    y1 = std::clamp(y1, 1, std::max(YS - 1, 1));
    y2 = std::clamp(y2, y1, std::max(YS - 1, y1));
    if (x2 - x1 > kMaximumJointBox)
        return 101;
    if (y2 - y1 > kMaximumJointBox)
        return 102;
    // 4.
    const JointLimits limits = read_joint_limits();
    // While the classifier tool corrects, only the joint it selected is
    // inspected.
    const int tool = get_joint_mvc_tool_state();
    // The joints not selected return 0 without being inspected, so here 0 does not mean a failure
    // and no error box is added.
    if ((tool == kToolFalseFail || tool == kToolFalseAccept) && joint_hit_test(x1, y1, x2, y2) == 0)
        return 0;
    // 5.
    std::string text;
    // The f limit serves as the highest mean grey allowed. This way out comes before the image
    // saving, so a joint judged by grey is not saved.
    if (Joints().jointThreshold == kGreyJudgedThreshold)
        return joint_grey_check(name, x1, y1, x2, y2, ori, limits.f, text);
    int save = 0;
    const std::string& component = scan_context().road.component.name;
    const int result = inspect_actual_fillet(name, component, x1, y1, x2, y2, ori, a, limits.d,
                                             limits.c, limits.f, text, limits.w, &save);
    // 6.
    if (is_operator3_level() && save != 0 &&
        fiducial_run_link().DiskSpaceAvailable().value_or(0) > kFreeDiskNeeded)
        save_joint_box_image(name, text, ori, a, limits, result, x1, y1, x2, y2);
    return result;
}

// Reads a line such as "U7-1-4 j_R 12 35 60 70 ! 1 4 0 40 10 1" into component U7-1-4, joint j_R,
// ori 1, a 4 and the limits 0, 40 and 10. The measures before the '!' and anything after the fifth
// number are skipped. A missing word, '!' or number gives nullopt, not a partly filled line.
std::optional<JointLine> parse_joint_line(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Moves at past the word it returns, so repeated calls walk along the line. At the end of the
    // line it returns an empty string.
    const auto word = [&line, &blank](std::size_t& at)
    {
        while (at < line.size() && blank(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        return std::string(line.substr(start, at - start));
    };
    JointLine j;
    std::size_t at = 0;
    j.component = word(at);
    j.joint = word(at);
    const std::size_t bang = line.find('!');
    if (j.component.empty() || j.joint.empty() || bang == std::string_view::npos)
        return std::nullopt;
    at = bang + 1;
    for (int* value : {&j.ori, &j.a, &j.dLimit, &j.cLimit, &j.fLimit})
    {
        const std::string number = word(at);
        const char* end = number.data() + number.size();
        const auto [stop, error] = std::from_chars(number.data(), end, *value);
        // The whole word must be a number. "12x" stops early and is refused, as is "+5", because
        // from_chars takes no plus sign.
        if (number.empty() || error != std::errc{} || stop != end)
            return std::nullopt;
    }
    if (j.ori < 0 || j.ori > 3)
        return std::nullopt;
    return j;
}

int inspect_joint_from_line(const std::string& line, int x1, int y1, int x2, int y2)
{
    const std::optional<JointLine> j = parse_joint_line(line);
    if (!j)
    {
        log_printf("inspect_joint_from_line: no joint in <%.60s>", line.c_str());
        // The same value as for the recording pass, so only the log tells the two apart.
        return -1;
    }
    int p100 = 0, p101 = 0, p102 = 0;
    // The line does not carry the width limit, so it comes from the type that is current now. The
    // other limits are those saved with the joint.
    get_cur_dev_thresh_set2(&p100, &p101, &p102);
    // The joint tag names the joint type after its "j_".
    const std::string name = j->joint.starts_with("j_") ? j->joint.substr(2) : j->joint;
    std::string text;
    // The box given is that of the saved image, and taking 4 pixels off each side restores the one
    // inspected.
    return inspect_actual_fillet(name, j->component, x1 + 4, y1 + 4, x2 - 4, y2 - 4, j->ori, j->a,
                                 j->dLimit, j->cLimit, j->fLimit, text, p100, nullptr);
}

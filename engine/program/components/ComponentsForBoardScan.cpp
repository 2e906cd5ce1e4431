/*
 * Carries the board scan's component questions to the free functions of the component engine,
 * mostly by unpacking a ClassifierBox into its four corner values. The constructor registers the
 * algorithm entries, so parts reach the inspections by their letter, while the other methods are
 * called directly by the scan. The object holds nothing but those registrations: boxes, flags,
 * modes and last results live behind the free functions and carry over from one call to the next.
 * StartComponent therefore has to run before a component's measurements, and the "last" questions
 * are only meaningful after the work they ask about.
 */
#include "engine/program/components/ComponentsForBoardScan.h"

#include "engine/components/blobs/BorderTrace.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/ImagePairs.h"
#include "engine/components/chip/ChipInspection.h"
#include "engine/components/chip/vectors/BoxLinesVector.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcModeSwitch.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/entries/BridgeCheckEntry.h"
#include "engine/components/entries/CrossInspection.h"
#include "engine/components/entries/LocationSearchEntry.h"
#include "engine/components/joints/ChipJointsPost.h"
#include "engine/components/joints/JointInspection.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/measures/JointGraphs.h"
#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowJudge.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/components/pads/FalseFailRecords.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/pads/PadTable.h"
#include "engine/components/soic/SoicInspection.h"
#include "engine/components/transistor/TransistorInspector.h"
#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <array>
#include <vector>

// Registers one entry per component letter. The lambdas capture nothing, so an entry depends only
// on the AlgEntryCall it is given and not on this object's fields. The entries last as long as
// algorithms_ does, so this object must be built before the first part with one of these letters
// is dispatched and kept until the last one is done.
ComponentsForBoardScan::ComponentsForBoardScan()
{
    // Each lambda narrows the common call record to the arguments its function takes. The location
    // search needs no name or type, so those two are left behind here.
    algorithms_.Add("Location search", "j",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return search_location_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    algorithms_.Add("SOIC bridge check", "w",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return soic_bridge_check_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
    algorithms_.Add("Crosscomponent", "x",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return inspect_chip_rows(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });

    // The SOIC inspection: two-row and four-sided parts, one-row parts.
    algorithms_.Add("Soic", "s",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return proc_soic(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });
    // Takes the same arguments as the "s" entry. Only the letter decides between them, so a
    // one-row part has to carry "z" to reach proc_single_soic.
    algorithms_.Add(
        "Single-row SOIC", "z",
        [](const AlgEntryCall& c, AlgResults& r)
        { return proc_single_soic(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, c.type, r); });
    // Chips: capacitors and resistors.
    for (const char* letter : {"c", "r"})
        algorithms_.Add(letter[0] == 'c' ? "Chip" : "Resistor", letter,
                        [](const AlgEntryCall& c, AlgResults& r)
                        { return proc_chips(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.type, r); });
    // Transistors and their joints.
    algorithms_.Add("Transistor", "t",
                    [](const AlgEntryCall& c, AlgResults& r)
                    { return inspect_transistor(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); });
}

int ComponentsForBoardScan::TrainOrClassifyPads(const ClassifierBox& box, const std::string& name,
                                                const std::string& type, int ori, bool /*rotated*/)
{
    // The rotated flag is dropped, so ori alone tells the classifier how the part lies. The four
    // trailing arguments are fixed at 0 for every call made through this link.
    return Train_or_classify_pads(box.x1, box.y1, box.x2, box.y2, name, type, ori, 0, 0, 0, 0);
}

int ComponentsForBoardScan::MvcClassify(const int* features, int n, const std::string& name,
                                        const std::string& type, int presence)
{
    // The classifier keeps 20 values of every vector it is handed.
    std::array<int, kMvcVectorValues> vector{};
    // Stops at whichever ends first, the caller's features or the vector, so neither array is
    // overrun. With n = 12, slots 0 to 11 take the features and slots 12 to 19 keep the 0 they
    // were initialised with; with n = 0 nothing is read from features.
    for (int i = 0; i < n && i < kMvcVectorValues; ++i)
        vector[static_cast<std::size_t>(i)] = features[i];
    return mvc_classify(vector.data(), n, name, type, presence);
}

int ComponentsForBoardScan::MvcTrainingMode()
{
    return get_mvc_training_mode();
}

bool ComponentsForBoardScan::LastMvcResult(const std::string& name, int* value, int* confidence)
{
    // Starts at zero so that whatever the lookup leaves unwritten reads as 0. The lookup is handed
    // four slots, of which only the first two are used here.
    int last[4] = {};
    get_last_mvc_result(last, name);
    // Either pointer may be null when the caller wants just one of the values. Both are written
    // before the return value is worked out, so they are set even when the answer is false.
    if (value != nullptr)
        *value = last[0];
    if (confidence != nullptr)
        *confidence = last[1];
    // One non-zero value is enough: {0, 35} counts as a result and {0, 0} does not. A genuine
    // result of value 0 with confidence 0 therefore cannot be told from no result.
    return last[0] != 0 || last[1] != 0;
}

// Makes the box the current component's and drops what the previous component left behind: joint
// graphs, error boxes, the pad auxiliary value and the joint count. Calling it in the middle of a
// component would throw away what has been gathered for it so far.
void ComponentsForBoardScan::StartComponent(const ClassifierBox& box)
{
    set_comp_box(box.x1, box.y1, box.x2, box.y2);
    clear_joint_graphs();
    clear_error_boxes();
    set_pad_flags_from_type();
    set_dsp_reg_for_row(box.x1, box.y1, box.x2, box.y2);
    set_pad_aux_value(0);
    reset_joint_number();
}

int ComponentsForBoardScan::ExtendImage(const std::string& type, int ori, const std::string& name,
                                        ClassifierBox& box)
{
    // The addresses of the box's own corners are passed, so the function can move them in place. A
    // caller that still needs the original box has to copy it first.
    return extend_image(type, ori, name, &box.x1, &box.y1, &box.x2, &box.y2);
}

int ComponentsForBoardScan::SoicBridgeCheck(const ClassifierBox& box, int threshold, int dsp,
                                            int direction, int flag)
{
    return soic_bridge_check(box.x1, box.y1, box.x2, box.y2, threshold, dsp, direction, flag);
}

int ComponentsForBoardScan::TraceBlobBorder(int x, int y, int threshold, ClassifierBorderTrace* out)
{
    BorderTrace t;
    // The point is passed twice, as both coordinate pairs the tracer takes; the direction 'u' and
    // the two zeros are the same for every trace asked through this link.
    const int area = trace_blob_border(x, y, x, y, 'u', 0, threshold, 0, &t);
    // The braces fill the target by member position, so the order here must stay in step with
    // ClassifierBorderTrace; swapping two int members there would still compile and mix up the
    // values. A null out is allowed when only the area is wanted.
    if (out != nullptr)
        *out = {t.area, t.perimeter, t.minX, t.maxX, t.minY, t.maxY};
    return area;
}

int ComponentsForBoardScan::DrawErrorBoxes(int mode)
{
    return draw_error_boxes(mode);
}

int ComponentsForBoardScan::CheckPadRowError(const ClassifierBox& box, int dsp, int ori,
                                             const std::string& name, const std::string& type,
                                             AlgResults& results)
{
    return judge_pad_row_edge(box.x1, box.y1, box.x2, box.y2, dsp, ori, name, type, results);
}

int ComponentsForBoardScan::JudgeLeadRow(const ClassifierBox& box, int dsp, int ori,
                                         const std::string& name, const std::string& type,
                                         int padValue6, AlgResults& results)
{
    return judge_lead_row(box.x1, box.y1, box.x2, box.y2, dsp, ori, name, type, padValue6, results,
                          0);
}

// Begins the edge vectors of a row; FinishRowEdgeVectors is the closing call. The start's return
// value goes back to the caller unchanged.
int ComponentsForBoardScan::StartRowEdgeVectors(int joints)
{
    return start_row_edge_vectors(joints);
}

void ComponentsForBoardScan::FinishRowEdgeVectors()
{
    finish_row_edge_vectors();
}

void ComponentsForBoardScan::ResetRowEdgeState()
{
    reset_row_edge_state();
}

// The same flag refresh that StartComponent does, on its own, so the flags can be set again
// without losing the component's graphs and error boxes.
void ComponentsForBoardScan::SetPadFlagsFromType()
{
    set_pad_flags_from_type();
}

void ComponentsForBoardScan::SetPadPairValues(int a, int b)
{
    set_pad_pair_values(a, b);
}

void ComponentsForBoardScan::MeasureColourBasicStats(const std::string& name,
                                                     const std::string& partNumber,
                                                     const std::string& type, int ori,
                                                     const ClassifierBox& box)
{
    measure_colour_basic_stats(name, partNumber, type, ori, box.x1, box.y1, box.x2, box.y2);
}

std::optional<int> ComponentsForBoardScan::LastColourPresence()
{
    return get_last_colour_presence();
}

int ComponentsForBoardScan::AppendCompHeader(std::string& text)
{
    return append_comp_header(text);
}

// The mode is shared with the results module, whose own link sets and reads it through the same
// functions, so a change made here shows there too.
void ComponentsForBoardScan::SetMvcTrainingMode(int mode)
{
    set_mvc_training_mode(mode);
}

void ComponentsForBoardScan::BuildJointModelsLate()
{
    late_joint_mvc_build();
}

bool ComponentsForBoardScan::ProfilesOfImages(bool horizontal, int x, int y, int n, int* first,
                                              int* second, int* third, int step, int band)
{
    // Both directions take the same arguments and the same final false. The profiles come back
    // through the caller's three arrays, and the method returns true on either path, so the return
    // value says nothing about their content.
    if (horizontal)
        get_h_profiles_of_images(x, y, n, first, second, third, step, band, false);
    else
        get_v_profiles_of_images(x, y, n, first, second, third, step, band, false);
    return true;
}

int ComponentsForBoardScan::MvcBoxLines(const int* profile, int n, int start, int length,
                                        int origin, int from, int to, int alongX,
                                        const std::string& name, const std::string& type, int ori)
{
    // alongX arrives as an int and any non-zero value means true.
    return mvc_box_lines(profile, n, start, length, origin, from, to, alongX != 0, name, type, ori);
}

void ComponentsForBoardScan::PutJointRecord(int x, int y, int orientation, int result, int joint,
                                            std::span<const int> values)
{
    // The count is taken from the span itself, so it cannot disagree with the values handed over
    // beside it.
    put_soic_joint_data(x, y, static_cast<int>(values.size()), orientation, result, joint, values);
}

void ComponentsForBoardScan::PutBridgeVerdict(char verdict)
{
    put_soic_bridge_data(verdict);
}

// Copies the waiting view records into the link's own type and then empties the store, so each
// record is handed out once. With no records waiting the answer is an empty vector, not an empty
// optional.
std::optional<std::vector<ClassifierViewJoint>> ComponentsForBoardScan::TakeViewJoints()
{
    std::vector<ClassifierViewJoint> joints;
    for (const JointViewRecord& record : joint_view_records())
    {
        ClassifierViewJoint& joint = joints.emplace_back();
        // Keeps the count within the record's value array, so a reader may use it as an index
        // limit: -1 becomes 0, and anything above kJointRecordValues becomes kJointRecordValues.
        // The values and letters are copied whole whatever the count is.
        joint.parameters = std::clamp(record.num_parm, 0, kJointRecordValues);
        joint.values = record.values;
        joint.letters = record.labels;
        joint.limits = {record.limit_1, record.limit_2, record.limit_3};
    }
    // Must stay after the loop, which reads the records by reference; clearing earlier would lose
    // them.
    clear_joint_view_records();
    return joints;
}

void ComponentsForBoardScan::SetIplRoiBox(unsigned char* destination, const unsigned char* a,
                                          const unsigned char* b, const ClassifierBox& box)
{
    set_ipl_roi_box(destination, a, b, box.x1, box.y1, box.x2, box.y2);
}

int ComponentsForBoardScan::ChipJointInspectPost(const std::string& type, const ClassifierBox& box,
                                                 int depth, int ori, int dsp, AlgResults& results)
{
    return chip_joint_inspect_post(type, box.x1, box.y1, box.x2, box.y2, depth, ori, dsp, results);
}

std::optional<int> ComponentsForBoardScan::SaveJointImage(const ClassifierBox& box, int side,
                                                          int joint)
{
    // The type comes from the scan context and not from the caller, so the context must still be
    // on the component whose joint is being saved.
    return save_joint_image(scan_context().road.component.type, box.x1, box.y1, box.x2, box.y2,
                            side, joint);
}

std::optional<int> ComponentsForBoardScan::InspectJointFromLine(const std::string& headerLine,
                                                                const ClassifierBox& box)
{
    return inspect_joint_from_line(headerLine, box.x1, box.y1, box.x2, box.y2);
}

bool ComponentsForBoardScan::ChipClassifierFlag()
{
    return get_chip_mvc_flag() != 0;
}

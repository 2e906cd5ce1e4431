#pragma once
// The judgement of one solder joint, the fillet between a lead end and its
// pad: the joint box built from the lead-end box, the joint's measures
// against its type's limits, the joint classifier's override once it is
// trained, the joint's records, graphs, labels and its "Joint" error box.
// Joint orientation ori: 0 left, 1 up, 2 right, 3 down (the side towards
// which the joint extends from the lead box). Runs on the board scan's
// thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The joint's eight measures: d, c, f, the fillet end, df, Rcs, Gcs, Rd%.
using JointMeasureVector = std::array<int, 8>;

// The joint limits of the current type (THRESH values 1 to 4): the least
// centroid distance d, the largest convexity c, the least fillet score f
// and the copper and bright-width limit w.
struct JointLimits
{
    int d = 0, c = 40, f = 10, w = 0;
};
JointLimits read_joint_limits();

// The joint box from a lead-end box (name: the joint type, a: the joint's
// index in its row): 1 pass, 0 fail; 101 or 102 when the box is wider or
// higher than 502 pixels.
int check_joint(const std::string& name, int x1, int y1, int x2, int y2, int ori, int a);
// Inspects the joint box: 1 pass, 0 fail, -1 in the recording pass of the
// row edge vectors. The result line goes to text; saveFlag (when given)
// is set when the joint's image is to be kept.
int inspect_actual_fillet(const std::string& name, const std::string& component, int x1, int y1,
                          int x2, int y2, int ori, int a, int dLimit, int cLimit, int fLimit,
                          std::string& text, int wLimit, int* saveFlag);
// A saved joint image's line "<component> <joint> ... ! ori a dLimit
// cLimit fLimit ...": its first two words and, after the first "!", five
// whole numbers in the range of int, ori 0 to 3. Nothing for any other line
// (it comes from an image file).
struct JointLine
{
    std::string component, joint;
    int ori = 0, a = 0, dLimit = 0, cLimit = 0, fLimit = 0;
};
std::optional<JointLine> parse_joint_line(std::string_view line);
// The joint of the line inspected in the box shrunk by 4 pixels a side;
// -1 for a line that does not hold one.
int inspect_joint_from_line(const std::string& line, int x1, int y1, int x2, int y2);
// The mean grey of the box against the limit: 1 when it is at most the
// limit.
int joint_grey_check(const std::string& name, int x1, int y1, int x2, int y2, int ori, int limit,
                     std::string& text);
// The measures of the last joint inspected (the classifier tool shows
// them; tests).
const JointMeasureVector& last_joint_measures();
// 1 when the joint classifier's alternative measures apply to the joint
// type.
int use_alternative_joint_measures(const std::string& name);
// The joint classifier's feature-set variant of the type's held model (-1
// without one), and of the type (its model or model file; -1 when the type
// is unknown or not marked for the classifier).
int get_model_variant(const std::string& type);
int get_type_variant(const std::string& type);

// The label offset used when no row is known (the SOIC inspection passes
// its lead lengths); the second value is kept and read by nothing.
void set_joint_label_offset(int offset, int second);
// The joint threshold of the SOIC inspection; 81 judges joints by their
// mean grey alone.
void set_joint_threshold(int threshold);
// The joint number back to 0 (before each component).
void reset_joint_number();

// The joint number beside the lead end (colour 2 pass, 1 fail; a passing
// joint with an even number gets none).
void draw_joint_number(const std::string& key, int result, int ori, int x1, int y1, int x2, int y2,
                       int cy, int lengthX, int lengthY, int x);
// The d, c, f (and w) labels of an inspected joint.
struct JointLabelValues
{
    int d = 0, c = 0, f = 0, df = 0, redLow = 0, w = 0;
    bool copper = false;
    int copperPercent = 0;
    bool brightWidth = false;
};
void draw_joint_labels(const JointLabelValues& v, int ori, int x1, int y1, int x2, int y2);

// Saves the joint's image (the box grown by 4 pixels a side) as
// data/Mv/mvc_<board>/<board>_joint_img/J_<joint>_<first word>_<count>_<date>.ppm,
// described by its result line, ori, a, the limits and the result; false
// (logged) when a name is no safe file name or the image is not written.
bool save_joint_box_image(const std::string& joint, const std::string& resultLine, int ori, int a,
                          const JointLimits& limits, int result, int x1, int y1, int x2, int y2);
// The row joint checks' joint image (side as the joint orientation, joint
// its number): the joint inspected, its image saved, and its count: 1 for
// a good joint (the classifier's verdict once it decides, else the
// fillet's), 0 for a bad one.
int save_joint_image(const std::string& type, int x1, int y1, int x2, int y2, int side, int joint);

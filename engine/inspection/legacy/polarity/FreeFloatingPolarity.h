#pragma once
// Free-floating polarity boxes: where a polarised part's mark lies outside
// its body box, each orientation record of its type places a reference box
// where the mark should be ("<name>_g<letter>") and up to three rotated boxes
// where it would be after a half, a quarter or three quarters turn
// ("<name>_r<letter>a", "b", "c"). The boxes are CAD devices made when the
// placement is split; the dispatch measures each, and one record's values
// decide whether the part is turned (skew 180 degrees).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <functional>
#include <string>

struct dev;

// Box kinds, also the outline colour of the box.
inline constexpr int kFfpRotatedBox = 1;
inline constexpr int kFfpReferenceBox = 2;
inline constexpr int kFfpNotABox = 255;

// The kind of a box from its name (what follows the first '_'): the record
// letter's index, the rotation index (1-3, 0 for a reference box) and the
// rotated box's angle relative to the component. Outputs may be null.
int get_box_info_from_name(const std::string& name, int* letter, int* rotation, int* angle);
// 1 for a reference or rotated box, else 0.
int is_ffp_component(const std::string& name);
// The box's size in the placement's units (microns) at the angle: 1, 0 for
// a name that is no polarity box, or the record accessor's code.
int get_ffp_comp_size(const std::string& name, int angle, int* width, int* height);

// One box's value (plane measured in, statistic 0 mean, 1 deviation,
// 2 their sum, 3 their difference), or -1 for a kind other than 1 or 2.
int check_single_ffp_box(int x, int y, int halfWidth, int halfHeight, int kind, int plane,
                         int statistic);
// Decides from the reference value g and the rotated values whether the
// part is turned (then *skew = 180 x skew precision): > 0 when record n was
// evaluated, 0 for an invalid index or a record without a size, -1 for a
// missing record.
int evaluate_ffp_polarity(int g, int r1, int r2, int r3, const std::string& type, int record,
                          int* skew);
// The dispatch's check of one box: mode 0 measures the box into element 6
// (1; 0 when the record checks the half turn only and this is a quarter
// turn box; -1 for a missing record); modes 1 and 2 walk the boxes with the
// navigation and decide into element 4.
int check_ffp_orientation(int cx, int cy, const std::string& name, const std::string& type,
                          AlgResults& results, int ori, int mode);
// The mode the dispatch checks a box in: 2 while the type editor works on
// the polarity records, 1 while the type editor is open, else 0.
int ffp_dispatch_mode();

// Appends the polarity boxes of a placement device to the placement table;
// the number of orientation records used.
int setup_free_floating_polarity(const dev& device);

// The type editor's polarity preparation: the component whose boxes are
// worked on (the text before any '_'), and its boxes in the placement table
// made again from the current type's records (moved, resized, or added for a
// record that got a size); the number of records used, -1 when the
// component is not in the placement table. The CAD rows follow the
// placement when the board's views are made again.
void set_ffp_name(const std::string& name);
const std::string& get_ffp_name();
int build_ffp_boxes(int mode);

// The type editor's flag (1 while it works on the polarity records).
void set_ffp_flag(int value);
int get_ffp_flag();
// The type editor's helpers over the navigation below.
int check_ffp_rotated_boxes(const std::string& name, const std::string& type, int* skew, int angle);
int check_ffp_all_rotations(const std::string& name, const std::string& type, int* skew, int angle);
int set_ffp_box_letter(std::string& name, int n);
int ffp_box_exists(const std::string& name);
int select_ffp_reference_box(int flag);

// Going to a device of the board (use_goto_view: move by the view list);
// 1 or -1. The engine program points it at the device navigation; without
// it the editor's walks over the boxes answer -1.
struct FfpNavigation
{
    std::function<int(const std::string& name, int useGotoView)> gotoDevice;
};
FfpNavigation& ffp_navigation();

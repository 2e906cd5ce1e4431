#pragma once
// Panel geometry of the older code: every CAD position reaches the table
// through the current transform (offsets, rotation, x, y and radial scales,
// skew), computed per panel from up to three fiducials whose CAD ("logical")
// positions are known and whose table ("physical") positions the fiducial
// run measured. One copy per panel is kept; a panel's copy is made current
// by number or by a component or block name. While a fiducial model is in
// force (get_fid_model_level() not 0) the conversions and the panel choice
// go to the fiducial model instead.
//
// Positions inside the transform are hundredths of a micron, angles radians.
// A missing fiducial is passed as physical (-1, -1). The reference
// (-1, -1001) means that no fiducials have been located yet.
//
// Units of the conversions: cad_to_machine takes whole microns and gives
// hundredths; machine_to_cad takes whole microns and gives hundredths in all
// its branches (the older panel-transform branch rounded to whole microns
// while the other two gave hundredths; both callers take hundredths).
// compare_scaled_position hands differences in hundredths to the
// micron-to-pixel conversions, as it always did: its result is pixels of
// hundredths of a micron.

#include "engine/board/PanelTransform.h"

#include <string>

inline constexpr int kPanelTransforms = 100;

// Tran_Control bits.
enum TranControlBits : int
{
    kKeepXScale = 1,
    kKeepYScale = 2,
    kKeepRadialScale = 4,
    kKeepRotation = 8,
    kSkewBySine = 0x10,
    kSkewByTangent = 0x20,
    kSkewSubtractFromPair12 = 0x80,
    kSkewAddToPair12 = 0x100,
    kMidpointReference = 0x200,
};

// Scale mode bits.
enum ScaleModeBits : int
{
    kScaleX = 1,
    kScaleY = 2,
    kScaleRadius = 4,
};

// Computes the current transform from the fiducials (physical x, y, logical
// x, y of fiducials 1, 2, 3) and stores it as the panel's entry when the
// panel is 0-99. 0, or -1 when the fiducials cannot give a transform
// (fiducials 1 and 2 at one place, a scale of zero): the transform and the
// table then stay as they were.
int trans_parm_3(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
                 int py3, int lx3, int ly3, int panel);

// CAD (whole microns) to table (hundredths); 0.
int cad_to_machine(int x, int y, int* mx, int* my);
// Table (whole microns) to CAD (hundredths); 0, or -1 when the transform
// cannot be inverted (a scale of zero): the outputs are then the input in
// hundredths.
int machine_to_cad(int* cx, int* cy, int x, int y);

// Makes the panel's stored transform current: the panel number used, or 0
// when it is outside 0-99 or its entry is empty (the transform stays).
int putpanel(int panel, const char* name, int unused);
// The panel number from the name's leading digits (less the board's first
// panel number when the board has no local fiducials), then putpanel.
int putpanel_by_name(const char* name);
int set_local_fiducial_block(const char* name);

void shift_panel_origin(int dx, int dy);
void set_panel_rotation_raw(double rotation);
double get_panel_rotation();
void get_panel_transform(panel_transform* transform);
void set_panel_transform(const panel_transform& transform);
// The configuration: skew in units of 0.00001 rad (stored when 0 or more),
// Tran_Control (below 1 becomes 47), Swap (stored when 0 or more).
void corr_rot(int skew, int tranControl, int swap);

std::string format_panel_transform();
std::string format_panel_origin();
void log_panel_transform();
void dump_old_panels();

// The table position of the point with and without the scales; the two
// differences through the micron-to-pixel conversions. 0, or -1 (outputs 0)
// without camera scales.
int compare_scaled_position(int x, int y, int* dx, int* dy);

// The four operations the other older modules fetch, in this order.
struct PanelGeometryOperations
{
    std::string (*format_panel_transform)();
    int (*putpanel_by_name)(const char*);
    int (*compare_scaled_position)(int, int, int*, int*);
    int (*cad_to_machine)(int, int, int*, int*);
};
const PanelGeometryOperations& panel_geometry_operations();

// Settings and state (tests and the older menus).
int get_tran_control();
int get_swap();
int get_current_panel();
panel_transform panel_transform_entry(int panel); // zero outside 0-99
// Back to the state at program start (tests).
void reset_panel_geometry();

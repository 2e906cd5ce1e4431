/*
 * Answers the XY menu's calls by passing them to the older navigation, fiducial, inspection,
 * lighting and scale functions. The object holds no data of its own: the current type, the view
 * count and the fiducial state are read from the run's globals and the scan context at the moment
 * of the call. Most results go back unchanged, while some methods add fixed arguments or a fixed
 * return value. Teaching an odd type is the longer path, where a type is made from the current
 * one, cleared and then registered.
 */
#include "engine/inspection/legacy/board/XyMenuForInspection.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/geometry/BlockSkip.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BlockMove.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/backgrounds/BoardLine.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>

namespace
{

constexpr int kSearchText = 2;     // goto_device_or_type: the name or type matches
constexpr int kRulerBand = 7;      // rows (columns) a ruler profile averages
constexpr int kRulerAlgorithm = 0; // shown while measured
// Goes to proc_pcb_dev as the type of every ruler box; the caller's own name travels beside it as
// a separate argument.
const char* const kRulerType = "bbbb";

} // namespace

int XyMenuForInspection::GotoView(int view)
{
    return goto_view(view);
}
int XyMenuForInspection::SelectView(int view)
{
    return select_view(view);
}
int XyMenuForInspection::GotoNextView()
{
    return goto_next_view();
}
int XyMenuForInspection::GotoPreviousView()
{
    return goto_previous_view();
}
int XyMenuForInspection::MoveToNextView()
{
    return move_to_next_view();
}
int XyMenuForInspection::ResnapCurrentView()
{
    // The 0 returned below is fixed and tells the caller nothing about how the snap went.
    resnap_current_view();
    return 0;
}
int XyMenuForInspection::GotoPreviousType()
{
    // The search starts from the current type, so its outcome depends on what was last selected.
    return goto_previous_type(cur_dev_type_name);
}
int XyMenuForInspection::CurrentView()
{
    return get_at_a_view(scan_context().fiducials);
}
int XyMenuForInspection::ViewCount()
{
    return c_view;
}
int XyMenuForInspection::CurrentViewPosition(int* x, int* y)
{
    return get_current_view_xy(x, y);
}
std::string XyMenuForInspection::CurrentTypeName()
{
    // Returned by value, so the caller's string stays the same when the current type changes
    // later.
    return cur_dev_type_name;
}
int XyMenuForInspection::GotoBlock(int number, const std::string& name)
{
    return goto_block(number, name);
}
int XyMenuForInspection::GotoDevice(const std::string& name)
{
    return goto_device(name, 1);
}
int XyMenuForInspection::GotoDeviceOrType(const std::string& text)
{
    return goto_device_or_type(text, kSearchText, 1);
}
int XyMenuForInspection::GotoFiducialOfPanel(int n, int panel)
{
    // This is the same fiducial state that the scan's older fiducial location works on, so menu
    // moves and scans share it.
    return goto_fid_of_panel(scan_context().fiducials, n, panel);
}
int XyMenuForInspection::SetFiducial(int n, const char* remark)
{
    return seta_fid(scan_context().fiducials, n, remark);
}
int XyMenuForInspection::InspectComponentNow()
{
    return inspect_component_now();
}
int XyMenuForInspection::InspectCurrentView()
{
    // As with ResnapCurrentView, the 0 that follows is fixed and is no verdict on the view.
    inspect_current_view();
    return 0;
}
int XyMenuForInspection::SaveFrameImage(int mode, int colour)
{
    return save_frame_image(mode, colour);
}
void XyMenuForInspection::SetViewportByMode(int mode)
{
    set_viewport_by_mode(mode);
}
int XyMenuForInspection::SelectRowAtPosition(int x, int y)
{
    return select_row_at_position(x, y);
}
void XyMenuForInspection::SetBoardLine(int dx, int dy, int mode)
{
    set_board_line(dx, dy, mode);
}
int XyMenuForInspection::MachineToCad(int* cx, int* cy, int x, int y)
{
    // The outputs cx and cy come first, the machine position x and y after them; all four are
    // ints, so only the pointers tell the pairs apart.
    return machine_to_cad(cx, cy, x, y);
}
void XyMenuForInspection::ShowBoardSummary()
{
    // The current view is asked for at the call, so the summary follows the table rather than a
    // remembered view.
    show_board_summary(0, CurrentView());
}
void XyMenuForInspection::StepLightingSubMode()
{
    step_lighting_sub_mode();
}
int XyMenuForInspection::ShowBadPanels()
{
    return show_bad_panels();
}
int XyMenuForInspection::AutoWidthAdjust(int width)
{
    return auto_width_adjust_prompt(width);
}
int XyMenuForInspection::ScaleUnitsMicrons()
{
    return get_scale_units_microns();
}
double XyMenuForInspection::PixelsToMicronsX(double pixels)
{
    return pixels_to_microns_x(pixels);
}
double XyMenuForInspection::PixelsToMicronsY(double pixels)
{
    return pixels_to_microns_y(pixels);
}
int XyMenuForInspection::MicronsToPixelsX(int microns)
{
    // The cast cuts the fraction toward zero instead of rounding: 12.9 becomes 12 and -12.9
    // becomes -12. Converting pixels to microns and back can therefore come out one pixel short.
    return static_cast<int>(microns_to_pixels_x(microns));
}
int XyMenuForInspection::MicronsToPixelsY(int microns)
{
    return static_cast<int>(microns_to_pixels_y(microns));
}
int XyMenuForInspection::HorizontalProfile(int x, int y, int n, int* out)
{
    // Averages across rows, kRulerBand of them; the values go into the caller's buffer out.
    return get_h_ruler_clipped(x, y, n, out, 1, 1, kRulerBand);
}
int XyMenuForInspection::VerticalProfile(int x, int y, int n, int* out)
{
    // The vertical counterpart averages the same number of columns.
    return get_v_ruler_clipped(x, y, n, out, 1, 1, kRulerBand);
}
int XyMenuForInspection::InspectRulerBox(int x0, int y0, int x1, int y1, const std::string& name,
                                         int angle, std::array<int, 8>& results)
{
    // Starts at zero, so a measurement the algorithm does not write reaches the caller as 0.
    AlgResults measured{};
    const int result =
        proc_pcb_dev(x0, y0, x1, y1, measured, kRulerAlgorithm, kRulerType, name, angle);
    // Copies as many entries as both arrays have, at most eight: further measurements are dropped,
    // and if there are fewer, the caller's remaining entries keep their old values. The copy is
    // made whatever the result, so the caller must look at the returned value as well.
    std::copy_n(measured.begin(), std::min(results.size(), measured.size()), results.begin());
    return result;
}
// The library keeps its type names in lower case: a typed name is looked up,
// made and registered as an odd type under that one name, so that the
// devices of the type find their rulers.
bool XyMenuForInspection::TypeExists(const std::string& name)
{
    // Index 0 is a valid type, hence the test for zero or more. "ABC" and "abc" ask for the same
    // entry.
    return find_dev_type(legacy_text::Lower(name).c_str()) >= 0;
}
int XyMenuForInspection::CreateOddType(const std::string& name, const OddTypeData& data)
{
    // Keeps its own copy of the current type's name, so the model for the new type stays fixed
    // even if the global changes during creation.
    const std::string similar = cur_dev_type_name;
    const std::string typeName = legacy_text::Lower(name);
    // A -1 ends the teaching here, before anything is cleared or registered.
    if (create_type_from_similar(similar.c_str(), typeName.c_str()) == -1)
        return -1;
    // The new type begins as a likeness of the current one, so its parameters are cleared before
    // it is registered as an odd part; this must come after the creation, since the type has to
    // exist first.
    zero_type_params(typeName.c_str());
    return add_odd_part_type(typeName, data.angle, data.report, data.xOffset, data.yOffset,
                             "Newly Created");
}
int XyMenuForInspection::AddOddRuler(int x, int y, int width, int height, int angle,
                                     const std::string& name)
{
    return add_odd_ruler(x, y, width, height, angle, name);
}
// Neither CreateOddType nor AddOddRuler calls this, so the caller asks for it once its additions
// are complete.
int XyMenuForInspection::SaveOddParts()
{
    return save_odd_parts();
}

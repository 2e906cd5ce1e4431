/*
 * Carries out the scale setting's machine steps through the older engine functions, and offers
 * free functions that run one ScaleSetting method per call. These go through WithScaleSetting,
 * which locks the one OlderScaleSetting and builds a fresh ScaleSetting on the older paste scales,
 * the current machine and the shared memory. The ScaleSetting ends with the call, so what has to
 * last until the next one belongs in that memory. set_scale_setting_machine exchanges the machine
 * under the same lock, so it cannot change in the middle of a setting.
 */
#include "engine/inspection/calibration/ScaleSettingForEngine.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/links/FiducialSearchLink.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/MachineScalesXml.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <mutex>

namespace
{

// The mono setting wins: with doColour 1 and monoFiducials 1 this is false, and SnapFiducial takes
// its three-snap path.
bool ColourFiducials()
{
    const FiducialScanState& s = scan_context().fiducials;
    return s.settings.doColour != 0 && s.settings.monoFiducials == 0;
}

} // namespace

std::pair<int, int> ScaleSettingForEngine::ImageSize()
{
    return {XS, YS};
}

void ScaleSettingForEngine::PrepareFiducial()
{
    set_fiducial_lighting_as_needed();
    fiducial_search_link().BuildTemplate();
}

std::pair<double, double> ScaleSettingForEngine::FiducialSizeMicrons()
{
    const kyv::cad::FiducialParms& parms = kyv::cad::fiducial_parms();
    return {parms.search_x, parms.search_y};
}

void ScaleSettingForEngine::WaitTable()
{
    wait_xytable();
}

void ScaleSettingForEngine::MoveTableBy(int dx, int dy)
{
    delta_xytable(dx, dy);
}

std::pair<int, int> ScaleSettingForEngine::TablePosition()
{
    int x = 0, y = 0;
    xy_location(&x, &y);
    return {x, y};
}

void ScaleSettingForEngine::ClearDisplay()
{
    display_clear();
}

void ScaleSettingForEngine::Snap(int count)
{
    // A count of 0 or below still takes one snap, so the caller has an image in every case.
    if (count <= 1)
        snap();
    else
        ip_multi_snap(count);
}

void ScaleSettingForEngine::SnapFiducial()
{
    if (ColourFiducials())
        first_fiducial_snap(scan_context().fiducials, 1);
    else
        ip_multi_snap(3);
}

// Presets the answer to 100 times the middle of the search box, so both outputs are defined even
// if Search leaves them alone. For x1 = 100 and x2 = 200 that is 300 * 50 = 15000, or 150 times
// 100, without losing the half of an odd sum. Both pointers are written at once and must not be
// null. A search without a value returns 0.
int ScaleSettingForEngine::LocateFiducial(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    *cx = (x1 + x2) * 50;
    *cy = (y1 + y2) * 50;
    return fiducial_search_link().Search(x1, y1, x2, y2, cx, cy).value_or(0);
}

void ScaleSettingForEngine::RefreshDisplay()
{
    display_refresh(0, 0, 0, 0);
}

bool ScaleSettingForEngine::AtViewOrFiducial()
{
    return get_at_a_view(scan_context().fiducials) != 0;
}

void ScaleSettingForEngine::GotoFirstFiducial()
{
    goto_fid(scan_context().fiducials, 1);
    // The move is waited for here, so a caller can snap straight after this call.
    wait_xytable();
}

void ScaleSettingForEngine::SetSkewCorrection(bool on)
{
    set_camera_skew_mode(scan_context().fiducials, on ? 1 : 0);
}

void ScaleSettingForEngine::RefreshFiducialParameters()
{
    // The parameters are updated first, so that the template is not built ahead of the update.
    update_corr_parms();
    fiducial_search_link().BuildTemplate();
}

std::string ScaleSettingForEngine::Ask(const char* question)
{
    // A read that gives no line comes back as an empty string, so callers cannot tell it from an
    // empty answer.
    return console_input().ReadLine(question).value_or(std::string());
}

void ScaleSettingForEngine::InspectCurrentView()
{
    inspect_current_view();
}

void ScaleSettingForEngine::SaveScales()
{
    // The scales are written in two forms; leaving out either call would let the two drift apart.
    save_scales();
    WriteXmlScales(scale_file());
}

void ScaleSettingForEngine::AppendSummary(const std::string& line)
{
    legacy_files::Append("res/overall_cmp.csv", line);
}

namespace
{

struct OlderScaleSetting
{
    std::mutex lock;
    ScaleSettingForEngine engine;
    // Points into this same object by default, so the holder has to stay where it was made.
    ScaleSettingMachine* machine = &engine;
    ScaleSettingMemory memory;
};

OlderScaleSetting& Older()
{
    // Made at the first call, which C++ guards against several threads arriving together.
    static OlderScaleSetting older;
    return older;
}

// One scale setting at a time: its moves and snaps would mix otherwise.
template <class Work> auto WithScaleSetting(Work work)
{
    OlderScaleSetting& older = Older();
    // The mutex is not recursive: work run under it must not call set_scale_setting_machine or
    // another of the scale functions below, or the thread would wait for itself.
    std::lock_guard lock(older.lock);
    ScaleSetting setting(older_paste_scales(), *older.machine, older.memory);
    return work(setting);
}

} // namespace

// Waits for a running setting to finish, then swaps. Null brings back the engine's machine. Only
// the pointer is kept, so the caller's machine must live until it is replaced.
void set_scale_setting_machine(ScaleSettingMachine* machine)
{
    OlderScaleSetting& older = Older();
    std::lock_guard lock(older.lock);
    older.machine = machine != nullptr ? machine : &older.engine;
}

void full_auto_scale_set(int mode)
{
    WithScaleSetting([&](ScaleSetting& s) { s.FullAutoScaleSet(mode); });
}

void manual_scale(int dx, int dy)
{
    WithScaleSetting([&](ScaleSetting& s) { s.ManualScale(dx, dy); });
}

int measure_scale_axis(int axis, int interactive, int apply, int repeats, int divisor)
{
    return WithScaleSetting(
        [&](ScaleSetting& s)
        { return s.MeasureScaleAxis(axis, interactive, apply, repeats, divisor); });
}

int average_fiducial_position(int x0, int y0, int x1, int y1, int* x, int* y, int repeats)
{
    return WithScaleSetting([&](ScaleSetting& s)
                            { return s.AverageFiducialPosition(x0, y0, x1, y1, x, y, repeats); });
}

// Returns -1 without setting scales when the move to the fiducial is refused, and 0 otherwise;
// full_auto_scale_set reports no result that could change this. The claim is a local, so it spans
// the move, the wait and the setting. The lock of the scale setting is taken only inside
// full_auto_scale_set.
int auto_scale_on_first_fiducial(int mode)
{
    ScanThreadClaim claim(scan_context());
    if (goto_fid(scan_context().fiducials, 1) < 0)
        return -1;
    wait_xytable();
    full_auto_scale_set(mode);
    return 0;
}

void skew_set(double median)
{
    WithScaleSetting([&](ScaleSetting& s) { s.SkewSet(median); });
}

// The board scan's answers from the device navigation, the viewport, the
// camera gains, the type offsets' skew unit and the host-aware waits.

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/StageServicesForScan.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/boardedits/OmitList.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowEdits.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/lighting/legacy/LightModes.h"

#include <cmath>

std::optional<int> BoardScanRunLink::SetViewportByMode(int mode)
{
    set_viewport_by_mode(mode);
    return 0;
}

std::optional<int> BoardScanRunLink::GotoView(int view)
{
    return goto_view(view);
}

std::optional<int> BoardScanRunLink::AddBoardOffset(int* x, int* y)
{
    return add_board_offset(x, y);
}

void BoardScanRunLink::SleepSeconds(int seconds)
{
    gem_aware_sleep_seconds(seconds);
}

// The search starts from the current component's name. A negative result means no next name and
// gives an empty optional; 0 and above count as found.
std::optional<std::string> BoardScanRunLink::GetNextComponentName()
{
    std::string other;
    if (get_next_component_name(get_current_name(), &other) < 0)
        return std::nullopt;
    return other;
}

// The optional is filled even when the name itself is empty, so callers should test the string
// too.
std::optional<std::string> BoardScanRunLink::CurrentComponentName()
{
    return get_current_name();
}

// The move and the inspection are separate steps here, and the returned value is the move's alone.
// With inspect 1 and a move result of 0, nothing is inspected and 0 comes back.
std::optional<int> BoardScanRunLink::GotoDevice(const std::string& name, int inspect)
{
    // The second argument is a fixed 0, not the caller's inspect flag, which is acted on below
    // once the move has answered 1.
    const int r = goto_device(name, 0);
    if (r == 1 && inspect != 0)
        inspect_component_now();
    return r;
}

std::optional<int> BoardScanRunLink::ReshiftRow(const std::string& name, int x, int y, int dx,
                                                int dy)
{
    return reshift_row(name, x, y, dx, dy);
}

std::optional<int> BoardScanRunLink::TestNewPartType(const std::string& type, int show,
                                                     int retryErrors)
{
    return test_new_part_type(type, show, retryErrors);
}

std::optional<int> BoardScanRunLink::GotoDeviceOrType(const std::string& text, int kind,
                                                      int useGotoView)
{
    return goto_device_or_type(text, kind, useGotoView);
}

// The name passed in isn't looked at, so the caller must have made that component current
// beforehand.
std::optional<int> BoardScanRunLink::InspectComponentNow(const std::string&)
{
    // The named component is the current one: its camera gains, then the
    // inspection.
    set_component_gains();
    return inspect_component_now();
}

std::optional<int> BoardScanRunLink::SetBoardViewOfs(int x, int y)
{
    set_board_view_ofs(x, y);
    return 0;
}

// Empty text becomes an empty optional, so a caller can tell that there are no gain lines without
// looking into the string.
std::optional<std::string> BoardScanRunLink::InspectionGainLines()
{
    std::string lines = save_inspection_gains();
    if (lines.empty())
        return std::nullopt;
    return lines;
}

// Only a lower-case g at the start selects the first parser. Any other line, an empty one
// included, goes to parse_gain_line_c, so rejecting a bad line is left to that parser.
std::optional<int> BoardScanRunLink::ParseGainLine(const std::string& line)
{
    return line.starts_with("g") ? parse_gain_line_g(line, 1) : parse_gain_line_c(line, 1);
}

std::optional<int> BoardScanRunLink::ReloadInspectionGains()
{
    reload_inspection_gains();
    return 0;
}

void ScanForResults::PutNameAndTypeToRow(int row, const std::string& name, const std::string& type,
                                         int orientation)
{
    put_name_and_type_to_row(row, name, type, orientation);
}

// The row is checked before its name is fetched, so a row number that is not on the board gives an
// empty optional.
std::optional<std::string> ScanForResults::CadRowName(int row)
{
    if (!row_on_board(row))
        return std::nullopt;
    return row_name(row);
}

std::string ScanForResults::CurrentComponentName()
{
    return get_current_name();
}

int ScanForResults::RowAspect(int row)
{
    return get_row_aspect(row);
}

// Only the centre is passed on; both forms of the angle are fetched because the call takes four
// outputs, then dropped. The zeros mean that outputs left unwritten give (0, 0), since the
// optional is filled in every case.
std::optional<std::pair<int, int>> ScanForResults::FiducialPairCentre()
{
    int x = 0, y = 0, degrees = 0;
    double angle = 0;
    get_fiducial_pair_centre_and_angle(&x, &y, &degrees, &angle);
    return std::make_pair(x, y);
}

int ScanForResults::RepeatabilityTestMode()
{
    return get_repeatability_test_mode();
}

bool ScanForResults::RowIsReportedComponent(int row)
{
    return row_is_reported_component(row);
}

// Outside the paste application the letter is the null character, which callers should test for
// before adding it to text.
char ScanForResults::CurrentModeLetter()
{
    return get_current_application() == kApplicationPaste ? 'p' : '\0';
}

bool ScanForResults::MixedLightingViews()
{
    return get_mixed_pr1_system() != 0;
}

std::string ScanForResults::CurrentDeviceTypeName()
{
    return cur_dev_type_name;
}

// The cast cuts toward zero, not down: 5.7 becomes 5 and -5.7 becomes -5, so small skews of either
// sign become 0.
int ScanForResults::SkewAngle(int difference, int span)
{
    return static_cast<int>(atan2_degrees(difference, span));
}

void ScanForResults::SetLightsAndSnapCurrent()
{
    // Binds the scan context to the calling thread until the snap is done; the two other claims in
    // this class's methods below do the same for their calls.
    const ScanThreadClaim claim(scan_context());
    set_component_lighting_and_snap();
}

void ScanForResults::InspectCurrentComponent()
{
    const ScanThreadClaim claim(scan_context());
    inspect_current_component();
}

void ScanForResults::InspectCurrentBox()
{
    inspect_current_box();
}

void ScanForResults::CentreDisplayOn(int x, int y)
{
    centre_viewport_on(x, y);
}

void ScanForResults::ClearSecondaryLighting()
{
    const ScanThreadClaim claim(scan_context());
    clear_secondary_application();
}

// The order matters: the view is reached first, then the row is made current, and only then can
// its box be read. A failed move stops here, leaving the row selection and the viewport alone.
void ScanForResults::ShowFailure(int view, int row, int x)
{
    if (move_to_view(view, -1) < 0)
        return;
    select_board_row(row, view);
    // The failure's image x; the row just made current gives the height.
    const CurrentComponent& current = scan_context().road.component;
    // The height is the middle of the row's box: y1 = 100 and y2 = 141 give 120, the half being
    // dropped.
    centre_viewport_on(x, (current.y1 + current.y2) / 2);
}

void ScanForResults::ReturnToStart()
{
    scan_fiducials().GotoFirstFiducial();
}

void ScanForResults::OmitRowInAllPanels(int row)
{
    omit_device_in_all_panels(row, "", 1);
}

// Paired with the destructor, so the moves stay installed exactly as long as this object lives. As
// the last member of BoardScanLinks it is installed after the links and removed before them.
ViewMovesInstalled::ViewMovesInstalled()
{
    install_view_moves();
}

ViewMovesInstalled::~ViewMovesInstalled()
{
    uninstall_view_moves();
}

void StageServicesForScan::SleepSeconds(double seconds)
{
    // Written as a negated test so that NaN returns here too, along with zero and negative times;
    // seconds <= 0 would let NaN through.
    if (!(seconds > 0))
        return;
    // The cap of 1e9 seconds keeps the product at 1e15 or less, which fits a long long, even when
    // the input is infinite. A wait of 0.25 becomes 250000 microseconds.
    gem_aware_sleep_microseconds(std::llround(std::min(seconds, 1e9) * 1e6));
}

void StageServicesForScan::SleepMicroseconds(long long microseconds)
{
    gem_aware_sleep_microseconds(microseconds);
}

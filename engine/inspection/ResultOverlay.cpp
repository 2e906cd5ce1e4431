/*
 * Turns board positions into pixels and draws a plan, its locations and their results on one
 * display. DrawPlan and DrawLocationInPlan each build the display oracle for their own view, and
 * every later conversion goes through it. DrawFieldOfView, DrawPointMarker, DrawLocationResult and
 * DrawResults rely on that oracle and return true without drawing when none exists yet. CAD
 * positions are calibrated and shifted before they join the table positions, and y is flipped
 * last, when a point becomes whole pixels. DrawPlan also resets the legend flag, so the first
 * result drawn after it brings the legend back.
 */
#include "engine/inspection/ResultOverlay.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/links/CalibratedOracleLink.h"
#include "engine/inspection/links/ResultOverlayLinks.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>

namespace
{

constexpr const char* kStem = "ResultOverlay";
constexpr const char* kGuiSettingsKey = "KT-4\\GUISettings";
// The display rows the overlay's Y flip counts from.
constexpr double kFlipRows = 576.0;
// Half the side of the window DrawLocationInPlan shows round a location.
constexpr int kNeighbourhood = 30000;
// Thou per micron, 1 / 25.4: an offset of 50 microns is shown as 1.9685.
constexpr double kMicronsToThou = 0.03937007874015748;

bool StartsWith(const std::string& text, const char* prefix)
{
    // With start position 0, rfind can match at the very beginning and nowhere else, so the rest
    // of the text is not searched. The comparison is case-sensitive.
    return text.rfind(prefix, 0) == 0;
}

// The value of a name's leading decimal digits (at most 10), within 0..255:
// a location name's panel number.
int LeadingPanelNumber(const std::string& name)
{
    // Ten digits reach 9999999999, which a 32-bit int cannot hold, so the sum is kept in a long
    // long until it is clamped.
    long long value = 0;
    int digits = 0;
    for (char c : name)
    {
        // isdigit is undefined for negative values, which a plain char may have for non-ASCII
        // letters, hence the cast.
        if (digits == 10 || !std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        ++digits;
    }
    // "12-R5" gives 12, "300A" gives 255, and a name without leading digits gives 0, the same as
    // panel 0.
    return static_cast<int>(std::clamp<long long>(value, 0, 255));
}

// The GUI settings key of the engine's registry root, opened for reading.
bool OpenGuiSettings(CRegistryKey& key)
{
    // The key is opened only after the connection succeeds; callers must check the result before
    // they read a value.
    return key.Connect(HKEY_LOCAL_MACHINE) &&
           key.Open(MakeRegistryKeyPath(kGuiSettingsKey).c_str(), KEY_READ);
}

// A text stream's default rendering of a double.
std::string FormatNumber(double value)
{
    // The default stream format keeps six significant digits, so 12.3456789 becomes "12.3457".
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

// The display is looked up once, here. An overlay built before the frame has a display keeps a
// null pointer, and its drawing methods return false from then on.
ResultOverlay::ResultOverlay() : ResultOverlay(get_frame_display()) {}

ResultOverlay::ResultOverlay(CBaseDisplay* display) : m_display(display)
{
    // LoadColours is virtual, but during construction this class's own version runs; a derived
    // class that overrides it must call it again itself.
    LoadColours();
}

ResultOverlay::~ResultOverlay() = default;

void ResultOverlay::LoadColours()
{
    CRegistryKey key;
    const bool open = OpenGuiSettings(key);
    // Falls back to 255 for each colour separately, so one missing value does not affect the
    // others. The second assignment discards whatever a failed read may have left in rgb.
    const auto colour = [&](const char* name)
    {
        std::uint32_t rgb = 255;
        if (!open || !key.ReadDWordValue(name, rgb))
            rgb = 255;
        return CBaseDisplay::ColourIndexFromRGB(rgb);
    };
    m_heightColour = colour("HeightErrorColour");
    m_areaColour = colour("AreaErrorColour");
    m_volumeColour = colour("VolumeErrorColour");
    m_xColour = colour("XErrorColour");
    m_yColour = colour("YErrorColour");
    m_bridgeColour = colour("BridgeErrorColour");
}

int ResultOverlay::LaserCorrectionMicrons()
{
    const std::optional<int> height = calibrated_oracle_link().FrameStoreImageHeight();
    if (!height)
        return 0;
    // The centre of rows 0 to height - 1 lies between two rows when the height is even: 576 rows
    // give 287.5.
    const double offsetRows = theLaserNominalY.load() - (*height * 0.5 - 0.5);
    // The offset is converted as hundredths and rounded before the division drops the fraction. A
    // converted value of 1299.6 becomes 1300 and then 13 microns, where cutting 12.996 directly
    // would give 12. The division truncates towards zero, so -199 hundredths give -1.
    const long hundredths = std::lround(pixels_to_microns_y(offsetRows * 100.0));
    return static_cast<int>(hundredths / 100);
}

// The conversion rewrites x and y in place, which are this method's own copies. The display oracle
// must exist: public methods either build it or return early before they get here.
ResultOverlay::DisplayPoint ResultOverlay::TableToDisplay(double x, double y)
{
    ConvertPositionBetweenOracles(&m_identityOracle, m_displayOracle.get(), x, y);
    return {x, y};
}

ResultOverlay::DisplayPoint ResultOverlay::CadToDisplay(double x, double y)
{
    // Calibration comes before the offset because the offset is in table microns; added earlier,
    // it would be run through the calibration as well.
    ConvertPositionBetweenOracles(&m_commonOracle, &m_calibratedOracle, x, y);
    return TableToDisplay(x + m_cadOffsetX, y + m_cadOffsetY);
}

// Converts two opposite corners, not all four, and returns the upright box they span. The margin
// is added before the calibration and the CAD offset after it, in the same order as CadToDisplay,
// so boxes and fiducials stay aligned.
ResultOverlay::BoardRect ResultOverlay::CalibratedRoi(const Location& location, int margin)
{
    double x1 = location.XPosition - location.Width / 2 - margin;
    double y1 = location.YPosition - location.Height / 2 - margin;
    double x2 = location.XPosition + location.Width / 2 + margin;
    double y2 = location.YPosition + location.Height / 2 + margin;
    ConvertPositionBetweenOracles(&m_commonOracle, &m_calibratedOracle, x1, y1);
    ConvertPositionBetweenOracles(&m_commonOracle, &m_calibratedOracle, x2, y2);
    x1 += m_cadOffsetX;
    x2 += m_cadOffsetX;
    y1 += m_cadOffsetY;
    y2 += m_cadOffsetY;
    // Callers compare the edges of this box with a window, so the corners are put in order in case
    // the conversion swapped them.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Flipping y reverses the order of the corners: with flipY 576, display y values 100 and 200
// become 476 and 376. They are therefore sorted again after the flip. Fractions of a pixel are cut
// off, not rounded.
ResultOverlay::DisplayRect ResultOverlay::ToDrawn(const BoardRect& calibrated, double flipY)
{
    const DisplayPoint a = TableToDisplay(calibrated.x1, calibrated.y1);
    const DisplayPoint b = TableToDisplay(calibrated.x2, calibrated.y2);
    const int x1 = static_cast<int>(a.x);
    const int x2 = static_cast<int>(b.x);
    const int y1 = static_cast<int>(flipY - a.y);
    const int y2 = static_cast<int>(flipY - b.y);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

ResultOverlay::DisplayRect ResultOverlay::LocationRect(const Location& location, int margin,
                                                       double flipY)
{
    return ToDrawn(CalibratedRoi(location, margin), flipY);
}

// Moves each side outwards by `grow` pixels. Callers draw the same rectangle with two successive
// values to get an outline two pixels thick.
void ResultOverlay::DrawRect(const DisplayRect& rect, int grow)
{
    m_display->DrawBox(rect.x1 - grow, rect.y1 - grow, rect.x2 + grow, rect.y2 + grow);
}

// Destroys the previous oracle, so a pointer obtained earlier from GetDisplayOracle is no longer
// valid after a plan or a location view is drawn. Both axes share one scale, which keeps the
// board's proportions.
void ResultOverlay::ReplaceDisplayOracle(double offsetX, double offsetY, double scale)
{
    m_displayOracle = std::make_unique<CoordinateSystemOracle>(offsetX, offsetY, scale, scale);
}

void ResultOverlay::ClearOverlayAndImage()
{
    clear_screen();
    m_display->Clear();
}

bool ResultOverlay::LocationOnInspectedPanel(const Location& location, const BoardInfo* board) const
{
    // A board planned panel by panel inspects only the current panel: the
    // older table of omitted panels does not apply.
    if (board != nullptr && board->CurrentPanelOnly)
        return true;
    // Without the older code's table no panel has been marked as omitted.
    const int firstPanel = overlay_results_link().FirstPanel().value_or(0);
    // The table is indexed relative to the first panel: with first panel 10, a location named
    // "12-R5" looks up entry 2.
    const std::optional<std::int32_t> entry =
        omitted_panels_link().Entry(LeadingPanelNumber(location.name) - firstPanel);
    // A location counts as omitted only when an entry exists and is not 0; without an entry it is
    // drawn.
    return !entry || *entry == 0;
}

void ResultOverlay::DrawRectificationMode()
{
    const std::optional<CameraViewSettings> view = inspection_unit_link().CameraView();
    if (!view)
    {
        UnitLogError(kStem, "No inspection unit: the rectification mode is not shown");
        return;
    }
    // The ROI setting matters only while the camera view is in use; otherwise the mode is "Off"
    // whatever that setting says.
    const char* mode = !view->useCameraViewRepresentation ? "Off"
                       : view->applyCamViewToROI          ? "ROI"
                                                          : "Scan";
    m_display->SetColour(DISPLAY_YELLOW);
    m_display->DrawText(565, 5, (std::string("Rectification Mode: ") + mode).c_str());
}

// Draws the boxes of one scan point. The two flags belong to DrawPlan and are shared by all its
// points, so the mode text and the bridging legend are each drawn at most once per plan.
void ResultOverlay::DrawLocationBoxes(const AcquisitionPoint& point, const BoardInfo* board,
                                      int boxStyle, double zoom, bool& modeShown,
                                      bool& bridgingLegendShown)
{
    for (const Location* location : point.GetLocations())
    {
        if (location == nullptr || !location->Inspect ||
            !LocationOnInspectedPanel(*location, board))
            continue;
        // Waits for the first location that is really drawn, so a plan with no inspected location
        // shows no mode. The flag is set even if the mode could not be read, which limits the log
        // to one entry per plan.
        if (!modeShown)
        {
            DrawRectificationMode();
            modeShown = true;
        }
        // Device types beginning with a lowercase "c" get the normal box colour even when bridging
        // is active.
        const bool bridging = location->BridgingActive && !StartsWith(location->DeviceType, "c");
        if (bridging)
        {
            m_display->SetColour(DISPLAY_YELLOW);
            if (!bridgingLegendShown)
            {
                m_display->DrawBox(5, 7, 10, 15);
                m_display->DrawText(13, 5, "Bridging On");
                bridgingLegendShown = true;
            }
        }
        else
        {
            // The colour is set again for each box because the mode text, the legend or an earlier
            // bridging box may have left it yellow.
            m_display->SetColour(boxStyle != 0 ? DISPLAY_CYAN : kLocationBoxColour);
        }
        DrawRect(LocationRect(*location, 0, kFlipRows * zoom), 0);
    }
}

void ResultOverlay::DrawFiducials(const AcquisitionPlan& plan, double zoom)
{
    BoardInfo* board = plan.Board;
    if (board == nullptr)
        return;
    const Panel* panel = FindNamedElement(board->Panels, board->CurrentPanelName);
    // Fiducials are drawn only for a panel that has at least three of them.
    if (panel == nullptr || panel->Fiducials.size() <= 2)
        return;
    const std::optional<CameraViewSettings> view = inspection_unit_link().CameraView();
    const bool cameraView = view && view->useCameraViewRepresentation;
    const char* format = panel->HasLocalFiducials == 1 ? "lF%d" : "F%d";
    m_display->SetColour(DISPLAY_WHITE);
    for (std::size_t i = 0; i < panel->Fiducials.size(); ++i)
    {
        const Fiducial& fiducial = panel->Fiducials[i];
        const DisplayPoint p = CadToDisplay(fiducial.X, fiducial.Y);
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(kFlipRows * zoom - p.y);
        m_display->DrawEllipse(x, y, 3, 3);
        int number = static_cast<int>(i) + 1;
        // The camera view mirrors the board, so the second and third swap.
        if (cameraView && (number == 2 || number == 3))
            number = 5 - number;
        // Large enough for the longer prefix "lF", the widest 32-bit number and the terminator, 14
        // characters in all.
        char label[16];
        std::snprintf(label, sizeof label, format, number);
        if (y < 25)
            m_display->DrawText(x + 4, y - 4, label);
        else
            m_display->DrawText(x - 5, y + 8, label);
    }
}

// Marks the surroundings of the named location with a double yellow outline. The margin is added
// to the location's own size, so a location 2000 microns wide gives a window 62000 wide.
void ResultOverlay::DrawSearchWindow(const AcquisitionPlan& plan, const std::string& locationName,
                                     double zoom)
{
    m_display->SetColour(DISPLAY_YELLOW);
    for (const auto& point : plan.GetPoints())
    {
        for (const Location* location : point->GetLocations())
        {
            if (location == nullptr || location->name != locationName)
                continue;
            const DisplayRect rect = LocationRect(*location, kNeighbourhood, kFlipRows * zoom);
            DrawRect(rect, 0);
            DrawRect(rect, 1);
            // Leaves only the inner loop: a location covered by several scan points is outlined
            // once for each of them.
            break;
        }
    }
}

// Fits the board's first panel to the display, then draws in layers: paths and location boxes
// point by point, fiducials, field of view, results and finally the search window. Later layers
// cover earlier ones, so the order of the calls decides what stays visible.
bool ResultOverlay::DrawPlan(const AcquisitionPlan* plan, bool drawResults, int pathMode,
                             const std::string& locationName, int boxStyle, bool clearFirst,
                             double zoom)
{
    if (plan == nullptr || m_display == nullptr)
        return false;
    if (clearFirst)
        gui_display_link().Clear();
    // The next DrawLocationResult draws the Good/Bad legend again, over the bridging legend this
    // plan may put in the same place.
    m_legendDrawn = false;

    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Without a rectangle there is nothing to fit, and the oracle of an earlier view stays in
    // place.
    if (plan->Board == nullptr || !plan->Board->GetFirstPanelRect(&x1, &y1, &x2, &y2, 0, 0, false))
    {
        UnitLogError(kStem, "DrawPlan: the board's first panel has no rectangle, nothing drawn");
        return false;
    }
    m_display->SetScroll(0, 0);
    const double width = m_display->Width();
    const double height = m_display->Height();
    // One side is widened before the subtraction, so the difference of two far-apart 32-bit
    // coordinates cannot overflow.
    const double rectWidth = static_cast<double>(x2) - x1;
    const double rectHeight = static_cast<double>(y2) - y1;
    // Leaves about 20 pixels free on each side and takes the larger ratio so that both directions
    // fit. On a 768 x 576 display at zoom 1, a panel of 200000 x 150000 gives 274.7 and 279.9,
    // hence scale 279. A zoom of 0.5 doubles the ratio and so halves the picture.
    const double fit =
        std::max(rectWidth / ((width - 40) * zoom), rectHeight / ((height - 40) * zoom));
    // A panel smaller than the display would give scale 0; one micron per
    // pixel is the finest the display shows.
    const double scale = std::max(1.0, std::trunc(fit));
    ReplaceDisplayOracle(x1, y1, scale);
    // Centres the panel: the shift is half its size in pixels less half the zoomed display. In the
    // example above, x gives 358.4 - 384 = -25.6.
    m_displayOracle->Translate(rectWidth * 0.5 / scale - width * zoom * 0.5,
                               rectHeight * 0.5 / scale - height * zoom * 0.5);

    if (clearFirst)
        ClearOverlayAndImage();

    const int laserCorrection = LaserCorrectionMicrons();
    bool modeShown = false;
    bool bridgingLegendShown = false;
    // Empty until the first point is done, so no connecting line leads to the first path.
    std::optional<DisplayPoint> previousEnd;
    for (const auto& point : plan->GetPoints())
    {
        const DisplayPoint p0 = TableToDisplay(
            point->Positions[0].x, static_cast<double>(point->Positions[0].y) + laserCorrection);
        const DisplayPoint p1 = TableToDisplay(
            point->Positions[1].x, static_cast<double>(point->Positions[1].y) + laserCorrection);
        if (pathMode == 1)
        {
            const int x0 = static_cast<int>(p0.x);
            const int y0 = static_cast<int>(kFlipRows - p0.y);
            if (point->Type == AcquisitionPoint::Frame ||
                point->Type == AcquisitionPoint::FrameExtra)
            {
                m_display->SetColour(DISPLAY_BLUE);
                m_display->DrawBox(x0 - 6, y0 - 6, x0 + 6, y0 + 6);
            }
            // The frame box may have left the colour blue, so cyan is set again before both lines:
            // the move from the previous point's end to this start, then this point's own path.
            m_display->SetColour(DISPLAY_CYAN);
            if (previousEnd)
                m_display->DrawLine(static_cast<int>(previousEnd->x),
                                    static_cast<int>(kFlipRows - previousEnd->y), x0, y0);
            m_display->DrawLine(x0, y0, static_cast<int>(p1.x), static_cast<int>(kFlipRows - p1.y));
        }
        previousEnd = p1;
        DrawLocationBoxes(*point, plan->Board, boxStyle, zoom, modeShown, bridgingLegendShown);
    }

    DrawFiducials(*plan, zoom);
    if (boxStyle >= 1)
        DrawFieldOfView(zoom);
    // The outcome is not passed on: DrawPlan returns true even when the results store is missing.
    if (drawResults)
        DrawResults(locationName);
    if (zoom < 1.0)
        DrawSearchWindow(*plan, locationName, zoom);
    return true;
}

bool ResultOverlay::DrawFieldOfView(double zoom)
{
    if (m_display == nullptr)
        return false;
    if (!m_displayOracle)
        return true;
    // A display width of 768 reaches 7680 board units to either side of the marker.
    const double halfX = m_display->Width() / 2 * 20;
    const double halfY = m_display->Height() / 2 * 20;
    // The marker is taken as a table position and goes straight to the display, without the
    // calibration or CAD offset that locations get.
    const DisplayRect rect =
        ToDrawn({m_markerX - halfX, m_markerY - halfY, m_markerX + halfX, m_markerY + halfY},
                kFlipRows * zoom);
    m_display->SetColour(DISPLAY_RED);
    DrawRect(rect, 0);
    DrawRect(rect, 1);
    return true;
}

bool ResultOverlay::DrawPointMarker(const AcquisitionPoint* point, bool highlighted)
{
    if (m_display == nullptr)
        return false;
    if (!m_displayOracle || point == nullptr)
        return true;
    // Uses the same corrected start, flip and box size as the frame points in DrawPlan, so the
    // marker lands exactly on the box drawn there. The laser correction applies to y alone and is
    // worked out anew on each call.
    const DisplayPoint p =
        TableToDisplay(point->Positions[0].x,
                       static_cast<double>(point->Positions[0].y) + LaserCorrectionMicrons());
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(kFlipRows - p.y);
    m_display->SetColour(highlighted ? DISPLAY_RED : DISPLAY_WHITE);
    m_display->DrawBox(x - 6, y - 6, x + 6, y + 6);
    if (highlighted)
    {
        m_display->DrawLine(x - 6, y - 6, x + 6, y + 6);
        m_display->DrawLine(x - 6, y + 6, x + 6, y - 6);
    }
    return true;
}

// Counts kinds of defect, not bits. 0x60 sets both height bits and gives the height colour; 0x21
// mixes area and height and gives red; 0x1000 belongs to no kind and also gives red.
int ResultOverlay::ErrorColour(unsigned errorFlags) const
{
    if (errorFlags == 0)
        return DISPLAY_GREEN;
    const struct
    {
        unsigned bits;
        int colour;
    } kinds[] = {{kAreaBits, m_areaColour},     {kHeightBits, m_heightColour},
                 {kVolumeBits, m_volumeColour}, {kOffsetXBits, m_xColour},
                 {kOffsetYBits, m_yColour},     {kBridgeBits, m_bridgeColour}};
    int found = 0;
    int colour = DISPLAY_RED;
    for (const auto& kind : kinds)
    {
        if ((errorFlags & kind.bits) != 0)
        {
            colour = kind.colour;
            ++found;
        }
    }
    // Several kinds, or a defect of no kind with a colour of its own, show
    // as plainly bad.
    return found == 1 ? colour : DISPLAY_RED;
}

// Draws one result with the oracle of the last view. The missing-oracle test comes before the null
// test, so a null location returns false only once a view exists.
bool ResultOverlay::DrawLocationResult(const Location* location, unsigned errorFlags, bool filled)
{
    if (m_display == nullptr)
        return false;
    if (!m_displayOracle)
        return true;
    if (location == nullptr)
        return false;
    if (!m_legendDrawn)
    {
        // Black first, over a bridging legend the plan may have drawn there.
        m_display->SetColour(DISPLAY_BLACK);
        m_display->DrawBox(5, 7, 10, 15);
        m_display->DrawText(13, 5, "Bridging On");
        m_display->SetColour(DISPLAY_GREEN);
        m_display->DrawBox(5, 7, 10, 15);
        m_display->DrawText(13, 5, "Good");
        m_display->SetColour(DISPLAY_RED);
        m_display->DrawBox(5, 20, 10, 28);
        m_display->DrawText(13, 18, "Bad");
        m_legendDrawn = true;
    }
    const int colour = ErrorColour(errorFlags);
    const DisplayRect rect = LocationRect(*location, 0, kFlipRows);
    m_display->SetColour(colour);
    if (!filled)
    {
        DrawRect(rect, 0);
        return true;
    }
    // The fill stays inside the blue outlines, which lie one and two pixels further out, so the
    // defect colour remains fully visible.
    m_display->FillRect(rect.x1, rect.y1, rect.x2, rect.y2, colour);
    m_display->SetColour(DISPLAY_BLUE);
    DrawRect(rect, 1);
    DrawRect(rect, 2);
    return true;
}

bool ResultOverlay::DrawResults(const std::string& locationName)
{
    if (m_display == nullptr)
        return false;
    if (!m_displayOracle)
        return true;
    CRegistryKey key;
    const bool open = OpenGuiSettings(key);
    if (get_frame_display() == nullptr)
        return false;
    OverlayResultsLink& results = overlay_results_link();
    const std::optional<std::vector<OverlayLocationResult>> records = results.LocationResults();
    // A missing store ends the method, while an existing store with no records goes on to the
    // offsets line.
    if (!records)
    {
        UnitLogError(kStem, "DrawResults: no results store, no results drawn");
        return false;
    }
    const bool all = StartsWith(locationName, "RefDes");
    for (const OverlayLocationResult& record : *records)
    {
        if (record.location == nullptr)
            continue;
        // All locations are outlined so the picture beneath stays visible; a single named one is
        // filled to stand out, and the search stops at its first record.
        if (all)
        {
            DrawLocationResult(record.location, record.errorFlags, false);
        }
        else if (record.location->name == locationName)
        {
            DrawLocationResult(record.location, record.errorFlags, true);
            break;
        }
    }

    const std::optional<PlacementOffsets> offsets = results.MeanPlacementOffsets();
    if (!offsets)
    {
        UnitLogError(kStem, "DrawResults: no mean placement offsets");
        // The location results are already on the display by now, so missing offsets are logged
        // but do not count as failure.
        return true;
    }
    std::string skewSettings;
    const bool unitsKnown = open && key.ReadStringValue("SkewSettings", skewSettings);
    // Exactly "microns" keeps the values as they are; any other text that was read converts them
    // to thou. If the setting cannot be read, the unit is unknown and the X and Y numbers are left
    // out, while their labels and the skew in degrees still appear.
    const double factor = unitsKnown && skewSettings != "microns" ? kMicronsToThou : 1.0;
    std::string line = "XOFF : ";
    if (unitsKnown)
        line += FormatNumber(offsets->x * factor);
    line += " YOFF : ";
    if (unitsKnown)
        line += FormatNumber(offsets->y * factor);
    line += " SKEW : " + FormatNumber(offsets->angleDegrees);
    m_display->SetColour(DISPLAY_CYAN);
    m_display->DrawText(120, 5, line.c_str());
    return true;
}

bool ResultOverlay::Refresh()
{
    return m_display != nullptr && m_display->Refresh() == 1;
}

// Finds the location, builds an oracle centred on it and draws the neighbours before the target.
// All checks come before the oracle is replaced, so a call that fails leaves the previous view's
// oracle usable.
bool ResultOverlay::DrawLocationInPlan(const AcquisitionPlan* plan, const std::string& locationName,
                                       int viewportX1, int viewportY1, int viewportX2,
                                       int viewportY2, bool clearFirst)
{
    if (plan == nullptr || m_display == nullptr)
        return false;
    const Location* found = nullptr;
    for (const auto& point : plan->GetPoints())
    {
        for (const Location* location : point->GetLocations())
        {
            if (location != nullptr && location->name == locationName)
            {
                found = location;
                break;
            }
        }
        // The break above leaves only the inner loop; this one ends the search, so the first
        // location with the name wins.
        if (found != nullptr)
            break;
    }
    if (found == nullptr)
        return false;
    const int viewportWidth = viewportX2 - viewportX1;
    const int viewportHeight = viewportY2 - viewportY1;
    // Also protects the divisions by width and height below.
    if (viewportWidth <= 0 || viewportHeight <= 0)
    {
        UnitLogError(kStem, "DrawLocationInPlan: empty viewport, nothing drawn");
        return false;
    }

    const BoardRect roi = CalibratedRoi(*found, 0);
    const double centreX = (roi.x1 + roi.x2) * 0.5;
    const double centreY = (roi.y1 + roi.y2) * 0.5;
    const BoardRect window{centreX - kNeighbourhood, centreY - kNeighbourhood,
                           centreX + kNeighbourhood, centreY + kNeighbourhood};
    // The larger whole-number ratio wins: a 400 x 300 viewport gives 150 and 200, so scale 200
    // shows the window as 300 x 300 pixels. The 1 keeps the scale from becoming 0 when a viewport
    // has more pixels than the window has microns.
    const int scale =
        std::max({2 * kNeighbourhood / viewportWidth, 2 * kNeighbourhood / viewportHeight, 1});
    ReplaceDisplayOracle(window.x1, window.y1, scale);
    // Puts the window's centre on the viewport's midpoint: at scale 200, with a viewport from 0 to
    // 400, x shifts by 150 - 200 = -50.
    m_displayOracle->Translate(
        static_cast<double>(kNeighbourhood) / scale - (viewportX1 + viewportX2) * 0.5,
        static_cast<double>(kNeighbourhood) / scale - (viewportY1 + viewportY2) * 0.5);

    if (clearFirst)
        ClearOverlayAndImage();

    const double flipY = viewportY1 + kFlipRows;
    m_display->SetColour(kLocationBoxColour);
    for (const auto& point : plan->GetPoints())
    {
        for (const Location* location : point->GetLocations())
        {
            if (location == nullptr)
                continue;
            const BoardRect box = CalibratedRoi(*location, 0);
            // A box must lie wholly inside the window; one that touches or crosses the edge is
            // left out. Unlike DrawPlan, this view does not look at the Inspect flag or at omitted
            // panels.
            if (box.x1 > window.x1 && box.x2 < window.x2 && box.y1 > window.y1 &&
                box.y2 < window.y2)
                DrawRect(ToDrawn(box, flipY), 0);
        }
    }

    // Drawn after the loop so that no neighbour's box covers the target.
    const DisplayRect target = ToDrawn(roi, flipY);
    m_display->FillRect(target.x1 - 1, target.y1 - 1, target.x2 + 1, target.y2 + 1,
                        kLocationBoxColour);
    m_display->SetColour(DISPLAY_YELLOW);
    // The double yellow frame keeps a gap of several pixels to the fill, so even a very small
    // location is easy to find.
    DrawRect(target, 9);
    DrawRect(target, 10);
    m_display->SetColour(kLocationBoxColour);
    return true;
}

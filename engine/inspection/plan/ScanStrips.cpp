// Scan strips and the assignment of locations to scans.

#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardElements.h"
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace
{

constexpr const char* kStem = kPlanGeneratorStem;

// The deposit's long side runs along X.
bool LongSideAlongX(const Location& location)
{
    // The remainder keeps the sign of Orientation, so a quarter turn shows up as 90 (from 90 or
    // 270) or as -90 (from -90 or -270). A square location takes the second return and counts as
    // long in X only when turned by a quarter.
    const int turn = location.Orientation % 180;
    if (location.Height < location.Width)
        return turn == 0;
    return turn == 90 || turn == -90;
}

std::string LowerCaseLetters(std::string text)
{
    // Changes only A to Z and does not depend on the locale. The text is taken by value, so the
    // caller's string keeps its case.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Converts two opposite ROI corners from plain to calibrated coordinates. The casts cut towards
// zero, so 10.9 becomes 10 and -10.9 becomes -10. Both oracles are built on the first call and
// shared by later ones.
LocationEdges ConvertedEdges(const Location& location, bool extendedRoi)
{
    static CoordinateSystemOracle plain(0.0, 0.0, 1.0, 1.0);
    static CalibratedCoordinateSystemOracle calibrated(0, 0, 1);
    double x1 = location.GetRoiX1(extendedRoi);
    double y1 = location.GetRoiY1(extendedRoi);
    double x2 = location.GetRoiX2(extendedRoi);
    double y2 = location.GetRoiY2(extendedRoi);
    ConvertPositionBetweenOracles(&plain, &calibrated, x1, y1);
    ConvertPositionBetweenOracles(&plain, &calibrated, x2, y2);
    return {static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
            static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)};
}

// Resets the pass for a panel list. covered and edges run parallel to panelList, so one index
// addresses the same location in all three; a list that is changed or reordered needs a new Begin.
// The edges are converted once here so that the strip steps can reuse them.
void PlanPass::Begin(const std::vector<Location*>& panelList, bool extendedRoi)
{
    carryOver.clear();
    carryOver.reserve(2000);
    assignedIndex.assign(panelList.size(), 0);
    covered.assign(panelList.size(), 0);
    edges.clear();
    edges.reserve(panelList.size());
    for (const Location* location : panelList)
        edges.push_back(ConvertedEdges(*location, extendedRoi));
    errors.clear();
    scanIndex = 0;
    coveredLocations = 0;
    splits = 0;
    totalLocations = 0;
    sense = AcquisitionPoint::Positive;
}

std::size_t PlanPass::CoveredCount() const
{
    // Oversized locations count too, because AssignLocationsToScan marks them covered without
    // putting them in a scan.
    return static_cast<std::size_t>(std::count(covered.begin(), covered.end(), 1));
}

// Compares the location's width, both edge columns included, with 98 percent of the strip less the
// static overlap. A strip from 0 to 9999 with overlap 500 leaves 0.98 * 9500 = 9310. A location
// exactly that wide passes the plain test and fails the strict one.
bool QM72InspPlanGenerator::SizeTestFits(const LocationEdges& edges, const ScanStrip& strip,
                                         bool strict) const
{
    const double width = static_cast<double>(edges.right) - edges.left + 1;
    const double room =
        0.98 * (static_cast<double>(strip.right) - m_settings.StaticOverlap - strip.left + 1);
    return strict ? width < room : width <= room;
}

bool QM72InspPlanGenerator::Requested(const std::vector<Location*>& requestedLocations,
                                      const Location& location)
{
    // An empty request list selects every location. Otherwise the name decides, not the pointer,
    // so a different object with the same name matches; null entries are skipped.
    if (requestedLocations.empty())
        return true;
    return std::any_of(requestedLocations.begin(), requestedLocations.end(),
                       [&](const Location* requested)
                       { return requested != nullptr && requested->name == location.name; });
}

// Moves the strip on by one scan width, then pulls it back far enough to take in the locations
// carried over from the previous strip. It relies on assignedIndex[k] being the panel index of
// carryOver[k].
void QM72InspPlanGenerator::ApplyDynamicOverlap(std::int32_t scanWidth, ScanStrip& strip,
                                                PlanPass& pass)
{
    const std::int32_t oldRight = strip.right;
    strip.left += scanWidth;
    strip.right += scanWidth;
    strip.coverageA = strip.left;
    strip.coverageB = strip.right;
    // With nothing to take in again, the strip stays at its full step and its coverage is its
    // whole width.
    if (!m_settings.DynamicOverlap || pass.carryOver.empty())
        return;
    std::int32_t smallestLeft = pass.edges[static_cast<std::size_t>(pass.assignedIndex[0])].left;
    for (std::size_t k = 0; k < pass.carryOver.size(); ++k)
        smallestLeft = std::min(smallestLeft,
                                pass.edges[static_cast<std::size_t>(pass.assignedIndex[k])].left);
    // Example: the strip 0 to 9999 moves by 10000, the static overlap is 100 and the leftmost
    // carried edge is 9500. The shift is 9999 + 100 - 9500 = 599, so the strip becomes 9401 to
    // 19400 and starts ahead of that edge. coverageA goes back to 10000, where the strip began
    // before the shift.
    const std::int32_t shift = oldRight + m_settings.StaticOverlap - smallestLeft;
    strip.left -= shift;
    strip.right -= shift;
    strip.coverageA = strip.left + shift;
    strip.coverageB = strip.right;
    std::vector<Location*> kept;
    std::vector<int> keptIndex;
    for (std::size_t k = 0; k < pass.carryOver.size(); ++k)
    {
        const int index = pass.assignedIndex[k];
        // After the pull back, a carried location may reach past the strip's right edge. Clearing
        // its covered mark lets AssignLocationsToScan consider it again, and leaving it out of
        // kept drops it from the carried list.
        if (pass.edges[static_cast<std::size_t>(index)].right > strip.coverageB)
        {
            pass.covered[static_cast<std::size_t>(index)] = 0;
            continue;
        }
        kept.push_back(pass.carryOver[k]);
        keptIndex.push_back(index);
    }
    pass.carryOver = std::move(kept);
    // Packs the indices to match the shortened carryOver. The vector keeps its length, so entries
    // from carryOver.size() onwards are stale and must not be read.
    for (std::size_t k = 0; k < keptIndex.size(); ++k)
        pass.assignedIndex[k] = keptIndex[k];
    // Happens once the shift is at least as large as right minus left. The condition is logged and
    // the computed strip stays in place.
    if (strip.coverageB <= strip.coverageA)
        UnitLogError(kStem, "Dynamic Overlap has gone MAD");
    UnitLogInfo(kStem, "Dynamic Scan overlap is " + std::to_string(shift));
}

void QM72InspPlanGenerator::PlaceDeviceTypeData(Location& location)
{
    // The test is case-sensitive: a type starting with a small c keeps its present paste value,
    // one starting with a capital C goes on.
    if (!location.DeviceType.empty() && location.DeviceType[0] == 'c')
        return;
    PlanTypeLibrary& library = m_services.typeLibrary;
    // A failed selection is logged only; the location still gets a paste value below.
    if (!library.SelectDeviceType(location.DeviceType, location.name))
        UnitLogError(kStem, "Could not place DB data for devType=" + location.DeviceType +
                                "on refDes=" + location.name);
    // 500 stays in force when the long side does not run along X, or when the library has no paste
    // values for the type.
    int value = 500;
    if (LongSideAlongX(location))
    {
        // The library looks types up in lower case; the location keeps its
        // own text.
        if (const std::optional<PlanTypeLibrary::Paste> paste =
                library.PasteValues(LowerCaseLetters(location.DeviceType)))
            value = (*paste)[3];
    }
    location.DeviceTypePasteValue = value;
}

// Sorts the panel's locations against one strip. A location wholly inside joins the point, one
// that starts left of the strip is left alone, and one that crosses the right edge is carried over
// or counted as a split, depending on DynamicOverlap. The pass must have been begun with this same
// panelList.
void QM72InspPlanGenerator::AssignLocationsToScan(const std::vector<Location*>& panelList,
                                                  const std::vector<Location*>& requestedLocations,
                                                  PlanPass& pass, const ScanStrip& strip,
                                                  AcquisitionPoint& point,
                                                  const std::string& deviceType)
{
    const bool training = m_bareBoardTraining;
    for (std::size_t i = 0; i < panelList.size(); ++i)
    {
        Location& location = *panelList[i];
        // Comes before the filters, so covered and unrequested locations get their paste value as
        // well.
        PlaceDeviceTypeData(location);
        // Training looks at covered locations again, so that one location can enter the training
        // list of several scans.
        if (pass.covered[i] && !training)
            continue;
        if (!Requested(requestedLocations, location))
            continue;
        const LocationEdges& edges = pass.edges[i];
        const std::int32_t l = edges.left;
        const std::int32_t h = edges.right;
        if (l == h)
        {
            pass.errors.push_back(&location);
            UnitLogError(kStem, "Error empty ROI for " + location.name);
            continue;
        }
        if (l > h)
        {
            pass.errors.push_back(&location);
            UnitLogError(kStem, "Error iNSD1 > iNSD2 for " + location.name);
            continue;
        }
        // This comes before the position test, so a location too wide for the strip is counted
        // even when it lies elsewhere. Marking it covered keeps the next strip from counting it a
        // second time.
        if (!pass.covered[i] && !SizeTestFits(edges, strip, false))
        {
            ++m_oversizeCount;
            pass.covered[i] = 1;
            continue;
        }
        // Both strip edges belong to the strip: a location that ends exactly on strip.right still
        // fits.
        const bool startsInside = l >= strip.left && l <= strip.right;
        const bool endsInside = h >= strip.left && h <= strip.right;
        if (!startsInside && !endsInside)
            continue;
        const bool inspect = deviceType.empty() || deviceType == location.DeviceType;
        if (l < strip.left)
        {
            if (training)
                point.TrainingLocations.push_back(&location);
            continue;
        }
        if (h <= strip.right)
        {
            point.Locations.push_back(&location);
            location.Inspect = inspect;
            if (training)
                point.TrainingLocations.push_back(&location);
            pass.covered[i] = 1;
            continue;
        }
        if (!m_settings.DynamicOverlap)
        {
            if (training)
                point.TrainingLocations.push_back(&location);
            ++pass.splits;
            continue;
        }
        pass.carryOver.push_back(&location);
        location.Inspect = inspect;
        // Keeps the panel index in the same slot as the carried location, which
        // ApplyDynamicOverlap depends on. The covered mark set below is provisional, as that
        // method can take it back.
        if (pass.assignedIndex.size() < pass.carryOver.size())
            pass.assignedIndex.resize(pass.carryOver.size());
        pass.assignedIndex[pass.carryOver.size() - 1] = static_cast<int>(i);
        if (training)
            point.TrainingLocations.push_back(&location);
        else
            pass.covered[i] = 1;
    }
}

// Moves the strip so that the joint extent of the accepted locations sits in its middle, then left
// by the static overlap. Both edges move alike, so the width is kept. On false the strip is
// unchanged; on true coverageA and coverageB still hold their earlier values.
bool QM72InspPlanGenerator::CentreScanOnLocations(const std::vector<Location*>& panelList,
                                                  const std::vector<Location*>& requestedLocations,
                                                  const PlanPass& pass, ScanStrip& strip,
                                                  const std::vector<Location*>& pointLocations,
                                                  int mode)
{
    if (mode <= 0)
        return false;
    bool found = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    for (std::size_t i = 0; i < panelList.size(); ++i)
    {
        if (i >= pointLocations.size() || pointLocations[i] != panelList[i])
            continue;
        if (!Requested(requestedLocations, *panelList[i]))
            continue;
        const LocationEdges& edges = pass.edges[i];
        if (!found)
        {
            minimum = edges.left;
            maximum = edges.right;
            found = true;
        }
        if (edges.left >= edges.right)
            continue;
        if (SizeTestFits(edges, strip, true))
        {
            minimum = std::min(minimum, edges.left);
            maximum = std::max(maximum, edges.right);
        }
    }
    if (!found || maximum <= minimum)
        return false;
    // Example: locations from 3000 to 6000 and a strip from 0 to 10000 give d = (9000 - 10000) / 2
    // = -500. With an overlap of 100 the strip becomes -600 to 9400.
    const std::int32_t d = (maximum + minimum - strip.left - strip.right) / 2;
    strip.left = strip.left + d - m_settings.StaticOverlap;
    strip.right = strip.right + d - m_settings.StaticOverlap;
    return true;
}

// Sets both ends of the scan at one X, so the scan runs along Y. The order of extentY1 and
// extentY2 gives the direction of travel.
void QM72InspPlanGenerator::SetScanPositions(double localScaleX, std::int32_t extentY1,
                                             std::int32_t extentY2, std::int32_t stripLeft,
                                             AcquisitionPoint& point)
{
    const double imageWidth =
        m_services.frameStore != nullptr ? m_services.frameStore->GetWidth() : 0;
    const int reduction = m_settings.ScanWidthReductionLeft + m_extraWidthReductionLeft;
    // Takes the middle of the image, with the reduction scaled from pixels like the width. For
    // 2000 pixels at scale 10, stripLeft 5000 and reduction 20 this is 10000 + 5000 - 200 = 14800.
    // The added 0.5 rounds positive values to the nearest integer. Without a frame store the width
    // is 0.
    const auto x = static_cast<std::int32_t>(imageWidth * 0.5 * localScaleX +
                                             (stripLeft - reduction * localScaleX) + 0.5);
    const int border = m_settings.CADBorderY;
    std::int32_t start = 0;
    std::int32_t end = 0;
    // The border lengthens the scan at both ends in either direction. With a border of 200, 1000
    // to 5000 becomes 800 to 5200, and 5000 to 1000 becomes 5200 to 800.
    if (extentY1 < extentY2)
    {
        start = extentY1 - border;
        end = extentY2 + border;
    }
    else
    {
        start = extentY1 + border;
        end = extentY2 - border;
    }
    point.SetPosition(0, x, start);
    point.SetPosition(1, x, end);
    UnitLogInfo(kStem,
                "Scan Position 0 (" + std::to_string(x) + ", " + std::to_string(start) + ")");
    UnitLogInfo(kStem, "Scan Position 1 (" + std::to_string(x) + ", " + std::to_string(end) + ")");
}

// Replaces the Y of both scan ends by the outermost location edges plus border, moved by shift. A
// null point or one without locations returns false and changes nothing.
bool FitScanEndsToLocations(AcquisitionPoint* point, bool extendedRoi, int border, double shift)
{
    if (point == nullptr || point->Locations.empty())
        return false;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    point->GetPosition(0, x0, y0);
    point->GetPosition(1, x1, y1);
    const LocationEdges first = ConvertedEdges(*point->Locations.front(), extendedRoi);
    std::int32_t top = first.top;
    std::int32_t bottom = first.bottom;
    for (const Location* location : point->Locations)
    {
        const LocationEdges edges = ConvertedEdges(*location, extendedRoi);
        top = std::min(top, edges.top);
        bottom = std::max(bottom, edges.bottom);
    }
    // In doubles: a border or shift near the integer range cannot wrap.
    const auto end = [](double y)
    {
        // Casting a double outside the integer range is undefined, so the clamp has to come before
        // the cast.
        return static_cast<std::int32_t>(std::clamp<double>(
            y, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    const double start = static_cast<double>(top) - border + shift;
    const double stop = static_cast<double>(bottom) + border + shift;
    // With top 1000, bottom 9000, border 200 and shift 50 the ends are 850 and 9250. Positive
    // sense runs from 850 to 9250, the other sense from 9250 to 850, and the X values change ends
    // with them.
    if (point->ScanSense == AcquisitionPoint::Positive)
    {
        point->SetPosition(0, x0, end(start));
        point->SetPosition(1, x1, end(stop));
    }
    else
    {
        point->SetPosition(0, x1, end(stop));
        point->SetPosition(1, x0, end(start));
    }
    return true;
}

bool QM72InspPlanGenerator::FitScanEndsToLocations(AcquisitionPoint* point)
{
    double shift = 0.0;
    if (m_services.inspectionUnit.GetUseCameraViewRepresentation())
    {
        if (const std::optional<PlanHeightCalibration::Laser> laser =
                m_services.heightCalibration.GetLaser())
        {
            // Finds the row that stands for height zero. With window position 100, offset 50,
            // factor 0.5 and 10 grey levels per row, 50 / 0.5 = 100 levels are 10 rows, so the row
            // is 90. Its distance from the nominal laser row becomes the shift.
            const double zeroRow =
                laser->windowPosition -
                (laser->bottomOffset / laser->greyToHeight) / laser->greyLevelsPerRow;
            shift = m_services.scales.PixelsToMicronsY((zeroRow - theLaserNominalY.load()) * 1000) *
                    0.001;
        }
    }
    // The :: picks the free function; the bare name would find only this one-argument method.
    return ::FitScanEndsToLocations(point, m_useExtendedRoi, m_settings.CADBorderY, shift);
}

// Puts locations in the order the scan meets them: rising Y1 in positive sense, falling Y2
// otherwise. ScanSense must therefore be set first. Only the pointers move, null entries are not
// allowed, and locations with equal keys may end up in either order.
void QM72InspPlanGenerator::SortLocationsBySense(AcquisitionPoint& point, bool trainingToo)
{
    auto sortList = [&point](std::vector<Location*>& list)
    {
        if (point.ScanSense == AcquisitionPoint::Positive)
            std::sort(list.begin(), list.end(),
                      [](const Location* a, const Location* b) { return a->Y1 < b->Y1; });
        else
            std::sort(list.begin(), list.end(),
                      [](const Location* a, const Location* b) { return a->Y2 > b->Y2; });
    };
    sortList(point.Locations);
    if (trainingToo)
        sortList(point.TrainingLocations);
}

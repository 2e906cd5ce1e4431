// The PAS layout file turned into location copies on the board and into one
// positive-Y scan per copy of each scan block.

#include "engine/inspection/plan/PASPlanGenerator.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/plan/PasLayoutFile.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/inspection/plan/PlanPass.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <unordered_set>

namespace
{

// Expands the layout's blocks into named location copies on the board, then builds scans over
// them. TakeLayout stores one template per block, adds the copies and records count and pitch;
// BuildTemplateScans depends on these, so it has to run afterwards. The two halves meet through
// location names: a copy is found by its "name~index", and once its scan is placed a "~column"
// suffix is added. CountHeldCopies removes that suffix when the layout is taken again, so that
// existing copies are reused instead of added twice.
constexpr const char* kStem = "PASPlanGenerator";

// A copy of a board location for a template: every field and link; of the
// texts only the name, the device type and the feeder head.
Location CopyLocation(const Location& location)
{
    Location copy = location;
    copy.ShapeName.clear();
    copy.PartTypeName.clear();
    return copy;
}

// The first board location of that name (names are compared exactly).
Location* FindLocation(BoardInfo& board, const std::string& name)
{
    // When several locations share a name, the first in board order wins. The pointer refers to
    // the element in board.Locations, so it is good only while that list keeps the element in
    // place.
    for (Location& location : board.Locations)
        if (location.name == name)
            return &location;
    return nullptr;
}

std::string CopyName(const Location& location, int copyIndex)
{
    // Copy 2 of "R1" is named "R1~2"; indexes start at 0.
    return location.name + "~" + std::to_string(copyIndex);
}

// The column suffix a scan gives a copy's name: a decimal integer.
bool IsColumnText(const std::string& text)
{
    // One leading minus is allowed because a location left of the usable width gets a negative
    // column. Empty text and a lone "-" both fail the size test below.
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() > 12)
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::int32_t ClampToInt32(std::int64_t value)
{
    // Values outside the 32-bit range stop at its limits instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void PASPlanGenerator::SetLayout(int copyCount, int pitch)
{
    m_layoutCopyCount = copyCount;
    m_layoutPitch = pitch;
}

bool PASPlanGenerator::ReadLayoutFile(BoardInfo& board)
{
    const std::string path = MakeRootedPath("cad\\") + board.Name + ".past";
    std::ifstream file(kyv::paths::ToNative(path), std::ios::binary);
    if (!file)
        return false;
    const PasLayoutFile layout = ParsePasLayout(file, kStem);
    // A missing or refused file returns before TakeLayout, so templates and layout values of an
    // earlier call stay as they were.
    if (layout.refused)
        return false;
    return TakeLayout(board, layout);
}

bool PASPlanGenerator::TakeLayout(BoardInfo& board, const PasLayoutFile& layout)
{
    // A later plan reads the file again: its blocks replace the earlier
    // ones rather than being scanned twice.
    m_scanTemplates.clear();
    for (const PasLayoutBlock& block : layout.blocks)
    {
        ScanTemplate scanTemplate;
        for (const std::string& name : block.names)
        {
            const Location* found = FindLocation(board, name);
            // An unknown name is printed and left out; the rest of its block is still used.
            if (found == nullptr)
            {
                ConsolePrintf("%s", name.c_str());
                continue;
            }
            scanTemplate.Locations.push_back(CopyLocation(*found));
        }
        // Pushed even when no name was found, so that template b belongs to layout.blocks[b] in
        // the loops below.
        m_scanTemplates.push_back(std::move(scanTemplate));
    }
    // The total is checked before the board is touched, so a refused layout adds nothing. Blocks
    // of 200 locations with 3 copies and 50 with 4 give 600 + 200 = 800.
    std::size_t copies = 0;
    for (std::size_t b = 0; b < layout.blocks.size(); ++b)
        copies += m_scanTemplates[b].Locations.size() *
                  static_cast<std::size_t>(layout.blocks[b].copyCount);
    if (copies > kPasLayoutMaxLocationCopies)
    {
        UnitLogError(kStem, "Layout file asks for " + std::to_string(copies) +
                                " location copies, more than " +
                                std::to_string(kPasLayoutMaxLocationCopies) + ": no plan");
        m_scanTemplates.clear();
        return false;
    }
    // Must come before the expansion, which uses up these counts to decide which copies are
    // already on the board.
    CountHeldCopies(board, layout);
    for (std::size_t b = 0; b < layout.blocks.size(); ++b)
        ExpandScanTemplate(board, m_scanTemplates[b], layout.blocks[b].copyCount);
    m_heldCopies.clear();
    // Set only on success; BuildTemplateScans takes its number of scans and their spacing from
    // these values.
    SetLayout(layout.copyCount, layout.pitch);
    return true;
}

void PASPlanGenerator::CountHeldCopies(BoardInfo& board, const PasLayoutFile& layout)
{
    // Copies an earlier plan added stay on the board, named with their scan
    // column: they get their copy name back and are used again.
    m_heldCopies.clear();
    std::unordered_set<std::string> wanted;
    for (std::size_t b = 0; b < layout.blocks.size(); ++b)
        for (const Location& location : m_scanTemplates[b].Locations)
            for (int i = 0; i < layout.blocks[b].copyCount; ++i)
                wanted.insert(CopyName(location, i));
    if (wanted.empty())
        return;
    for (Location& location : board.Locations)
    {
        // The whole name is tried first, so the "~2" of a plain "R1~2" is not taken for a column.
        // "R1~2~512" is not wanted as it stands; its last part is a number and "R1~2" is wanted,
        // so the board location is renamed to "R1~2".
        if (wanted.count(location.name) == 0)
        {
            const std::size_t cut = location.name.rfind('~');
            if (cut == std::string::npos || !IsColumnText(location.name.substr(cut + 1)) ||
                wanted.count(location.name.substr(0, cut)) == 0)
                continue;
            location.name.resize(cut);
        }
        // A count, not a flag, because a location listed in two blocks yields two copies of the
        // same name.
        ++m_heldCopies[location.name];
    }
}

int PASPlanGenerator::ExpandScanTemplate(BoardInfo& board, const ScanTemplate& scanTemplate,
                                         int copyCount)
{
    for (int i = 0; i < copyCount; ++i)
        AddLayoutCopies(board, scanTemplate, i);
    return std::max(copyCount, 0);
}

void PASPlanGenerator::AddLayoutCopies(BoardInfo& board, const ScanTemplate& scanTemplate,
                                       int copyIndex)
{
    std::vector<Location> copies;
    for (const Location& location : scanTemplate.Locations)
    {
        Location copy = location;
        copy.name = CopyName(location, copyIndex);
        // Each held copy stands in for one requested copy: with one "R1~0" held and two requested,
        // the first request is skipped and the second adds a location.
        if (auto held = m_heldCopies.find(copy.name);
            held != m_heldCopies.end() && held->second > 0)
        {
            --held->second;
            continue;
        }
        copies.push_back(std::move(copy));
    }
    if (!copies.empty())
        board.ReplaceLocations(copies);
}

void PASPlanGenerator::FindLayoutCopies(BoardInfo& board, const ScanTemplate& scanTemplate,
                                        int copyIndex, std::vector<Location*>& out)
{
    // The lookup needs names without a column suffix, so it has to come before LabelScanColumns. A
    // copy already labelled no longer matches, and a later search for the same name passes over
    // it.
    for (const Location& location : scanTemplate.Locations)
        if (Location* copy = FindLocation(board, CopyName(location, copyIndex)))
            out.push_back(copy);
}

// Widens the range passed in, so the caller must seed both ends. The left end then moves out by
// half the widest location: for 1000 to 1400 and 2000 to 2200 the widest is 400, giving minX 800
// and maxX 2200. An empty list changes nothing for seeds already in place.
void PASPlanGenerator::GetLocationsXRange(const std::vector<Location*>& locations,
                                          std::int32_t& minX, std::int32_t& maxX)
{
    std::int64_t widest = 0;
    for (const Location* location : locations)
    {
        minX = std::min(minX, location->X1);
        maxX = std::max(maxX, location->X2);
        widest = std::max<std::int64_t>(widest, std::int64_t{location->X2} - location->X1);
    }
    minX = ClampToInt32(minX - widest / 2);
}

// At lo the scan's left edge lies on minX, at hi its right edge lies on maxX. Copies step from lo
// by the pitch and stop at hi. With range 800 to 2200, width 10000 and pitch 500, lo is 5800 and
// hi is -2800: copy 2 is centred at 4800, while copy 20 would reach -4200 and is held at -2800.
std::int32_t PASPlanGenerator::GetScanCentreX(int copyIndex, std::int32_t minX, std::int32_t maxX,
                                              std::int32_t scanWidth) const
{
    const std::int64_t lo = std::int64_t{minX} + scanWidth / 2;
    const std::int64_t hi = std::int64_t{maxX} - scanWidth / 2;
    const std::int64_t x = lo - std::int64_t{copyIndex} * m_layoutPitch;
    return ClampToInt32(x < hi ? hi : std::min(x, lo));
}

void PASPlanGenerator::SetScanPositions(std::int32_t y1, std::int32_t y2, std::int32_t x,
                                        AcquisitionPoint& point)
{
    point.SetPosition(0, x, y1);
    point.SetPosition(1, x, y2);
    UnitLogInfo(kStem, "Scan Position 0 (" + std::to_string(x) + ", " + std::to_string(y1) + ")");
    UnitLogInfo(kStem, "Scan Position 1 (" + std::to_string(x) + ", " + std::to_string(y2) + ")");
}

void PASPlanGenerator::LabelScanColumns(AcquisitionPoint& point, int usableWidth)
{
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    // The scan centre is read from the point, so SetScanPositions must have run.
    point.GetPosition(0, x0, y0);
    for (Location* location : point.Locations)
    {
        const double pixels =
            m_services.scales.MicronsToPixelsX(static_cast<double>(location->XPosition) - x0);
        // Column 0 is the left edge of the usable width: 300 pixels right of the centre with 1000
        // usable pixels gives column 800, and "R1~2" becomes "R1~2~800".
        const std::int64_t column = static_cast<std::int64_t>(pixels) + usableWidth / 2;
        location->name += "~" + std::to_string(column);
    }
}

bool PASPlanGenerator::FitScanEndsToLocations(AcquisitionPoint* point)
{
    // The leading :: selects the free function; a plain call would find this member, whose
    // parameters do not fit.
    return ::FitScanEndsToLocations(point, m_useExtendedRoi, Settings().CADBorderY, 0.0);
}

bool PASPlanGenerator::LocationRoiTopLess(const Location* a, const Location* b)
{
    return a != nullptr && b != nullptr && a->Y1 < b->Y1;
}

// Builds one scan per copy index for a single template and returns the number of locations put
// into scans.
int PASPlanGenerator::BuildTemplateScans(BoardInfo& board, const ScanTemplate& scanTemplate,
                                         const AcquisitionMethod* method, AcquisitionPlan& plan)
{
    const PlanGeneratorSettings& s = Settings();
    const int usable = m_sensorWidth - s.ScanWidthReductionRight - s.ScanWidthReductionLeft;
    // The usable sensor width in microns: pixels times the X scale over the
    // calibrated oracle's X scale (1).
    CoordinateSystemOracle local(0.0, 0.0, m_services.scales.PixelsToMicronsX(100.0) * 0.01,
                                 m_scanPixelSize);
    static CalibratedCoordinateSystemOracle calibrated(0, 0, 1);
    const auto scanWidth = ClampToInt32(
        static_cast<std::int64_t>(usable * local.GetScaleX() / calibrated.GetScaleX()));
    int covered = 0;
    for (int i = 0; i < m_layoutCopyCount; ++i)
    {
        UnitLogInfo(kStem, "Setting up scan " + std::to_string(i));
        auto point = std::make_unique<AcquisitionPoint>();
        m_product.ConfigureScanPoint(*point, method, AcquisitionPoint::Positive, plan);
        FindLayoutCopies(board, scanTemplate, i, point->Locations);
        const int n = static_cast<int>(point->Locations.size());
        ConsolePrintf("%d\n", n);
        // The range starts inverted, from the plan's far edges, so that the locations pull both
        // ends inwards.
        std::int32_t minX = plan.ExtentX2;
        std::int32_t maxX = plan.ExtentX1;
        GetLocationsXRange(point->Locations, minX, maxX);
        if (n == 0)
        {
            UnitLogInfo(kStem, "This is an empty scan will ignore it");
            continue;
        }
        UnitLogInfo(kStem, "Scan has " + std::to_string(n) + " locs");
        const std::int32_t x = GetScanCentreX(i, minX, maxX, scanWidth);
        SetScanPositions(plan.ExtentY1, plan.ExtentY2, x, *point);
        LabelScanColumns(*point, usable);
        std::sort(point->Locations.begin(), point->Locations.end(), LocationRoiTopLess);
        FitScanEndsToLocations(point.get());
        AppendScanPoint(plan, std::move(point), s);
        covered += n;
    }
    // Counts the copies asked for, including those skipped above as empty.
    m_scanCount += std::max(m_layoutCopyCount, 0);
    return covered;
}

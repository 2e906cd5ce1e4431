// Board loading, the inclusion list, the plan cache and the board queries of
// the unit.

#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/inspection/unit/UnitOverlays.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/results/InspectionResults.h"
#include "engine/results/ResultsStore.h"
#include "platform/paths/Paths.h"

#include <fstream>

namespace
{

constexpr const char* kStem = "InspectionUnit";
constexpr const char* kInclusionFile = "c:/temp/qm72inc.txt";
constexpr std::size_t kInclusionLineLimit = 199;
constexpr int kMessageIcon = 114;

// The name a board file gives the board: what follows the first "/" at or
// after the second character, else the first "\" likewise, else the whole.
std::string NameAfterFirstSeparator(const std::string& fileName)
{
    // For example, "c:/boards/a.plx" gives "boards/a.plx", not the bare file name. A "/" anywhere
    // after the first character wins over an earlier "\", because the whole name is searched for
    // "/" first.
    for (const char separator : {'/', '\\'})
    {
        const std::size_t at = fileName.find(separator, 1);
        if (at != std::string::npos)
            return fileName.substr(at + 1);
    }
    return fileName;
}

} // namespace

// Uses the unit's own event pump, or the global control's when the unit has none. With no pump, or
// when the post is refused, the text goes to the log so that it isn't lost.
void InspectionUnit::PostGeneralMessage(bool asynchronous, int displayTime, const std::string& text)
{
    CTransmitQueue* pump = services_.eventPump;
    if (pump == nullptr)
        if (CGlobalInfo* info = TheGlobalInfo(); info != nullptr && info->GetControl() != nullptr)
            pump = info->GetControl()->EventPump();
    if (pump == nullptr ||
        !pump->PostMessage(8, 1, 1, asynchronous, displayTime, text, kMessageIcon, ""))
        UnitLogError(kStem, "The operator could not be told: " + text);
}

bool InspectionUnit::LoadBoard(const std::string& fileName, int options)
{
    if (!initialised_)
        return false;
    // This has to run before the old board is released below, since it compares against that
    // board's name. Loading the same board again leaves the value as it was.
    if (!board_ || NameAfterFirstSeparator(fileName) != board_->Name)
        unit_older_code_link().SetFidsInspected(0);
    UnitLogInfo(kStem, "Loading Board " + fileName);
    if (fileName.empty())
        return false;
    if (board_)
    {
        PostGeneralMessage(false, -1, "BoardLoaded");
        board_.reset();
    }
    // Plans and stored results are dropped before the load is tried, so they are gone even when it
    // then fails.
    ClearPanelPlans();
    board_ = std::make_shared<BoardInfo>();
    ConsolePrintf("Loading Board...\n");
    if (ResultsStore* store = TheResultsStore())
        store->Clear();
    // The old source is destroyed before the new one is built. Assignment alone would construct
    // the new one first, and both would exist for a time.
    boardSource_.reset();
    boardSource_ = std::make_unique<PLXBoardInfoSource>(
        fileName, padExtraPercentX_, padExtraPercentY_, padBorderX_, padBorderY_,
        useExtraImageDataForBridging_, scanWidthReductionLeft_, scanWidthReductionRight_,
        services_.componentTypes, services_.boardLoad);
    // The board gets a plain pointer while boardSource_ keeps ownership, so the source has to live
    // as long as the board uses it.
    board_->Source = boardSource_.get();
    // After a failed load board_ and boardSource_ stay set, so a non-null board_ alone does not
    // prove that a board was loaded.
    if (!board_->Load(options != 0))
    {
        UnitLogError(kStem, "Error loading Board " + fileName);
        return false;
    }
    board_->Loaded = true;
    ConsolePrintf("Loading Reference Plane info\n");
    // Needs the location count, so it can only follow a successful load.
    unit_reference_planes_link().PrepareForBoard(static_cast<int>(board_->Locations.size()),
                                                 fileName);
    ConsolePrintf("Board Loaded\n");
    DrawPlanOverlay(0, 1, "RefDes", 0, false, false, 1.0);
    lastBoardName_.clear();
    return true;
}

// Appends to the list the panel's locations named in the file, in file order. Without a file the
// list stays as it came. The file is opened on each call, so an edit counts from the next one.
void InspectionUnit::ReadInclusionList(std::vector<Location*>& list, BoardInfo& board, int panel)
{
    std::ifstream file(kyv::paths::ToNative(kInclusionFile));
    if (!file)
        return;
    // Panels are matched by the number as text: 3 finds "3" but not "03".
    const std::string panelName = std::to_string(panel);
    Panel* named = nullptr;
    for (Panel& candidate : board.Panels)
        if (candidate.Name == panelName)
        {
            named = &candidate;
            break;
        }
    std::string line;
    while (std::getline(file, line))
    {
        if (line.size() > kInclusionLineLimit)
            line.resize(kInclusionLineLimit);
        std::erase(line, '\r');
        std::erase(line, '\n');
        if (named == nullptr)
            continue; // no panel of that name: nothing to restrict to
        // The name must match exactly. The first location that bears it is taken, and a name the
        // panel lacks is passed over.
        for (Location* location : named->Elements)
            if (location != nullptr && location->name == line)
            {
                list.push_back(location);
                break;
            }
    }
}

void InspectionUnit::ClearPanelPlans()
{
    panelPlans_.clear();
}

void InspectionUnit::PrepareResults()
{
    if (!initialised_)
        return;
    if (results_)
        results_->Reserve(board_ ? static_cast<int>(board_->Locations.size()) : 0);
    ClearPanelPlans();
    if (acquisitionControl_)
        acquisitionControl_->MoveZ();
}

bool InspectionUnit::ResetImageCoordinates(const std::string& deviceType, bool allTypes)
{
    if (!board_ || !boardSource_)
        return false;
    // The panels are marked before the search areas are computed, so their plans count as out of
    // date even if that step returns false.
    for (Panel& panel : board_->Panels)
        panel.SetPlanOutOfDate(true);
    return boardSource_->ComputeSearchAreas(board_->Locations, deviceType, allTypes ? 1 : 0);
}

void InspectionUnit::MakePanelCurrent(int panel)
{
    if (!board_)
        return;
    // Goes from index to panel to the number in its name: if the panel at index 2 is named "5", 5
    // is made current. A missing panel or a name without a number gives 0.
    const Panel* named = board_->panel_vector_at(panel);
    ::MakePanelCurrent(*board_, named ? PanelNumberOf(named->Name).value_or(0) : 0);
}

void InspectionUnit::DrawRefDesOverlay(int x, int y, int value)
{
    // The overlay exists for this call only. It replaces whatever overlay_ held, and overlay_ is
    // empty again on return.
    overlay_ = std::make_unique<ResultOverlay>(display_);
    overlay_->SetMarkerPosition(x, y);
    GenerateOverlay(0, 0, "sRefDes", value, false, true, 0.4);
    overlay_->Refresh();
    overlay_.reset();
}

// Appends the current panel's locations whose box meets the rectangle, edges included. The test
// expects x1 <= x2 but y1 >= y2, as y2 is the lower bound and y1 the upper.
void InspectionUnit::FindLocationsInRect(int x1, int y1, int x2, int y2,
                                         std::vector<Location*>& out)
{
    if (!board_)
        return;
    Panel* current = nullptr;
    for (Panel& panel : board_->Panels)
        if (panel.Name == board_->CurrentPanelName)
        {
            current = &panel;
            break;
        }
    if (current == nullptr)
        return;
    CoordinateSystemOracle identity;
    CoordinateSystemOracle& calibrated = theCalibratedOracle();
    for (Location* location : current->Elements)
    {
        if (location == nullptr)
            continue;
        double ax = location->X1;
        double ay = location->Y1;
        double bx = location->X2;
        double by = location->GetRoiY2(false);
        // Both corners must pass through the same two conversions, or the box size taken from them
        // below would be meaningless.
        identity.Transform(ax, ay);
        calibrated.InverseTransform(ax, ay);
        identity.Transform(bx, by);
        calibrated.InverseTransform(bx, by);
        const int left = static_cast<int>(ax);
        const int top = static_cast<int>(ay);
        const int right = static_cast<int>(bx);
        const int bottom = static_cast<int>(by);
        // Whole-number halves: left 100 and right 145 give hw 22 and cx 122.
        const int hw = (right - left) / 2;
        const int hh = (bottom - top) / 2;
        const int cx = left + hw;
        const int cy = top + hh;
        // Growing the rectangle by half the box turns the overlap test into a test of the centre.
        // With hw 20, cx 120, x1 130 and x2 200, the x test is 110 <= 120 <= 220 and passes,
        // although the centre lies outside the rectangle.
        if (x1 - hw <= cx && cx <= x2 + hw && y2 - hh <= cy && cy <= y1 + hh)
            out.push_back(location);
    }
}

/*
 * Answers questions about the board from two sources, the inspection unit's shared BoardInfo and
 * the older model with its view file name. GetPanels asks the unit first and falls back to the
 * older model, while GetBoardTemplate reads the view file name alone. The block skip check and the
 * reload must pass a gate before they act, and they return 0 even when it turns them away, so 0
 * does not prove that the work was done.
 */
#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/geometry/BlockSkip.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <charconv>
#include <cstring>

namespace
{

constexpr int kLastBlockSkipMode = kyvSkipAutomatic;

// A panel name's number; 0 when it is none.
int PanelNumber(const std::string& name)
{
    // from_chars leaves the number untouched when the text does not start with one or the value
    // overflows, so this 0 is the answer then: "12b" gives 12, "P3" gives 0.
    int number = 0;
    std::from_chars(name.data(), name.data() + name.size(), number);
    return number;
}

} // namespace

int CIBoard::GetBoardTemplate(std::string* boardTemplate)
{
    const char* view = get_view_file_name();
    // strnlen stops at the field's size, so a field without a closing zero is not read past its
    // end. The cut is at the first dot: A1.vew gives A1, and a name without a dot stays whole.
    const std::string name(view, ::strnlen(view, sizeof view_file_name));
    *boardTemplate = name.substr(0, name.find('.'));
    return 0;
}

int CIBoard::GetBlockSkipMode(int* BlockSkipMode_)
{
    *BlockSkipMode_ = blockSkipMode_.load();
    return 0;
}

int CIBoard::SetBlockSkipMode(int BlockSkipMode_)
{
    // A mode outside the range is ignored and the earlier one stays in force.
    if (BlockSkipMode_ >= kyvSkipNone && BlockSkipMode_ <= kLastBlockSkipMode)
        blockSkipMode_.store(BlockSkipMode_);
    return 0;
}

int CIBoard::InspectBlockSkips(std::vector<std::string>* Names,
                               std::vector<std::int32_t>* PresenceValues, int* Threshold)
{
    Names->clear();
    PresenceValues->clear();
    // The check moves the table and grabs: never beside an inspection or in
    // an emergency stop.
    CHardwareGate gate(Control());
    // A refused caller gets two empty lists, and Threshold keeps the value it came with.
    if (!gate.Admitted())
        return 0;
    std::vector<int> values;
    report_bad_panels(Names, &values, Threshold);
    PresenceValues->assign(values.begin(), values.end());
    // Keeps one value for each name: three names with two values get a 0 as the third, and surplus
    // values are cut.
    if (PresenceValues->size() != Names->size())
        PresenceValues->resize(Names->size(), 0);
    return 0;
}

int CIBoard::GetPanels(int* firstPanel, int* panelCount)
{
    // The shared pointer keeps this board alive while its panels are read, even if the unit takes
    // another one meanwhile. A board without panels answers 0 and 0 and does not fall through to
    // the older model.
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
        if (const std::shared_ptr<const BoardInfo> board = unit->SharedBoardInfo())
        {
            *firstPanel = board->Panels.empty() ? 0 : PanelNumber(board->Panels.front().Name);
            *panelCount = static_cast<int>(board->Panels.size());
            return 0;
        }
    // An empty view file name counts as no board, so the older model is not asked for its panels.
    if (get_view_file_name()[0] == '\0')
    {
        *firstPanel = 0;
        *panelCount = 0;
        return 0;
    }
    *firstPanel = get_first_panel_number();
    *panelCount = get_panel_count();
    return 0;
}

int CIBoard::ReloadBoard(bool AutoBridging)
{
    InspectionUnit* unit = Services().units.Unit();
    if (unit == nullptr)
        return 0;
    // This share of the board keeps its Name valid until the path is built below.
    const std::shared_ptr<const BoardInfo> board = unit->SharedBoardInfo();
    if (!board)
        return 0;
    // Never beside a running inspection: the run reads the board it holds.
    CBoardChangeGate gate(Control());
    if (!gate.Admitted())
        return 0;
    unit->LoadBoard(MakeRootedPath("cad\\" + board->Name), AutoBridging ? 1 : 0);
    return 0;
}

int CIBoard::ResetImageCoordinates(const std::string& AlgorithmType, bool AllTypes)
{
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
        unit->ResetImageCoordinates(AlgorithmType, AllTypes);
    return 0;
}

int CIBoard::GetLastBoardInspectedName(std::string* pLastBoardInspectedName)
{
    // Without an initialised unit or a board the caller's text stays as it was.
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
        if (const std::shared_ptr<const BoardInfo> board = unit->SharedBoardInfo())
            *pLastBoardInspectedName = board->Name;
    return 0;
}

int CIBoard::WasThereBadFids(int* bad_fid_value)
{
    *bad_fid_value = get_fiducial_failure(scan_context().fiducials);
    return 0;
}

// Acquires a shared request and releases it at once, so nothing is held on return and the answer
// holds only for that moment.
bool CIBoard::PassSharedRequest(const std::string& /*text*/)
{
    CRequestGuard guard(Control(), kRequestShared, false, kAnyStateMask);
    const bool admitted = guard.Acquire();
    guard.Release();
    return admitted;
}

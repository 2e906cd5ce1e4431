// The ICad methods that change the loaded board's placement file: a
// deposit inserted at a point of the display, and a location deleted. Both
// make the view file again and load the board anew.

#include "engine/cominterfaces/cad/CICad.h"
#include "engine/cominterfaces/cad/DepositCopies.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/calibration/PasteScales.h"

#include <cmath>
#include <memory>
#include <set>

namespace
{

constexpr int kExclamationStyle = 2;
const char* const kFirstBoardOnly =
    "For multi-board panels, deposits can only be inserted onto the first board. Please move to "
    "the first board and try to insert the deposit again.";

// The text goes in as an argument of "%s", never as the format itself, so a percent sign in a
// board or deposit name is logged as it stands.
void LogCad(const char* method, const std::string& text)
{
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

std::string Stem(const std::string& name)
{
    // Cuts at the first dot, not the last: "top.v2.plx" gives "top". Without a dot, find returns
    // npos and the whole name is kept.
    return name.substr(0, name.find('.'));
}

// A display-image point on the board: the current view's position is the
// image centre; image rows grow downwards, the board's y upwards.
void DisplayPointToBoard(int displayX, int displayY, double& x, double& y)
{
    // Without a display there is no offset to add, and the point counts as an image point already.
    int imageX = displayX, imageY = displayY;
    CGlobalInfo* info = TheGlobalInfo();
    if (CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr)
    {
        int offsetX = 0, offsetY = 0;
        display->ViewToImage(offsetX, offsetY);
        imageX += offsetX;
        imageY += offsetY;
    }
    int viewX = 0, viewY = 0;
    get_current_view_xy(&viewX, &viewY);
    const PasteScales& scales = older_paste_scales();
    // The pixel distance from the image centre, scaled to microns, is added to the view's position
    // in x and subtracted in y. At 10 microns a pixel, a point 100 columns right of the centre and
    // 50 rows below it lies at viewX + 1000, viewY - 500.
    x = viewX + scales.PixelsToMicronsX(imageX - XS / 2);
    y = viewY - scales.PixelsToMicronsY(imageY - YS / 2);
}

// The placement file written again into the view file, the older model and
// the unit's board.
void ReloadBoardFromPlacement(InspectionUnit& unit, const std::string& board, const char* method)
{
    // A view file that could not be made is only logged; the loads below still run. The view file
    // name is set before load_all_data, which is given no board name of its own.
    if (generate_view_file((board + ".plx").c_str(), 0) != 1)
        LogCad(method, "the view file of \"" + board + "\" was not made again");
    set_view_file_name(board.c_str());
    load_all_data(0, 0, nullptr);
    unit.LoadBoard(MakeRootedPath("cad\\" + board), 0);
}

bool AcceptFields(std::initializer_list<const std::string*> fields)
{
    // An empty text passes, as it holds no forbidden character. That is why the caller tests
    // RefDes for emptiness separately, while the other fields may be empty.
    for (const std::string* field : fields)
        if (!kyv::cominterfaces::IsPlacementField(*field))
            return false;
    return true;
}

} // namespace

int CICad::InsertRefDes(int nX, int nY, int nOri, const std::string& RefDes,
                        const std::string& DevType, const std::string& partNumber,
                        const std::string& machineFeeder, const std::string& ShapeCode,
                        bool DoAllPanels, bool CreatePart)
{
    InspectionUnit* unit = Services().units.InitialisedUnit();
    // The shared pointer keeps this description alive to the end of the method, even though the
    // reload at the end loads the unit's board anew.
    const std::shared_ptr<const BoardInfo> board =
        unit != nullptr ? unit->SharedBoardInfo() : nullptr;
    if (board == nullptr || !board->Loaded)
    {
        LogCad("InsertRefDes",
               "no board loaded in an initialised inspection unit: nothing inserted");
        return 0;
    }
    // Each text is one blank-separated field of the placement line.
    if (RefDes.empty() ||
        !AcceptFields({&RefDes, &DevType, &partNumber, &machineFeeder, &ShapeCode}))
    {
        // Only the first 80 characters of the caller's text reach the log, so an overlong
        // designator cannot swell the line.
        LogCad("InsertRefDes", "deposit \"" + RefDes.substr(0, 80) +
                                   "\" refused: a field holds a blank or a control character");
        return 0;
    }
    // The insert rewrites the placement file and loads the board again:
    // never beside an inspection, which reads the board it holds.
    CBoardChangeGate gate(Control());
    // The gate is a local object that lives until the method returns, so its scope spans the
    // planning, the writes and the reload. Keep it declared before the first change to the
    // placement file.
    if (!gate.Admitted())
    {
        LogCad("InsertRefDes", "deposit \"" + RefDes.substr(0, 80) +
                                   "\" not inserted: a board is being inspected, a request runs "
                                   "or the machine is stopped");
        return 0;
    }
    double x = 0.0, y = 0.0;
    DisplayPointToBoard(nX, nY, x, y);
    // The display gives a point on the board as it lies, while the plan works in CAD coordinates,
    // so the oracle's transform is undone first. Without an oracle the point is used unchanged.
    if (CoordinateSystemOracle* oracle = unit->GetOracle())
        oracle->InverseTransform(x, y);
    // lround takes the nearest whole micron where a plain cast would cut towards zero: 1499.6
    // becomes 1500, not 1499.
    const kyv::cominterfaces::DepositPlan plan =
        kyv::cominterfaces::PlanDeposits(*board, RefDes, static_cast<int>(std::lround(x)),
                                         static_cast<int>(std::lround(y)), DoAllPanels);
    // The whole plan is judged before the first write, so a refused insert leaves the placement
    // file as it was and loads nothing again.
    if (plan.outsideFirstPanel)
    {
        post_operator_message(kFirstBoardOnly, kExclamationStyle, -1, CEngineMessagePipe::kNoIcon);
        return 0;
    }
    const std::string name = Stem(board->Name);
    // The file name must be set before the loop, because add_deposit receives no file name. The
    // reload stands after the loop, so one reload serves however many copies were added.
    set_plx_file_name((name + ".plx").c_str());
    for (const kyv::cominterfaces::Deposit& deposit : plan.deposits)
        add_deposit(deposit.x, deposit.y, deposit.designator.c_str(), DevType.c_str(), nOri,
                    partNumber.c_str(), machineFeeder.c_str(), ShapeCode.c_str(), 0);
    if (CreatePart && !partNumber.empty())
    {
        // The part number is looked up first and added only when the lookup reports it missing, so
        // a known part number is not added a second time.
        int missing = 0;
        part_number_class(partNumber, &missing);
        if (missing != 0)
            add_part_number(DevType, partNumber, 0);
    }
    ReloadBoardFromPlacement(*unit, name, "InsertRefDes");
    return 0;
}

int CICad::DeleteComponent(const std::string& RefDes, bool DeleteFromAllPanels)
{
    // Never beside a running inspection: the run reads the board it holds.
    CBoardChangeGate gate(Control());
    if (!gate.Admitted())
        return 0;
    InspectionUnit* unit = Services().units.InitialisedUnit();
    const std::shared_ptr<const BoardInfo> board =
        unit != nullptr ? unit->SharedBoardInfo() : nullptr;
    if (board == nullptr || !board->Loaded || RefDes.empty())
        return 0;
    const std::string name = Stem(board->Name);
    // The order matters: buffers, then the file name, then the read that fills the table. The
    // search and the save below work on that table, so an early return up to here has changed
    // nothing in the file.
    if (alloc_plx_buffers() < 0)
        return 0;
    set_plx_file_name((name + ".plx").c_str());
    if (read_plx_file(0) != 1)
    {
        LogCad("DeleteComponent", "the placement file of \"" + name + "\" was not read");
        return 0;
    }
    // The name itself and, with every panel, each board's "k:" copy of it.
    std::set<std::string> names;
    const PlacementTable& table = Services().placements;
    for (int i = 0; i < table.d_count; ++i)
    {
        const std::string& device = table.devs[static_cast<std::size_t>(i)].name;
        // With every panel asked for, "C5" matches "C5", "1:C5" and "2:C5" but not "1:C55", since
        // the whole text after the first colon must be equal. Without it only the exact name
        // matches. A RefDes given as "1:C5" matches just that one copy in either case, because
        // "C5" after the colon differs from it.
        const std::size_t colon = device.find(':');
        if (device == RefDes || (DeleteFromAllPanels && colon != std::string::npos &&
                                 device.substr(colon + 1) == RefDes))
            names.insert(device);
    }
    // An unknown name ends here, with the file not rewritten and the board not reloaded.
    if (names.empty())
        return 0;
    // Marking waits until the scan of the table is over. The set holds a name once even if several
    // table entries carry it, so each name is marked a single time.
    for (const std::string& device : names)
        mark_plx_device_deleted(device);
    // The table's own width is handed back, so a deletion leaves the board width as it was read.
    // If the write fails, the board is not reloaded.
    if (save_plx_file(table.board_width) < 0)
    {
        LogCad("DeleteComponent", "the placement file of \"" + name + "\" was not written");
        return 0;
    }
    ReloadBoardFromPlacement(*unit, name, "DeleteComponent");
    return 0;
}

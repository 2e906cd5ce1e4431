/*
 * Builds the one services record through which interface objects reach the engine. Its small
 * adapter classes hold no data and read the engine's globals at each call, so a caller sees the
 * present unit, display or board and not the one that existed when the record was made.
 */
#include "engine/program/startup/InterfaceServicesForEngine.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/results/ResultsSummary.h"
#include "engine/results/dualfiles/DualFiles.h"

namespace
{

class EngineInspectionUnits final : public kyv::cominterfaces::InspectionUnitAccess
{
public:
    InspectionUnit* Unit() const override { return theInspectionUnit(); }
    InspectionUnit* InitialisedUnit() const override { return theInitialisedInspectionUnit(); }
};

class EngineObjects final : public kyv::cominterfaces::EngineObjectAccess
{
public:
    CBaseDisplay* CurrentDisplay() const override { return theCurrentDisplay; }
    CDualFiles* DualFiles() const override { return theDualFiles(); }
};

class EngineBoardModel final : public kyv::cominterfaces::BoardModelAccess
{
public:
    int RowsPerPanel() const override { return real_c_row; }
    // Without a view table, or with a negative count, the answer is 0, so a loop over the views
    // does not run.
    int ViewCount() const override { return view_table != nullptr && c_view > 0 ? c_view : 0; }
    kyv::cominterfaces::BoardExtent Extent() const override
    {
        return {board_min_xy[0], board_min_xy[1], board_max_xy[0], board_max_xy[1]};
    }
    std::string ViewFileName() const override
    {
        return std::string(legacy_text::View(view_file_name));
    }
};

} // namespace

const kyv::cominterfaces::InterfaceServices& engine_interface_services()
{
    static const EngineInspectionUnits units;
    static const EngineObjects objects;
    static const EngineBoardModel boardModel;
    static kyv::cominterfaces::ViewState view;
    static kyv::cominterfaces::SavedImageFlag savedImages;
    // Built once, on the first call, and after the statics above because it is made from them;
    // later calls return this same record.
    static const kyv::cominterfaces::InterfaceServices services{
        units, objects, boardModel, thePlacementTable, view, savedImages, theResultsSummary};
    return services;
}

#include "engine/program/startup/InterfaceServicesForEngine.h"

#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/unit/InspectionUnit.h"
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

} // namespace

const kyv::cominterfaces::InterfaceServices& engine_interface_services()
{
    static const EngineInspectionUnits units;
    static const EngineObjects objects;
    static kyv::cominterfaces::ViewState view;
    static kyv::cominterfaces::SavedImageFlag savedImages;
    static const kyv::cominterfaces::InterfaceServices services{units, objects, thePlacementTable,
                                                                view, savedImages};
    return services;
}

#pragma once
// The collaborators of the interface bodies, handed to each interface object
// when the control object makes it: the engine program builds the one record
// at start-up over its objects (engine/program/startup/InterfaceServicesForEngine.h),
// so that a body reaches them through the record, not as process-wide
// objects.

#include "engine/cominterfaces/inspect/SavedImageFlag.h"
#include "engine/cominterfaces/view/ViewState.h"

#include <string>

class CControl;
class InspectionUnit;
class CBaseDisplay;
class CDualFiles;
class CResultsSummary;
struct PlacementTable;

namespace kyv::cominterfaces
{

// The engine's inspection unit, which the program's start-up builds and the
// engine's end releases: a body asks for it at each call.
class InspectionUnitAccess
{
public:
    virtual ~InspectionUnitAccess() = default;
    // The engine's one unit; null while none is built.
    virtual InspectionUnit* Unit() const = 0;
    // The unit once it is initialised; null before.
    virtual InspectionUnit* InitialisedUnit() const = 0;
};

// The engine objects that come and go with the start-up and the settings.
class EngineObjectAccess
{
public:
    virtual ~EngineObjectAccess() = default;
    // The display that shows the engine's images; null while there is none.
    virtual CBaseDisplay* CurrentDisplay() const = 0;
    // The dual result files; null while their processing is not set up.
    virtual CDualFiles* DualFiles() const = 0;
};

// The loaded board's extent in board microns.
struct BoardExtent
{
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

// The older board model's tables that the bodies read, narrowed to the
// answers they ask for.
class BoardModelAccess
{
public:
    virtual ~BoardModelAccess() = default;
    // The rows of one panel as loaded from the view file, before the rows of
    // further panels were replicated.
    virtual int RowsPerPanel() const = 0;
    // The loaded board's views; 0 while it has none.
    virtual int ViewCount() const = 0;
    virtual BoardExtent Extent() const = 0;
    // The loaded view file's name as the board program stored it; empty
    // while none is loaded.
    virtual std::string ViewFileName() const = 0;
};

struct InterfaceServices
{
    const InspectionUnitAccess& units;
    const EngineObjectAccess& objects;
    const BoardModelAccess& boardModel;
    // The loaded board's placement table (the older code's, locked by its
    // callers as before).
    PlacementTable& placements;
    // The board view's state shared by the view, stage and display objects.
    ViewState& view;
    // Set while saved component images are inspected; the inspectors read it.
    SavedImageFlag& savedImages;
    // The counts of the inspection in progress, which the paste judgement
    // raises and the bodies hold and send once the inspection has ended.
    CResultsSummary& resultsSummary;
};

// An interface object that is handed the services record when it is built;
// its bodies reach their collaborators through Services().
template <class GeneratedOperations> class ServicedInterface : public GeneratedOperations
{
public:
    ServicedInterface(CControl* control, const InterfaceServices& services)
        : GeneratedOperations(control), services_(services)
    {
    }

protected:
    const InterfaceServices& Services() const { return services_; }

private:
    const InterfaceServices& services_;
};

} // namespace kyv::cominterfaces

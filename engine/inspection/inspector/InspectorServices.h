#pragma once
// What the inspectors need of the rest of the engine, handed to the
// inspection control when it is built: the paste services (height
// calibration, reference-plane training flag, camera-view flag, results
// summary, type library for the paste values, display), the results store
// the records go to, the older component library's device types, the
// inspection unit, the reference planes and area calibration, and the
// engine display and frame store.

#include <string>

class CBaseDisplay;
class CBaseFS;
class InspectorTypeLibrary;
class ResultsStore;
struct PasteServices;

// What the inspection unit does for its inspectors; the unit derives from
// it. The base answers as without a unit: the abort is logged (once) and
// nothing stops; scans are not saved.
class InspectorUnit
{
public:
    virtual ~InspectorUnit() = default;
    // Stops the whole inspection because of too many failed locations: the
    // acquisition, the inspectors (without waiting) and the ready queue.
    virtual void AbortInspection();
    // The acquisition control's scan-save flag.
    virtual bool ScanSave() const { return false; }
};

// What the reference planes and the area calibration exchange with the
// inspectors; their owners derive from it. The base answers as without
// them: no reference plane (offset 0), nothing notified (logged once).
class InspectorCalibrations
{
public:
    virtual ~InspectorCalibrations() = default;
    // The location's height offset from the selected reference plane,
    // microns.
    virtual int LocationOffset(const std::string& type, const std::string& name) const;
    // Once per run whose last location was an area-calibration target.
    virtual void NotifyAreaInspection();
};

struct InspectorServices
{
    const PasteServices& paste;
    ResultsStore& store;
    InspectorTypeLibrary& types;
    InspectorUnit& unit;
    InspectorCalibrations& calibrations;
    // The engine display (tiles and plan overlay); none without one.
    CBaseDisplay* display = nullptr;
    // The frame store (its camera type); none without one.
    CBaseFS* frameStore = nullptr;
};

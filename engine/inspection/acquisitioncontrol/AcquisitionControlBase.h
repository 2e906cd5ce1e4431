#pragma once
// The inspection unit's acquisition object as the unit and the plan
// generators hold it.

#include "engine/frame/config/ConfigSection.h"

#include <string>

class AcquisitionMethod;
class AcquisitionPlan;
class AcquisitionUnit;
class ReadyQueue;

class AcquisitionControlBase
{
public:
    virtual ~AcquisitionControlBase() = default;

    virtual bool Initialise(ConfigSectionPtr section, AcquisitionUnit* unit, ReadyQueue* queue) = 0;
    virtual bool InitialiseMethods(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    virtual AcquisitionMethod* FindMethod(const std::string& name) = 0;
    // Walks the plan (run on the unit's worker thread).
    virtual bool Acquire(AcquisitionPlan* plan, bool locationListRun) = 0;
    // From any thread: ends the run.
    virtual bool Abort(bool wait) = 0;
    // From any thread: stops the scan in progress; the run goes on.
    virtual bool StopCurrentScan() = 0;
    // Z to the laser line position.
    virtual void MoveZ() = 0;
    virtual void SetScanSave(bool save, int saveType, int inspections) = 0;
    virtual bool GetScanSave(int& saveType, int& inspections) = 0;
    virtual bool IsAcquiring() = 0;
    virtual void SetAcquiring(bool acquiring) = 0;
    virtual void SetLeftToRight(bool leftToRight) = 0;
    virtual bool IsLeftToRight() = 0;
};

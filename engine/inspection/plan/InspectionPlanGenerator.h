#pragma once
// The plan generators' common face: the inspection unit keeps one product
// generator for the engine's whole run, and the reference-plane check hands
// it a PAS generator for one run. The slots stand in the order the unit and
// the COM layer call them.

#include "engine/frame/config/ConfigSection.h"

#include <string>
#include <vector>

class AcquisitionPlan;
class BoardInfo;
class PlanAcquisitionControl;
struct Location;

class InspectionPlanGenerator
{
public:
    virtual ~InspectionPlanGenerator() = default;

    // Reads the machine settings of the section's "InspectionPlanGenerator".
    virtual bool Initialise(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    // Every generator is usable, also one whose Initialise failed.
    virtual bool IsUsable(int /*ignored*/) { return true; }
    virtual bool WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan) = 0;
    // A new plan the caller owns, or null.
    virtual AcquisitionPlan* GeneratePlan(BoardInfo* board,
                                          const std::vector<Location*>& requestedLocations,
                                          PlanAcquisitionControl* acquisitionControl, bool reverse,
                                          const std::string& deviceType) = 0;
    virtual AcquisitionPlan* MakeSingleLocationPlan(AcquisitionPlan* plan,
                                                    const std::vector<Location*>& locations) = 0;
    virtual bool GetSaveAcquisitionPlan() = 0;
    virtual void GetScanRunInOut(int& runIn, int& runOut) = 0;
    virtual void SetScanRunInOut(int runIn, int runOut) = 0;
    virtual void GetCADBorder(int& border) = 0;
    // The value becomes the X and the Y border.
    virtual void SetCADBorder(int border) = 0;
    virtual void SetScanWidthReduction(int left, int right) = 0;
    virtual void GetScanWidthReduction(int& left, int& right) = 0;
};

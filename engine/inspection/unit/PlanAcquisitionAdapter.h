#pragma once
// The acquisition control as the plan generator asks it: its methods by name
// and its scan-saving state.

#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/plan/PlanGeneratorServices.h"

class PlanAcquisitionAdapter : public PlanAcquisitionControl
{
public:
    explicit PlanAcquisitionAdapter(AcquisitionControlBase& control) : control_(control) {}

    AcquisitionMethod* FindMethod(const std::string& name) override
    {
        return control_.FindMethod(name);
    }
    std::optional<ScanSave> GetScanSave() override
    {
        ScanSave save;
        save.saving = control_.GetScanSave(save.saveType, save.inspections);
        return save;
    }

private:
    AcquisitionControlBase& control_;
};

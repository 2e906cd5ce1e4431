// The defect priority of the inspection unit as the production screen reads
// and sets it: the apply switch and the six priority values, saved into the
// configuration file. Each method is refused (nothing changed, the outputs
// as they came) while there is no inspection unit.

#include "engine/cominterfaces/inspect/CIInspect.h"

#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/DefectPriorityTable.h"

#include <algorithm>

namespace
{

// The apply switch as the configuration file holds it; a file without the
// priority section holds "false", the unit's default.
std::string StoredApplySwitch()
{
    const ConfigSectionPtr config = GetConfigPointer();
    const ConfigSectionPtr section = config ? config->GetSection(kDefectPrioritySection) : nullptr;
    if (!section || !section->IsValid() || !section->HasValueElement("ApplyDefectPriority"))
        return "false";
    return section->GetStringValue("ApplyDefectPriority", false);
}

} // namespace

int CIInspect::SetInspectDefectPriority(bool bApplyDefectPrior)
{
    InspectionUnit* unit = Services().units.Unit();
    if (unit == nullptr)
        return 0;
    unit->SetApplyDefectPriority(bApplyDefectPrior);
    const std::string stored = StoredApplySwitch();
    if ((stored == "false" && bApplyDefectPrior) || (stored == "true" && !bApplyDefectPrior))
        unit->SavePriorityXML();
    return 0;
}

int CIInspect::GetAllDefectPriority(std::vector<std::int32_t>* pPriorityValues)
{
    const InspectionUnit* unit = Services().units.Unit();
    if (unit == nullptr)
        return 0;
    for (int position = 0; position < DefectPriorityTable::kPositions; ++position)
        pPriorityValues->push_back(unit->GetDefectPriority(position));
    return 0;
}

int CIInspect::SetAllDefectPriority(const std::vector<std::int32_t>& pPriorityValues,
                                    bool bApplyDefectPrior)
{
    InspectionUnit* unit = Services().units.Unit();
    if (unit == nullptr)
        return 0;
    unit->SetApplyDefectPriority(bApplyDefectPrior);
    const std::size_t count =
        std::min(pPriorityValues.size(), static_cast<std::size_t>(DefectPriorityTable::kPositions));
    for (std::size_t i = 0; i < count; ++i)
        unit->SetDefectPriority(static_cast<int>(i) + 1, pPriorityValues[i]);
    unit->SavePriorityXML();
    return 0;
}

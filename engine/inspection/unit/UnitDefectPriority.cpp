// The defect priority's save: the unit's table (per rank, its measure) is
// written into the configuration file's priority section (per measure, its
// rank), after a dated backup of the file, and the file becomes the engine's
// configuration again.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/InspUnitConfigStore.h"
#include "engine/frame/config/InspUnitConfigUpgrade.h"
#include "engine/frame/log/Logger.h"
#include "engine/paste/DefectPriorityTable.h"
#include "platform/time/Clock.h"

#include <array>
#include <string>

namespace
{

constexpr const char* kSavePriorityFunction = "InspectionUnit::SavePriorityXML";
constexpr kyv::log::Logger kPriorityLog("initial", LOG_LEVEL_INITIAL);

// The configuration keys of the measure codes 0 to 5.
constexpr std::array<const char*, DefectPriorityTable::kPositions> kMeasureKeys = {
    "Area", "OffsetX", "OffsetY", "Height", "Volume", "Bridging"};

// Sets an existing value or adds a missing one.
void StorePriorityValue(ConfigSection& section, const char* key, const std::string& text)
{
    if (section.SetValue(key, text) != 0)
        section.AddValue(key, text);
}

// Brings the section in line with the unit's table and switch; true when
// anything was set. The switch is written only over a stored "true" or
// "false": the engineer's file gains no switch it did not hold.
bool WritePriorityIntoSection(ConfigSection& section, const InspectionUnit& unit)
{
    bool changed = false;
    const std::string stored = section.GetStringValue("ApplyDefectPriority", false);
    if (unit.GetApplyDefectPriority() && stored == "false")
    {
        StorePriorityValue(section, "ApplyDefectPriority", "true");
        changed = true;
    }
    else if (!unit.GetApplyDefectPriority() && stored == "true")
    {
        StorePriorityValue(section, "ApplyDefectPriority", "false");
        changed = true;
    }

    std::array<std::string, DefectPriorityTable::kPositions> rankText;
    for (int rank = 1; rank <= DefectPriorityTable::kPositions; ++rank)
    {
        const int code = unit.GetDefectPriority(rank - 1);
        if (code >= 0 && code < DefectPriorityTable::kPositions)
            rankText[code] = std::to_string(rank);
    }
    for (int code = 0; code < DefectPriorityTable::kPositions; ++code)
    {
        const int storedRank = section.GetIntValue(kMeasureKeys[code], 0);
        const bool held = storedRank >= 1 && storedRank <= DefectPriorityTable::kPositions &&
                          unit.GetDefectPriority(storedRank - 1) == code;
        if (!held)
        {
            StorePriorityValue(section, kMeasureKeys[code], rankText[code]);
            changed = true;
        }
    }
    return changed;
}

bool PriorityFails(const char* text)
{
    kPriorityLog.Exiting(kSavePriorityFunction, "%s", text);
    return false;
}

} // namespace

bool InspectionUnit::SavePriorityXML()
{
    kPriorityLog.Entering(kSavePriorityFunction);
    const std::optional<std::string> fileName =
        FindInspUnitConfigFile(kPriorityLog, kSavePriorityFunction);
    if (!fileName)
        return false;
    {
        ConfigSectionPtr document = XMLConfig::Load(*fileName, "");
        if (!document->IsValid())
            return PriorityFails("Couldn't Parse xml file");
        // A file without the section is the engineer's to extend: nothing is
        // added to it.
        ConfigSectionPtr section = document->GetSection(kDefectPrioritySection);
        if (!section || !section->IsValid())
            return PriorityFails("no defect priority section: the ranks were not saved");
        if (WritePriorityIntoSection(*section, *this))
        {
            const std::string backupName =
                InspUnitConfigBackupName(*fileName, kyv::timing::CurrentClock().WallNow());
            if (!BackUpInspUnitConfig(*fileName, backupName))
                return PriorityFails("Couldn't backup original xml file, didn't save now file");
            if (!document->Save(*fileName))
                kPriorityLog.Line(kSavePriorityFunction, "Couldn't save xml file %s",
                                  fileName->c_str());
        }
    }
    ConfigSectionPtr reloaded = XMLConfig::Load(*fileName, "");
    if (!reloaded->IsValid())
        return PriorityFails("Couldn't parse new xml file");
    SetConfigPointer(reloaded);
    kPriorityLog.Exiting(kSavePriorityFunction);
    return true;
}

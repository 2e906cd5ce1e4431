#pragma once
// Brings an inspection-unit configuration file of an older release up to
// date in memory: settings that later releases introduced are added with the
// texts those releases wrote. A setting counts as present when its element
// exists, also when it holds no text, so an upgraded file is never upgraded
// again and readers keep seeing the values they saw before.

#include "engine/frame/config/ConfigSection.h"
#include "platform/time/Clock.h"

#include <string>

enum class ConfigUpgradeResult
{
    Unchanged,      // nothing was missing
    Changed,        // settings were added to the document
    SectionMissing, // a section the upgrade writes into is missing; nothing changed
};

struct ConfigUpgradeOutcome
{
    ConfigUpgradeResult result = ConfigUpgradeResult::Unchanged;
    std::string missingSection; // the first missing section, for SectionMissing
};

// Upgrades the document of `root` (any section of the file). Needs the
// sections /Config/InspectionUnit, its Inspection, Inspection/Calibration,
// Inspection/ImageProcessing and at least one Acquisition/ImageSources/
// ImageSource; without one of them nothing is changed.
ConfigUpgradeOutcome UpgradeInspUnitConfig(ConfigSection& root);

// The dated backup name of a configuration file: the text before the first
// ".xml" and "_" (or the installation folder's "data\inspUnitConfig_" for a
// name without ".xml"), then day_month_year_hour_minute in universal time
// without leading zeros, and ".xml".
std::string InspUnitConfigBackupName(const std::string& fileName, kyv::timing::WallTime when);

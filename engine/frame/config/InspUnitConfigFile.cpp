/*
 * Finds the configuration file, loads it, upgrades it in memory, backs it up and saves it when
 * that changed anything, then loads it again and publishes the result. The engine-wide pointer is
 * set as the last step, so a failure on the way leaves whatever was set before.
 */
#include "engine/frame/config/InspUnitConfigFile.h"

#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/InspUnitConfigStore.h"
#include "engine/frame/config/InspUnitConfigUpgrade.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/log/LogFile.h"
#include "engine/frame/log/Logger.h"
#include "platform/time/Clock.h"

#include <string>

namespace
{

constexpr const char* kFunction = "CZQXFrame::InitialiseConfigFile";
constexpr kyv::log::Logger kConfigLog("initial", LOG_LEVEL_INITIAL);

bool ExitWith(const std::string& text)
{
    kConfigLog.Exiting(kFunction, "%s", text.c_str());
    return false;
}

} // namespace

bool InitialiseConfigFile(CLog* startupLog)
{
    kConfigLog.Entering(kFunction);
    if (startupLog && startupLog->IsOpen())
        startupLog->Write("Initialising ConfigFile", false);

    const std::optional<std::string> found = FindInspUnitConfigFile(kConfigLog, kFunction);
    if (!found)
        return false;
    const std::string& fileName = *found;

    {
        ConfigSectionPtr loaded = XMLConfig::Load(fileName, "");
        if (!loaded->IsValid())
            return ExitWith("Couldn't Parse xml file");

        const ConfigUpgradeOutcome upgrade = UpgradeInspUnitConfig(*loaded);
        // Returns before backup and save, so the file on disk stays untouched.
        if (upgrade.result == ConfigUpgradeResult::SectionMissing)
            return ExitWith("Couldn't find section " + upgrade.missingSection +
                            " in xml file, didn't upgrade it");
        if (upgrade.result == ConfigUpgradeResult::Changed)
        {
            const std::string backupName =
                InspUnitConfigBackupName(fileName, kyv::timing::CurrentClock().WallNow());
            // The backup must come first, because the save replaces the old contents under the
            // same name.
            if (!BackUpInspUnitConfig(fileName, backupName))
                return ExitWith("Couldn't backup original xml file, didn't save now file");
            // A failed save is logged but does not stop the start-up; the load below then works
            // with the old contents.
            if (!loaded->Save(fileName))
                kConfigLog.Line(kFunction, "Couldn't save upgraded xml file %s, it stays as it was",
                                fileName.c_str());
        }
    }

    // The edited document went out of scope with the block above; the engine runs on what the file
    // now holds, not on the in-memory upgrade.
    ConfigSectionPtr reloaded = XMLConfig::Load(fileName, "");
    if (!reloaded->IsValid())
        return ExitWith("Couldn't parse new xml file");
    SetConfigPointer(reloaded);
    kConfigLog.Exiting(kFunction);
    return true;
}

#include "engine/frame/config/InspUnitConfigFile.h"

#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/InspUnitConfigUpgrade.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/log/LogFile.h"
#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <fstream>
#include <iterator>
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

// The configuration file name from the registry; false (and logged) when it
// cannot be read.
bool ReadConfigFileName(std::string& fileName)
{
    const std::string keyPath = MakeRegistryKeyPath("QMSeries");
    CRegistryKey key;
    if (!key.Connect(HKEY_LOCAL_MACHINE))
        return ExitWith("Can't connect to 'HKEY_LOCAL_MACHINE'");
    if (!key.Open(keyPath.c_str(), KEY_READ))
        return ExitWith("Can't access '" + keyPath + "'");
    if (!key.ReadStringValue("ConfigFilePirra", fileName))
        return ExitWith("Couldn't get ConfigFilePirra");
    return true;
}

// Copies the file to its backup name, temp-then-rename; false when either
// file cannot be read or written.
bool BackUp(const std::string& fileName, const std::string& backupName)
{
    std::ifstream source(kyv::paths::ToNative(fileName), std::ios::binary);
    if (!source)
        return false;
    const std::string content((std::istreambuf_iterator<char>(source)),
                              std::istreambuf_iterator<char>());
    if (source.bad())
        return false;
    std::error_code error;
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(backupName), content, error);
}

} // namespace

bool InitialiseConfigFile(CLog* startupLog)
{
    kConfigLog.Entering(kFunction);
    if (startupLog && startupLog->IsOpen())
        startupLog->Write("Initialising ConfigFile", false);

    std::string fileName;
    if (!ReadConfigFileName(fileName))
        return false;
    if (IsNonDefaultRegistryRoot())
        fileName = MakeRootedPath(fileName);

    {
        ConfigSectionPtr loaded = XMLConfig::Load(fileName, "");
        if (!loaded->IsValid())
            return ExitWith("Couldn't Parse xml file");

        const ConfigUpgradeOutcome upgrade = UpgradeInspUnitConfig(*loaded);
        if (upgrade.result == ConfigUpgradeResult::SectionMissing)
            return ExitWith("Couldn't find section " + upgrade.missingSection +
                            " in xml file, didn't upgrade it");
        if (upgrade.result == ConfigUpgradeResult::Changed)
        {
            const std::string backupName =
                InspUnitConfigBackupName(fileName, kyv::timing::CurrentClock().WallNow());
            if (!BackUp(fileName, backupName))
                return ExitWith("Couldn't backup original xml file, didn't save now file");
            if (!loaded->Save(fileName))
                kConfigLog.Line(kFunction, "Couldn't save upgraded xml file %s, it stays as it was",
                                fileName.c_str());
        }
    }

    ConfigSectionPtr reloaded = XMLConfig::Load(fileName, "");
    if (!reloaded->IsValid())
        return ExitWith("Couldn't parse new xml file");
    SetConfigPointer(reloaded);
    kConfigLog.Exiting(kFunction);
    return true;
}

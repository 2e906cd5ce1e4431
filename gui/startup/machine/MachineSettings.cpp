/*
 * Keeps the machine's settings under the KT-4 registry branch and switches outputs through the
 * engine. Values are read as text with a fallback, and several results land in globals that other
 * code relies on: VerifyAWAPLXCtrlAndMove does nothing unless ReadAWASettings has set
 * awaPlxControlEnabled. RecoverIfAWAProblemsOccur is the counterpart of the timed width move,
 * clearing the pending flag that SetConveyorWidthFromBoard sets.
 */
#include "gui/startup/machine/MachineSettings.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui::General
{

namespace
{

// Nothing is put between registryRoot and "KT-4", so registryRoot has to end in a backslash.
QString MachineKey(const char* path)
{
    return registryRoot + QStringLiteral("KT-4\\") + QString::fromLatin1(path);
}

QString ReadMachineValue(const char* key, const char* value, const QString& fallback)
{
    return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, MachineKey(key),
                                       QString::fromLatin1(value), fallback);
}

void WriteMachineValue(const char* key, const char* value, const QString& data, int type)
{
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, MachineKey(key), QString::fromLatin1(value),
                                 data, type);
}

} // namespace

void ReadAWASettings()
{
    const QString value =
        ReadMachineValue("MachineIO\\default", "AwaPlxControlEnabled", QStringLiteral("0"));
    // A missing value reads as "0". Other texts switch the control on unless they are empty or
    // "disabled" in any letter case: "1" does, "Disabled" does not.
    if (value != QLatin1String("0") && !value.isEmpty() &&
        value.compare(QLatin1String("disabled"), Qt::CaseInsensitive) != 0)
    {
        awaPlxControlEnabled = true;
        return;
    }
    awaPlxControlEnabled = false;
    if (value != QLatin1String("0"))
        return;
    // Reached only for "0". A missing AWAEnabled reads as "-1" too, and then nothing is rewritten.
    if (ReadMachineValue("MachineIO\\default", "AWAEnabled", QStringLiteral("-1")) ==
        QLatin1String("-1"))
        return;
    // Registry key names ignore case, so "Default" here is the key read above as "default".
    WriteMachineValue("MachineIO\\Default", "AwaPlxControlEnabled", QStringLiteral("Disabled"),
                      REG_SZ);
}

QString GetMachineType()
{
    TraceScope trace("General::GetMachineType", Procedure::Function);
    // The first key that exists decides, even when its Type is missing: RWSeries is then not tried
    // and the result is empty.
    for (const char* key : {"MachineType", "RWSeries"})
        if (sharedRegistry().RegistryKeyExists(HKEY_LOCAL_MACHINE, MachineKey(key)))
            return ReadMachineValue(key, "Type", QString());
    return QString();
}

void CacheLightingControllerResponse()
{
    const QString model = GetMachineType();
    // An empty list doubles as "not asked yet", so an empty answer makes the next call ask the
    // engine again.
    if ((model == QLatin1String("qm72ii") || model == QLatin1String("QM72ii")) &&
        lightingControllerRevisions.isEmpty())
        lightingControllerRevisions = StartupClient().LightingControllerRevisions();
}

void SetLaserOutputs(bool on)
{
    const StartupClient engine;
    engine.SetMachineIOOutput(QStringLiteral("Laser1"), on);
    engine.SetMachineIOOutput(QStringLiteral("Laser2"), on);
}

void SetLasersAndLightingRings(bool lasersOn, bool rings)
{
    SetLaserOutputs(lasersOn);
    StartupClient().SetLightingRingsForQM(rings);
}

bool IsBoardPresent()
{
    TraceScope trace("General::IsBoardPresent", Procedure::Function);
    const StartupClient engine;
    // Each status goes into a local first; || between the calls would skip rail 2 whenever rail 1
    // reports a board.
    const bool rail1 = engine.MachineIOOutputStatus(QStringLiteral("Board Present Rail1"));
    const bool rail2 = engine.MachineIOOutputStatus(QStringLiteral("Board Present Rail2"));
    return rail1 || rail2;
}

// A number that does not fit 32 bits is rejected instead of wrapping: "&HFF" gives 255, while
// "4294967296" and a bare "&H" give nothing.
std::optional<std::uint32_t> ColourFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (trimmed.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
    {
        const QString digits = trimmed.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        const std::uint32_t value = digits.toUInt(&ok, 16);
        return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
    }
    const std::uint32_t value = trimmed.toUInt(&ok, 10);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

void ReadErrorColours()
{
    static const char* const names[] = {"HeightErrorColour", "AreaErrorColour", "VolumeErrorColour",
                                        "BridgeErrorColour", "XErrorColour",    "YErrorColour"};
    // Names and errorColours are matched by position. The assert catches a different count, but
    // not a changed order.
    static_assert(std::size(names) == std::tuple_size_v<decltype(errorColours)>);
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        // A missing value takes the fallback without a trace line; only a text that does not parse
        // is logged.
        const QString text = ReadMachineValue("GUISettings", names[i], QStringLiteral("&HFF"));
        const std::optional<std::uint32_t> colour = ColourFromText(text);
        if (!colour)
            TraceLog(
                "General::ReadErrorColours", 0,
                QStringLiteral("%1 is not a colour: red is used").arg(QLatin1String(names[i])));
        errorColours[i] = colour.value_or(0xFF);
    }
}

// The comparison is exact: "true" and "1" count as off, and so does a missing value.
bool GetUpdateErrorListSetting()
{
    return ReadMachineValue("GUISettings", "UpdateErrorListDuringInspection", QString()) ==
           QLatin1String("True");
}

void GetBackupStatus()
{
    TraceScope trace("General::GetBackupStatus", Procedure::Sub);
    const QString text = ReadMachineValue("Backup", "automaticBackup", QStringLiteral("999"));
    bool whole = false;
    const int automatic = text.trimmed().toInt(&whole);
    // 999 is the fallback for a missing value and so marks the first run. The variable still holds
    // 999 after the defaults are written, so the test for 1 below returns without starting the
    // timer.
    if (whole && automatic == 999)
    {
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, MachineKey("Backup"));
        WriteMachineValue("Backup", "automaticBackup", QStringLiteral("0"), REG_DWORD);
        WriteMachineValue("Backup", "backupInterval", QStringLiteral("daily"), REG_SZ);
        WriteMachineValue("Backup", "backupTime", QStringLiteral("17:00"), REG_SZ);
        WriteMachineValue("Backup", "configFile",
                          installRoot + QStringLiteral("config\\BackupFiles.xml"), REG_SZ);
        WriteMachineValue("Backup", "lastBackupDate", QStringLiteral("01/01/2000"), REG_SZ);
        WriteMachineValue("Backup", "logFile", logFolder + QStringLiteral("BackupFiles.log"),
                          REG_SZ);
        WriteMachineValue("Backup", "logging", QStringLiteral("0"), REG_DWORD);
    }
    if (!whole || automatic != 1)
        return;
    if (BackupTimerLink* backup = SeamOf<BackupTimerLink>().Find())
        backup->StartBackupTimer();
    else
        TraceLog("General::GetBackupStatus", 0,
                 QStringLiteral("The backup window is not available: no automatic backup"));
}

// The page and the calibration window can each be absent, so every use of their pointers is
// guarded. Without endCalibration an open calibration window is left alone.
void RecoverIfAWAProblemsOccur(bool endCalibration)
{
    TraceScope trace("General::RecoverIfAWAProblemsOccur", Procedure::Sub,
                     "Entering with parameters (%)", endCalibration);
    AwaPageLink* page = SeamOf<AwaPageLink>().Find();
    AwaCalibrationLink* calibration = SeamOf<AwaCalibrationLink>().Find();
    if (calibration && calibration->IsLoaded() && endCalibration)
    {
        calibration->Close();
        if (page)
            page->EnableAllAWAControls(true);
        StartupClient().SetMachineIOOutput(QStringLiteral("Calibrate AWA"), false);
    }
    const bool pageLoaded = page && page->IsLoaded();
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
    if (pageLoaded)
    {
        // The homing and timeout timers are stopped before polling of the current width resumes,
        // so they no longer act on the movement being given up.
        page->SetTimerEnabled(AwaPageLink::Timer::AxisHomingFinished, false);
        page->SetTimerEnabled(AwaPageLink::Timer::ProcessTimeout, false);
        page->SetTimerEnabled(AwaPageLink::Timer::PollCurrentWidth, true);
        StartupClient().SetMachineIOOutput(QStringLiteral("Home AWA"), false);
        page->EnableAllAWAControls(true);
    }
    // The timer watching the move is stopped before the flag is cleared and the windows close.
    // IsLoaded is asked afresh, as pageLoaded was taken before the calls above.
    if (awaBoardWidthMovePending)
    {
        if (page)
            page->SetTimerEnabled(AwaPageLink::Timer::MoveToBoardWidth, false);
        awaBoardWidthMovePending = false;
        if (page && page->IsLoaded())
            page->Close();
        if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
            preferences->Close();
    }
}

} // namespace gui::General

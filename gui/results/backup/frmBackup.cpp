/*
 * Lets a timer tick read the schedule from the registry, decide whether a backup is due and ask
 * the engine for one. The checks run from the cheapest to the engine call, and the first that
 * fails ends the tick. The day is written back only once a request has started, and that moves the
 * next due date on. No schedule value is kept between ticks, so a changed registry value counts at
 * the next one.
 */
#include "gui/results/backup/frmBackup.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/results/backup/BackupSchedule.h"
#include "gui/results/client/BoardFilesClient.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/CRegistry.h"

namespace gui
{

namespace
{

constexpr const char* kProcedure = "frmBackup::tmrBackupFiles_Timer";

QString BackupKey()
{
    return registryRoot + QStringLiteral("KT-4\\Backup");
}

QString ReadValue(const char* name)
{
    return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, BackupKey(), QString::fromLatin1(name),
                                       QString());
}

void SkipTick(const QString& why)
{
    General::TraceLog(kProcedure, 0, QStringLiteral("Automatic backup check skipped: ") + why);
}

} // namespace

frmBackup::frmBackup() : timer_(Timers().CreateTimer())
{
    timer_->SetInterval(kIntervalMs);
    timer_->OnTick([this] { tmrBackupFiles_Timer(); });
}

frmBackup::~frmBackup() = default;

void frmBackup::tmrBackupFiles_Timer()
{
    TraceScope trace(kProcedure, Procedure::Sub);
    using namespace BackupSchedule;
    bool whole = false;
    // Text that is not a number also ends here, without the trace line that the values below
    // leave.
    if (ReadValue("automaticBackup").trimmed().toInt(&whole) != 1 || !whole)
        return;
    // One clock reading serves the check and the recorded day, so a tick at midnight cannot mix
    // two dates.
    const QDateTime now = Timers().LocalNow();
    const std::optional<QDate> last = ReadDate(ReadValue("lastBackupDate"));
    if (!last)
        return SkipTick(QStringLiteral("lastBackupDate is not a date"));
    const std::optional<QTime> from = ReadTime(ReadValue("backupTime"));
    if (!from)
        return SkipTick(QStringLiteral("backupTime is not a time of day"));
    // An unknown word would otherwise start a backup at every tick.
    const std::optional<Interval> interval = ReadInterval(ReadValue("backupInterval"));
    if (!interval)
        return SkipTick(QStringLiteral("backupInterval is not daily, weekly, monthly or yearly"));
    // With a last backup on 01/03/2024, weekly, from 18:00, this passes on 8 March from 18:00 on,
    // and at any hour from 9 March.
    if (!IsDue(NextDueDate(*last, *interval), now.date(), now.time(), *from))
        return;
    // The engine refuses the exclusive backup while another request runs;
    // the bus does not carry its request id back, so that case is asked
    // first. A refused backup is tried again at the next tick.
    int requestId = -1;
    try
    {
        if (EngineerClient().IsAsychRequestRunning())
            return SkipTick(QStringLiteral("another request of the engine runs"));
        requestId = BoardFilesClient().StartAutomaticBackup();
    }
    catch (const RuntimeError& error)
    {
        return SkipTick(QStringLiteral("the backup request failed: ") + error.Description());
    }
    // An id of 0 counts as started, because StartAutomaticBackup gives 0 when the transport
    // returns none.
    if (requestId < 0)
        return SkipTick(QStringLiteral("the engine refused the backup request"));
    // Today is stored, not the due date, so after a late backup the interval counts from the day
    // it ran.
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, BackupKey(), QStringLiteral("lastBackupDate"),
                                 DateText(now.date()), REG_SZ);
}

} // namespace gui

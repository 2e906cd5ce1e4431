#pragma once
// The automatic backup's schedule check, the never-shown backup window's
// one job: every 65.3 s, while "automaticBackup" is 1, it asks the engine
// for a file backup when one is due by "KT-4\Backup" and records the day.
// A tick whose values cannot be read is skipped with a trace line; the next
// tick reads them again.

#include "gui/runtime/services/Services.h"

#include <memory>

namespace gui
{

class frmBackup
{
public:
    static constexpr int kIntervalMs = 65300;

    frmBackup();
    ~frmBackup();
    frmBackup(const frmBackup&) = delete;
    frmBackup& operator=(const frmBackup&) = delete;

    GuiTimer& tmrBackupFiles() { return *timer_; }
    void tmrBackupFiles_Timer();

private:
    std::unique_ptr<GuiTimer> timer_;
};

} // namespace gui

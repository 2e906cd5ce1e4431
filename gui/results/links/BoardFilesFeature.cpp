/*
 * Connects the package, reload and time-stamp windows and the backup timer to the links through
 * which the rest of the program reaches them. One template serves the three windows, looking up
 * the loaded instance at each call instead of keeping a pointer. The backup timer differs in that
 * it owns its hidden window.
 */
#include "gui/results/links/BoardFilesFeature.h"

#include "gui/results/backup/frmBackup.h"
#include "gui/results/packages/frmPackage.h"
#include "gui/results/packages/frmReload.h"
#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"

#include <QCoreApplication>

#include <memory>

namespace gui
{

namespace
{

// A window loaded afresh at each opening by its Open(owner).
template <class Link, class Window> class WindowOpener final : public Link
{
public:
    bool IsLoaded() const override { return LoadedInstance<Window>() != nullptr; }
    void ShowModeless(Form* owner) override { Window::Open(owner); }
    void Close() override
    {
        // Looked up afresh because the window may have been unloaded since it was opened; closing
        // is then a no-op.
        if (Window* window = LoadedInstance<Window>())
            window->Unload(UnloadMode::Code);
    }
};

// The hidden backup window lives from the timer's start to the program's
// end.
class BackupTimer final : public BackupTimerLink
{
public:
    void StartBackupTimer() override
    {
        if (!backup_)
        {
            backup_ = std::make_unique<frmBackup>();
            // Its timer goes with the application, not after it.
            if (QCoreApplication* application = QCoreApplication::instance())
                QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                                 [this] { Stop(); });
        }
        // Outside the test above, so a repeated start switches the existing window's timer on
        // again without creating a second window.
        backup_->tmrBackupFiles().SetEnabled(true);
    }
    void Stop() { backup_.reset(); }

private:
    std::unique_ptr<frmBackup> backup_;
};

} // namespace

std::vector<SeamInstallation> InstallBoardFilesFeature()
{
    // Static, because the installed links are used long after this function has returned.
    static WindowOpener<PackageWindowLink, frmPackage> package;
    static WindowOpener<ReloadWindowLink, frmReload> reload;
    static WindowOpener<TimestampFileWindowLink, frmTimestampFile> timestamp;
    static BackupTimer backup;
    // The static object survives between calls, so a repeated installation first drops a backup
    // window left from the earlier one.
    backup.Stop();
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<PackageWindowLink>().Install(package));
    seams.push_back(SeamOf<ReloadWindowLink>().Install(reload));
    seams.push_back(SeamOf<TimestampFileWindowLink>().Install(timestamp));
    seams.push_back(SeamOf<BackupTimerLink>().Install(backup));
    return seams;
}

} // namespace gui

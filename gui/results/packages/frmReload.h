#pragma once
// The package reload window: a package file chosen from a folder is
// unpacked and copied by the engine onto a machine's drive: a drive root,
// a \\machine\share, or the root of a file system mounted on this machine.
// The default folder's packages are listed 500 ms after the window opens.
// While the engine's request runs the window is disabled; at the end of
// that request (its own EvAsynchRequest, or a 500 ms poll that finds none
// running) it waits one second and lists the source folder again. Cancel
// stops that request. Opened modally by the maintenance page.

#include "gui/dialogs/mru/MRU.h"
#include "gui/results/packages/RequestWatch.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace gui
{

class frmReload final : public Form
{
public:
    static constexpr int kPollMs = 500;
    static constexpr int kSettleMs = 1000;

    frmReload();
    ~frmReload() override;

    static void Open(QWidget* owner);

    QGroupBox* fraSelectSource;
    ComboBox* cbSelectSource;
    QPushButton* cmdBrowsePackage;
    QLabel* lblSelectPackage;
    QListWidget* lstPackages;
    QPushButton* cmdDestination;
    QPushButton* cmdReload;
    QPushButton* cmdCancel;

    QString reloadDestination() const { return reloadDestination_; }
    bool Reloading() const { return watch_.Watching(); }

    void GetPackageFiles(const QString& folder);
    void cbSelectSource_Click();
    void cmdBrowsePackage_Click();
    void cmdDestination_Click();
    void cmdReload_Click();
    void CmdCancel_Click();
    // The destination dialog's selection rule: OK only for a machine's drive.
    static void dlgBrowseDestination_SelectionChanged(FolderDialogSession& dialog,
                                                      const QString& path,
                                                      const QString& displayName);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void ReloadPackage();
    void SetReloading(bool reloading);
    void ReloadEnded();
    void AfterSettling();

    QString reloadDestination_;
    MRU mruList_;
    RequestWatch watch_;
    std::unique_ptr<GuiTimer> tmrGetDefaultPackages_;
    std::unique_ptr<GuiTimer> settle_;
};

} // namespace gui

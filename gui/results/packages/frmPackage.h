#pragma once
// The package window: one board program of the cad folder, with or without
// its images, packed by the engine into a package file in a chosen folder.
// While the engine's request runs the window is disabled; it comes back at
// the end of that request (its own EvAsynchRequest, or a 2 s poll that finds
// no request running), and Cancel stops that request. Opened modally by the
// maintenance page.

#include "gui/dialogs/mru/MRU.h"
#include "gui/results/packages/RequestWatch.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPackage final : public Form
{
public:
    static constexpr int kPollMs = 2000;

    frmPackage();
    ~frmPackage() override;

    // Loads the window afresh and shows it modally over the owner.
    static void Open(QWidget* owner);

    ListViewControl* lstBoards;
    QLabel* lblBoardList;
    QGroupBox* fraPackageDestination;
    ComboBox* cmbPackageDestinaton;
    QPushButton* cmdBrowse;
    CheckBox* chkIncludeImages;
    QPushButton* cmdPackage;
    QPushButton* cmdCancel;

    void cmdBrowse_Click();
    void cmdPackage_Click();
    void CmdCancel_Click();
    bool Packaging() const { return watch_.Watching(); }
    RequestWatch& tmrCheckAsynchronousEvent() { return watch_; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void SetPackaging(bool packaging);
    void PackageEnded();
    void UpdatePackageButton();

    QString packagesFolder_;
    MRU mruList_;
    RequestWatch watch_;
};

} // namespace gui

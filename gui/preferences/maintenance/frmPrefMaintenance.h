#pragma once
// The maintenance page: the engine's snapshot of the system's files for
// support, and the time-stamp file window (one window, brought forward when
// it is open already). The page also carries the board-program package and
// reload commands and the ball-bearing lighting test, which it keeps
// unavailable: the first two stay disabled and the test's button hidden.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"

#include <QPushButton>

namespace gui
{

class frmPrefMaintenance final : public PreferencePage
{
public:
    explicit frmPrefMaintenance(PreferencePageHost& host);

    Panel3D* pnlMaintenance;
    Panel3D* Picture1;
    QPushButton* cmdPackageFiles;
    QPushButton* cmdCreateTimeStampFile;
    QPushButton* cmdPackageBoard;
    QPushButton* cmdReloadPackage;
    QPushButton* cmdBallTest;

    void cmdPackageFiles_Click();
    void cmdCreateTimestampFile_Click();
    void cmdPackageBoard_Click();
    void cmdReloadPackage_Click();
    void cmdBallTest_Click();

protected:
    void Page_Load() override;
};

} // namespace gui

#pragma once
// The action-on-failure bar of engineer mode: a window never shown itself,
// whose strip picContainer the engineering window docks into its toolbar
// strip while the engine holds a board in action on failure. "Pass Board"
// and "Fail Board" release the held board with the user's verdict; the
// shared key handler steps through the results tree with NextError and
// PreviousError (through ActionOnFailureLink while the bar is loaded).

#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QPushButton>
#include <QString>

#include <array>

namespace gui
{

class frmEngineer;

class frmActionOnFailure final : public Form, public ActionOnFailureLink
{
public:
    frmActionOnFailure();

    QWidget* picContainer;
    QPushButton* cmdPrevious; // "Pass Board"
    QPushButton* cmdNext;     // "Fail Board"
    // Hidden at load; nothing shows them again.
    std::array<QPushButton*, 8> hiddenCommands;
    // The band "Navigation" with the menus "ID_Previous" and "ID_Next"; no
    // tool of it has an effect.
    ToolBarControl* SSActiveToolBars1;

    void cmdPrevious_Click();
    void cmdNext_Click();
    void NextError() override;
    void PreviousError() override;
    void GotoAOFError(QString& name);

protected:
    void Form_Load() override;
    void Form_Unload() override;
    // cmdPrevious_KeyDown, cmdNext_KeyDown: a key on either button goes to
    // the shared key handler (the docked strip is outside the engineering
    // window's key preview).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The verdict, then the board's release and an empty fail list.
    void ReleaseWithVerdict(bool pass);
    SeamInstallation seam_;
};

} // namespace gui

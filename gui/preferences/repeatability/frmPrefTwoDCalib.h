#pragma once
// The repeatability page: starts the engine's repeatability tests of the
// loaded board - a single run, a run of a chosen number of iterations, or a
// study over saved runs named in a script file. A started test closes the
// preference window and shows the console window, where the engine lists
// its messages; a test the engine refuses (or a cancelled script choice)
// starts nothing and leaves the window open. The page also carries the
// position-in-view test tools, hidden: nothing in the program shows them.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/NumericBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gui
{

class frmPrefTwoDCalib final : public PreferencePage
{
public:
    explicit frmPrefTwoDCalib(PreferencePageHost& host);

    QGroupBox* fraOtherTests;
    QPushButton* cmdSingle;
    QPushButton* cmdMulti;
    QPushButton* cmdHuge;
    QPushButton* cmdDoMultiTest;
    NumericBox* anbMultiAmount;
    QGroupBox* fraPIV;
    QLabel* lblView;
    NumericBox* ucViewNo;
    QPushButton* cmdCreatePIV;
    QPushButton* cmdRunPIV;
    QPushButton* cmdBuildCalibrate;
    ToolBarControl* SSActiveToolBars1;
    // The number entry of the Multi menu (ID_RRnumber): a line edit in the
    // menu, beside the toolbar control's own tools.
    QLineEdit* ID_RRnumber;

    // The iterations of the multiple test; 0 until one is chosen.
    int RRNumber = 0;

    void cmdSingle_Click();
    void cmdMulti_Click();
    void cmdDoMultiTest_Click();
    void cmdHuge_Click();
    void cmdCreatePIV_Click();
    void cmdRunPIV_Click();
    void cmdBuildCalibrate_Click();
    void SSActiveToolBars1_ToolClick(const Tool& tool);
    // The number entry changed; a key in it.
    void SSActiveToolBars1_ToolChange();
    void SSActiveToolBars1_ToolKeyDown(int keyCode);

protected:
    void Page_Load() override;

private:
    void BuildTools();
    void AddNumberEntry();
    // The single run and the script study; disableInspect: started by a
    // button (not a menu entry).
    void StartSingle(bool disableInspect);
    void StartHuge(bool disableInspect);
    // Takes the request's outcome: a started test closes the window.
    void Started(int requestId, bool disableInspect);
    void StartMultiRandR();
    void DisableInspect();
};

} // namespace gui

#pragma once
// The task chooser: the first window after start-up. It offers the operator
// level (not while the engine runs without machine hardware) and, behind a
// login, the engineer level; closing it closes the program.

#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"

#include <QFrame>
#include <QLabel>

namespace gui
{

class frmTaskchooser final : public Form
{
public:
    frmTaskchooser();

    QLabel* Picture1;
    PictureButton* cmdGotoEngineerLevel;
    PictureButton* cmdGotoOperatorLevel;
    QLabel* lblEngineer;
    QLabel* lblTaskCh_0;
    QLabel* Label2;
    QFrame* Frame1;

    // Asks the engine to check the PLC program against the software.
    void CheckPLCPrograms();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;
};

} // namespace gui

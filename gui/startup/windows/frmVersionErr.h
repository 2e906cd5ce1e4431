#pragma once
// "Incompatible Versions": the GUI's and the engine's versions differ. Shown
// modally at start-up; the program ends when it closes.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmVersionErr final : public Form
{
public:
    frmVersionErr();

    QLabel* lblFeVersion;
    QLabel* lblFeVersionNo;
    QLabel* lblBeVersion;
    QLabel* lblBeVersionNo;
    QLabel* lblFeLocation;
    QLabel* lblFeLocationDes;
    QLabel* lblExplanation;
    QLabel* picExplanation;
    QPushButton* cmdExit;

protected:
    void Form_Load() override;

private:
    void cmdExit_Click();
};

} // namespace gui

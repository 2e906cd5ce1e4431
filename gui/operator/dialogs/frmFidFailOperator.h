#pragma once
// The operator's fiducial-failure dialog: the engine could not find the
// board's fiducials and waits. Retry (Enter) searches again, "Go to
// Engineer" brings up the login, Release (Escape) lets the board go with a
// result file without locations.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmFidFailOperator final : public Form
{
public:
    frmFidFailOperator();

    QLabel* Label1;
    Panel3D* PnlPicture;
    QFrame* Frame1;
    QPushButton* cmdOperFidFailRetry;
    QPushButton* cmdOperFidFailPageEngineer;
    QPushButton* cmdOperFidFailRelease;
    PictureButton* cmdOperFidFailHelp;
    QString helpFile;

    void cmdOperFidFailRetry_Click();
    void cmdOperFidFailPageEngineer_Click();
    void cmdOperFidFailRelease_Click();
    void cmdOperFidFailHelp_Click();

protected:
    void Form_Load() override;
};

} // namespace gui

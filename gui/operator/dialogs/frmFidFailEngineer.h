#pragma once
// The engineer's fiducial-failure dialog: Retry searches again, Manual Find
// (Enter) leaves the engineer to set the fiducials by hand, Scale opens the
// preferences, Dismiss (Escape) lets the board go.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmFidFailEngineer final : public Form
{
public:
    frmFidFailEngineer();

    QLabel* Label1;
    Panel3D* PnlPicture;
    QFrame* Frame1;
    QPushButton* cmdEngFidFailRetry;
    QPushButton* cmdEngFidFailManFind;
    QPushButton* cmdScale;
    QPushButton* cmdEngFidFailRelease;
    PictureButton* cmdEngFidFailHelp;

    void cmdEngFidFailRetry_Click();
    void cmdEngFidFailManFind_Click();
    void cmdScale_Click();
    void cmdEngFidFailRelease_Click();
    void cmdEngFidFailHelp_Click();

protected:
    void Form_Load() override;
};

} // namespace gui

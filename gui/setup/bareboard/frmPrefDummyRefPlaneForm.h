#pragma once
// The end-training page: while manual bare-board training runs, the
// preference window shows it in place of the reference-plane page. Its one
// button ends the training as the engineering window's End Training command
// does (saving or dropping the gathered data) and then shows the
// reference-plane page. These windows write no trace lines.

#include "gui/dialogs/pages/PreferencePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPrefDummyRefPlaneForm final : public PreferencePage
{
public:
    explicit frmPrefDummyRefPlaneForm(PreferencePageHost& host);

    QGroupBox* frmTrainingMode;
    QLabel* lblUserInstructions;
    QPushButton* cmdEndReferencePlaneTraining;

    void cmdEndReferencePlaneTraining_Click();

protected:
    void Page_Load() override;
};

} // namespace gui

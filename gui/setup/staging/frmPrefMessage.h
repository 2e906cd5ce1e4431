#pragma once
// The page in front of the conveyor width page: it lets the engineer enter
// that page only while the PLC did not report the conveyor in use when the
// page loaded (the input is read once).

#include "gui/dialogs/pages/PreferencePage.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPrefMessage final : public PreferencePage
{
public:
    explicit frmPrefMessage(PreferencePageHost& host);

    QLabel* lblMessageTitle;
    QLabel* lblMessageText;
    QPushButton* cmdContinue;

    void cmdContinue_Click();

protected:
    void Page_Load() override;
};

} // namespace gui

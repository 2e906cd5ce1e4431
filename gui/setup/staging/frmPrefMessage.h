#pragma once
// The page in front of the conveyor width page: it lets the engineer enter
// that page only while the PLC did not report the conveyor in use when the
// page loaded (the input is read once).

#include "gui/dialogs/pages/PreferencePage.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

namespace gui
{

class frmPrefMessage final : public PreferencePage
{
public:
    explicit frmPrefMessage(PreferencePageHost& host);

    QLabel* lblMessageTitle;
    QLabel* lblMessageText;
    QPushButton* cmdContinue;

    // Makes the conveyor width page that "Enter AWA" shows in its place.
    static void SetWidthPageMaker(std::function<PreferencePage*(PreferencePageHost&)> maker);

    void cmdContinue_Click();

protected:
    void Page_Load() override;
};

} // namespace gui

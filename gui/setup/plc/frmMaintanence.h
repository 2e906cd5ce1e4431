#pragma once
// The PLC maintenance window: while the PLC is in maintenance mode, four
// buttons switch the board stops and clamps of both rails. Each caption is
// the state of its output as the PLC reports it ("Up" off, "Down" on).

#include "gui/dialogs/placement/CFormHelper.h"
#include "gui/runtime/forms/Form.h"
#include "gui/setup/client/SetupClient.h"

#include <QGroupBox>
#include <QPushButton>

#include <memory>

namespace gui
{

class frmMaintanence final : public Form
{
public:
    frmMaintanence();
    ~frmMaintanence() override;

    QGroupBox* fraRail1;
    QGroupBox* fraRail2;
    QGroupBox* fraStopsRail1;
    QGroupBox* fraClampsRail1;
    QGroupBox* fraStopsRail2;
    QGroupBox* fraClampsRail2;
    QPushButton* cmdRail1Stop;
    QPushButton* cmdRail1Clamp;
    QPushButton* cmdRail2Stop;
    QPushButton* cmdRail2Clamp;

    void cmdRail1Stop_Click();
    void cmdRail1Clamp_Click();
    void cmdRail2Stop_Click();
    void cmdRail2Clamp_Click();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;

private:
    void Resources_frmMaintanence();
    void Toggle(QPushButton& button, SetupClient::RailOutput output);
    // Every caption from the PLC's report.
    void ShowStatus();
    QPushButton& ButtonOf(SetupClient::RailOutput output);

    std::unique_ptr<CFormHelper> placement_;
};

} // namespace gui

#pragma once
// The machine I/O page of the preference window: the names and live states
// of the PLC's inputs and outputs, polled ten times a second; the space bar
// switches the selected output (never row 0); a button shows the PLC's
// version data. Whether the machine has PLC I/O at all is kept outside the
// page (MachineIOSetting) so that it is known before the page exists.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/services/Services.h"
#include "gui/setup/machineio/MachineIOGrid.h"

#include <QPushButton>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace gui
{

class frmPrefMachineIO final : public PreferencePage
{
public:
    explicit frmPrefMachineIO(PreferencePageHost& host);

    Panel3D* pnlDigitalIO;
    Panel3D* PanelInputs;
    Panel3D* PanelOutputs;
    FlexGrid* flxMachineInputs;
    FlexGrid* flxMachineOutputs;
    QPushButton* cmdPLCInformation;
    std::unique_ptr<GuiTimer> tmrPoll;

    // Automatic conveyor width adjustment is fitted ("AWAEnabled" read at
    // every call).
    static bool IsAWAEnabled();
    // Switches back every output that changed since the page was set up.
    void ResetOutputs();
    void EndMachineIOMonitor();

    void flxMachineOutputs_KeyDown(int keyCode, int shift);
    void tmrPoll_Timer();
    void cmdPLCInformation_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void InitialiseMachineTab();
    void ToggleOpticalOutput();

    MachineIOGrid inputs_;
    MachineIOGrid outputs_;
    QStringList outputNames_;
    std::vector<std::int32_t> lastOutputs_;
    std::vector<std::int32_t> outputsAtSetUp_;
};

} // namespace gui

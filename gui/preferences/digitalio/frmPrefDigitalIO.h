#pragma once
// The digital I/O page of the preference window: the OPTO22 board's inputs
// and outputs with their pins and logic, and their live states as the
// engine's monitor reports each change on the page's own engine object; the
// space bar switches the selected output (never row 0); Reload has the
// engine read its digital configuration again and starts afresh.
//
// The page keeps the request id of the monitor it started and stops exactly
// that request when it ends, so it never stops another request that holds a
// different slot.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/setup/machineio/MachineIOGrid.h"

#include <QPushButton>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace gui
{

class frmPrefDigitalIO final : public PreferencePage
{
public:
    explicit frmPrefDigitalIO(PreferencePageHost& host);
    ~frmPrefDigitalIO() override;

    Panel3D* pnlDigitalIO;
    Panel3D* PanelInputs;
    Panel3D* PanelOutputs;
    FlexGrid* flxDigitalInputs;
    FlexGrid* flxDigitalOutputs;
    QPushButton* cmdReloadFiles;

    // Stops the monitor and lets the page's engine object go; nothing while
    // no monitor runs.
    void EndDigitalIOMonitor();
    bool Monitoring() const { return monitoring_; }
    // The monitor's request id; -1 while none runs or when it was refused.
    int MonitorRequestId() const { return monitorRequestId_; }

    void flxDigitalOutputs_KeyDown(int keyCode, int shift);
    void cmdReloadFiles_Click();
    // A line's new state (ioType 0 an input, else an output); a line the
    // grid has no row for is passed over.
    void localKT4_EvDigitalIOChange(int pinNumber, int value, int ioType);

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    class Events;
    void InitialiseDigitalTab();
    void StartMonitor();
    void ToggleOpticalOutput();

    MachineIOGrid inputs_;
    MachineIOGrid outputs_;
    std::unique_ptr<Events> events_;
    std::shared_ptr<EngineObject> localKT4_;
    QStringList outputNames_;
    bool monitoring_ = false;
    int monitorRequestId_ = -1;
};

} // namespace gui

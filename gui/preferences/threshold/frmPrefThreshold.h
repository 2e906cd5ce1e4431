#pragma once
// The threshold page: the device types with at least two locations on the
// loaded board; the engine visits every location of the selected one on
// board 1 as good or on board 2 as bad, and the engineering window's main
// display goes into the threshold view (mode 10), where a press reads the
// threshold at that point into this page's label. The page changes no
// setting. The list is built at each load (thresholdListFilled).

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/links/Seam.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace gui
{

// Set once the page has filled its list; cleared when the page unloads and
// when the preference window loads.
extern bool thresholdListFilled;

class frmPrefThreshold final : public PreferencePage, public ThresholdReadoutLink
{
public:
    // The display's view mode in which a press reads a threshold.
    static constexpr int kThresholdViewMode = 10;

    explicit frmPrefThreshold(PreferencePageHost& host);

    Panel3D* pnlThreshold;
    // One entry per listed device type: its name.
    QTreeWidget* suiThresholdAlgorithms;
    QPushButton* cmdViewGoodDevice;
    QPushButton* cmdViewBadDevice;
    QLabel* lblThresholdValue;

    void InitialiseThresholdTab();
    void cmdViewGoodDevice_Click();
    void cmdViewBadDevice_Click();
    void ShowThresholdText(const QString& text) override;

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void FillList();
    // The selected entry's text; empty without one.
    QString SelectedDeviceType() const;
    // Visits the selected type (when there is one) and sets the view mode.
    void Visit(void (*start)(const QString& deviceType));

    SeamInstallation readout_;
};

} // namespace gui

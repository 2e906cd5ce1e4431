#pragma once
// The intensity page: the engineer steps through the lighting applications
// and their sub-modes, switches the seven light heads one by one and
// watches the camera's 13 x 13 grid of grey levels, refreshed every 300 ms,
// with its mean, sigma and range in the title panel. A change of the light
// map file is offered for reloading once per new modification time.
// Nothing here is saved: leaving the page sets the lighting application
// read at start-up again (sub-mode and heads stay, and the XY table stays
// disabled).

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/files/FileDates.h"
#include "gui/runtime/services/Services.h"

#include <QPushButton>

#include <array>
#include <memory>

namespace gui
{

class IntensityGrid;

class frmPrefIntensity final : public PreferencePage
{
public:
    static constexpr int kGridIntervalMs = 300;
    static constexpr int kHeads = 7;

    explicit frmPrefIntensity(PreferencePageHost& host);
    ~frmPrefIntensity() override;

    Panel3D* pnlIntensity;
    QPushButton* cmdMode;
    QPushButton* cmdSubMode;
    QPushButton* cmdNextView;
    QPushButton* cmdPreviousView;
    QPushButton* cmdEnableLogging;
    QPushButton* cmdEditLightMap;
    // Head n (the LedRing value n) in position n: 15, 30, 45a, 45c, 60, 70,
    // 80.
    std::array<CheckBox*, kHeads> chkLightHeads;
    IntensityGrid* PicIntensity;
    std::unique_ptr<GuiTimer> tIntensityMap;

    void cmdMode_Click();
    void cmdSubMode_Click();
    void cmdNextView_Click();
    void cmdPreviousView_Click();
    void cmdEnableLogging_Click();
    void cmdEditLightMap_Click();
    void InitialiseIntensityTab();
    void UpdateIntensityGrid();
    void EndIntensity();

    // True while the page sets the head boxes itself (and after a failed
    // initialisation): the boxes send nothing.
    bool IntensityTabInitialising() const { return intensityTabInitialising_; }

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void chkLightHead_Click(int head);
    void tIntensityMap_Timer();
    void AskToReloadChangedLightMap();

    bool intensityTabInitialising_ = false;
    // The light map's last-modified time when the page last looked.
    OleDate lightMapModified_ = 0;
    // A tick that waits for the engine lets the next one pass.
    bool updating_ = false;
};

} // namespace gui

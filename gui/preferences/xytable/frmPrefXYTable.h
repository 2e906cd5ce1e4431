#pragma once
// The XY table page: homes the table, lets the engine find its software
// limits, switches its drives on, edits the X and Y accelerations and shows
// the physical and logical positions every 300 ms (while it does, the
// engineering display's tool tip shows the table point under the mouse).
// Homing and limit finding are asynchronous engine requests: the page waits
// for their end event, never blocking, within the engine wait bound.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/Services.h"
#include "gui/startup/links/XYTablePageLink.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <memory>
#include <optional>

namespace gui
{

class RequestEndWatch;

// The acceleration boxes have been filled from the engine: edits are sent
// only while it holds (it stays set after the page closes).
extern bool xyAccelerationsLoaded;

class frmPrefXYTable final : public PreferencePage, public XYTablePageLink
{
public:
    static constexpr int kPositionIntervalMs = 300;
    static constexpr double kMaxAcceleration = 10;
    // What a box that is not a number sends.
    static constexpr double kDefaultAcceleration = 1.5;

    explicit frmPrefXYTable(PreferencePageHost& host);
    ~frmPrefXYTable() override;

    Panel3D* pnlXYTable;
    QPushButton* cmdhomeXY;
    QPushButton* cmdSetTableLimits;
    QPushButton* cmdEnableGantry;
    QGroupBox* frmSpeed;
    QLabel* lblXY;
    QLabel* lblAccelaration;
    TextBox* AccelerationX;
    TextBox* AccelerationY;
    QLabel* lblXYPosition1;
    QLabel* lblXYPosition2;
    QLabel* lblStatus;
    std::unique_ptr<GuiTimer> tXYPosition;

    void cmdhomeXY_Click();
    void cmdSetTableLimits_Click();
    void cmdEnableGantry_Click();
    void UpdateXYPosition();
    void EndXYTable();

    bool Homing() const { return homingXYTable_; }

    bool PositionTimerEnabled() const override { return tXYPosition->Enabled(); }
    void SetPositionTimerEnabled(bool enabled) override { tXYPosition->SetEnabled(enabled); }

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void InitialiseXYTableTab();
    void GetXYTableAcceleration();
    void SetAccelarations();
    void tXYPosition_Timer();
    void CheckHomingFinished();
    void RequestEnded(int requestId);
    // The buttons, the boxes, the preference window and the engineering
    // window.
    void EnableControls(bool enable);
    void EndHoming();
    void EndSettingLimits(int statusText);
    bool WaitBoundPassed() const;

    std::unique_ptr<RequestEndWatch> requestEnds_;
    SeamInstallation pageSeam_;
    bool homingXYTable_ = false;
    // Homing has not yet seen the end of its request.
    bool homeRequestRunning_ = false;
    // The limit-finding request the page waits for.
    std::optional<int> limitsRequestId_;
    std::int64_t waitStartMs_ = 0;
};

} // namespace gui

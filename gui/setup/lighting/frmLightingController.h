#pragma once
// The lighting controller window: the currents of the seven lighting rings
// within the summed limit of rings 0 to 3, their target and achieved grey
// means, the live 13 x 13 grid of the camera's grey levels, view stepping,
// undo and the ring log; and the calibrations on the grey card (homing of
// the conveyor through the PLC first on the models whose PLC homes it).
// Opened modeless over the engineering window from the preference tree.

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"
#include "gui/setup/client/LightingClient.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <memory>

namespace gui
{

class IntensityGrid;
class NumericBox;
class WidthDriver;

// The lighting window's grid and width driver are active (set while it
// initialises, cleared by its end step).
extern bool intensityPageActive;

class frmLightingController final : public Form
{
public:
    static constexpr int kRings = 7;
    static constexpr int kDefaultMaxCurrent = 4000;
    using Longs = LightingClient::Longs;

    // The rings a controller does not use: 3 to 6 on the LQC410, else 0, 1,
    // 2 and 6.
    static std::array<std::size_t, 4> IdleRings(bool lqc410)
    {
        return lqc410 ? std::array<std::size_t, 4>{3, 4, 5, 6}
                      : std::array<std::size_t, 4>{0, 1, 2, 6};
    }

    frmLightingController();
    ~frmLightingController() override;

    QGroupBox* FraLQCVersionInfo;
    QLabel* lblLightingController;
    QLabel* lblLightingControllerType;
    QLabel* lblHardwareVersion;
    QLabel* lblHardwareRevision;
    QLabel* lblFirmwareVersion;
    QLabel* lblFirmwareRevision;
    QGroupBox* frmRingArea; // design name frmLightingController
    QLabel* lblApplication;
    QLabel* LblApplicationMode;
    QPushButton* cmdUndo;
    QLabel* lblMilliAmps;
    QLabel* lblTargets;
    QLabel* lblCalibratedMeans;
    std::array<QCheckBox*, kRings> chkLightingRings{};
    std::array<NumericBox*, kRings> ucLightingRings{};
    std::array<QLabel*, kRings> LblTargetMeans{};
    std::array<QLabel*, kRings> LblAchievedMean{};
    IntensityGrid* picIntensityGrid;
    QLabel* lblMean;
    QLabel* lblSigma;
    QLabel* lblRange;
    QGroupBox* frmLighting;
    QPushButton* cmdSubMode;
    QPushButton* cmdNextView;
    QPushButton* cmdPreviousView;
    QPushButton* cmdLog;
    QGroupBox* frmAutoCalibration;
    QPushButton* cmdSetLocation;
    QPushButton* cmdAutoCalibration;
    QPushButton* cmdCalibrateOnLocation;
    std::unique_ptr<GuiTimer> tmrRefreshGrid;
    std::unique_ptr<GuiTimer> tmrAWAHomingFinished;
    std::unique_ptr<GuiTimer> tmrAWAProcessTimeout;
    std::unique_ptr<GuiTimer> tmrAWAMoveToSetPosition;

    // Public flags other windows read and set.
    bool bNeedToSaveChanges = false;
    bool bMoving = false;
    bool bNotInitialisedIntensityTab = false;
    bool bHomingSuccessful = false;
    bool b80DegreeRingChecked = false;
    int iTimeoutTicks = 0;
    int iTimeoutTickLimit = 0;

    // "Enabled" of the controller's key: anything but "0" and "Disabled".
    static bool IsLightingControllerEnabled();
    // The controller label: "LQC - 410" on the models with that controller.
    static bool IsLQC410Model(const QString& model);
    // The models whose conveyor the PLC homes.
    static bool IsPLCHomingModel(const QString& model);

    void DisableAllControlsDuringCalibration();
    void EnableAllControlsAfterCalibration();
    void ZeroLightingValuesNotUsedAfterCalibration();
    void RefreshIntensityGrid();
    // The homing output off; unless the emergency-stop window is up, the
    // PLC's move back to the earlier width is watched (grid stopped).
    void StartMoveBack();
    void ShowCrosshair(bool show);
    long MaxCurrent() const { return lMaxCurrent_; }
    const QString& ControllerType() const { return sControllerType_; }

    void chkLightingRings_Click(int index);
    void ucLightingRings_Change(int index);
    void cmdUndo_Click();
    void cmdNextView_Click();
    void cmdPreviousView_Click();
    void cmdLog_Click();
    void tmrRefreshGrid_Timer();
    void cmdSetLocation_Click();
    void cmdAutoCalibration_Click();
    void cmdCalibrateOnLocation_Click();
    void tmrAWAProcessTimeout_Timer();
    void tmrAWAHomingFinished_Timer();
    void tmrAWAMoveToSetPosition_Timer();

    // The closing summary's text (strings 1639, 4100, 4103, 4104).
    QString BeforeAndAfterSummary() const;

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;

private:
    QString GetControllerType() const;
    void InitialiseCurrentLimits();
    void SetRingNames();
    void SetLightingControllerVersionInfo();
    void InitialiseLighting();
    void InitialiseLightingColumn();
    void SetRingStatesFromLedStatus(const Longs& ledStatus);
    void SetRingStatesFromSubMode();
    void DisableIdleRings();
    void VerifyMaximumOutput(int index);
    void SetLightingValues(const Longs& values);
    Longs GetLightingValues() const;
    void SendLightingUpdate();
    void SaveLightingChanges(bool save);
    void EndLightingController();
    void PutLightStatusBackToPrimary();
    void SetEngineerEnabled(bool enabled);
    bool IsLQC410Controller() const;

    // Conveyor homing and the calibrations.
    void StartPLCHoming();
    void EndPLCHoming();
    void RunAutoCalibration();
    void ShowSetLocation();
    void EndMoveBack();
    bool HomeAWA();
    void ReleaseWidthDriver();
    void ShowHomingResult(int code);
    bool ProcessTimedOut() const;
    // The PLC's busy input has not come on within the process time-out.
    bool StartTimedOut() const;

    bool bUpdatePending_ = false;
    bool bSendSerial_ = false;
    bool bInitialising_ = false;
    bool bEngineerWasEnabled_ = true;
    QString sControllerType_;
    QString sMachineModel_;
    QString sPendingAction_;
    Longs alRequestedValues_;
    Longs alSentValues_;
    Longs alValuesBefore_;
    Longs alSubModeStates_;
    Longs alRingSegments_;
    QStringList asRingNames_;
    long lMaxCurrent_ = kDefaultMaxCurrent;
    bool verifying_ = false;
    std::unique_ptr<WidthDriver> objAWA_;
    bool bAWAReleased_ = true;
};

} // namespace gui

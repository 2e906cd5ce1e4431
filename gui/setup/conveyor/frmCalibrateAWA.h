#pragma once
// Calibrating the conveyor width axis: the engineer measures the conveyor by
// hand, types the left-sensor width and the minimum and maximum width
// positions, and Ok stores the limits and starts the PLC's calibration run,
// which the conveyor width page (the owner) watches with this window's
// timer.

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"
#include "gui/startup/machine/TimedSteps.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>

namespace gui
{

class NumericBox;

class frmCalibrateAWA final : public Form
{
public:
    frmCalibrateAWA();

    QGroupBox* fraCalibrateInstructions;
    std::array<QLabel*, 6> lblCalibrateAWAInstructions{};
    QLabel* lblCalibrateAWAInstructionSix;
    QGroupBox* fraCalibrateParameters;
    QGroupBox* frmStages;
    QRadioButton* OptMultiStage;
    QRadioButton* optSingleStage;
    QGroupBox* fraHomeParameters;
    QLabel* lblLeftSensorWidth;
    NumericBox* NumBoxLeftSensorWidth;
    QLabel* lblLeftShuttleWidth;
    NumericBox* NumBoxLeftShuttleWidth;
    QLabel* lblRightShuttleWidth;
    NumericBox* NumBoxRightShuttleWidth;
    QLabel* lblAWAMinWidth;
    NumericBox* NumBoxMinWidth;
    QLabel* lblAWAMaxWidth;
    NumericBox* NumBoxMaxWidth;
    QPushButton* cmdSetAWAWidths;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    std::unique_ptr<GuiTimer> tmrAWACalibrationFinished;

    bool bMovingToCalibrate = false;

    void EnableAllCalibrateAWAControls(bool enable);
    // "Dual Rail" or "Single Rail" from the PLC's version words; empty
    // without an answer.
    static QString QueryMachineStageType();
    static QString StageTypeOfReply(const QString& reply);

    void cmdOk_Click();
    void tmrAWACalibrationFinished_Timer();
    void SetMinMaxWidths();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    TimedSteps steps_{"frmCalibrateAWA", "cmdOk_Click"};
};

} // namespace gui

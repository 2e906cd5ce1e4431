#pragma once
// The conveyor width page: the conveyor's width and limits, Move to a typed
// width, Home, Jog, Stop, Save Width into the board program, the board-width
// option, and the calibration window. It also holds the timers and the
// completion of every width procedure (the page's own, the calibration's,
// and the move to a newly loaded board's width), which is why the page can
// exist unseen.
//
// The PLC drives the axis; the page switches its outputs, writes widths and
// watches its busy inputs. A procedure completes at the first reading of
// its input as off after it was seen on; an input still on when the process
// time-out has run out is a failure, and so is an input that never came on
// within that time (the procedure did not start).

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/startup/machine/TimedSteps.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace gui
{

class NumericBox;

class frmAutoWidthAdjust final : public PreferencePage
{
public:
    explicit frmAutoWidthAdjust(PreferencePageHost& host);
    ~frmAutoWidthAdjust() override;

    QGroupBox* FraMoveAWA;
    QLabel* LblMinWidth;
    QLabel* LblMinWidthEntry;
    QLabel* LblMaxWidth;
    QLabel* LblMaxWidthEntry;
    QCheckBox* chkAWAPlxControl;
    QGroupBox* Frame1;
    QLabel* LblCurrentUpdatedWidth;
    QGroupBox* Frame2;
    QLabel* LblWidth;
    NumericBox* NumboxConveyorWidth;
    QGroupBox* fraJogging;
    QRadioButton* OptSmallestJog;
    QRadioButton* OptMediumJog;
    QRadioButton* OptLargeJog;
    QPushButton* CmdMoveAWA;
    QPushButton* CmdHomeAWA;
    QPushButton* cmdAbortAWAMove;
    QPushButton* CmdCalibrateAWA;
    QPushButton* cmdSaveWidth;
    QPushButton* CmdAWAJogOut;
    QPushButton* CmdAWAJogIn;

    std::unique_ptr<GuiTimer> tmrAWAInitialisation;
    std::unique_ptr<GuiTimer> TmrPollCurrentAWaConveyorWidth;
    std::unique_ptr<GuiTimer> tmrAWAAxisHomingFinished;
    std::unique_ptr<GuiTimer> tmrAWAMoveToSetPosition;
    std::unique_ptr<GuiTimer> tmrMoveToBoardWidthFromPLX;
    std::unique_ptr<GuiTimer> tmrAWAProcessTimeout;

    double dLeftSensorWidth = 0;
    long lAWAMinimumWidth = 0;
    long lAWAMaximumWidth = 0;

    void EnableAllAWAControls(bool enable);
    void GetMinMaxWidthsFromRegistry();
    double GetCurrentConveyorWidth();
    void DealWithAWAProcedureCompletion(bool success, const QString& procedure);
    void log(const QString& line);
    bool CanSaveWidth() const { return bCanSaveWidth_; }
    // A procedure whose busy input never came on within the time-out.
    void ReportNotStarted(const QString& what);

    void CmdMoveAWA_Click();
    void CmdHomeAWA_Click();
    void AbortAWAMove();
    void cmdAbortAWAMove_Click();
    void cmdSaveWidth_Click();
    void Jog(bool in, bool down);
    void tmrAWAInitialisation_Timer();
    void TmrPollCurrentAWaConveyorWidth_Timer();
    void tmrAWAAxisHomingFinished_Timer();
    void tmrAWAMoveToSetPosition_Timer();
    void tmrMoveToBoardWidthFromPLX_Timer();
    void tmrAWAProcessTimeout_Timer();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void ShowAxisMoving();
    void SetEngineerMachineInUse(bool inUse);
    void StopTimers();
    // The process time-out has run out.
    bool TimedOut() const;

    QFile log_;
    // The width last polled, in millimetres.
    double lastWidth_ = 0;
    ProcessedState savedState_;
    bool bCanSaveWidth_ = false;
    TimedSteps steps_{"frmAutoWidthAdjust", "CmdMoveAWA_Click"};
};

} // namespace gui

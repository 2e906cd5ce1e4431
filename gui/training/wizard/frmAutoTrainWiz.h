#pragma once
// The automatic training wizard: nine stages of training a board (start,
// application type, training status, CAD creation, bare and populated board
// scans, automatic assignment, thresholds, finish). The scan and threshold
// stages show their prompts and then run five seconds on two timers while a
// progress bar fills. The assignment stage trains: it lists the board's
// untrained locations, tries the candidate types on each on the machine,
// assigns the best and commits the library (WizardAssignment), and ends
// when the last location is done. The finish stage reports the share of
// the board that is trained now. From there Manual Train opens the training
// assistant. Modeless over the engineering window; closing discards it,
// the next opening starts at stage 0.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/ScrollContainer.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"
#include "gui/training/wizard/WizardAssignment.h"

#include <QLabel>
#include <QPushButton>

#include <array>
#include <memory>

namespace gui
{

class frmAutoTrainWiz final : public Form
{
public:
    frmAutoTrainWiz();
    ~frmAutoTrainWiz() override;

    static constexpr int kStages = 9;
    static constexpr int kPanels = 7;
    // The panels in the scrolling container, by their place in the strip.
    enum Panel
    {
        kIntroPanel = 0,
        kApplicationPanel = 1,
        kCadPresentPanel = 2,
        kCadCreationPanel = 3,
        kProgressPanel = 4,
        kFinishedPanel = 5,
        kAssignmentPanel = 6,
    };

    Panel3D* SSPanel1;
    std::array<QLabel*, kStages> lblStage{};
    ScrollContainer* SSScroll1;
    Panel3D* pnlIntro;
    QLabel* Label1;
    QLabel* Label2;
    Panel3D* pnlApplication;
    std::array<OptionButton*, 4> optApplication{};
    Panel3D* pnlCADpresent;
    OptionButton* optNoCad;
    OptionButton* optCad;
    Panel3D* pnlCADcreation;
    OptionButton* optScanCAD;
    OptionButton* optConvertCAD;
    Panel3D* SSPanel7;
    QLabel* lblProcess;
    Panel3D* pnlProgressHolder;
    Panel3D* pnlProgress;
    Panel3D* pnlFinished;
    QLabel* Label3;
    QLabel* Label4;
    Panel3D* SSPanel2;
    QLabel* Label6;
    TreeControl* SSTree1;
    Panel3D* SSPanel3;
    CheckBox* Check1;
    QPushButton* cmdHelp;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdTrainingAssistant;
    QPushButton* cmdCancel;
    std::unique_ptr<GuiTimer> TimerProgressEvent;
    std::unique_ptr<GuiTimer> TimerKillProcess;

    short iStage = 0;
    short iPanelWidth = 0;

    // The panel in view: the container's offset in panel widths.
    int PanelInView() const;
    // The progress bar's width in twips, as the ticks grow it.
    double ProgressWidth() const { return progressWidth_; }

    void show_stage(short stage);
    void DoScanningBareProcess();
    void DoScanningPopulatedProcess();
    void DoAssigningProcess();
    void DoThresholdsProcess();

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdTrainingAssistant_Click();
    void optApplication_Click(int index);
    void optNoCad_Click();
    void optCad_Click();
    void optScanCAD_Click();
    void optConvertCAD_Click();
    void lblStage_Click(int index);
    void TimerProgressEvent_Timer();
    void TimerKillProcess_Timer();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;

private:
    void ShowPanel(int panel);
    void StartTimers();
    // The timers on, the process caption, the progress bar shown.
    void StartProgress(int processText);
    void SetProgressWidth(double twips);
    // One location of the assignment per progress tick; the end of the
    // process once all are done.
    void AssignNextLocation();
    void EndProcess();
    void ShowTrainedShare();

    double progressWidth_ = 0;
    WizardAssignment assignment_;
    bool assigning_ = false;
    bool assignmentCall_ = false;
    bool closeRequested_ = false;
};

} // namespace gui

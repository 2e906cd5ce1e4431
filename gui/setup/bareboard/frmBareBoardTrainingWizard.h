#pragma once
// The bare-board training wizard: trains a new reference-plane vendor from
// one unpasted board during production, after the engine stopped on a board
// that no vendor matches. Five stages: start (the only one that can be
// cancelled), eject the held board, name the vendor, inspect the bare board
// (automatically), finish. The main window that owns it (operator screen or
// engineering window) hands it the engine's "waiting for a board" reports
// (UpdateStatus), which move it on from the eject and from the inspection.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/BareBoardWizardLink.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace gui
{

class frmBareBoardTrainingWizard final : public Form, public BareBoardWizardLink
{
public:
    static constexpr int kStages = 5;

    frmBareBoardTrainingWizard();

    Panel3D* SSPanel1;
    std::array<Panel3D*, kStages> ImageStage{};
    std::array<QLabel*, kStages> lblStage{};
    std::array<Panel3D*, kStages> TrainingPanel{};
    QLabel* lblReadyToTrain;
    QLabel* lblNeedUnpastedBoard;
    QLabel* lblToContinue;
    QLabel* lblPressNextToEject;
    QLabel* lblEnterVendorName;
    QLabel* lblInvalidCharacterDes;
    TextBox* editVendorName;
    QLabel* lblInsertUnpastedBoard;
    QLabel* lblInspectionWillStart;
    QLabel* lblReferenceDataCollected;
    QLabel* lblPressToExit;
    QPushButton* cmdNext;
    QPushButton* cmdFinish;
    QPushButton* cmdAbort;

    int Stage() const { return stage_; }

    void UpdateStatus(int& status) override;
    void cmdNext_Click();
    void cmdFinish_Click();
    void cmdAbort_Click();
    void editVendorName_Change();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void NextStage();
    void ShowStage(bool shown);
    void SetCaptions();
    // The main window's inBareBoardTrainingWizard flag.
    static void SetMainWindowFlag(bool inWizard);
    // The engineering window's inspection mode (the operator screen's is
    // left alone): through the PLC with machine I/O, else OPTO22.
    static void SetEngineerInspectionMode(int mode);
    void RestoreOperatorScreen();
    void RestoreEngineeringWindow();

    int stage_ = 0;
    // A report that arrives while one is handled (the eject's own) changes
    // nothing.
    bool updating_ = false;
    SeamInstallation seam_;
};

} // namespace gui

/*
 * Leads the user through five stages of collecting reference data from an unpasted board, showing
 * one panel and one marker at a time. Control changes hands: cmdNext moves stages 0 and 2 on and
 * starts the eject in stage 1, while a status of 0 in UpdateStatus moves stages 1 and 3 on. All of
 * them share stage_, which Form_Load sets to 0 and NextStage raises. guiMode chooses the main
 * window that is flagged while the wizard is open and restored by cmdFinish.
 */
#include "gui/setup/bareboard/frmBareBoardTrainingWizard.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/refplane/resRefPlane.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/main/frmTheKT4.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

constexpr int kOperatorScreen = 1;
constexpr int kEngineeringWindow = 2;
constexpr int kStageMarkerIcon = 103;
constexpr int kWindowWidth = 7695;
constexpr int kWindowHeight = 4335;
constexpr int kBannerHeight = 615;
constexpr int kPanelLeft = 2880;
constexpr int kPanelWidth = 4695;
constexpr int kPanelHeight = 2895;

// Null when no operator window is linked or the linked one is of another class, so callers have to
// test the result.
frmOperator* OperatorScreen()
{
    OperatorWindowLink* link = SeamOf<OperatorWindowLink>().Find();
    return link ? dynamic_cast<frmOperator*>(&link->Window()) : nullptr;
}

QWidget* LoginWindow()
{
    return LoadedInstance<frmLogin>();
}

void SetBold(QLabel& label, bool bold)
{
    QFont font = label.font();
    font.setBold(bold);
    label.setFont(font);
}

// Leaves 240 twips free on both sides of the panel: 4695 - 480 gives a width of 4215.
QLabel* PanelLabel(QWidget* panel, const char* name, int top, int height = 495)
{
    QLabel* label = DialogLabel(panel, name, 240, top, kPanelWidth - 480, height);
    label->setWordWrap(true);
    return label;
}

// The five panels lie on the same spot, so just one may be visible at a time. The name is held in
// a local because constData() points into it.
Panel3D* StagePanel(QWidget* parent, int stage)
{
    const QByteArray name = "TrainingPanel_" + QByteArray::number(stage);
    auto* panel = PlaceNamed(new Panel3D(name.constData(), parent), name.constData(), kPanelLeft,
                             kBannerHeight + 120, kPanelWidth, kPanelHeight);
    panel->SetCaption(QString());
    return panel;
}

} // namespace

// Members are initialised in the order the class declares them, so TrainingPanel has to be
// declared before the labels and the text box that are placed on its panels.
frmBareBoardTrainingWizard::frmBareBoardTrainingWizard()
    : Form("frmBareBoardTrainingWizard"),
      SSPanel1(
          PlaceNamed(new Panel3D("SSPanel1", this), "SSPanel1", 0, 0, kWindowWidth, kBannerHeight)),
      TrainingPanel{StagePanel(this, 0), StagePanel(this, 1), StagePanel(this, 2),
                    StagePanel(this, 3), StagePanel(this, 4)},
      lblReadyToTrain(PanelLabel(TrainingPanel[0], "lblReadyToTrain", 360)),
      lblNeedUnpastedBoard(PanelLabel(TrainingPanel[0], "lblNeedUnpastedBoard", 960)),
      lblToContinue(PanelLabel(TrainingPanel[1], "lblToContinue", 360)),
      lblPressNextToEject(PanelLabel(TrainingPanel[1], "lblPressNextToEject", 960)),
      lblEnterVendorName(PanelLabel(TrainingPanel[2], "lblEnterVendorName", 360, 255)),
      lblInvalidCharacterDes(PanelLabel(TrainingPanel[2], "lblInvalidCharacterDes", 1200, 735)),
      editVendorName(PlaceNamed(new TextBox("editVendorName", TrainingPanel[2]), "editVendorName",
                                240, 720, 3015, 315)),
      lblInsertUnpastedBoard(PanelLabel(TrainingPanel[3], "lblInsertUnpastedBoard", 360)),
      lblInspectionWillStart(PanelLabel(TrainingPanel[3], "lblInspectionWillStart", 960)),
      lblReferenceDataCollected(PanelLabel(TrainingPanel[4], "lblReferenceDataCollected", 360)),
      lblPressToExit(PanelLabel(TrainingPanel[4], "lblPressToExit", 960)),
      cmdNext(DialogButton(this, "cmdNext", 3720, 3780, 1215, 375)),
      cmdFinish(DialogButton(this, "cmdFinish", 5040, 3780, 1215, 375)),
      cmdAbort(DialogButton(this, "cmdAbort", 6360, 3780, 1215, 375))
{
    // The title bar is asked for without a close button, which leaves cmdFinish and cmdAbort as
    // the ways out.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetControlBox(false);
    SizeTwips(*this, kWindowWidth, kWindowHeight);
    setFixedSize(size());
    QFont banner = SSPanel1->font();
    banner.setBold(true);
    banner.setPixelSize(banner.pixelSize() * 3 / 2);
    SSPanel1->setFont(banner);
    for (int stage = 0; stage < kStages; ++stage)
    {
        const auto at = static_cast<std::size_t>(stage);
        // Rows are 480 twips apart: stage 0 is at 975 and stage 4 at 2895, clear of the buttons at
        // 3780.
        const int top = kBannerHeight + 360 + stage * 480;
        const QByteArray marker = "ImageStage_" + QByteArray::number(stage);
        ImageStage[at] =
            PicturePanel(this, marker.constData(), kStageMarkerIcon, 120, top, 255, 255);
        const QByteArray label = "lblStage_" + QByteArray::number(stage);
        lblStage[at] = DialogLabel(this, label.constData(), 480, top, 2280, 255);
    }
    editVendorName->OnValueSet([this] { editVendorName_Change(); });
    const auto click = [this](QPushButton* button, const char* procedure,
                              void (frmBareBoardTrainingWizard::*handler)())
    {
        // The connection outlives this constructor, so it keeps its own copies of the handler and
        // the name pointer; the names are literals and stay valid.
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    click(cmdNext, "cmdNext_Click", &frmBareBoardTrainingWizard::cmdNext_Click);
    click(cmdFinish, "cmdFinish_Click", &frmBareBoardTrainingWizard::cmdFinish_Click);
    click(cmdAbort, "cmdAbort_Click", &frmBareBoardTrainingWizard::cmdAbort_Click);
}

void frmBareBoardTrainingWizard::Form_Load()
{
    stage_ = 0;
    if (QWidget* login = LoginWindow())
        FormMod::DisableAll({login});
    if (guiMode == kEngineeringWindow)
        if (frmEngineer* engineer = EngineerWindowFor(nullptr))
            engineer->cmdAbortInspection->setEnabled(false);
    // ShowStage touches the current stage only, so all markers and panels are hidden first.
    for (Panel3D* marker : ImageStage)
        marker->hide();
    for (Panel3D* panel : TrainingPanel)
        panel->hide();
    SetMainWindowFlag(true);
    // Held in seam_ for as long as the window is loaded; Form_Unload gives it up before anything
    // else.
    seam_ = SeamOf<BareBoardWizardLink>().Install(*this);
    ShowStage(true);
    cmdFinish->setEnabled(false);
    SetCaptions();
}

// Runs after both cmdFinish and cmdAbort, so the main window's flag is cleared whichever way the
// wizard ends.
void frmBareBoardTrainingWizard::Form_Unload()
{
    seam_ = {};
    SetMainWindowFlag(false);
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void frmBareBoardTrainingWizard::SetCaptions()
{
    TextStep(4102,
             [this](const QString& t)
             {
                 setWindowTitle(t);
                 SSPanel1->SetCaption(t);
             });
    // The order is that of the stages: lblStage[2], the vendor name, takes text 4097.
    static constexpr std::array<int, kStages> kStageLabels = {918, 428, 4097, 4098, 4099};
    for (std::size_t stage = 0; stage < kStageLabels.size(); ++stage)
        TextStep(kStageLabels[stage], CaptionOf(lblStage[stage]));
    TextStep(1962, CaptionOf(lblReadyToTrain));
    TextStep(1963, CaptionOf(lblNeedUnpastedBoard));
    TextStep(1964, CaptionOf(lblToContinue));
    TextStep(1965, CaptionOf(lblPressNextToEject));
    TextStep(1966, CaptionOf(lblEnterVendorName));
    TextStep(1967, CaptionOf(lblInvalidCharacterDes));
    TextStep(1960, CaptionOf(lblInsertUnpastedBoard));
    TextStep(1961, CaptionOf(lblInspectionWillStart));
    TextStep(1958, CaptionOf(lblReferenceDataCollected));
    TextStep(1959, CaptionOf(lblPressToExit));
    TextStep(7, CaptionOf(cmdNext));
    TextStep(926, CaptionOf(cmdFinish));
    TextStep(1277, CaptionOf(cmdAbort));
}

// Called with true on load and false on unload. The window is looked up each time and may be
// absent; in other modes nothing is flagged.
void frmBareBoardTrainingWizard::SetMainWindowFlag(bool inWizard)
{
    if (guiMode == kOperatorScreen)
    {
        if (frmOperator* screen = OperatorScreen())
            screen->inBareBoardTrainingWizard = inWizard;
    }
    else if (guiMode == kEngineeringWindow)
    {
        if (frmEngineer* engineer = EngineerWindowFor(nullptr))
            engineer->inBareBoardTrainingWizard = inWizard;
    }
}

// Works on stage_ as it stands, so a change of stage needs a call with false before the number is
// raised and one with true after it.
void frmBareBoardTrainingWizard::ShowStage(bool shown)
{
    const auto at = static_cast<std::size_t>(stage_);
    ImageStage[at]->setVisible(shown);
    SetBold(*lblStage[at], shown);
    TrainingPanel[at]->setVisible(shown);
}

// There is no upper check here: the callers call it in stages 0 to 3 only, which keeps stage_
// within the arrays. Going from 3 to 4 hands over from cmdNext to cmdFinish.
void frmBareBoardTrainingWizard::NextStage()
{
    ShowStage(false);
    if (stage_ == 0)
    {
        // From the eject on the wizard cannot be cancelled.
        cmdAbort->setEnabled(false);
        cmdAbort->hide();
    }
    ++stage_;
    ShowStage(true);
    if (stage_ == kStages - 1)
    {
        cmdNext->setEnabled(false);
        cmdFinish->setEnabled(true);
    }
}

// Does nothing on the operator screen. MCIO_ON chooses which of the two engine calls sets the
// mode.
void frmBareBoardTrainingWizard::SetEngineerInspectionMode(int mode)
{
    if (guiMode != kEngineeringWindow)
        return;
    const StartupClient engine;
    if (MachineIOSetting::MCIO_ON())
        engine.SetInspectionMode(mode, kyvOne);
    else
        engine.SetInspectionModeOpto(mode);
}

void frmBareBoardTrainingWizard::cmdNext_Click()
{
    switch (stage_)
    {
    case 0:
        NextStage();
        return;
    case 1:
    {
        const SetupClient engine;
        // Loading stays blocked while the old board leaves and the vendor name is typed; stage 2
        // lifts the block.
        engine.BlockBoardsFromLoading(true);
        // Stays off into stage 2, where a change in the vendor box turns it on again.
        cmdNext->setEnabled(false);
        // The eject happens at different times: at once for the operator screen, but in
        // UpdateStatus for the engineering window, where only the inspection is ended here.
        if (guiMode == kOperatorScreen)
        {
            // The engine's report of waiting for a board moves the wizard
            // on while the eject waits for it.
            engine.WriteBlankRepFile();
            General::EjectBoard();
        }
        else
            General::EndInspection();
        return;
    }
    case 2:
    {
        const QString vendor = editVendorName->Text();
        // A refused name leaves the stage and cmdNext as they are, so the user can correct it and
        // press again.
        if (!resRefPlane::ValidateVendorName(vendor, true))
            return;
        const SetupClient engine;
        // The vendor is created before boards may load again, so it exists when the bare board
        // comes in.
        engine.CreateNewVendorForBareBoardScan(vendor);
        // Stage 3 has no use for the button, as it is the engine's status that ends it.
        cmdNext->setEnabled(false);
        engine.BlockBoardsFromLoading(false);
        SetEngineerInspectionMode(kyvAutomatic);
        NextStage();
        return;
    }
    default:
        return;
    }
}

void frmBareBoardTrainingWizard::UpdateStatus(int& status)
{
    // The updating_ test stops nested calls. If a status of 0 came in during EjectBoard below,
    // with stage_ still 1, the inner call would move to 2 and the outer one to 3, passing over the
    // vendor name.
    if (status != 0 || updating_)
        return;
    updating_ = true;
    // The destructor clears the flag on each return and on an exception; otherwise later statuses
    // would be ignored for good.
    const struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{updating_};
    if (stage_ == 1)
    {
        // The operator screen has already ejected in cmdNext_Click, so only the engineering window
        // does it here. bEjectBoard is set just around this work.
        if (guiMode == kEngineeringWindow)
            if (frmEngineer* engineer = EngineerWindowFor(nullptr))
            {
                engineer->bEjectBoard = true;
                engineer->ClearPlacementData();
                engineer->ClearInspectionListTree();
                General::EjectBoard();
                engineer->bEjectBoard = false;
            }
        NextStage();
        return;
    }
    if (stage_ == 3)
    {
        // Takes back the automatic mode set in stage 2, before training mode is left and the last
        // panel appears.
        SetEngineerInspectionMode(kyvManual);
        EngineerClient().ExitBareBoardTrainingMode(0);
        NextStage();
    }
}

void frmBareBoardTrainingWizard::editVendorName_Change()
{
    cmdNext->setEnabled(true);
}

// Can be reached in stage 0 only, since NextStage hides the button on leaving it. Loading has not
// been blocked by then, so there is no block to lift.
void frmBareBoardTrainingWizard::cmdAbort_Click()
{
    General::EndInspection();
    Unload();
}

void frmBareBoardTrainingWizard::cmdFinish_Click()
{
    if (guiMode == kOperatorScreen)
        RestoreOperatorScreen();
    else if (guiMode == kEngineeringWindow)
        RestoreEngineeringWindow();
    // Comes after the restore, which enables cmdInspect for the engineering window; in this order
    // the button ends up disabled.
    if (frmEngineer* engineer = EngineerWindowFor(nullptr))
        engineer->cmdInspect->setEnabled(false);
    Unload();
}

void frmBareBoardTrainingWizard::RestoreOperatorScreen()
{
    if (frmOperator* screen = OperatorScreen())
        screen->cmdBoardSelect->setEnabled(true);
    // Ends the lock that Form_Load put on the login window.
    if (QWidget* login = LoginWindow())
        FormMod::EnableAll({login});
    // The list is cleared only if that window is already loaded.
    if (frmTheKT4* hidden = LoadedInstance<frmTheKT4>())
        hidden->lstFail->clear();
}

void frmBareBoardTrainingWizard::RestoreEngineeringWindow()
{
    frmEngineer* engineer = EngineerWindowFor(nullptr);
    if (!engineer)
        return;
    engineer->theInspectionTreeView_->setEnabled(true);
    tilingActive = false;
    // Already disabled by Form_Load in this mode; it stays so and just gets text 617 as its
    // caption.
    engineer->cmdAbortInspection->setEnabled(false);
    TextStep(617, CaptionOf(engineer->cmdAbortInspection));
    FormMod::HideAll({engineer->FidLineHorz, engineer->FidLineVer});
    FormMod::ShowAll({engineer->cmdView, engineer->cmdViewby});
    FormMod::ShowAll(
        {engineer->cmdRelease, engineer->cmdFind, engineer->cmdInspect, engineer->cmdRemake});
    FormMod::ShowAll({engineer->cmdPreferences, engineer->ToolbarSeparator[1]});
    engineer->cmdInspect->setEnabled(true);
    if (QWidget* login = LoginWindow())
        FormMod::EnableAll({login});
    randRRunActive = false;
    engineer->cmdWindow->setEnabled(true);
    engineer->cmdWindowConfig->setEnabled(true);
}

} // namespace gui

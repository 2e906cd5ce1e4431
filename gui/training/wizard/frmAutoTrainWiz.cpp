/*
 * Builds the wizard's window and steps it through nine stages, with iStage as the stage and the
 * scroll container's offset as the panel in view. Next and Back move both and then call
 * show_stage, which marks the stage label and, from stage 4 to 7, starts a process. Two timers
 * drive these processes: the scans and thresholds grow a bar until the second timer ends them,
 * while the assignment handles at most one board location per tick and ends itself. Both ways meet
 * in EndProcess, which enables Next again. The flags assigning_, assignmentCall_ and
 * closeRequested_ keep ticks, Back and closing apart while an engine call may be running the event
 * loop.
 */
#include "gui/training/wizard/frmAutoTrainWiz.h"

#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/ErrorHandlers.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/client/TrainingClient.h"
#include "gui/training/wizard/AutoTrainWizCaptions.h"

#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace gui
{

namespace
{

// Sizes and positions of the window are in twips and become pixels when the controls are placed.
// Kept as integers, they are also the basis of the strip's layout, where a panel's left edge is
// its place times kPanelWidth.
constexpr int kWindowWidth = 7980;
constexpr int kWindowHeight = 4605;
constexpr int kPanelWidth = 4710;
constexpr int kPanelHeight = 3465;
constexpr int kBannerHeight = 750;
constexpr int kContainerLeft = 3150;
constexpr int kProgressHolderWidth = 4335;
constexpr int kProgressStartWidth = 30;
// A timed process lasts 5000 / 250 = 20 ticks. The bar grows by a twentieth of its holder per
// tick, so a change to either time needs the divisor in TimerProgressEvent_Timer changed with it.
constexpr int kTickMs = 250;
constexpr int kProcessMs = 5000;

// The project's text: conversion from another CAD format is not available.
constexpr int kConversionNotAvailable = 3340;

constexpr int kWarningIcon = 48;
// These are ids of project texts, looked up through TextOrEmpty at the time of use. Other ids of
// the same kind stand directly in the calls below.
constexpr int kTitle = 917;
constexpr int kAssignmentHeading = 946;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height)
{
    QLabel* label = PlaceNamed(new QLabel(text, parent), name, left, top, width, height);
    label->setWordWrap(true);
    return label;
}

// The buttons share one row and one size, so only the left edge is passed. cmdNext and
// cmdTrainingAssistant are both given 5520 and lie on top of each other, which is why show_stage
// hides and raises the latter.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int left)
{
    return PlaceNamed(new QPushButton(text, parent), name, left, 4110, 1095, 375);
}

OptionButton* Option(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* option = PlaceNamed(new OptionButton(name, parent), name, 360, top, 4200, 375);
    option->setText(text);
    return option;
}

// Lays a page into the strip at its Panel value: kProgressPanel, place 4, starts at 4 * 4710 =
// 18840 twips. Scrolling the container to that offset brings the page into view, so the enum's
// values must stay in step with the order of the strip.
Panel3D* WizardPanel(ScrollContainer& strip, const char* name, int place)
{
    auto* panel = PlaceNamed(new Panel3D(name, &strip.Strip()), name, place * kPanelWidth, 0,
                             kPanelWidth, kPanelHeight);
    panel->SetCaption(QString());
    panel->SetBevel(Panel3D::Bevel::None);
    return panel;
}

// A label of the stage list: a click on it runs the window's (empty)
// handler.
class StageClicks final : public QObject
{
public:
    // The window is the filter's QObject parent and deletes it, so the filter needs no other owner
    // and the reference it holds does not outlive the window.
    StageClicks(frmAutoTrainWiz& window, int index)
        : QObject(&window), window_(window), index_(index)
    {
    }

protected:
    // The release is only observed: the base filter returns false, so the label still gets the
    // event. The release of any mouse button counts as a click.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            window_.Guarded("lblStage_Click", [this] { window_.lblStage_Click(index_); });
        return QObject::eventFilter(watched, event);
    }

private:
    frmAutoTrainWiz& window_;
    int index_;
};

// A prompt of the wizard: two strings joined by one carriage return.
void Prompt(int icon, int first, int second)
{
    Dialogs().StandardBox({TextOrEmpty(first) + u'\r' + TextOrEmpty(second), icon,
                           TextOrEmpty(kTitle), QString(), 0});
}

void SetBold(QLabel& label, bool bold)
{
    QFont font = label.font();
    font.setBold(bold);
    label.setFont(font);
}

} // namespace

// Members are initialised in the order the header declares them, not in the order of this list. A
// container therefore has to be declared before the controls placed in it, such as SSScroll1
// before its panels and pnlProgressHolder before pnlProgress. The controls are raw pointers owned
// by their Qt parents; the two timers are held by unique_ptr. The stage labels and application
// options are arrays and are filled in the body.
frmAutoTrainWiz::frmAutoTrainWiz()
    : Form("frmAutoTrainWiz"), SSPanel1(PlaceNamed(new Panel3D("SSPanel1", this), "SSPanel1", 0, 0,
                                                   kWindowWidth, kBannerHeight)),
      SSScroll1(PlaceNamed(new ScrollContainer("SSScroll1", this), "SSScroll1", kContainerLeft,
                           kBannerHeight + 60, kPanelWidth, kPanelHeight)),
      pnlIntro(WizardPanel(*SSScroll1, "pnlIntro", kIntroPanel)),
      Label1(Label(pnlIntro, "Label1",
                   QStringLiteral("This wizard will take you through the steps to quickly train "
                                  "most of a board."),
                   240, 360, 4200, 855)),
      Label2(Label(pnlIntro, "Label2",
                   QStringLiteral("You can manually retrain at a later stage if required."), 240,
                   1440, 4200, 615)),
      pnlApplication(WizardPanel(*SSScroll1, "pnlApplication", kApplicationPanel)),
      pnlCADpresent(WizardPanel(*SSScroll1, "pnlCADpresent", kCadPresentPanel)),
      optNoCad(Option(pnlCADpresent, "optNoCad", QStringLiteral("Untrained Board && No CAD"), 600)),
      optCad(Option(pnlCADpresent, "optCad", QStringLiteral("Untrained/partially trained with CAD"),
                    1200)),
      pnlCADcreation(WizardPanel(*SSScroll1, "pnlCADcreation", kCadCreationPanel)),
      optScanCAD(Option(pnlCADcreation, "optScanCAD",
                        QStringLiteral("Scan in board to create CAD (Automatic CAD Generation)"),
                        600)),
      optConvertCAD(Option(pnlCADcreation, "optConvertCAD",
                           QStringLiteral("Convert from another file format"), 1200)),
      SSPanel7(WizardPanel(*SSScroll1, "SSPanel7", kProgressPanel)),
      lblProcess(
          Label(SSPanel7, "lblProcess", QStringLiteral("Scanning Board"), 180, 960, 4335, 375)),
      pnlProgressHolder(PlaceNamed(new Panel3D("pnlProgressHolder", SSPanel7), "pnlProgressHolder",
                                   180, 1440, kProgressHolderWidth, 270)),
      pnlProgress(PlaceNamed(new Panel3D("pnlProgress", pnlProgressHolder), "pnlProgress", 15, 15,
                             kProgressStartWidth, 240)),
      pnlFinished(WizardPanel(*SSScroll1, "pnlFinished", kFinishedPanel)),
      Label3(Label(pnlFinished, "Label3", QStringLiteral("Finished!"), 240, 360, 4200, 495)),
      Label4(Label(pnlFinished, "Label4",
                   QStringLiteral("80%  of the board was trained. You will need to manually "
                                  "train in these components."),
                   240, 1080, 4200, 855)),
      SSPanel2(WizardPanel(*SSScroll1, "SSPanel2", kAssignmentPanel)),
      Label6(Label(SSPanel2, "Label6", QStringLiteral("Assigning Devices..."), 30, 120, 4650, 375)),
      SSTree1(PlaceNamed(new TreeControl("SSTree1", SSPanel2), "SSTree1", 30, 1200, 4650, 2220)),
      SSPanel3(PlaceNamed(new Panel3D("SSPanel3", this), "SSPanel3", 0, 3990, kWindowWidth, 30)),
      Check1(PlaceNamed(new CheckBox("Check1", this), "Check1", 120, 4140, 2900, 315)),
      cmdHelp(Button(this, "cmdHelp", QStringLiteral("Help"), 3150)),
      cmdBack(Button(this, "cmdBack", QStringLiteral("<< Back"), 4335)),
      cmdNext(Button(this, "cmdNext", QStringLiteral("Next >>"), 5520)),
      cmdTrainingAssistant(
          Button(this, "cmdTrainingAssistant", QStringLiteral("Manual Train"), 5520)),
      cmdCancel(Button(this, "cmdCancel", QStringLiteral("Cancel"), 6765)),
      TimerProgressEvent(Timers().CreateTimer()), TimerKillProcess(Timers().CreateTimer())
{
    setWindowTitle(QStringLiteral("Board Training Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWindowWidth, kWindowHeight);
    setFixedSize(size());
    SSPanel1->SetCaption(QStringLiteral("Auto Training Wizard"));
    SSPanel1->setFont(WindowsFont(QStringLiteral("Arial"), 14.25, true));
    SSPanel3->SetBevel(Panel3D::Bevel::Inset);
    SSPanel3->SetCaption(QString());
    // The strip holds the seven panels side by side, 7 * 4710 = 32970 twips, so the last one can
    // still be scrolled fully into view. A new panel needs kPanels raised as well.
    SSScroll1->SetStripSize(kPanels * kPanelWidth, kPanelHeight);

    static const std::array<const char*, kStages> kStageTexts = {
        "Start",          "Application Type",   "Training Status",
        "Create CAD",     "Scan Bare Board",    "Scan Populated board",
        "Auto Assigning", "Setting Thresholds", "Finish"};
    for (int stage = 0; stage < kStages; ++stage)
    {
        const QByteArray name = "lblStage_" + QByteArray::number(stage);
        // The start and finish stand further left than the stages between.
        const int left = (stage == 0 || stage == kStages - 1) ? 240 : 480;
        lblStage[stage] = Label(this, name.constData(), QString::fromLatin1(kStageTexts[stage]),
                                left, kBannerHeight + 180 + stage * 330, 2640, 285);
        lblStage[stage]->installEventFilter(new StageClicks(*this, stage));
    }

    // Top to bottom: Paste (0), Pre Reflow (3), Post Reflow (2), Mixed (1).
    static const std::array<const char*, 4> kApplications = {"Paste", "Mixed", "Post Reflow",
                                                             "Pre Reflow"};
    // Maps an option's index to its row, so the index handed to optApplication_Click does not
    // depend on the place on screen. Index 1, Mixed, has row 3 and stands at 480 + 3 * 600 = 2280.
    static const std::array<int, 4> kRows = {0, 3, 2, 1};
    for (int index = 0; index < 4; ++index)
    {
        const QByteArray name = "optApplication_" + QByteArray::number(index);
        optApplication[index] =
            Option(pnlApplication, name.constData(), QString::fromLatin1(kApplications[index]),
                   480 + kRows[index] * 600);
        OptionButton* option = optApplication[index];
        option->setObjectName(QString::fromLatin1(name));
        option->OnValueSet(
            [this, index]
            { Guarded("optApplication_Click", [&] { optApplication_Click(index); }); });
    }

    Label3->setFont(WindowsFont(QStringLiteral("Arial"), 14.25, true));
    Label3->setStyleSheet(QStringLiteral("color: #404040"));
    pnlProgressHolder->SetBevel(Panel3D::Bevel::Inset);
    pnlProgressHolder->SetCaption(QString());
    pnlProgress->SetBackColour(0x800000); // dark blue
    pnlProgress->SetBevel(Panel3D::Bevel::None);
    pnlProgress->SetCaption(QString());
    progressWidth_ = kProgressStartWidth;

    // The assignment list's three empty heading cells.
    int headingLeft = 30;
    // The cells adjoin: they start at 30, 2145 and 3675 and end at 4695. Their lower edge, 855 +
    // 345 = 1200, is the top of SSTree1, so a change of height has to move the list too.
    for (const int width : {2115, 1530, 1020})
    {
        auto* heading = PlaceNamed(new Panel3D("SSPanel2Heading", SSPanel2), "SSPanel2Heading",
                                   headingLeft, 855, width, 345);
        heading->SetCaption(QString());
        headingLeft += width;
    }

    Check1->setText(QStringLiteral("Show this wizard on startup"));
    Check1->setChecked(true);
    cmdTrainingAssistant->setToolTip(QStringLiteral("Train the remain components manually"));
    cmdTrainingAssistant->hide();
    SetCancelButton(cmdCancel);

    // Both timers start disabled; StartTimers or DoAssigningProcess switches them on when a stage
    // needs them.
    TimerProgressEvent->SetInterval(kTickMs);
    TimerProgressEvent->SetEnabled(false);
    TimerProgressEvent->OnTick(
        [this] { Guarded("TimerProgressEvent_Timer", [this] { TimerProgressEvent_Timer(); }); });
    TimerKillProcess->SetInterval(kProcessMs);
    TimerKillProcess->SetEnabled(false);
    TimerKillProcess->OnTick(
        [this] { Guarded("TimerKillProcess_Timer", [this] { TimerKillProcess_Timer(); }); });

    // Wires a button to a member function that runs inside Guarded under the given procedure name.
    // The outer lambda copies the name and the member pointer because it outlives this
    // constructor, and the window as context ends the connection when it is destroyed.
    const auto click =
        [this](QPushButton* button, const char* procedure, void (frmAutoTrainWiz::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    click(cmdNext, "cmdNext_Click", &frmAutoTrainWiz::cmdNext_Click);
    click(cmdBack, "cmdBack_Click", &frmAutoTrainWiz::cmdBack_Click);
    click(cmdCancel, "cmdCancel_Click", &frmAutoTrainWiz::cmdCancel_Click);
    click(cmdTrainingAssistant, "cmdTrainingAssistant_Click",
          &frmAutoTrainWiz::cmdTrainingAssistant_Click);
    // The same wiring for option buttons, which report through OnValueSet instead of a Qt signal.
    const auto option =
        [this](OptionButton* button, const char* procedure, void (frmAutoTrainWiz::*handler)())
    {
        button->OnValueSet([this, procedure, handler]
                           { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    option(optNoCad, "optNoCad_Click", &frmAutoTrainWiz::optNoCad_Click);
    option(optCad, "optCad_Click", &frmAutoTrainWiz::optCad_Click);
    option(optScanCAD, "optScanCAD_Click", &frmAutoTrainWiz::optScanCAD_Click);
    option(optConvertCAD, "optConvertCAD_Click", &frmAutoTrainWiz::optConvertCAD_Click);
}

frmAutoTrainWiz::~frmAutoTrainWiz() = default;

void frmAutoTrainWiz::Form_Load()
{
    TraceScope trace("frmAutoTrainWiz::Form_Load", Procedure::Sub);
    int offset = languageOffset;
    Resources::Resources_frmAutoTrainWiz(*this, offset);
    // The step between panels is measured from a placed panel, so it includes the rounding to
    // whole pixels that placing caused. It has to be set before any ShowPanel or Next, since with
    // a width of 0 every panel would map to offset 0.
    iPanelWidth = static_cast<short>(PixelsToTwips(pnlIntro->width()));
    SSScroll1->SetHorizontalOffset(0);
    iStage = 0;
    show_stage(0);
}

// Returning true keeps the window open, false lets it close. A close during an engine call is only
// noted in closeRequested_; DoAssigningProcess and AssignNextLocation look at it when their call
// has returned and unload then.
bool frmAutoTrainWiz::Form_QueryUnload(UnloadMode)
{
    // A trial on the machine is under way: the window closes once it has
    // come back (AssignNextLocation).
    if (!assignmentCall_)
        return false;
    closeRequested_ = true;
    return true;
}

void frmAutoTrainWiz::Form_Unload()
{
    // A process still running ends with the window, without its end message.
    TimerProgressEvent->SetEnabled(false);
    TimerKillProcess->SetEnabled(false);
}

// Whole division turns the offset into a place in the strip: 18840 / 4710 = 4, the progress panel.
// Before Form_Load has measured the width the answer is 0, which also avoids a division by zero.
int frmAutoTrainWiz::PanelInView() const
{
    return iPanelWidth > 0 ? SSScroll1->HorizontalOffset() / iPanelWidth : 0;
}

void frmAutoTrainWiz::ShowPanel(int panel)
{
    SSScroll1->SetHorizontalOffset(panel * iPanelWidth);
}

// Enters a stage but does not set iStage, which the caller has to do first. Stages 0 to 3 change
// only the bold label and hide Manual Train. Stages 4 and 5 rely on the caller to have brought the
// progress panel into view, while 6, 7 and 8 choose their own panel. Entering stages 4 to 7 starts
// the process again, also when Back leads there.
void frmAutoTrainWiz::show_stage(short stage)
{
    TraceScope trace("frmAutoTrainWiz::show_stage", Procedure::Sub, "Entering with parameters (%)",
                     stage);
    cmdTrainingAssistant->hide();
    for (QLabel* label : lblStage)
        SetBold(*label, false);
    if (stage >= 0 && stage < kStages)
        SetBold(*lblStage[stage], true);
    switch (stage)
    {
    case 4:
        DoScanningBareProcess();
        break;
    case 5:
        DoScanningPopulatedProcess();
        break;
    case 6:
        DoAssigningProcess();
        break;
    case 7:
        DoThresholdsProcess();
        break;
    case 8:
        ShowTrainedShare();
        ShowPanel(kFinishedPanel);
        cmdTrainingAssistant->show();
        // Manual Train takes the place of Next at the finish, so it has to be brought to the front
        // of the button beneath it.
        cmdTrainingAssistant->raise();
        break;
    default:
        break;
    }
}

// Up to stage 3 the stage number equals the panel's place, so one step right suits both. At stage
// 2 the CAD option jumps from panel 2 to panel 4 and to stage 4, leaving out CAD creation; without
// it the path is 2, 3, 4. From stage 4 on only the number rises, because the progress panel serves
// several stages and show_stage picks the others.
void frmAutoTrainWiz::cmdNext_Click()
{
    TraceScope trace("frmAutoTrainWiz::cmdNext_Click", Procedure::Sub);
    switch (iStage)
    {
    case 0:
    case 1:
    case 3:
        SSScroll1->SetHorizontalOffset(SSScroll1->HorizontalOffset() + iPanelWidth);
        ++iStage;
        break;
    case 2:
        if (optCad->Value())
        {
            ShowPanel(kProgressPanel);
            iStage = 4;
        }
        else
        {
            SSScroll1->SetHorizontalOffset(SSScroll1->HorizontalOffset() + iPanelWidth);
            iStage = 3;
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        ++iStage;
        break;
    default:
        // There is no stage after the finish: a Next enabled there (an
        // option of a panel out of view) does nothing.
        return trace.Exit();
    }
    // Next is switched off before the stage is entered. An option click or EndProcess switches it
    // on again, so a stage is left forwards only after a choice or a finished process.
    cmdNext->setEnabled(false);
    show_stage(iStage);
}

// Back mirrors the jump of Next: with CAD, stage 4 returns to stage 2. An offset of 0 means the
// intro panel, and since the stage is lowered only for other offsets it does not fall below 0.
// From stage 7 the strip moves one panel left, but show_stage(6) then brings the assignment panel
// into view.
void frmAutoTrainWiz::cmdBack_Click()
{
    TraceScope trace("frmAutoTrainWiz::cmdBack_Click", Procedure::Sub);
    if (optCad->Value() && iStage == 4)
    {
        ShowPanel(kCadPresentPanel);
        iStage = 2;
    }
    else if (SSScroll1->HorizontalOffset() != 0)
    {
        // The scans of stages 4 and 5 show the progress panel, as when Next
        // reaches them; one panel to the left would be the CAD creation or
        // the finish panel.
        if (iStage == 5 || iStage == 6)
            ShowPanel(kProgressPanel);
        else
            SSScroll1->SetHorizontalOffset(SSScroll1->HorizontalOffset() - iPanelWidth);
        --iStage;
    }
    show_stage(iStage);
}

void frmAutoTrainWiz::cmdCancel_Click()
{
    TraceScope trace("frmAutoTrainWiz::cmdCancel_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

void frmAutoTrainWiz::cmdTrainingAssistant_Click()
{
    TraceScope trace("frmAutoTrainWiz::cmdTrainingAssistant_Click", Procedure::Sub);
    if (TrainingAssistantOpenLink* assistant = SeamOf<TrainingAssistantOpenLink>().Find())
    {
        // The engineering window is optional: without one the assistant is given a null pointer.
        // Without an assistant a trace entry is written, and the wizard closes in either case.
        EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
        assistant->ShowTrainingAssistant(engineer ? &engineer->Window() : nullptr);
    }
    else
        General::TraceLog("frmAutoTrainWiz::cmdTrainingAssistant_Click", 0,
                          QStringLiteral("The training assistant is not available"));
    Unload(UnloadMode::Code);
}

void frmAutoTrainWiz::optApplication_Click(int index)
{
    TraceScope trace("frmAutoTrainWiz::optApplication_Click", Procedure::Sub,
                     "Entering with parameters (%)", index);
    cmdNext->setEnabled(true);
}

// The label of stage 3 follows the route of cmdNext_Click: it is shown here because CAD creation
// will be visited, and optCad_Click hides it because that stage is skipped.
void frmAutoTrainWiz::optNoCad_Click()
{
    TraceScope trace("frmAutoTrainWiz::optNoCad_Click", Procedure::Sub);
    lblStage[3]->show();
    cmdNext->setEnabled(true);
}

void frmAutoTrainWiz::optCad_Click()
{
    TraceScope trace("frmAutoTrainWiz::optCad_Click", Procedure::Sub);
    lblStage[3]->hide();
    cmdNext->setEnabled(true);
}

void frmAutoTrainWiz::optScanCAD_Click()
{
    TraceScope trace("frmAutoTrainWiz::optScanCAD_Click", Procedure::Sub);
    cmdNext->setEnabled(true);
}

// No conversion from another CAD format exists here: after the file is
// chosen the engineer is told it was not converted, and Next stays as it
// was (the scan route goes on).
void frmAutoTrainWiz::optConvertCAD_Click()
{
    TraceScope trace("frmAutoTrainWiz::optConvertCAD_Click", Procedure::Sub);
    SaveFileRequest request;
    request.title = TextOrEmpty(933);
    request.initialFolder = installRoot + QStringLiteral("cad\\");
    request.filter = QStringLiteral("Fuji (*.pgo)|*.pgo|Philips (*.csm)|*.csm|Siemens (*.qd)|*.qd");
    const std::optional<QString> file = FileDialogs().SaveFile(request);
    // A cancelled dialog yields no file name, and then no message is shown.
    if (!file)
        return trace.Exit();
    Dialogs().StandardBox(
        {TextOrEmpty(kConversionNotAvailable) + QStringLiteral("\r '") + *file + u'\'',
         box::kInformation, TextOrEmpty(kTitle), QString(), 0});
}

void frmAutoTrainWiz::lblStage_Click(int index)
{
    TraceScope trace("frmAutoTrainWiz::lblStage_Click", Procedure::Sub,
                     "Entering with parameters (%)", index);
}

void frmAutoTrainWiz::StartTimers()
{
    // A process started again (after Back) counts its five seconds afresh.
    TimerProgressEvent->SetEnabled(true);
    TimerKillProcess->SetEnabled(true);
}

// assigning_ is cleared before the timers start, so that the next tick grows the bar instead of
// trying a location. The holder has to be shown again because EndProcess hides it.
void frmAutoTrainWiz::StartProgress(int processText)
{
    // A timed process takes the ticks over from an assignment still running.
    assigning_ = false;
    StartTimers();
    lblProcess->setText(TextOrEmpty(processText));
    pnlProgressHolder->show();
}

// The timers start only when both prompt calls have returned, so the time spent on them is not
// taken from the five seconds.
void frmAutoTrainWiz::DoScanningBareProcess()
{
    TraceScope trace("frmAutoTrainWiz::DoScanningBareProcess", Procedure::Sub);
    Prompt(kWarningIcon, 940, 938);
    Prompt(box::kInformation, 941, 942);
    StartProgress(943);
}

void frmAutoTrainWiz::DoScanningPopulatedProcess()
{
    TraceScope trace("frmAutoTrainWiz::DoScanningPopulatedProcess", Procedure::Sub);
    Prompt(kWarningIcon, 937, 938);
    StartProgress(939);
}

// Lists the untrained locations and hands the trials to the progress ticks. assignmentCall_ is set
// around Start so that a tick returns at once and a close is postponed while the call is out. The
// QPointer tells afterwards whether the form still exists; if not, no member may be touched.
void frmAutoTrainWiz::DoAssigningProcess()
{
    TraceScope trace("frmAutoTrainWiz::DoAssigningProcess", Procedure::Sub);
    ShowPanel(kAssignmentPanel);
    SSTree1->Nodes().Clear();
    assigning_ = false;
    QPointer<frmAutoTrainWiz> self(this);
    assignmentCall_ = true;
    try
    {
        // The location is also the node's key, by which AssignNextLocation finds the row again to
        // write its result.
        for (const WizardAssignment::Row& row : assignment_.Start())
            SSTree1->Nodes().Add(nullptr, row.location,
                                 AssignmentListText(TextOrEmpty(kAssignmentHeading), row));
    }
    catch (const RuntimeError& error)
    {
        General::KyvErrorHandler(error, QStringLiteral("frmAutoTrainWiz"),
                                 QStringLiteral("DoAssigningProcess"));
        // An empty assignment counts as done, since 0 >= 0. The first tick therefore tries nothing
        // and goes straight to the end of the process, which enables Next.
        assignment_ = WizardAssignment();
    }
    if (!self)
        return trace.Exit();
    // Cleared before Unload, because Form_QueryUnload refuses to close while it is set.
    assignmentCall_ = false;
    if (closeRequested_)
    {
        Unload(UnloadMode::Code);
        return trace.Exit();
    }
    // The trials take as long as they take: the progress ticks drive them,
    // and the process ends after the last one, not after a fixed time.
    assigning_ = true;
    TimerKillProcess->SetEnabled(false);
    TimerProgressEvent->SetEnabled(true);
}

// With three locations, three ticks try one each, and the third also finds the list done, commits
// and ends the process. With none, the first tick commits and ends. The flags are read again after
// TrainNext because Back or a close may have changed them during the call.
void frmAutoTrainWiz::AssignNextLocation()
{
    // A tick that comes while a trial's call runs the event loop waits for
    // the next one.
    if (assignmentCall_ || !assigning_)
        return;
    QPointer<frmAutoTrainWiz> self(this);
    bool ended = false;
    assignmentCall_ = true;
    try
    {
        if (!assignment_.Done())
        {
            const WizardAssignment::Row& row = assignment_.TrainNext();
            if (TreeNode* node = SSTree1->Nodes().Find(row.location))
                SSTree1->Nodes().SetText(*node,
                                         AssignmentListText(TextOrEmpty(kAssignmentHeading), row));
        }
        // Done, or another process started meanwhile (Back onto a scan):
        // what was assigned is written.
        if ((assignment_.Done() || !assigning_) && !closeRequested_)
        {
            assignment_.Commit();
            ended = true;
        }
    }
    catch (const RuntimeError& error)
    {
        General::KyvErrorHandler(error, QStringLiteral("frmAutoTrainWiz"),
                                 QStringLiteral("AssignNextLocation"));
        // An error ends the assignment as well, so the remaining locations are not tried. If it
        // came from TrainNext, Commit is not reached.
        ended = true;
    }
    if (!self)
        return;
    assignmentCall_ = false;
    if (closeRequested_)
    {
        // Closed during a trial: nothing more is tried or saved.
        assigning_ = false;
        TimerProgressEvent->SetEnabled(false);
        Unload(UnloadMode::Code);
        return;
    }
    // If a scan took over during the trial, assigning_ is already false. The timers then belong to
    // that scan, and EndProcess would stop it early.
    if (ended && assigning_)
        EndProcess();
}

// The engine reports the untrained share, so 15 gives 100 - 15 and the text begins with "85%". If
// the call fails, the label keeps just the sentence on manual training, without a figure.
void frmAutoTrainWiz::ShowTrainedShare()
{
    const QString rest = QStringLiteral("You will need to manually train in these components.");
    try
    {
        const int untrained = TrainingClient().PercentageUntrained();
        Label4->setText(QString::number(100 - untrained) +
                        QStringLiteral("%  of the board was trained. ") + rest);
    }
    catch (const RuntimeError& error)
    {
        General::KyvErrorHandler(error, QStringLiteral("frmAutoTrainWiz"),
                                 QStringLiteral("ShowTrainedShare"));
        Label4->setText(rest);
    }
}

void frmAutoTrainWiz::DoThresholdsProcess()
{
    TraceScope trace("frmAutoTrainWiz::DoThresholdsProcess", Procedure::Sub);
    // Next leaves the assignment panel in view when it comes from stage 6, so the progress panel
    // has to be brought back here.
    ShowPanel(kProgressPanel);
    StartProgress(936);
}

// The exact width is kept in progressWidth_ and only the drawn one is rounded to pixels. Adding to
// the rounded width would let the error grow with each tick.
void frmAutoTrainWiz::SetProgressWidth(double twips)
{
    progressWidth_ = twips;
    pnlProgress->resize(static_cast<int>(std::lround(twips / kTwipsPerPixel)),
                        pnlProgress->height());
}

// The one progress timer serves both kinds of process, and assigning_ decides which. For a timed
// one the bar grows by about 4335 / 20 = 216.75 twips, from 30 to 246.75 and then 463.5. The row
// added to SSTree1 is not on the progress panel, and EndProcess clears it.
void frmAutoTrainWiz::TimerProgressEvent_Timer()
{
    TraceScope trace("frmAutoTrainWiz::TimerProgressEvent_Timer", Procedure::Sub);
    if (assigning_)
        return AssignNextLocation();
    SetProgressWidth(progressWidth_ + PixelsToTwips(pnlProgressHolder->width()) / 20.0);
    SSTree1->Nodes().Add(nullptr, QString(), TextOrEmpty(946));
}

void frmAutoTrainWiz::TimerKillProcess_Timer()
{
    TraceScope trace("frmAutoTrainWiz::TimerKillProcess_Timer", Procedure::Sub);
    EndProcess();
}

// Reached from TimerKillProcess for a timed process and from AssignNextLocation for the
// assignment. assigning_ is read before it is cleared, as it decides whether the list survives.
// The stage itself does not change; that is left to Next.
void frmAutoTrainWiz::EndProcess()
{
    // The assignment's list stays: it shows what each location was given.
    const bool keepList = assigning_;
    assigning_ = false;
    // Both timers stop before the prompt, so no tick can grow the bar or end the process a second
    // time while the box is open.
    TimerProgressEvent->SetEnabled(false);
    TimerKillProcess->SetEnabled(false);
    Prompt(box::kInformation, 944, 945);
    cmdNext->setEnabled(true);
    // The bar goes back to its starting width for the next timed process, since StartProgress does
    // not reset it.
    SetProgressWidth(kProgressStartWidth);
    lblProcess->setText(QString());
    pnlProgressHolder->hide();
    if (!keepList)
        SSTree1->Nodes().Clear();
}

} // namespace gui

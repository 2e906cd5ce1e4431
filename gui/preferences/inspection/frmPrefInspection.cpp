/*
 * Shows the engine's inspection settings and writes changes back in two ways. The log ticks, list
 * order, graphics mode and saved-image limit are sent by their handlers at once; the fiducial
 * choice, scan saving, view scales, views per inspection and error limit wait for Page_Unload. The
 * flag inspectionPageReady is false while the load fills the controls, which silences the handlers
 * that check it, and goes false again when the page ends. The load also keeps the values it found,
 * and the unload compares most of its settings with them before sending.
 */
#include "gui/preferences/inspection/frmPrefInspection.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/preferences/window/PageSettings.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/machine/MachineSettings.h"

#include <array>
#include <utility>

namespace gui
{

// False until InitialiseInspectionTab has filled its controls, so neither a handler nor the unload
// sends numbers that were never loaded.
bool inspectionPageReady = false;

namespace
{
constexpr int kQuestionYesNo = 36;
constexpr int kColumnWidth = 2880;
// Leaves a gap of 90 twips beside the left column, 2880 + 90.
constexpr int kRightColumn = 2970;
constexpr int kBoxLeft = 1800;

// This and the next helpers create, name and place a control in one expression, which lets the
// constructor's initialiser list set each member directly. Positions are in twips, relative to the
// parent.
CheckBox* Tick(QWidget* parent, const char* name, int left, int top, int width)
{
    return PlaceNamed(new CheckBox(name, parent), name, left, top, width, 255);
}

OptionButton* Option(QWidget* parent, const char* name, int top)
{
    // The width leaves a margin of 120 on each side of the left column: 2880 - 2 * 120 = 2640.
    return PlaceNamed(new OptionButton(name, parent), name, 120, top, 2640, 255);
}

NumericBox* Number(QWidget* parent, const char* name, int left, int top)
{
    return PlaceNamed(new NumericBox(name, parent), name, left, top, 1035, 315);
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height = 255)
{
    auto* label = PlaceNamed(new QLabel(parent), name, left, top, width, height);
    // Wrapping helps only where the height leaves room for it, as Label1's 435 does against the
    // default 255.
    label->setWordWrap(true);
    return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return PlaceNamed(new QGroupBox(parent), name, left, top, width, height);
}

// The cast drops any fraction, 2.9 becoming 2. Loaded and shown values both pass through here, so
// the comparisons at unload are between whole numbers.
int Whole(const NumericBox& box)
{
    return static_cast<int>(box.Value());
}

bool Ticked(const CheckBox& box)
{
    return box.Value() == CheckBox::Checked;
}

// A limit takes effect only when its own switch is on, so both are set for each end.
void SetLimits(NumericBox& box, double minimum, double maximum)
{
    box.SetMinimum(minimum);
    box.SetMinimumEnabled(true);
    box.SetMaximum(maximum);
    box.SetMaximumEnabled(true);
}

// The engine's mode for each entry of the graphics display list.
constexpr std::array<int, 3> kGraphicsModes{kyvNone, kyvHold, kyvFull};

} // namespace

// The frames are the parents of the controls inside them, so the class must declare each frame
// before its controls: initialisation follows the declaration order, not the order of this list.
frmPrefInspection::frmPrefInspection(PreferencePageHost& host)
    : PreferencePage("frmPrefInspection", host),
      frmErrorLog(Frame(this, "frmErrorLog", 0, 0, kColumnWidth, 1215)),
      chkLogData(Tick(frmErrorLog, "chkLogData", 120, 270, 2640)),
      chkDiagnosticsLog(Tick(frmErrorLog, "chkDiagnosticsLog", 120, 570, 2640)),
      chkGeneralLog(Tick(frmErrorLog, "chkGeneralLog", 120, 870, 2640)),
      FidInspFrame(Frame(this, "FidInspFrame", 0, 1260, kColumnWidth, 735)),
      chkInspFidsOnceOnly(Tick(FidInspFrame, "chkInspFidsOnceOnly", 120, 330, 1380)),
      chkInspFids(Tick(FidInspFrame, "chkInspFids", 1560, 330, 1200)),
      ErrorListLabel(Frame(this, "ErrorListLabel", 0, 2040, kColumnWidth, 1455)),
      radButtonRefDes(Option(ErrorListLabel, "radButtonRefDes", 300)),
      radButtonCompType(Option(ErrorListLabel, "radButtonCompType", 600)),
      UpdateErrorListDuringInspection(
          Tick(ErrorListLabel, "UpdateErrorListDuringInspection", 120, 960, 255)),
      Label1(Label(ErrorListLabel, "Label1", 420, 900, 2400, 435)),
      ErrorsImagesLabel(
          Frame(this, "ErrorsImagesLabel", kRightColumn, 0, kWidthTwips - kRightColumn, 3495)),
      lblMaxSavedImages(Label(ErrorsImagesLabel, "lblMaxSavedImages", 120, 330, 1620)),
      ucMaxSaveImages(Number(ErrorsImagesLabel, "ucMaxSaveImages", kBoxLeft, 300)),
      chkMaxErrors(Tick(ErrorsImagesLabel, "chkMaxErrors", 120, 780, 2700)),
      lblTitMaxErrors(Label(ErrorsImagesLabel, "lblTitMaxErrors", 120, 1170, 1620)),
      ucMaxErrors(Number(ErrorsImagesLabel, "ucMaxErrors", kBoxLeft, 1140)),
      chkSaveImage(Tick(ErrorsImagesLabel, "chkSaveImage", 120, 1680, 1620)),
      comboScanType(PlaceNamed(new ComboBox("comboScanType", ErrorsImagesLabel), "comboScanType",
                               kBoxLeft, 1650, 1035, 315)),
      lblNoInspections(Label(ErrorsImagesLabel, "lblNoInspections", 120, 2130, 1620)),
      ucMaxNoInspections(Number(ErrorsImagesLabel, "ucMaxNoInspections", kBoxLeft, 2100)),
      frmViewReducer(Frame(this, "frmViewReducer", 0, 0, 1455, 1095)),
      lblX(Label(frmViewReducer, "lblX", 120, 330, 255)),
      lblY(Label(frmViewReducer, "lblY", 120, 690, 255)),
      ucReducerX(Number(frmViewReducer, "ucReducerX", 360, 300)),
      ucReducerY(Number(frmViewReducer, "ucReducerY", 360, 660)),
      frmViewBorder(Frame(this, "frmViewBorder", 1500, 0, 1455, 1095)),
      lblXB(Label(frmViewBorder, "lblXB", 120, 330, 255)),
      lblYB(Label(frmViewBorder, "lblYB", 120, 690, 255)),
      ucBorderX(Number(frmViewBorder, "ucBorderX", 360, 300)),
      ucBorderY(Number(frmViewBorder, "ucBorderY", 360, 660)),
      NumViewsPerInspection(Label(this, "NumViewsPerInspection", 0, 1200, 1800)),
      ucViewsPerInspection(Number(this, "ucViewsPerInspection", 1860, 1170)),
      lblGraphicsDisplay(Label(this, "lblGraphicsDisplay", 0, 1620, 1800)),
      cmbGraphicsDisplay(PlaceNamed(new ComboBox("cmbGraphicsDisplay", this), "cmbGraphicsDisplay",
                                    1860, 1590, 1035, 315)),
      chkRevLogic(Tick(this, "chkRevLogic", 0, 2040, 1800))
{
    // These two captions are fixed here; SetCaptions has no text number for them.
    chkInspFids->setText(QStringLiteral("Inspect"));
    chkRevLogic->setText(QStringLiteral("Reverse Logic"));
    // The list index is exchanged with the engine as the scan type: KRV is 0, Raw 1 and Rect 2.
    // Reordering the entries would change what is saved.
    for (const char* type : {"KRV", "Raw", "Rect"})
        comboScanType->AddItem(QString::fromLatin1(type));
    comboScanType->setEnabled(false);
    ucMaxNoInspections->SetValue(1);
    SetLimits(*ucMaxSaveImages, 0, 2000);
    SetLimits(*ucMaxErrors, 0, 9999);
    ucViewsPerInspection->SetMaximum(4000);
    ucViewsPerInspection->SetMaximumEnabled(true);
    ucViewsPerInspection->setButtonSymbols(QAbstractSpinBox::NoButtons);

    // Connected after the starting values, so those run no handler. chkInspFids, comboScanType and
    // the number boxes other than ucMaxSaveImages get none at all; their values are read when the
    // page is left.
    chkLogData->OnValueSet([this] { chkLogData_Click(); });
    chkDiagnosticsLog->OnValueSet([this] { chkDiagnosticsLog_Click(); });
    chkGeneralLog->OnValueSet([this] { chkGeneralLog_Click(); });
    chkMaxErrors->OnValueSet([this] { chkMaxErrors_Click(); });
    chkSaveImage->OnValueSet([this] { chkSaveImage_Click(); });
    chkInspFidsOnceOnly->OnValueSet([this] { chkInspFidsOnceOnly_Click(); });
    radButtonRefDes->OnValueSet([this] { radButtonRefDes_Click(); });
    radButtonCompType->OnValueSet([this] { radButtonCompType_Click(); });
    UpdateErrorListDuringInspection->OnValueSet([this]
                                                { UpdateErrorListDuringInspection_Click(); });
    ucMaxSaveImages->OnChange([this] { ucMaxSaveImages_Change(); });
    cmbGraphicsDisplay->OnValueSet([this] { cmbGraphicsDisplay_Click(); });
}

void frmPrefInspection::Page_Load()
{
    TraceScope trace("frmPrefInspection::Form_Load", Procedure::Sub);
    // Whatever a page left behind, nothing the load sets is sent.
    inspectionPageReady = false;
    // Set before the engine's count is put into the box.
    SetLimits(*ucMaxNoInspections, 1, 1000);
    // These controls share their places with visible ones: frmViewReducer and frmErrorLog both
    // start at 0, 0. Although hidden, the number boxes among them are still filled on load and
    // read on unload, so they cannot simply be dropped.
    for (QWidget* hidden :
         {static_cast<QWidget*>(frmViewReducer), static_cast<QWidget*>(frmViewBorder),
          static_cast<QWidget*>(cmbGraphicsDisplay), static_cast<QWidget*>(lblGraphicsDisplay),
          static_cast<QWidget*>(NumViewsPerInspection), static_cast<QWidget*>(ucViewsPerInspection),
          static_cast<QWidget*>(chkRevLogic)})
        hidden->hide();
    SetCaptions();

    // Read before an option is selected, because the option handlers write to the engine without
    // checking inspectionPageReady.
    const int byPartNumber = StartupClient().DisplayByPartNumberStatus();
    UpdateErrorListDuringInspection->SetValue(
        General::GetUpdateErrorListSetting() ? CheckBox::Checked : CheckBox::Unchecked);
    // The option's handler writes the same order back.
    if (byPartNumber != 0)
        radButtonCompType->SetValue(true);
    else
        radButtonRefDes->SetValue(true);

    InitialiseFiducialInspection();
    cmbGraphicsDisplay->clear();
    // The entries must keep the order of kGraphicsModes, which the selection handler indexes with
    // the list index.
    for (const int id : {1039, 1576, 1037})
        cmbGraphicsDisplay->AddItem(TextOrEmpty(id));
    // Must run before InitialiseInspectionTab, which sets the ready flag; after it, this selection
    // would be sent to the engine as a user's choice.
    CheckGraphicsMode();
    InitialiseInspectionTab();
    InitialiseReverseLogicModeStatus();
}

void frmPrefInspection::SetCaptions()
{
    TextStep(1027, CaptionOf(frmErrorLog));
    // One text serves as both caption and tooltip for each of these boxes.
    for (const auto& [box, id] : {std::pair{chkLogData, 233}, std::pair{chkDiagnosticsLog, 648},
                                  std::pair{chkGeneralLog, 1595}})
    {
        TextStep(id, CaptionOf(box));
        TextStep(id, ToolTipOf(box));
    }
    TextStep(4108, CaptionOf(FidInspFrame));
    TextStep(4109, CaptionOf(chkInspFidsOnceOnly));
    TextStep(1893, CaptionOf(ErrorListLabel));
    TextStep(1895, CaptionOf(radButtonRefDes));
    TextStep(1896, CaptionOf(radButtonCompType));
    TextStep(4055, CaptionOf(Label1));
    TextStep(1894, CaptionOf(ErrorsImagesLabel));
    TextStep(229, CaptionOf(lblMaxSavedImages));
    TextStep(230, ToolTipOf(lblMaxSavedImages));
    TextStep(230, ToolTipOf(ucMaxSaveImages));
    TextStep(4052, CaptionOf(chkMaxErrors));
    TextStep(231, CaptionOf(lblTitMaxErrors));
    TextStep(232, ToolTipOf(lblTitMaxErrors));
    TextStep(232, ToolTipOf(ucMaxErrors));
    TextStep(4053, CaptionOf(chkSaveImage));
    TextStep(4054, CaptionOf(lblNoInspections));
    ucMaxNoInspections->setToolTip(
        QStringLiteral("Sets the number of inspections to save scans for."));
    TextStep(1028, CaptionOf(frmViewReducer));
    TextStep(1033, CaptionOf(frmViewBorder));
    for (QLabel* x : {lblX, lblXB})
        TextStep(1029, CaptionOf(x));
    for (QLabel* y : {lblY, lblYB})
        TextStep(1031, CaptionOf(y));
    TextStep(1030, ToolTipOf(ucReducerX));
    TextStep(1032, ToolTipOf(ucReducerY));
    TextStep(1034, ToolTipOf(ucBorderX));
    TextStep(1035, ToolTipOf(ucBorderY));
    for (QWidget* views : {static_cast<QWidget*>(NumViewsPerInspection),
                           static_cast<QWidget*>(ucViewsPerInspection)})
        TextStep(1026, ToolTipOf(views));
    TextStep(1026, CaptionOf(NumViewsPerInspection));
    TextStep(1036, CaptionOf(lblGraphicsDisplay));
}

// The fiducial choice is sent on every unload, without a comparison. With "Once only" unticked the
// pair is (false, true) whatever chkInspFids shows; with it ticked and chkInspFids unticked it is
// (true, false).
void frmPrefInspection::Page_Unload()
{
    TraceScope trace("frmPrefInspection::Form_Unload", Procedure::Sub);
    const bool onceOnly = Ticked(*chkInspFidsOnceOnly);
    // Without "Once only" the fiducials are always inspected.
    PreferencesClient().SetInspectFidsOnceOnly(onceOnly, !onceOnly || Ticked(*chkInspFids));
    EndInspectionTab();
}

void frmPrefInspection::InitialiseFiducialInspection()
{
    TraceScope trace("frmPrefInspection::InitialiseFiducialInspection", Procedure::Sub);
    const PreferencesClient::FiducialOnce fiducials = PreferencesClient().InspectFidsOnceOnly();
    FidInspFrame->setEnabled(fiducials.enabled);
    // Starting from unticked makes a following tick a real change, whose handler enables
    // chkInspFids. The else branch below disables that box directly and does not depend on the
    // handler having run.
    chkInspFidsOnceOnly->SetValue(CheckBox::Unchecked);
    if (fiducials.onceOnly)
        chkInspFidsOnceOnly->SetValue(CheckBox::Checked);
    else
        chkInspFids->setEnabled(false);
    chkInspFids->SetValue(fiducials.inspect ? CheckBox::Checked : CheckBox::Unchecked);
    // Comes last so that it overrides the enabling done by the tick above.
    if (StartupClient().IsOffline())
    {
        chkInspFidsOnceOnly->setEnabled(false);
        chkInspFids->setEnabled(false);
    }
}

void frmPrefInspection::CheckGraphicsMode()
{
    TraceScope trace("frmPrefInspection::CheckGraphicsMode", Procedure::Sub);
    const int mode = PreferencesClient().InspGraphicsMode();
    // Full and none are matched exactly; every other mode is shown as hold.
    const GraphicsEntry entry = mode == kyvFull   ? kGraphicsOn
                                : mode == kyvNone ? kGraphicsOff
                                                  : kGraphicsHold;
    // Loading is not ready: the selection's handler leaves the engine's mode
    // as it is (an image-only mode would otherwise come back as hold).
    cmbGraphicsDisplay->SetListIndex(entry);
}

void frmPrefInspection::InitialiseInspectionTab()
{
    TraceScope trace("frmPrefInspection::InitialiseInspectionTab", Procedure::Sub);
    // Cleared here as well as in Page_Load, so the method can fill the controls quietly whoever
    // calls it.
    inspectionPageReady = false;
    const PreferencesClient engine;
    ucMaxErrors->SetValue(engine.MaxAllowedErrors());
    ucMaxSaveImages->SetValue(engine.MaxSavedErrorImages());
    chkLogData->SetValue(engine.IsLogEnabled() ? CheckBox::Checked : CheckBox::Unchecked);
    chkDiagnosticsLog->SetValue(engine.LoggingStatus() ? CheckBox::Checked : CheckBox::Unchecked);
    // Shows the GUI's own trace switch, not a value read from the engine; chkGeneralLog_Click
    // changes both together.
    chkGeneralLog->SetValue(traceEnabled ? CheckBox::Checked : CheckBox::Unchecked);
    ucViewsPerInspection->SetValue(engine.ViewsPerInspection(Whole(*ucViewsPerInspection)));
    // Taken from the boxes, not from the engine's answers. Any limiting or rounding by a box is
    // then in both sides of the later comparison and does not pass for a change by the user.
    loadedMaxSavedImages = Whole(*ucMaxSaveImages);
    loadedViewsPerInspection = Whole(*ucViewsPerInspection);

    const PreferencesClient::ScanSave scans = engine.IsScanSave();
    chkSaveImage->SetValue(CheckBox::Unchecked);
    comboScanType->setEnabled(false);
    // With three entries, an engine type of 1 selects Raw, while -1 or 3 falls back to entry 0.
    const bool knownType = scans.saveType >= 0 && scans.saveType < comboScanType->ListCount();
    comboScanType->SetListIndex(knownType ? scans.saveType : 0);
    if (scans.save)
    {
        // The handler returns at once while the page is not ready, so the count and the type list
        // are enabled by hand here.
        chkSaveImage->SetValue(CheckBox::Checked);
        ucMaxNoInspections->SetValue(scans.inspections);
        ucMaxNoInspections->setEnabled(true);
        comboScanType->setEnabled(true);
    }
    else
    {
        ucMaxNoInspections->SetValue(1);
        ucMaxNoInspections->setEnabled(false);
    }
    // These three are what EndInspectionTab compares with. The type is the engine's own number,
    // even if the list could not show it.
    savedScanSave = scans.save;
    savedScanType = scans.saveType;
    savedScanCount = Whole(*ucMaxNoInspections);

    GetViewReducerValues();
    SetupClient().EnableXYTable(true);
    // Set before the error-limit tick, so chkMaxErrors_Click does its work for that tick. A loaded
    // limit of 50 stays 50, since the handler replaces only 0.
    inspectionPageReady = true;

    // The tick follows the limit the engine holds (0: none), also on the
    // first visit after start-up.
    maxErrorsEnabled = Whole(*ucMaxErrors) > 0 ? 1 : 0;
    if (maxErrorsEnabled == 1)
    {
        chkMaxErrors->SetValue(CheckBox::Checked);
        ucMaxErrors->setEnabled(true);
    }
    else
    {
        ucMaxErrors->setEnabled(false);
        chkMaxErrors->SetValue(CheckBox::Unchecked);
    }
    // Taken last, because MaxErrorsLimit reads both the tick and the box, and these are settled
    // only now.
    loadedMaxErrorsLimit = MaxErrorsLimit();
}

void frmPrefInspection::InitialiseReverseLogicModeStatus()
{
    TraceScope trace("frmPrefInspection::InitialiseReverseLogicModeStatus", Procedure::Sub);
    // The value held so far goes in as the argument and the answer replaces it.
    reverseLogicMode = StartupClient().ReverseLogicMode(reverseLogicMode);
    // The box has no handler: the tick writes nothing.
    if (reverseLogicMode)
        chkRevLogic->SetValue(CheckBox::Checked);
}

void frmPrefInspection::GetViewReducerValues()
{
    TraceScope trace("frmPrefInspection::GetViewReducerValues", Procedure::Sub);
    // Kept whole as the reference for two later checks: whether the boxes were changed, and
    // whether the engine's values have moved since the load.
    loadedViewReducers = PreferencesClient().GetViewReducers();
    ucReducerX->SetValue(loadedViewReducers.reducerX);
    ucReducerY->SetValue(loadedViewReducers.reducerY);
    ucBorderX->SetValue(loadedViewReducers.borderX);
    ucBorderY->SetValue(loadedViewReducers.borderY);
}

void frmPrefInspection::SetViewReducerValues()
{
    TraceScope trace("frmPrefInspection::SetViewReducerValues", Procedure::Sub);
    if (!inspectionPageReady)
        return trace.Exit();
    // The engine saves its scales file with them: only a change is written.
    const PreferencesClient::ViewReducers shown{Whole(*ucReducerX), Whole(*ucReducerY),
                                                Whole(*ucBorderX), Whole(*ucBorderY)};
    // The four numbers are compared and sent as a set: with 2, 2, 0, 0 loaded and 2, 3, 0, 0
    // shown, all four go to the engine.
    if (shown != loadedViewReducers)
        PreferencesClient().SetViewReducers(shown);
}

// Sends what waited for the page to close. The order matters: the view scales go first, then the
// engine is asked for them again, and only then is the ready flag cleared.
void frmPrefInspection::EndInspectionTab()
{
    TraceScope trace("frmPrefInspection::EndInspectionTab", Procedure::Sub);
    // Needs the ready flag still set, and must come before the engine's scales are read again
    // below.
    SetViewReducerValues();
    if (!inspectionPageReady)
        return trace.Exit();
    SetupClient().EnableXYTable(true);
    const PreferencesClient engine;
    // Compares the engine's present scales with the loaded ones, not the boxes, so the question
    // appears only when the engine really holds something new. Remake runs only on Yes.
    if (engine.GetViewReducers() != loadedViewReducers &&
        ShowMessage(TextOrEmpty(1136), kQuestionYesNo, TextOrEmpty(1137)) == box::kYes)
        General::Remake();
    // From here on the handlers that check the flag stay quiet while the controls are adjusted,
    // and a second call would stop at the check above.
    inspectionPageReady = false;

    const int scanType = comboScanType->ListIndex();
    if (Ticked(*chkSaveImage))
    {
        comboScanType->setEnabled(true);
        const int count = Whole(*ucMaxNoInspections);
        // Sent when the type changed, when the count changed while saving was already on, or when
        // saving is newly on. Loaded as type 0 with 5 inspections, a count of 8 sends {true, 0,
        // 8}; leaving it at 5 sends nothing.
        if (scanType != savedScanType || (savedScanSave && count != savedScanCount) ||
            !savedScanSave)
            engine.SetScanSave({true, scanType, count});
    }
    else
    {
        comboScanType->setEnabled(false);
        // Switching off is sent on every unload, without a comparison; the count goes as 0.
        engine.SetScanSave({false, scanType, 0});
    }
    // Only the values the user changed go back to the engine.
    if (Whole(*ucMaxSaveImages) != loadedMaxSavedImages)
        engine.SetMaxSavedErrorImages(Whole(*ucMaxSaveImages));
    if (Whole(*ucViewsPerInspection) != loadedViewsPerInspection)
        engine.SetViewsPerInspection(Whole(*ucViewsPerInspection));

    if (Ticked(*chkMaxErrors))
    {
        maxErrorsEnabled = 1;
        // Puts the same default into the box that MaxErrorsLimit returns for a ticked 0, so the
        // box and the limit sent agree.
        if (Whole(*ucMaxErrors) == 0)
            ucMaxErrors->SetValue(kDefaultMaxErrors);
    }
    else
    {
        maxErrorsEnabled = 0;
    }
    // Only a limit the user changed goes to the engine.
    const int limit = MaxErrorsLimit();
    // A loaded limit of 50 that is then unticked sends 0, meaning none; a limit still at 50 sends
    // nothing.
    if (limit != loadedMaxErrorsLimit)
        engine.SetMaxAllowedErrors(limit);
}

// Turns the tick and the box into one number: unticked gives 0 whatever the box holds, ticked with
// 50 gives 50, and ticked with 0 gives kDefaultMaxErrors. Load and unload both use it, so their
// results can be compared.
int frmPrefInspection::MaxErrorsLimit() const
{
    if (!Ticked(*chkMaxErrors))
        return 0;
    const int limit = Whole(*ucMaxErrors);
    return limit == 0 ? kDefaultMaxErrors : limit;
}

void frmPrefInspection::chkLogData_Click()
{
    if (!inspectionPageReady)
        return;
    // Takes effect at once and does not wait for the unload; the check above keeps the load's own
    // tick from being sent back.
    PreferencesClient().SetLogEnabled(Ticked(*chkLogData));
}

void frmPrefInspection::chkDiagnosticsLog_Click()
{
    TraceScope trace("frmPrefInspection::chkDiagnosticsLog_Click", Procedure::Sub);
    if (!inspectionPageReady)
        return trace.Exit();
    // Only switching on is confirmed by the user. When the question is declined, the untick below
    // runs the handler again and ends in this branch, so no second question appears.
    if (!Ticked(*chkDiagnosticsLog))
    {
        PreferencesClient().TurnLoggingOn(false);
        return;
    }
    if (ShowMessage(TextOrEmpty(679), box::kYesNo, QString()) == box::kYes)
        PreferencesClient().TurnLoggingOn(true);
    else
        chkDiagnosticsLog->SetValue(CheckBox::Unchecked); // runs this handler: the log is closed
}

void frmPrefInspection::chkGeneralLog_Click()
{
    TraceScope trace("frmPrefInspection::chkGeneralLog_Click", Procedure::Sub);
    if (!inspectionPageReady)
        return trace.Exit();
    const bool ticked = Ticked(*chkGeneralLog);
    // -1: every level, the GUI's trace included.
    PreferencesClient().SetGeneralLogLevel(ticked ? -1 : 0);
    // Kept in step with the engine's level, because the next load sets the tick from this
    // variable.
    traceEnabled = ticked;
}

// Changes only the page and maxErrorsEnabled; the limit itself reaches the engine in
// EndInspectionTab.
void frmPrefInspection::chkMaxErrors_Click()
{
    if (!inspectionPageReady)
        return;
    if (Ticked(*chkMaxErrors))
    {
        maxErrorsEnabled = 1;
        ucMaxErrors->setEnabled(true);
        // Only a 0 is replaced, so a limit already in the box survives the tick.
        if (Whole(*ucMaxErrors) == 0)
            ucMaxErrors->SetValue(kDefaultMaxErrors);
        return;
    }
    maxErrorsEnabled = 0;
    ucMaxErrors->setEnabled(false);
    // The old limit is not remembered: 50, unticked and ticked again, comes back as
    // kDefaultMaxErrors.
    ucMaxErrors->SetValue(0);
}

void frmPrefInspection::chkSaveImage_Click()
{
    if (!inspectionPageReady)
        return;
    if (Ticked(*chkSaveImage))
    {
        comboScanType->setEnabled(true);
        ucMaxNoInspections->setEnabled(true);
        return;
    }
    // Goes back to 1, the lowest count the box allows after the load. Nothing is sent here;
    // EndInspectionTab reads the tick, type and count.
    ucMaxNoInspections->SetValue(1);
    ucMaxNoInspections->setEnabled(false);
    comboScanType->setEnabled(false);
}

// Has no ready check because it sends nothing, and the load relies on it to enable chkInspFids
// when "Once only" is set.
void frmPrefInspection::chkInspFidsOnceOnly_Click()
{
    chkInspFids->setEnabled(Ticked(*chkInspFidsOnceOnly));
}

// This option sends 0 and the component-type option sends 1; Page_Load reads any non-zero answer
// as the latter. Both are sent at once and without a ready check.
void frmPrefInspection::radButtonRefDes_Click()
{
    radButtonRefDes->setChecked(true);
    PreferencesClient().SetDisplayByPartNumberStatus(0);
}

void frmPrefInspection::radButtonCompType_Click()
{
    radButtonCompType->setChecked(true);
    PreferencesClient().SetDisplayByPartNumberStatus(1);
}

void frmPrefInspection::UpdateErrorListDuringInspection_Click()
{
    // Stored as the word True or False in a string value of the GUI settings, not sent to the
    // engine. There is no ready check, so the load may write the setting it has just read.
    WritePageSetting(kGuiSettingsSubKey, QStringLiteral("UpdateErrorListDuringInspection"),
                     Ticked(*UpdateErrorListDuringInspection) ? QStringLiteral("True")
                                                              : QStringLiteral("False"),
                     REG_SZ);
}

void frmPrefInspection::ucMaxSaveImages_Change()
{
    if (!inspectionPageReady)
        return;
    // Sent on each change, so the engine has the new limit while the page is still open.
    PreferencesClient().SetMaxSavedErrorImages(Whole(*ucMaxSaveImages));
}

void frmPrefInspection::cmbGraphicsDisplay_Click()
{
    TraceScope trace("frmPrefInspection::cmbGraphicsDisplay_Click", Procedure::Sub);
    const int entry = cmbGraphicsDisplay->ListIndex();
    // An index of -1, as when nothing is selected, must be stopped before the cast to an unsigned
    // type below, where it would become a huge array index.
    if (!inspectionPageReady || entry < 0 || entry >= static_cast<int>(kGraphicsModes.size()))
        return trace.Exit();
    // The list index picks the mode: entry 1 sends kyvHold and entry 2 sends kyvFull.
    PreferencesClient().SetInspGraphicsMode(kGraphicsModes[static_cast<std::size_t>(entry)]);
}

} // namespace gui

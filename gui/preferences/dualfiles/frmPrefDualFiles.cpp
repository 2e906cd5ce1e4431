/*
 * Edits a list of file pairs in memory, one pair on show at a time, and sends the whole list when
 * the user leaves and agrees to save. pairs_ is the working list, current_ the position on show
 * and shown_ a copy of that pair, which SaveChanges writes back. edited_ says the shown pair must
 * be stored before another is shown, while changed_ decides whether leaving asks to save. The move
 * and new-pair commands run RecordChecker, then LeaveShownPair, and only then change current_ and
 * refill the controls. VerifyUnload follows the same order before Save filters and sends the list.
 */
#include "gui/preferences/dualfiles/frmPrefDualFiles.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/dualfiles/DualFilePairs.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include "Veskor/VeskorTypes.h"

#include <QPalette>

#include <algorithm>

namespace gui
{

namespace
{

constexpr QPoint kPlaceTwips{300, 100};
constexpr int kMaximumCount = 256;
// A pair with this name on either side is shown in the sensor mode when the page loads.
const QString kSensorPairName = QStringLiteral("tobrunak");
// Descriptions and patterns alternate, parted by bars: first all files, then the plx files.
const QString kPlxFilter =
    QStringLiteral("All PLX Files (*.*)|*.*|plx Files") + QStringLiteral("(*.plx)|*.plx");
const QString kCadFolder = QStringLiteral("c:\\zqx\\cad");
// The engine starts the save only while the machine waits for a board and
// runs no other request; no string of the table says so.
const QString kNotSaved = QStringLiteral(
    "The dual files were not saved: the machine must be waiting for a board, with no other "
    "operation running.");

QLabel* PageLabel(QWidget* parent, const char* name, int left, int top, int width)
{
    return PlaceNamed(new QLabel(parent), name, left, top, width, 255);
}

// A bordered white label that shows a name as it stands (never as markup).
QLabel* NameLabel(QWidget* parent, const char* name, int left, int top)
{
    QLabel* label = PlaceNamed(new QLabel(parent), name, left, top, 3495, 315);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    return label;
}

// The four targets share one signature so that MoveTo can take any of them; unused arguments stay
// unnamed. All give a position within 0 to last: with last 3, the next position after 3 is 3, and
// the one before 0 is 0.
int FirstPosition(int, int)
{
    return 0;
}
int PreviousPosition(int current, int)
{
    return std::max(current - 1, 0);
}
int NextPosition(int current, int last)
{
    return std::min(current + 1, last);
}
int LastPosition(int, int last)
{
    return last;
}

} // namespace

// Builds the controls, with positions and sizes in twips. Members are initialised in the order the
// class declares them, not the order written here, so pnlDualFiles and fraTriggerMode must stay
// declared before the controls that take them as parent.
frmPrefDualFiles::frmPrefDualFiles(PreferencePageHost& host)
    : PreferencePage("frmPrefDualFiles", host, kPlaceTwips),
      pnlDualFiles(PlaceNamed(new Panel3D("pnlDualFiles", this), "pnlDualFiles", 0, 0, kWidthTwips,
                              kHeightTwips)),
      lblFirstFile(PageLabel(pnlDualFiles, "lblFirstFile", 120, 150, 1575)),
      lblFirstPLXFile(NameLabel(pnlDualFiles, "lblFirstPLXFile", 1740, 120)),
      cmdBrowseFirstPLX(DialogButton(pnlDualFiles, "cmdBrowseFirstPLX", 5310, 120, 495, 315)),
      lblSecondFile(PageLabel(pnlDualFiles, "lblSecondFile", 120, 600, 1575)),
      lblSecondPLXFile(NameLabel(pnlDualFiles, "lblSecondPLXFile", 1740, 570)),
      cmdBrowseSecondPLX(DialogButton(pnlDualFiles, "cmdBrowseSecondPLX", 5310, 570, 495, 315)),
      fraTriggerMode(
          PlaceNamed(new QGroupBox(pnlDualFiles), "fraTriggerMode", 120, 1020, 5685, 1095)),
      cboTriggerMode(PlaceNamed(new ComboBox("cboTriggerMode", fraTriggerMode), "cboTriggerMode",
                                120, 420, 2535, 315)),
      lblBlockSkipCount(PageLabel(fraTriggerMode, "lblBlockSkipCount", 2880, 450, 1575)),
      ucBlockSkipCount(PlaceNamed(new NumericBox("ucBlockSkipCount", fraTriggerMode),
                                  "ucBlockSkipCount", 4500, 420, 1035, 315)),
      cmdFirstPair(DialogButton(pnlDualFiles, "cmdFirstPair", 120, 2400, 855, 375)),
      cmdPreviousPair(DialogButton(pnlDualFiles, "cmdPreviousPair", 1035, 2400, 855, 375)),
      cmdNextPair(DialogButton(pnlDualFiles, "cmdNextPair", 1950, 2400, 855, 375)),
      cmdLastPair(DialogButton(pnlDualFiles, "cmdLastPair", 2865, 2400, 855, 375)),
      cmdNewDualFiles(DialogButton(pnlDualFiles, "cmdNewDualFiles", 4035, 2400, 855, 375)),
      cmdDeletePair(DialogButton(pnlDualFiles, "cmdDeletePair", 4950, 2400, 855, 375))
{
    cmdBrowseFirstPLX->setText(QStringLiteral("..."));
    cmdBrowseSecondPLX->setText(QStringLiteral("..."));
    // A drop-down list that takes no typing.
    cboTriggerMode->setEditable(false);
    // Only the upper limit is given a value here; the lower limit is switched on with whatever
    // minimum the box already has.
    ucBlockSkipCount->SetMaximum(kMaximumCount);
    ucBlockSkipCount->SetMaximumEnabled(true);
    ucBlockSkipCount->SetMinimumEnabled(true);

    // Connects a button to its handler through Guarded, under the handler's name. The connected
    // lambda outlives this helper, so it copies its arguments; procedure is copied as a pointer
    // only and must point to text that lives as long as the page, as the literals below do.
    const auto click =
        [this](QPushButton* button, const char* procedure, void (frmPrefDualFiles::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    click(cmdFirstPair, "cmdFirstPair_Click", &frmPrefDualFiles::cmdFirstPair_Click);
    click(cmdPreviousPair, "cmdPreviousPair_Click", &frmPrefDualFiles::cmdPreviousPair_Click);
    click(cmdNextPair, "cmdNextPair_Click", &frmPrefDualFiles::cmdNextPair_Click);
    click(cmdLastPair, "cmdLastPair_Click", &frmPrefDualFiles::cmdLastPair_Click);
    click(cmdNewDualFiles, "cmdNewDualFiles_Click", &frmPrefDualFiles::cmdNewDualFiles_Click);
    click(cmdDeletePair, "cmdDeletePair_Click", &frmPrefDualFiles::cmdDeletePair_Click);
    click(cmdBrowseFirstPLX, "cmdBrowseFirstPLX_Click", &frmPrefDualFiles::cmdBrowseFirstPLX_Click);
    click(cmdBrowseSecondPLX, "cmdBrowseSecondPLX_Click",
          &frmPrefDualFiles::cmdBrowseSecondPLX_Click);
    // The page's own SetListIndex calls come through this handler too, not only the user's
    // choices, so code that selects an entry also changes chosenMode_, shown_ and edited_.
    cboTriggerMode->OnValueSet([this] { cboTriggerMode_Click(); });
    ucBlockSkipCount->OnChange([this] { ucBlockSkipCount_Change(); });
}

void frmPrefDualFiles::Page_Load()
{
    TraceScope trace("frmPrefDualFiles::Form_Load", Procedure::Sub);
    // One text id serves both the caption and the tool tip of a control.
    const auto captionAndTip = [](int id, QWidget* control)
    {
        TextStep(id, CaptionOf(control));
        TextStep(id, ToolTipOf(control));
    };
    captionAndTip(1259, lblFirstFile);
    captionAndTip(1260, lblSecondFile);
    captionAndTip(1261, fraTriggerMode);
    captionAndTip(1265, lblBlockSkipCount);
    captionAndTip(1563, cmdFirstPair);
    captionAndTip(1564, cmdPreviousPair);
    captionAndTip(1565, cmdNextPair);
    captionAndTip(1566, cmdLastPair);
    captionAndTip(1562, cmdNewDualFiles);
    captionAndTip(1266, cmdDeletePair);
    // This may end in Unload when there are no pairs, so nothing that uses the page follows it.
    InitialiseDualFiles();
}

void frmPrefDualFiles::InitialiseDualFiles()
{
    TraceScope trace("frmPrefDualFiles::InitialiseDualFiles", Procedure::Sub);
    pairs_ = PreferencesClient().DualFilesStatus();
    const QString board = StartupClient().BoardTemplate();
    if (pairs_.empty())
    {
        // Also what the engine answers while the machine is in error, in
        // use or in an emergency stop.
        Unload();
        return trace.Exit();
    }
    // Set only after the early return above, so an empty list never leaves the flag on. While it
    // is on, ProcessDualFileClick still takes over the mode but does not mark the list as changed.
    bInitialising = true;
    cboTriggerMode->clear();
    // The order must match DualFilePairs::ModeOfPosition, since only the position links an entry
    // to its mode: the first text stands for mode 2, the last for mode 16.
    for (const int id : {1264, 1263, 1526, 1596})
        cboTriggerMode->AddItem(TextOrEmpty(id));
    // Filled without a selection (and without the selection's click).
    cboTriggerMode->setCurrentIndex(-1);

    // Starts on the pair that holds the board's name on either side. The loop does not stop at a
    // match, so the last matching pair wins; without a match the first pair is shown.
    current_ = 0;
    for (int position = 0; position < static_cast<int>(pairs_.size()); ++position)
        if (pairs_[position].first == board || pairs_[position].second == board)
            current_ = position;
    shown_ = pairs_[current_];
    edited_ = false;
    lblFirstPLXFile->setText(shown_.first);
    lblSecondPLXFile->setText(shown_.second);
    // The sensor mode goes into the shown copy only; the record in pairs_ keeps the mode it was
    // read with.
    if (shown_.first == kSensorPairName || shown_.second == kSensorPairName)
        shown_.mode = kyvSensor;
    // A mode without an entry leaves the list unselected, and RecordChecker then refuses the pair
    // until a mode is picked.
    if (const int position = DualFilePairs::PositionOfMode(shown_.mode); position >= 0)
        cboTriggerMode->SetListIndex(position);
    ucBlockSkipCount->SetValue(shown_.blockSkipCount);
    DisableButtons();
    // Filling the page is no edit, so a user who only looks at the valid pair on show can leave
    // without the save question.
    changed_ = false;
    bInitialising = false;
}

// Refills the controls from pairs_ at current_, which must already be a valid position; at()
// throws on a bad one instead of reading past the end.
void frmPrefDualFiles::SetCurrentData()
{
    TraceScope trace("frmPrefDualFiles::SetCurrentData", Procedure::Sub);
    lblFirstPLXFile->clear();
    lblSecondPLXFile->clear();
    cboTriggerMode->SetListIndex(0);
    ucBlockSkipCount->SetValue(0);
    // Loaded after the controls are reset, because selecting entry 0 above runs the trigger-mode
    // handler, which writes mode 2 into shown_. The other way round, the reset would overwrite the
    // mode just loaded.
    shown_ = pairs_.at(static_cast<std::size_t>(current_));
    lblFirstPLXFile->setText(shown_.first);
    lblSecondPLXFile->setText(shown_.second);
    const int position = DualFilePairs::PositionOfMode(shown_.mode);
    if (position == 0)
    {
        cboTriggerMode->SetListIndex(0);
        ucBlockSkipCount->setEnabled(true);
        ucBlockSkipCount->SetValue(shown_.blockSkipCount);
    }
    else if (position > 0)
    {
        cboTriggerMode->SetListIndex(position);
        // The count belongs to the first entry alone; for the other modes the box is locked and
        // keeps the 0 set above.
        ucBlockSkipCount->setEnabled(false);
    }
}

// Sets each button on or off from current_ and the size of pairs_, so it has to run again whenever
// either changes. With three pairs and the first on show, First and Previous are off while Next,
// Last and Delete are on; with a single pair only New stays on, so the last pair cannot be
// deleted.
void frmPrefDualFiles::DisableButtons()
{
    TraceScope trace("frmPrefDualFiles::DisableButtons", Procedure::Sub);
    const int last = static_cast<int>(pairs_.size()) - 1;
    const bool any = last >= 0;
    const bool back = any && current_ > 0;
    const bool on = any && current_ < last;
    cmdFirstPair->setEnabled(back);
    cmdPreviousPair->setEnabled(back);
    cmdNextPair->setEnabled(on);
    cmdLastPair->setEnabled(on);
    cmdDeletePair->setEnabled(any && last > 0);
    cmdNewDualFiles->setEnabled(any);
}

// Tests what the controls show, not shown_ or pairs_: both names filled and one of the four
// entries selected. It reports a failure to the user itself, so callers show no message of their
// own for that, and every further call on an incomplete pair brings the message up again.
bool frmPrefDualFiles::RecordChecker()
{
    TraceScope trace("frmPrefDualFiles::RecordChecker", Procedure::Function);
    const int position = cboTriggerMode->ListIndex();
    if (!lblFirstPLXFile->text().isEmpty() && !lblSecondPLXFile->text().isEmpty() &&
        position >= 0 && position < DualFilePairs::kTriggerEntries)
        return true;
    ShowMessage(TextOrEmpty(1585), box::kOkOnly, QString());
    return false;
}

// edited_ is looked at first, so a new pair the user has worked on is stored rather than dropped.
void frmPrefDualFiles::LeaveShownPair()
{
    if (edited_)
        SaveChanges();
    else if (newPair_ && pairs_.size() > 1)
        RemoveBlankEntry();
}

void frmPrefDualFiles::SaveChanges()
{
    TraceScope trace("frmPrefDualFiles::SaveChanges", Procedure::Sub);
    shown_.first = lblFirstPLXFile->text();
    shown_.second = lblSecondPLXFile->text();
    // The mode comes from chosenMode_, which ProcessDualFileClick keeps in step with the list's
    // selection; the names and the count are read from the controls.
    shown_.mode = chosenMode_;
    shown_.blockSkipCount = static_cast<int>(ucBlockSkipCount->Value());
    pairs_.at(static_cast<std::size_t>(current_)) = shown_;
    edited_ = false;
}

// Relies on the blank record being the last one, where NewEntry appends it. The caller makes sure
// that more than one record is there, so current_ cannot become -1.
void frmPrefDualFiles::RemoveBlankEntry()
{
    TraceScope trace("frmPrefDualFiles::RemoveBlankEntry", Procedure::Sub);
    pairs_.pop_back();
    current_ = static_cast<int>(pairs_.size()) - 1;
    newPair_ = false;
}

// The check comes first, so an incomplete pair stays on show with current_ unchanged.
void frmPrefDualFiles::MoveTo(int (*target)(int current, int last))
{
    if (RecordChecker())
    {
        LeaveShownPair();
        current_ = target(current_, static_cast<int>(pairs_.size()) - 1);
        DisableButtons();
        SetCurrentData();
    }
    // Set after a refused move as well, so VerifyUnload asks about saving once any move has been
    // tried.
    changed_ = true;
}

void frmPrefDualFiles::cmdFirstPair_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdFirstPair_Click", Procedure::Sub);
    MoveTo(FirstPosition);
}

void frmPrefDualFiles::cmdPreviousPair_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdPreviousPair_Click", Procedure::Sub);
    MoveTo(PreviousPosition);
}

void frmPrefDualFiles::cmdNextPair_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdNextPair_Click", Procedure::Sub);
    MoveTo(NextPosition);
}

void frmPrefDualFiles::cmdLastPair_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdLastPair_Click", Procedure::Sub);
    MoveTo(LastPosition);
}

void frmPrefDualFiles::cmdNewDualFiles_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdNewDualFiles_Click", Procedure::Sub);
    if (RecordChecker())
    {
        // This step changes no control, so the RecordChecker at the start of NewEntry sees the
        // same complete pair and shows no second message.
        LeaveShownPair();
        NewEntry();
    }
    changed_ = true;
}

// Appends an empty record and shows it. Until it is completed it sits in pairs_ with empty names,
// and WithoutBadEntries removes it if the list is saved in that state.
void frmPrefDualFiles::NewEntry()
{
    TraceScope trace("frmPrefDualFiles::NewEntry", Procedure::Sub);
    if (!RecordChecker())
        return trace.Exit();
    pairs_.emplace_back();
    current_ = static_cast<int>(pairs_.size()) - 1;
    newPair_ = true;
    chosenMode_ = 0;
    lblFirstPLXFile->clear();
    lblSecondPLXFile->clear();
    cboTriggerMode->SetListIndex(0);
    ucBlockSkipCount->setEnabled(true);
    ucBlockSkipCount->SetValue(0);
    // The new position holds an empty record (no names, mode 0, count 0).
    shown_ = pairs_.back();
    DisableButtons();
}

void frmPrefDualFiles::cboTriggerMode_Click()
{
    TraceScope trace("frmPrefDualFiles::cboTriggerMode_Click", Procedure::Sub);
    ProcessDualFileClick();
}

// Turns the selected position into its mode: position 2, for example, gives 8, and no selection
// gives 1. Setting edited_ and clearing newPair_ together make LeaveShownPair store the pair.
void frmPrefDualFiles::ProcessDualFileClick()
{
    TraceScope trace("frmPrefDualFiles::ProcessDualFileClick", Procedure::Sub);
    const int position = cboTriggerMode->ListIndex();
    chosenMode_ = DualFilePairs::ModeOfPosition(position);
    shown_.mode = chosenMode_;
    edited_ = true;
    newPair_ = false;
    ucBlockSkipCount->setEnabled(position == 0);
    if (!bInitialising)
        changed_ = true;
}

// Only marks the shown pair for storing; the count itself is read from the box in SaveChanges.
void frmPrefDualFiles::ucBlockSkipCount_Change()
{
    edited_ = true;
}

void frmPrefDualFiles::cmdBrowseFirstPLX_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdBrowseFirstPLX_Click", Procedure::Sub);
    BrowseFor(*lblFirstPLXFile, &Pair::first);
}

void frmPrefDualFiles::cmdBrowseSecondPLX_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdBrowseSecondPLX_Click", Procedure::Sub);
    BrowseFor(*lblSecondPLXFile, &Pair::second);
}

// The member pointer says which name of shown_ goes with the label, so both browse buttons share
// this code. A cancelled dialog or a refused name leaves the pair and all flags as they were.
void frmPrefDualFiles::BrowseFor(QLabel& label, QString Pair::*name)
{
    TraceScope trace("frmPrefDualFiles::BrowseFor", Procedure::Sub);
    const std::optional<QString> chosen =
        FileDialogs().OpenFile({QString(), QString(), kPlxFilter, kCadFolder, 2});
    if (!chosen)
        return trace.Exit();
    const std::optional<QString> title = DualFilePairs::FileTitle(*chosen);
    if (!title)
    {
        trace.Step(0, "A file whose name holds a control character is no board program");
        return trace.Exit();
    }
    // The folder is gone here, but the extension stays on show and in pairs_; ListsToSend cuts it
    // only when the list is sent.
    label.setText(*title);
    shown_.*name = *title;
    edited_ = true;
    newPair_ = false;
    changed_ = true;
}

// Deletes from the page's copy without asking; the engine keeps its list until a save sends the
// shorter one.
void frmPrefDualFiles::cmdDeletePair_Click()
{
    TraceScope trace("frmPrefDualFiles::cmdDeletePair_Click", Procedure::Sub);
    DeleteCurrentRecord();
    changed_ = true;
}

void frmPrefDualFiles::DeleteCurrentRecord()
{
    TraceScope trace("frmPrefDualFiles::DeleteCurrentRecord", Procedure::Sub);
    if (pairs_.size() < 2)
        return trace.Exit();
    pairs_.erase(pairs_.begin() + current_);
    // Must come before the two calls below, which read current_: after deleting the last of three
    // pairs, position 2 would lie beyond the two that remain.
    current_ = 0;
    DisableButtons();
    SetCurrentData();
}

std::optional<int> frmPrefDualFiles::SetDualFileStatus()
{
    TraceScope trace("frmPrefDualFiles::SetDualFileStatus", Procedure::Sub);
    // Filtering can shift or remove the pair on show, so the position goes back to 0 and the
    // controls are filled again before sending.
    pairs_ = DualFilePairs::WithoutBadEntries(pairs_);
    current_ = 0;
    if (pairs_.empty())
    {
        // Sending no pair would erase the engine's list: nothing is sent.
        trace.Step(0, "No pair has both files and a trigger mode: nothing is sent");
        DisableButtons();
        return trace.Exit(std::nullopt);
    }
    SetCurrentData();
    DisableButtons();
    const DualFilePairs::Lists lists = DualFilePairs::ListsToSend(pairs_);
    return PreferencesClient().StartSetDualFilesStatus(lists.first, lists.second, lists.modes,
                                                       lists.counts);
}

bool frmPrefDualFiles::Save()
{
    const std::optional<int> requestId = SetDualFileStatus();
    // Having nothing to send counts as done, so the page may close without a message. Only a
    // negative id means that the request was not started.
    if (!requestId || *requestId >= 0)
        return true;
    ShowMessage(kNotSaved, box::kOkOnly | box::kExclamation, TextOrEmpty(1561));
    return false;
}

// Reached from VerifyUnload when the shown pair was incomplete. With canCancel false the question
// comes even for an unchanged list, and the answer is always false, so the window can close.
bool frmPrefDualFiles::CloseDown(bool canCancel)
{
    TraceScope trace("frmPrefDualFiles::CloseDown", Procedure::Function);
    // Leaving for another page asks too when the list was edited: the
    // edits of the other pairs are not dropped unasked.
    if (canCancel && !changed_)
        return trace.Exit(false);
    const int answer = ShowMessage(TextOrEmpty(1560), canCancel ? box::kYesNoCancel : box::kYesNo,
                                   TextOrEmpty(1561));
    if (answer == box::kYes)
        return !Save() && canCancel;
    // With canCancel, any answer but No keeps the page here, as Yes was dealt with above.
    return canCancel && answer != box::kNo;
}

bool frmPrefDualFiles::VerifyUnload(bool canCancel)
{
    TraceScope trace("frmPrefDualFiles::VerifyUnload", Procedure::Function,
                     "Entering with parameters (%)", canCancel);
    if (!RecordChecker())
    {
        // Yes removes the incomplete pair, unless it is the only one, which DeleteCurrentRecord
        // leaves in place. After No the controls are not stored, so the save works on what pairs_
        // already holds.
        if (ShowMessage(TextOrEmpty(1586), box::kYesNo, QString()) == box::kYes)
            DeleteCurrentRecord();
        return CloseDown(canCancel);
    }
    // Has to come before the save question, since Save sends pairs_ and edits still in the
    // controls would be left out.
    LeaveShownPair();
    if (!changed_)
        return false;
    const int answer = ShowMessage(TextOrEmpty(1560), canCancel ? box::kYesNoCancel : box::kYesNo,
                                   TextOrEmpty(1561));
    if (answer == box::kYes)
        // A list the engine did not take stays on the page while the user
        // may stay.
        return !Save() && canCancel;
    if (answer == box::kNo || !canCancel)
        return false;
    return true;
}

} // namespace gui

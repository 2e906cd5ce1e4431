/*
 * Lists the board programs found in cadFolder and makes the chosen one the current board template.
 * Form_Load sets the captions, builds the columns, scans the folder and shows the present
 * template. The Load button, a double click and Enter all end in Load_Click, which sets the
 * template and then unloads the picker. The two view buttons and the column clicks change only how
 * the rows are shown, and Form_Unload gives the operator screen its board button back.
 */
#include "gui/operator/windows/frmFileSelect.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/inspection/BoardProgram.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

// Called as the first step of Form_Load, inside its try block. It stands outside the class, so it
// can reach only the form's public controls.
void Resources_frmFileSelect(frmFileSelect& form)
{
    TraceScope trace("resFileSelect::Resources_frmFileSelect", Procedure::Sub);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(133, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(134, [&form](const QString& t) { form.Label1->setText(t); });
    TextStep(135, [&form](const QString& t) { form.cboLookIn->setToolTip(t); });
    // The toggle that shows the large icons says so; the report toggle
    // keeps "Details View".
    TextStep(136, [&form](const QString& t) { form.SSRibbon1->setToolTip(t); });
    TextStep(137, [&form](const QString& t) { form.SSRibbon2->setToolTip(t); });
    TextStep(138, [&form](const QString& t) { form.theFileView->setToolTip(t); });
    TextStep(142, [&form](const QString& t) { form.Label2->setText(t); });
    // Text 142 is used twice: as the caption of Label2 and as the tool tip of the file name beside
    // it.
    TextStep(142, [&form](const QString& t) { form.lblCurrentFile->setToolTip(t); });
    TextStep(143, [&form](const QString& t) { form.LoadButton->setText(t); });
    TextStep(144, [&form](const QString& t) { form.LoadButton->setToolTip(t); });
}

// Creates a label complete with name, font and place, so the constructor can use it in its
// initialiser list. The Qt parent owns the label and deletes it.
QLabel* NewLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowsFont(QStringLiteral("Arial"), 9));
    PlaceTwips(*label, left, top, width, height);
    return label;
}

} // namespace

frmFileSelect::frmFileSelect()
    : Form("frmFileSelect"), Label1(NewLabel(this, "Label1", 135, 210, 1605, 345)),
      cboLookIn(new QComboBox(this)), SSRibbon1(new QPushButton(this)),
      SSRibbon2(new QPushButton(this)), theFileView(new ListViewControl("theFileView", this)),
      Label2(NewLabel(this, "Label2", 180, 4335, 1605, 345)),
      lblCurrentFile(NewLabel(this, "lblCurrentFile", 2130, 4275, 4095, 390)),
      LoadButton(new QPushButton(this))
{
    // The close button stays available, so the picker can be left without choosing; Form_Unload
    // covers that way out too.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 8190, 4905);
    setFixedSize(size());
    Label1->setText(QStringLiteral("Look in:"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setText(QStringLiteral("Current File"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboLookIn->setObjectName(QStringLiteral("cboLookIn"));
    cboLookIn->setFont(WindowsFont(QStringLiteral("Arial"), 9));
    PlaceTwips(*cboLookIn, 1875, 180, 3300, 345);
    SSRibbon1->setObjectName(QStringLiteral("SSRibbon1"));
    SSRibbon1->setCheckable(true);
    PlaceTwips(*SSRibbon1, 6945, 105, 540, 540);
    SSRibbon2->setObjectName(QStringLiteral("SSRibbon2"));
    SSRibbon2->setCheckable(true);
    PlaceTwips(*SSRibbon2, 7485, 105, 540, 540);
    PlaceTwips(*theFileView, 0, 720, 8115, 3345);
    lblCurrentFile->setAlignment(Qt::AlignCenter);
    lblCurrentFile->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this a label does not paint its background, and the white set in the palette below
    // would not show.
    lblCurrentFile->setAutoFillBackground(true);
    QPalette white = lblCurrentFile->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblCurrentFile->setPalette(white);
    LoadButton->setObjectName(QStringLiteral("Load"));
    LoadButton->setText(QStringLiteral("Load"));
    PlaceTwips(*LoadButton, 6675, 4215, 1410, 495);
    connect(SSRibbon1, &QPushButton::clicked, this,
            [this] { Guarded("SSRibbon1_Click", [this] { SSRibbon1_Click(); }); });
    connect(SSRibbon2, &QPushButton::clicked, this,
            [this] { Guarded("SSRibbon2_Click", [this] { SSRibbon2_Click(); }); });
    connect(LoadButton, &QPushButton::clicked, this,
            [this] { Guarded("Load_Click", [this] { Load_Click(); }); });
    theFileView->OnColumnClick([this](int column) { theFileView_ColumnClick(column); });
    theFileView->OnDblClick([this] { Load_Click(); });
    theFileView->OnKeyDown(
        [this](int& keyCode, int&)
        {
            // 13 is the Enter key. The code is passed by reference but left unchanged, so the list
            // receives the key as it was.
            if (keyCode == 13)
                Load_Click();
        });
    // Uses the window's own size, so it has to follow setFixedSize. On a 1080-pixel-high screen a
    // window 330 pixels high gets y = (1080 - 330) / 2 = 375.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmFileSelect::Form_Load()
{
    TraceScope trace("frmFileSelect::Form_Load", Procedure::Sub);
    // A RuntimeError in any step below ends the loading and is reported in a box; what was filled
    // in before it stays. Other exception types are not caught here.
    try
    {
        Resources_frmFileSelect(*this);
        ListModel& rows = theFileView->ListItems();
        // Rows and columns are both emptied, so loading the form again does not add to an earlier
        // list.
        rows.Clear();
        rows.ClearColumns();
        theFileView->SetView(ListViewControl::View::Report);
        // The order of these three steps fixes the column numbers that theFileView_ColumnClick
        // turns into sort keys. The callbacks hold rows by reference, which is valid only while
        // Form_Load runs.
        TextStep(139, [&rows](const QString& t) { rows.AddColumn(t); });
        TextStep(140, [&rows](const QString& t) { rows.AddColumn(t); });
        TextStep(141, [&rows](const QString& t) { rows.AddColumn(t); });
        // Runs after the columns are in place, so the rows it adds have columns to go into.
        DriveScan::SearchFileSpec(*theFileView, cadFolder, QStringLiteral("*.plx"), 1);
        cboLookIn->addItem(cadFolder);
        // Selects the entry just added: with one entry the count is 1 and the index 0.
        cboLookIn->setCurrentIndex(cboLookIn->count() - 1);
        lblCurrentFile->setText(General::GetBoardTemplate());
    }
    catch (const RuntimeError& error)
    {
        ShowApplicationError(error, QStringLiteral("Error Number:"),
                             QStringLiteral("frmFileSelect Form_Load"));
    }
}

void frmFileSelect::SSRibbon1_Click()
{
    TraceScope trace("frmFileSelect::SSRibbon1_Click", Procedure::Sub);
    // Changes only the view; the rows stay, so there is no new scan of the folder.
    theFileView->SetView(ListViewControl::View::Icon);
}

void frmFileSelect::SSRibbon2_Click()
{
    TraceScope trace("frmFileSelect::SSRibbon2_Click", Procedure::Sub);
    theFileView->SetView(ListViewControl::View::Report);
}

void frmFileSelect::theFileView_ColumnClick(int column)
{
    TraceScope trace("frmFileSelect::theFileView_ColumnClick", Procedure::Sub,
                     "Entering with parameters (%)", column);
    ListModel& rows = theFileView->ListItems();
    // Columns are counted from 1 and sort keys from 0, so a click on column 2 sorts by key 1.
    rows.SetSortKey(column - 1);
    // One order for the whole list: every click flips it.
    rows.SetSortOrder(rows.SortOrder() != 1 ? 1 : 0);
    // Switched on after key and order are set, so sorting starts from the new values. Starting at
    // order 0, the first click gives 1 and the next gives 0, even on another column.
    rows.SetSorted(true);
}

void frmFileSelect::Load_Click()
{
    TraceScope trace("frmFileSelect::Load_Click", Procedure::Sub);
    ListItem* selected = theFileView->SelectedItem();
    // With nothing selected, as in an empty list, the button, double click and Enter all end here
    // and the picker stays open.
    if (!selected)
        return trace.Exit();
    // The operator screen is passed as a pointer that is null when it is not loaded. The template
    // is set before the unload, so an exception leaves the picker open for another choice.
    General::SetBoardTemplate(selected->Text(), 1, LoadedInstance<frmOperator>());
    Unload(UnloadMode::Code);
}

void frmFileSelect::Form_Unload()
{
    TraceScope trace("frmFileSelect::Form_Unload", Procedure::Sub);
    // Asks only for a loaded operator screen, so closing the picker does not create one just to
    // enable its button.
    if (frmOperator* operatorWindow = LoadedInstance<frmOperator>())
        operatorWindow->cmdBoardSelect->setEnabled(true);
}

} // namespace gui

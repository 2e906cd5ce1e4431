/*
 * Copies ticked device types from one database to another through the engine, which works on one
 * loaded database at a time. Form_Load notes the loaded database, fills both combos and lists its
 * types; choosing a source loads that database and lists its types instead. cmdExport_Click checks
 * the choices, then Export loads the destination, applies the overwrite rule, commits, loads the
 * source and copies. Because mapping the template changes what the engine has loaded, the order of
 * these calls matters, and Form_Unload maps it back to InitialDatabase.
 */
#include "gui/deviceeditor/export/frmExportDeviceTypes.h"

#include "gui/deviceeditor/client/ExportClient.h"
#include "gui/deviceeditor/export/DatabaseEntries.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QPainter>
#include <QSet>

namespace gui
{

namespace
{
// Answers of the message box to a Yes/No/Cancel question. No has no constant because
// ValidateExportList needs no action for it.
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kDeviceTypesHeader = 1369;
// The project's text: the destination could not be loaded, nothing exported.
constexpr int kDestinationNotLoaded = 3341;

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, int left, int top,
                 int width, int height)
{
    return PlaceNamed(new QGroupBox(QString::fromLatin1(caption), parent), name, left, top, width,
                      height);
}

OptionButton* Option(QGroupBox* frame, const char* name, const char* caption, int left)
{
    auto* option = PlaceNamed(new OptionButton(name, frame), name, left, 300, 1000, 300);
    option->setText(QString::fromLatin1(caption));
    return option;
}

// The picture of a database item: a small drum.
QPixmap DatabasePicture()
{
    // The size matches the 16 by 16 images of ilsExport.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 96));
    painter.setBrush(QColor(224, 200, 96));
    // The body is drawn first, then the bottom and the top ellipse, so that the lid covers the
    // body's upper edge.
    painter.drawRect(2, 4, 11, 8);
    painter.drawEllipse(2, 9, 11, 5);
    painter.drawEllipse(2, 1, 11, 5);
    return picture;
}

// A box of the shared message box with an OK button only.
void Message(int textId)
{
    QString key;
    sharedMessageBox().MsgBoxEx(TextOrEmpty(textId), box::kOkOnly, QString(), QString(), 0, key, 0,
                                nullptr, QString());
}

} // namespace

frmExportDeviceTypes::frmExportDeviceTypes()
    : Form("frmExportDeviceTypes"),
      fraSourceDatabase(Frame(this, "fraSourceDatabase", "Source Database", 120, 120, 4575, 735)),
      imgcboSourceDatabase(PlaceNamed(new ComboBox("imgcboSourceDatabase", fraSourceDatabase),
                                      "imgcboSourceDatabase", 120, 300, 4335, 330)),
      fraDestinationDatabase(
          Frame(this, "fraDestinationDatabase", "Destination Database", 120, 960, 4575, 735)),
      imgcboDestinationDatabase(
          PlaceNamed(new ComboBox("imgcboDestinationDatabase", fraDestinationDatabase),
                     "imgcboDestinationDatabase", 120, 300, 4335, 330)),
      fraOverwriteExisting(Frame(this, "fraOverwriteExisting", "Overwrite Existing device types ?",
                                 120, 1800, 4575, 735)),
      optYes(Option(fraOverwriteExisting, "optYes", "&Yes", 240)),
      optNo(Option(fraOverwriteExisting, "optNo", "&No", 1680)),
      optAsk(Option(fraOverwriteExisting, "optAsk", "&Ask", 3120)),
      lvwDeviceTypes(PlaceNamed(new ListViewControl("lvwDeviceTypes", this), "lvwDeviceTypes", 4860,
                                180, 3855, 4275)),
      cmdExport(PlaceNamed(new QPushButton(QStringLiteral("&Export >>"), this), "cmdExport", 3360,
                           2760, 1335, 435)),
      cmdSelectAll(PlaceNamed(new QPushButton(QStringLiteral("&Select All"), this), "cmdSelectAll",
                              7380, 4560, 1335, 435)),
      ilsExport(QSize(16, 16))
{
    setWindowTitle(QStringLiteral("Export Device Types"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 8880, 5130);
    setFixedSize(size());
    // The first picture added becomes image 1, the index PopulateDatabaseList asks for.
    ilsExport.Add(DatabasePicture());
    // By default a type the destination already holds is skipped, so nothing is deleted there
    // unless the engineer chooses Yes or Ask.
    optNo->setChecked(true);
    lvwDeviceTypes->SetView(ListViewControl::View::Report);
    lvwDeviceTypes->ListItems().SetCheckboxes(true);

    // Qt emits activated only for a choice by the user, so the setCurrentIndex in
    // PopulateDatabaseList does not trigger a reload of the types. The destination combo needs no
    // handler, since its choice is read when the export starts.
    connect(imgcboSourceDatabase, &QComboBox::activated, this,
            [this]
            { Guarded("imgcboSourceDatabase_Click", [this] { imgcboSourceDatabase_Click(); }); });
    connect(cmdSelectAll, &QPushButton::clicked, this,
            [this] { Guarded("cmdSelectAll_Click", [this] { cmdSelectAll_Click(); }); });
    connect(cmdExport, &QPushButton::clicked, this,
            [this] { Guarded("cmdExport_Click", [this] { cmdExport_Click(); }); });
    lvwDeviceTypes->OnDblClick([this] { lvwDeviceTypes_DblClick(); });
    lvwDeviceTypes->OnItemCheck([this](ListItem& item) { lvwDeviceTypes_ItemCheck(item); });
}

void frmExportDeviceTypes::Form_Load()
{
    TraceScope trace("frmExportDeviceTypes::Form_Load", Procedure::Sub);
    // The design's English captions, in the interface language where the
    // string table has them.
    TextStep(1355, CaptionOf(fraSourceDatabase));
    TextStep(1356, CaptionOf(fraDestinationDatabase));
    TextStep(1357, CaptionOf(fraOverwriteExisting));
    TextStep(1358, CaptionOf(optYes));
    TextStep(1359, CaptionOf(optNo));
    TextStep(1360, CaptionOf(optAsk));
    TextStep(1361, CaptionOf(cmdExport));
    TextStep(1362, CaptionOf(cmdSelectAll));
    TextStep(1363, [this](const QString& text) { setWindowTitle(text); });
    // Must be noted before anything maps the template to another database, because Form_Unload and
    // Export return to this name.
    InitialDatabase = ExportClient().CurrentDatabaseName();
    PopulateDatabaseList(*imgcboSourceDatabase);
    PopulateDatabaseList(*imgcboDestinationDatabase);
    // The empty database name means no mapping: the types listed are those of the database loaded
    // now.
    PopulateDeviceTypesList(*lvwDeviceTypes, TextOrEmpty(kDeviceTypesHeader), QString());
}

void frmExportDeviceTypes::Form_Unload()
{
    TraceScope trace("frmExportDeviceTypes::Form_Unload", Procedure::Sub);
    // Whatever was loaded meanwhile, the template goes back to its own
    // database.
    RunGuarded("frmExportDeviceTypes", "Form_Unload",
               [this] { ExportClient().MapCurrentTemplateToDatabase(InitialDatabase); });
}

// The key is the item's data, which PopulateDatabaseList sets to the database name.
QString frmExportDeviceTypes::SelectedKey(const ComboBox& combo)
{
    return combo.currentIndex() < 0 ? QString() : combo.currentData().toString();
}

void frmExportDeviceTypes::PopulateDatabaseList(ComboBox& combo)
{
    TraceScope trace("frmExportDeviceTypes::PopulateDatabaseList", Procedure::Sub);
    const ExportClient engine;
    const QString loaded = engine.CurrentDatabaseName();
    combo.clear();
    const QPixmap picture = ilsExport.Image(1);
    for (const QString& name : OfferedDatabases(engine.PossibleDatabases(), kMostDatabases))
        combo.addItem(picture, name, name);
    // findData gives -1 when the loaded database is not among those offered, which leaves the
    // combo without a selection. Otherwise both combos start on the same database, and
    // cmdExport_Click refuses to export until one of them is changed.
    combo.setCurrentIndex(combo.findData(loaded));
}

// Fills the list with the types of the given database, which stays loaded in the engine
// afterwards. An empty name lists the types of whatever is loaded already.
void frmExportDeviceTypes::PopulateDeviceTypesList(ListViewControl& list, const QString& header,
                                                   const QString& database)
{
    TraceScope trace("frmExportDeviceTypes::PopulateDeviceTypesList", Procedure::Sub,
                     "Entering with parameters (%, %)", header, database);
    // Every step runs, also after a failing one: a failing query leaves the
    // list empty.
    const ExportClient engine;
    if (!database.isEmpty())
        SkipOnError([&] { engine.MapCurrentTemplateToDatabase(database); });
    QStringList names;
    SkipOnError([&] { names = engine.DeviceTypes(); });
    ListModel& items = list.ListItems();
    items.Clear();
    items.ClearColumns();
    items.AddColumn(header);
    // Leaves 300 twips of the list's width free beside the column. At 15 twips to a pixel, 257
    // pixels are 3855 twips; less 300 that is 3555, or 237 pixels.
    list.SetColumnWidth(1, TwipsToPixels(PixelsToTwips(list.width()) - 300));
    for (const QString& name : names)
    {
        if (items.Count() >= kMostDeviceTypes)
            break;
        // The name is also the item's key, so empty names and repeated ones are left out.
        // GetListOfDevices later returns these keys as the names to export.
        if (!name.isEmpty() && !items.Find(name))
            items.Add(name, name);
    }
    list.SetSelectedItem(items.At(1));
}

void frmExportDeviceTypes::CheckAllOfAList(ListViewControl& list)
{
    ListModel& items = list.ListItems();
    // List items are counted from 1, so the loop includes Count() itself.
    for (int index = 1; index <= items.Count(); ++index)
        items.SetChecked(items.Item(index), true);
}

QStringList frmExportDeviceTypes::GetListOfDevices(const ListViewControl& list)
{
    TraceScope trace("frmExportDeviceTypes::GetListOfDevices", Procedure::Function);
    QStringList keys;
    const ListModel& items = list.ListItems();
    for (int index = 1; index <= items.Count(); ++index)
        if (const ListItem& item = items.Item(index); item.Checked())
            keys.append(item.Key());
    return keys;
}

// Deletes as it goes, in whichever database is loaded, and commits nothing itself. Cancel returns
// an empty list but does not bring back types deleted earlier in the loop. With A not held, B held
// and answered Yes, and C held and answered Cancel, the result is empty although B is already
// deleted; Export then drops that deletion by loading the database afresh.
QStringList frmExportDeviceTypes::ValidateExportList(const QStringList& list)
{
    TraceScope trace("frmExportDeviceTypes::ValidateExportList", Procedure::Function);
    const ExportClient engine;
    QStringList result;
    for (const QString& name : list)
    {
        // A type the destination lacks is exported whatever overwrite option is set.
        if (!engine.HoldsDeviceType(name))
            result.append(name);
        else if (optYes->Value())
        {
            engine.DeleteDeviceType(name);
            result.append(name);
        }
        else if (optAsk->Value())
        {
            QString key;
            const int answer = sharedMessageBox().MsgBoxEx(
                TextOrEmpty(1366) + name + TextOrEmpty(1367), box::kYesNoCancel, TextOrEmpty(1368),
                QString(), 0, key, 0, nullptr, QString());
            // The deletion comes before the name is listed, so a name in the result is one the
            // destination no longer holds. After No the loop goes on with the next type.
            if (answer == kAnswerYes)
            {
                engine.DeleteDeviceType(name);
                result.append(name);
            }
            else if (answer == kAnswerCancel)
                return trace.Exit(QStringList());
        }
        // "&No": a type the destination holds is left alone.
    }
    return result;
}

void frmExportDeviceTypes::imgcboSourceDatabase_Click()
{
    TraceScope trace("frmExportDeviceTypes::imgcboSourceDatabase_Click", Procedure::Sub);
    PopulateDeviceTypesList(*lvwDeviceTypes, TextOrEmpty(kDeviceTypesHeader),
                            SelectedKey(*imgcboSourceDatabase));
}

void frmExportDeviceTypes::cmdSelectAll_Click()
{
    TraceScope trace("frmExportDeviceTypes::cmdSelectAll_Click", Procedure::Sub);
    CheckAllOfAList(*lvwDeviceTypes);
}

// Turns the tick of the selected item over; a double click with nothing selected does nothing.
void frmExportDeviceTypes::lvwDeviceTypes_DblClick()
{
    TraceScope trace("frmExportDeviceTypes::lvwDeviceTypes_DblClick", Procedure::Sub);
    if (ListItem* item = lvwDeviceTypes->SelectedItem())
        lvwDeviceTypes->ListItems().SetChecked(*item, !item->Checked());
}

void frmExportDeviceTypes::lvwDeviceTypes_ItemCheck(ListItem& item)
{
    TraceScope trace("frmExportDeviceTypes::lvwDeviceTypes_ItemCheck", Procedure::Sub);
    // Moves the selection to the item whose box was changed, so that a following double click acts
    // on the same item.
    lvwDeviceTypes->SetSelectedItem(&item);
}

void frmExportDeviceTypes::cmdExport_Click()
{
    TraceScope trace("frmExportDeviceTypes::cmdExport_Click", Procedure::Sub);
    WaitPointer hourglass(*this);
    const QString destination = SelectedKey(*imgcboDestinationDatabase);
    const QString source = SelectedKey(*imgcboSourceDatabase);
    // Two combos without a selection both give an empty key, so that case is refused here too.
    if (source == destination)
    {
        // The normal pointer is put back before the box opens, as the box waits for an answer.
        hourglass.Restore();
        Message(1364);
        return trace.Exit();
    }
    // Tested before Export, so that no database is loaded when nothing is ticked.
    if (GetListOfDevices(*lvwDeviceTypes).isEmpty())
    {
        hourglass.Restore();
        Message(1365);
        return trace.Exit();
    }
    // Zero means there is nothing to report, which covers a finished export as well as one that
    // was cancelled or had every type skipped.
    if (const int message = Export(source, destination))
    {
        hourglass.Restore();
        Message(message);
    }
}

// Runs destination first, source second: the overwrite rule has to look at and delete from the
// destination, while the copy is made with the source loaded. After a copy the source stays
// loaded, until the next mapping or the closing of the window.
int frmExportDeviceTypes::Export(const QString& source, const QString& destination)
{
    const ExportClient engine;
    // A failure by exception leaves here and is handled by the Guarded call around the click; the
    // comparison below catches a mapping that had no effect.
    engine.MapCurrentTemplateToDatabase(destination);
    // The engine refuses a mapping quietly (no board program loaded): the
    // overwrite rule would then delete and commit in whatever database is
    // loaded.
    if (engine.CurrentDatabaseName() != destination)
    {
        engine.MapCurrentTemplateToDatabase(InitialDatabase);
        return kDestinationNotLoaded;
    }
    const QStringList list = ValidateExportList(GetListOfDevices(*lvwDeviceTypes));
    if (list.isEmpty())
    {
        // Nothing to copy: deletions made before a Cancel must not stay in
        // the loaded destination, where a commit from another window would
        // write them. Loading the initial database afresh drops them; when
        // that is the destination itself, the source is loaded first so
        // that it is read again from its file.
        if (destination == InitialDatabase)
            engine.MapCurrentTemplateToDatabase(source);
        engine.MapCurrentTemplateToDatabase(InitialDatabase);
        return 0;
    }
    // The deletions are committed while the destination is still loaded; mapping to the source
    // first would replace it in the engine, and the commit would no longer apply to it.
    engine.CommitChangesToDatabase();
    engine.MapCurrentTemplateToDatabase(source);
    // Gets the names the overwrite rule let through, not all the ticked ones.
    engine.ExportDeviceTypes(source, destination, list);
    return 0;
}

} // namespace gui

/*
 * Runs the database window, whose three tabs show the same libraries for creating one from a
 * parent, loading one, and backing up or deleting one. A selected row yields a key such as
 * "data/x.dat"; engine calls take the key itself, while file work goes through PathOfKey to a
 * Windows-style path. UpdateListViews refills all three lists after a library was created, backed
 * up or deleted. The window is meant to be shown through Open, which sets the owner that progress
 * display and Form_Unload rely on.
 */
#include "gui/results/database/frmDatabase.h"

#include "gui/deviceeditor/client/ExportClient.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/results/client/DatabaseClient.h"
#include "gui/results/database/frmNewDatabaseOption.h"
#include "gui/results/database/resDatabase.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include <QDir>
#include <QEvent>
#include <QSaveFile>

namespace gui
{

namespace
{

// Sizes are in twips, 1440 to the inch: at 96 dpi there are 15 to the pixel, so 5850 is 390
// pixels.
constexpr int kWidth = 5850;
constexpr int kHeight = 4170;
constexpr int kWidthAfterTabClick = 5970;
constexpr int kColumnTwips = 5240;
// The scale of the progress display; LoadNewDatabase reports its stages as 300, 2000 and 3000 on
// it.
constexpr int kLoadSteps = 3001;
// The library every program starts with; deleting it would leave boards
// without their types.
const QLatin1String kDefaultLibrary("data/dizovid.dat");

void PlainBox(const QString& prompt, int buttons = 0)
{
    Dialogs().StandardBox({prompt, buttons, QString(), QString(), 0});
}

int PlainQuestion(const QString& prompt)
{
    return Dialogs().StandardBox({prompt, box::kOkCancel, QString(), QString(), 0});
}

void SharedBox(const QString& prompt)
{
    QString key;
    sharedMessageBox().MsgBoxEx(prompt, 0, QString(), QString(), 0, key, 0, nullptr, QString());
}

// The Windows-style path of a library key ("data/x.dat").
QString PathOfKey(const QString& key)
{
    // The copy is needed because replace changes the string in place, and key is a constant
    // reference.
    return installRoot + QString(key).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString FolderOf(const QString& path)
{
    // The trailing backslash stays, so a file name can be appended directly. Without any
    // backslash, lastIndexOf gives -1 and the result is empty.
    return path.left(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString FileNameOf(const QString& path)
{
    // Without a backslash the start is -1 + 1 = 0, and the whole text is the name.
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Copies a file over the target, whole or not at all: a failed copy leaves
// the target as it was. Raises error 53 without the source, 75 when the
// copy cannot be written.
void CopyReplacing(const QString& source, const QString& target)
{
    QFile in(NativePath(source));
    if (!in.open(QIODevice::ReadOnly))
        Raise(kErrFileNotFound);
    // QSaveFile writes to a temporary file and puts it in the target's place only at commit. A
    // Raise before that destroys it uncommitted, which keeps the old target.
    QSaveFile out(NativePath(target));
    if (!out.open(QIODevice::WriteOnly))
        Raise(kErrPathFileAccess);
    constexpr qint64 kChunk = 1 << 16;
    while (!in.atEnd())
    {
        const QByteArray block = in.read(kChunk);
        // An empty block alone is no failure; only together with a device error does it end the
        // copy.
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            Raise(kErrPathFileAccess);
        if (out.write(block) != block.size())
            Raise(kErrPathFileAccess);
    }
    // Some write errors show up only here, so the result counts as much as that of each write.
    if (!out.commit())
        Raise(kErrPathFileAccess);
}

// Builds the list at the same place and size on each tab, so the three pages look alike.
ListViewControl* List(QWidget* page, const char* name)
{
    auto* list = PlaceNamed(new ListViewControl(name, page), name, 120, 120, 5400, 1800);
    list->SetView(ListViewControl::View::Report);
    list->SetLabelWrap(true);
    return list;
}

// Tabs stand in the order of these calls, and Open relies on index 0 being the create page.
QWidget* Page(QTabWidget* tabs, const char* caption)
{
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

// Switches widgets off for a step and on again, also when the step fails.
class Disabled
{
public:
    // Takes effect at once and lasts until the end of the enclosing scope, so the object must be a
    // named local and the widgets must outlive it.
    Disabled(std::initializer_list<QWidget*> widgets) : widgets_(widgets)
    {
        for (QWidget* widget : widgets_)
            widget->setEnabled(false);
    }
    ~Disabled()
    {
        // Switches the widgets on whatever their state was before, so overlapping use on one
        // widget would end with the first object destroyed.
        for (QWidget* widget : widgets_)
            widget->setEnabled(true);
    }
    // A copy would switch the widgets on as soon as it was destroyed, while the original step
    // still ran.
    Disabled(const Disabled&) = delete;
    Disabled& operator=(const Disabled&) = delete;

private:
    std::vector<QWidget*> widgets_;
};

} // namespace

// Each list is created together with its tab page, and the tab's other controls find that page
// through the list's parentWidget. A list therefore has to be initialised before its neighbours.
frmDatabase::frmDatabase()
    : Form("frmDatabase"), SSTab2(PlaceNamed(new QTabWidget(this), "SSTab2", 60, 60, 5730, 3990)),
      ListViewNew(List(Page(SSTab2, "Create New (based on)"), "ListViewNew")),
      Label1(PlaceNamed(new QLabel(QStringLiteral("New File Name:"), ListViewNew->parentWidget()),
                        "Label1", 120, 2040, 1320, 315)),
      Text1(PlaceNamed(new TextBox("Text1", ListViewNew->parentWidget()), "Text1", 1440, 2000, 2520,
                       315)),
      Label2(PlaceNamed(new QLabel(QStringLiteral("Location:"), ListViewNew->parentWidget()),
                        "Label2", 120, 2440, 1320, 315)),
      Option1(PlaceNamed(new OptionButton("Option1", ListViewNew->parentWidget()), "Option1", 1440,
                         2400, 1800, 315)),
      Option2(PlaceNamed(new OptionButton("Option2", ListViewNew->parentWidget()), "Option2", 3300,
                         2400, 2100, 315)),
      CmdCreate(PlaceNamed(new QPushButton(QStringLiteral("Create"), ListViewNew->parentWidget()),
                           "CmdCreate", 4080, 2000, 825, 375)),
      cmdCreateMenu(PlaceNamed(new Panel3D("cmdCreateMenu", ListViewNew->parentWidget()),
                               "cmdCreateMenu", 4905, 2000, 255, 375)),
      ListViewExisting(List(Page(SSTab2, "Load Existing"), "ListViewExisting")),
      CmdLoad(PlaceNamed(new QPushButton(QStringLiteral("Load"), ListViewExisting->parentWidget()),
                         "CmdLoad", 120, 2040, 1095, 375)),
      lblUserInfo(PlaceNamed(new QLabel(ListViewExisting->parentWidget()), "lblUserInfo", 1320,
                             2080, 4200, 315)),
      ListViewBackup(List(Page(SSTab2, "Manage Existing"), "ListViewBackup")),
      CmdBackup(
          PlaceNamed(new QPushButton(QStringLiteral("&Backup"), ListViewBackup->parentWidget()),
                     "CmdBackup", 120, 2040, 1095, 375)),
      CmdDelete(
          PlaceNamed(new QPushButton(QStringLiteral("Delete"), ListViewBackup->parentWidget()),
                     "CmdDelete", 1320, 2040, 1095, 375))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWidth, kHeight);
    // The two folders as they stand on this machine.
    Option1->setText(installRoot + QStringLiteral("cad\\"));
    Option2->setText(installRoot + QStringLiteral("data\\"));
    Option2->SetValue(true);
    CmdCreate->setDefault(true);
    cmdCreateMenu->SetCaption(QStringLiteral("\u25BE"));
    // The signal comes from a click on the tab bar, not from setCurrentIndex, so a newly opened
    // window keeps its first width until then. The height is passed through unchanged.
    connect(SSTab2, &QTabWidget::tabBarClicked, this,
            [this] { SizeTwips(*this, kWidthAfterTabClick, PixelsToTwips(height())); });
    connect(CmdCreate, &QPushButton::clicked, this,
            [this] { Guarded("cmdCreate_Click", [this] { cmdCreate_Click(); }); });
    // The panel stands in for a drop-down button, and its mouse events are handled in eventFilter.
    cmdCreateMenu->installEventFilter(this);
    connect(CmdLoad, &QPushButton::clicked, this,
            [this] { Guarded("CmdLoad_Click", [this] { CmdLoad_Click(); }); });
    ListViewExisting->OnDblClick(
        [this] { Guarded("ListViewExisting_DblClick", [this] { LoadNewDatabase(); }); });
    connect(CmdBackup, &QPushButton::clicked, this,
            [this] { Guarded("CmdBackup_Click", [this] { CmdBackup_Click(); }); });
    connect(CmdDelete, &QPushButton::clicked, this,
            [this] { Guarded("CmdDelete_Click", [this] { CmdDelete_Click(); }); });
}

// Shows the window modeless but keeps the owner disabled until Form_Unload, so that it acts as
// modal towards the owner alone. A second call only raises the open window and leaves its first
// owner in place.
void frmDatabase::Open(QWidget* owner)
{
    if (frmDatabase* open = LoadedInstance<frmDatabase>())
        return open->raise();
    // Shown without a parent: a disabled parent would disable it too.
    if (owner)
        owner->setEnabled(false);
    frmDatabase& window = FormInstance<frmDatabase>();
    // Set before showing, so that closing the window can always give the owner back.
    window.owner_ = owner;
    window.ShowModeless(nullptr);
    window.SSTab2->setCurrentIndex(0);
}

void frmDatabase::Form_Load()
{
    TraceScope trace("frmDatabase::Form_Load", Procedure::Sub);
    const QString key = ExportClient().CurrentDatabaseName();
    lblUserInfo->setText(TextOrEmpty(1726) + QLatin1Char(' ') + key);
    resDatabase::Resources_frmDatabase(*this, languageOffset);
    UpdateListViews();
    ShowCurrentDataBase();
    // Only the extension is offered; left as it is, it fails IsPlainName, so a base has to be
    // typed.
    Text1->SetText(QStringLiteral(".dat"));
    SetProgress(kLoadSteps, 0);
    CmdDelete->setText(TextOrEmpty(16));
}

void frmDatabase::Form_Unload()
{
    if (owner_)
    {
        // Enabled first, because a disabled window cannot be activated.
        owner_->setEnabled(true);
        owner_->activateWindow();
    }
}

void frmDatabase::SetProgress(int maximum, int value) const
{
    // Without an engineering window for the owner the progress is dropped, and the work itself
    // goes on.
    if (frmEngineer* engineer = EngineerWindowFor(owner_))
        engineer->SetProgress(maximum, value);
}

void frmDatabase::UpdateListViews()
{
    TraceScope trace("frmDatabase::UpdateListViews", Procedure::Sub);
    // One answer fills the three lists.
    const std::vector<DatabaseNames::ListRow> rows =
        DatabaseNames::ListRows(ExportClient().PossibleDatabases());
    for (ListViewControl* list : {ListViewNew, ListViewExisting, ListViewBackup})
        populate_Listview(*list, rows);
}

// Rebuilds one list from nothing, columns included, so that repeated calls do not pile up columns
// or rows.
void frmDatabase::populate_Listview(ListViewControl& list,
                                    const std::vector<DatabaseNames::ListRow>& rows)
{
    TraceScope trace("frmDatabase::populate_Listview", Procedure::Sub);
    ListModel& items = list.ListItems();
    items.Clear();
    items.ClearColumns();
    list.SetView(ListViewControl::View::Report);
    list.SetLabelWrap(true);
    items.AddColumn(TextOrEmpty(139));
    list.SetColumnWidth(1, TwipsToPixels(kColumnTwips));
    // ListRows has removed duplicates, so each key is added once to a list. The text is the whole
    // row, which SelectedKey cuts back to the key.
    for (const DatabaseNames::ListRow& row : rows)
        items.Add(row.key, row.text, 1, 1);
    // The first row (positions count from 1) is preselected; an empty list has no selection, and
    // SelectedKey then gives nothing.
    list.SetSelectedItem(items.Count() > 0 ? items.At(1) : nullptr);
}

void frmDatabase::ShowCurrentDataBase()
{
    TraceScope trace("frmDatabase::ShowCurrentDataBase", Procedure::Sub);
    setWindowTitle(TextOrEmpty(533) + QStringLiteral(" (") + ExportClient().CurrentDatabaseName() +
                   QLatin1Char(')'));
}

// Gives nothing without a selection or for a row without text; each caller tests for that before
// it touches a file or the engine.
std::optional<QString> frmDatabase::SelectedKey(const ListViewControl& list) const
{
    const ListItem* item = list.SelectedItem();
    if (!item || item->Text().isEmpty())
        return std::nullopt;
    return DatabaseNames::KeyOf(item->Text());
}

QString frmDatabase::TargetFolder() const
{
    // The backslash form is for file work; CreatNewDatabaseUsingPlx builds the slash form that the
    // engine takes.
    return installRoot + (Option2->Value() ? QStringLiteral("data\\") : QStringLiteral("cad\\"));
}

void frmDatabase::cmdCreate_Click()
{
    TraceScope trace("frmDatabase::cmdCreate_Click", Procedure::Sub);
    // ListRows would skip a library whose name holds a blank, so such a name is refused before a
    // file is written.
    if (Text1->Text().contains(QLatin1Char(' ')))
        return PlainBox(TextOrEmpty(1724));
    CreateNewDatabase();
}

// Copies the selected parent library to a new file in the chosen folder. Name checks come first,
// then the question about an existing target, the optional backup and the copy. A RuntimeError
// from any file step ends in one message box and a reset name field.
void frmDatabase::CreateNewDatabase()
{
    TraceScope trace("frmDatabase::CreateNewDatabase", Procedure::Sub);
    const std::optional<QString> parentKey = SelectedKey(*ListViewNew);
    if (!parentKey)
        return PlainBox(TextOrEmpty(964));
    const QString name = DatabaseNames::NormalisedName(Text1->Text());
    // The completed name is shown back, so that "lib" visibly becomes "lib.dat" before it is used.
    Text1->SetText(name);
    // One plain file name in the chosen folder, never a path elsewhere.
    if (!DatabaseNames::IsPlainName(name))
        return SharedBox(TextOrEmpty(1251));
    try
    {
        const QString folder = TargetFolder();
        const QString target = folder + name;
        const QString parent = PathOfKey(*parentKey);
        // Tested before the overwrite question, so the user is not asked to replace a file that
        // has no source.
        if (!FileExists(parent))
            Raise(kErrFileNotFound);
        if (FileExists(target))
        {
            frmNewDatabaseOption& question = FormInstance<frmNewDatabaseOption>();
            question.FileName = target;
            question.Prepare();
            question.ShowModal(this);
            // Cancel leaves everything as it is, and backup-and-replace copies the old file first.
            // Any other answer goes on to the plain overwrite.
            const short answer = question.newDatabaseOverwriteOption;
            if (answer == frmNewDatabaseOption::kCancel)
                return;
            if (answer == frmNewDatabaseOption::kBackupAndReplace)
            {
                if (!FolderExists(folder) && !QDir().mkpath(NativePath(folder)))
                    Raise(kErrPathFileAccess);
                // Made before the parent is copied over the target. If it fails, the error skips
                // the overwrite and the old library stays.
                CopyReplacing(target,
                              folder + DatabaseNames::BackupName(name, Timers().LocalNow(), false));
            }
        }
        // Compared without letter case, as Windows file names are: "Lib.dat" and "lib.dat" name
        // one file, which would otherwise be copied onto itself.
        if (target.compare(parent, Qt::CaseInsensitive) == 0)
            return SharedBox(TextOrEmpty(1250));
        CopyReplacing(parent, target);
        UpdateListViews();
        Text1->SetText(QStringLiteral(".dat"));
    }
    catch (const RuntimeError&)
    {
        SharedBox(TextOrEmpty(1251));
        Text1->SetText(QStringLiteral(".dat"));
    }
}

// Opens the menu below the Create button and acts on the choice after it closes. The panel looks
// pressed in the meantime.
void frmDatabase::cmdCreateMenu_MouseDown()
{
    cmdCreateMenu->SetBevel(Panel3D::Bevel::Inset);
    // Window position plus the button's offset, then two button heights down: with y 100, offset
    // 150 and height 25 that is 300 pixels, converted to twips.
    const QPoint at(
        PixelsToTwips(x() + CmdCreate->mapTo(this, QPoint()).x()),
        PixelsToTwips(y() + CmdCreate->mapTo(this, QPoint()).y() + 2 * CmdCreate->height()));
    MenuEntry advanced;
    advanced.id = QStringLiteral("ID_AdvancedCreate");
    advanced.text = TextOrEmpty(1174);
    const std::optional<QString> chosen =
        PopupMenus().Popup(QStringLiteral("ID_CreateMenu"), {advanced}, at);
    cmdCreateMenu->SetBevel(Panel3D::Bevel::Raised);
    // A menu closed without a choice runs nothing.
    if (chosen)
        Guarded("tlbDatabase_ToolClick", [this, &chosen] { tlbDatabase_ToolClick(*chosen); });
}

bool frmDatabase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmdCreateMenu)
        switch (event->type())
        {
        case QEvent::Enter:
        case QEvent::MouseButtonRelease:
            cmdCreateMenu->SetBevel(Panel3D::Bevel::Raised);
            break;
        case QEvent::Leave:
            cmdCreateMenu->SetBevel(Panel3D::Bevel::None);
            break;
        // The press is consumed, so the panel does not handle it as well. The other cases only
        // change the bevel and pass the event on.
        case QEvent::MouseButtonPress:
            cmdCreateMenu_MouseDown();
            return true;
        default:
            break;
        }
    return Form::eventFilter(watched, event);
}

void frmDatabase::tlbDatabase_ToolClick(const QString& id)
{
    TraceScope trace("frmDatabase::tlbDatabase_ToolClick", Procedure::Sub);
    // Any other id is ignored.
    if (id == QLatin1String("ID_AdvancedCreate"))
        CreatNewDatabaseUsingPlx();
}

// Has the engine write the new library instead of copying the parent's file. There is no overwrite
// question here, and a failing call leaves through the caller's Guarded instead of a catch.
void frmDatabase::CreatNewDatabaseUsingPlx()
{
    TraceScope trace("frmDatabase::CreatNewDatabaseUsingPlx", Procedure::Sub);
    const std::optional<QString> parentKey = SelectedKey(*ListViewNew);
    if (!parentKey)
    {
        Text1->SetText(QStringLiteral(".dat"));
        return PlainBox(TextOrEmpty(964));
    }
    if (Text1->Text().contains(QLatin1Char(' ')))
        return PlainBox(TextOrEmpty(1724));
    QString name = Text1->Text();
    // Asks until the name contains ".dat"; nothing is appended for the user, unlike in
    // NormalisedName. Cancelling or entering nothing gives up the whole action.
    while (!name.contains(QLatin1String(".dat")))
    {
        const std::optional<QString> typed = InputBoxes().AskText(
            {TextOrEmpty(178) + QStringLiteral(".dat ..."), TextOrEmpty(963), QString()});
        if (!typed || typed->isEmpty())
            return;
        name = *typed;
    }
    Text1->SetText(name);
    // The engine writes the name into its folder: one plain file name only.
    if (!DatabaseNames::IsPlainName(name))
        return SharedBox(TextOrEmpty(1251));
    // The slash form matches the keys in the engine's rows.
    const QString database =
        (Option2->Value() ? QStringLiteral("data/") : QStringLiteral("cad/")) + name;
    DatabaseClient().CreateSingleTemplateDatabase(database, *parentKey);
    UpdateListViews();
    Text1->SetText(QStringLiteral(".dat"));
}

// Maps the current board program to the selected library, reloads the board and rebuilds the
// engineering window's tree. The order matters: the reload has to follow the mapping, and the tree
// has to follow the reload.
void frmDatabase::LoadNewDatabase()
{
    TraceScope trace("frmDatabase::LoadNewDatabase", Procedure::Sub);
    SetProgress(kLoadSteps, 0);
    const std::optional<QString> key = SelectedKey(*ListViewExisting);
    if (!key)
        return PlainBox(TextOrEmpty(965));
    const QString path = PathOfKey(*key);
    if (!FileExists(path))
        return PlainBox(TextOrEmpty(631) + path);
    lblUserInfo->setText(TextOrEmpty(1725));
    {
        // Keeps the user from starting a second load during the engine calls. The inner scope
        // switches the window on again before the final texts are set, and also when a call
        // raises.
        const Disabled during({this, CmdLoad});
        SetProgress(kLoadSteps, 300);
        ExportClient().MapCurrentTemplateToDatabase(*key);
        SetProgress(kLoadSteps, 2000);
        // The name is fetched before the reload and kept for the tree.
        const QString board = StartupClient().BoardTemplate();
        EngineerClient().ReloadBoard(false);
        SetProgress(kLoadSteps, 3000);
        if (frmEngineer* engineer = EngineerWindowFor(owner_))
            engineer->InitialiseTreeView(board);
    }
    // Asked anew rather than taken from the selected key, so the label and the title show what the
    // engine reports as loaded.
    const QString current = ExportClient().CurrentDatabaseName();
    lblUserInfo->setText(TextOrEmpty(1726) + QLatin1Char(' ') + current);
    setWindowTitle(TextOrEmpty(533) + QStringLiteral(" (") + current + QLatin1Char(')'));
}

void frmDatabase::CmdBackup_Click()
{
    TraceScope trace("frmDatabase::CmdBackup_Click", Procedure::Sub);
    // Both buttons go off, so a delete cannot be started while the copy is being made.
    const Disabled during({CmdBackup, CmdDelete});
    BackupDatabase();
}

void frmDatabase::BackupDatabase()
{
    TraceScope trace("frmDatabase::BackupDatabase", Procedure::Sub);
    const std::optional<QString> key = SelectedKey(*ListViewBackup);
    if (!key)
        return PlainBox(TextOrEmpty(965));
    const QString path = PathOfKey(*key);
    // The copy lands beside its original: data\x.dat gets a neighbour such as
    // data\x_2024-03-05_14-07-09.dat. A failed copy raises and skips the refresh below.
    if (FileExists(path))
        CopyReplacing(path, FolderOf(path) + DatabaseNames::BackupName(FileNameOf(path),
                                                                       Timers().LocalNow(), true));
    else
        PlainBox(TextOrEmpty(631) + path);
    UpdateListViews();
}

void frmDatabase::CmdDelete_Click()
{
    TraceScope trace("frmDatabase::CmdDelete_Click", Procedure::Sub);
    // Covers the confirmation question too, as the object lives until DeleteDatabase returns.
    const Disabled during({CmdBackup, CmdDelete});
    DeleteDatabase();
}

// Removes the selected library after a confirmation. The check against the protected libraries
// comes before the question, so the user is not asked about a file that will be kept.
void frmDatabase::DeleteDatabase()
{
    TraceScope trace("frmDatabase::DeleteDatabase", Procedure::Sub);
    const std::optional<QString> key = SelectedKey(*ListViewBackup);
    if (!key)
        return PlainBox(TextOrEmpty(965));
    const QString path = PathOfKey(*key);
    // The loaded library and the default one stay: boards rely on them.
    if (*key == kDefaultLibrary || *key == ExportClient().CurrentDatabaseName())
        return PlainBox(QStringLiteral("The database in use and the default database cannot be "
                                       "deleted: ") +
                        *key);
    if (PlainQuestion(TextOrEmpty(4070)) != box::kOk)
        return;
    // Looked for only after the answer, since the file may have gone while the question stood
    // open.
    if (!FileExists(path))
        PlainBox(TextOrEmpty(631) + path);
    else if (!QFile::remove(NativePath(path)))
        PlainBox(TextOrEmpty(3320) + QLatin1Char(' ') + path);
    // Reached after success, a missing file and a failed removal alike, so the lists are asked for
    // again in each case.
    UpdateListViews();
}

} // namespace gui

// The database window on the fake engine with its files on the test's drive,
// opened from the engineering window's board command: the lists from one
// answer of the engine, Create with its existing-file question and dated
// backup, Advanced Create, Load, Backup and Delete, and the names refused.

#include "../engineer/EngineerFixture.h"

#include "gui/results/database/DatabaseNames.h"
#include "gui/results/database/frmDatabase.h"
#include "gui/results/database/frmNewDatabaseOption.h"
#include "gui/results/links/DatabaseWindowFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

#include <fstream>
#include <sstream>

using namespace gui;
using guitest::InputText;
using guitest::Out;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// Builds a row in fixed columns: the key padded to 30 characters, then two numbers of width 4,
// each after a space. "data/x.dat" with 5 and 1 gives 40 characters. A longer key is not cut but
// pushes the numbers to the right.
QString Row(const char* key, int types, int used)
{
    return QString::asprintf("%-30s %4d %4d", key, types, used);
}

class DatabaseWindow : public guitest::EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        feature_ = InstallDatabaseWindowFeature();
        installRoot = QStringLiteral("c:\\zqx\\");
        // This moment turns up in the names of the backup copies, as 2024-03-05 with 140501 or
        // 14-05-01.
        services.timers.SetLocalStart(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 1)));
        engine.Returns("IDatabase::GetCurrentDatabaseName",
                       {Out("pbstrDatabase", "data/dizovid.dat")});
        engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "demo")});
        // Two of the five rows are meant to be listed. The others have a space in the name, climb
        // out of the folder with "..", or repeat an earlier key.
        ScriptList({Row("data/dizovid.dat", 40, 12), Row("data/x.dat", 5, 1),
                    Row("cad/my lib.dat", 3, 0), Row("data/../../y.dat", 3, 0),
                    Row("data/x.dat", 5, 1)});
        // The two files differ in content, so reading a file afterwards shows which one it was
        // copied from.
        Write("zqx/data/dizovid.dat", "parent types");
        Write("zqx/data/x.dat", "old x");
    }

    void TearDown() override
    {
        if (frmDatabase* open = LoadedInstance<frmDatabase>())
            open->Unload(UnloadMode::Code);
        // The question window stays loaded after it has been answered, so it needs an unload of
        // its own.
        if (frmNewDatabaseOption* question = LoadedInstance<frmNewDatabaseOption>())
            question->Unload(UnloadMode::Code);
        feature_.clear();
        EngineerWindowTest::TearDown();
    }

    // Sets the answer for the next request of the list. To affect the rows the window opens with,
    // call it before Open.
    void ScriptList(const QStringList& rows)
    {
        engine.Returns("IDatabase::GetListOfPossibleDatabases", {{"raDatabases", TextList(rows)}});
    }

    // Replaces the content of a file that already exists, as ofstream truncates on opening.
    void Write(const std::string& relative, const std::string& text) const
    {
        const auto path = OnDriveC(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(OnDriveC(relative));
        std::stringstream text;
        text << in.rdbuf();
        return in ? text.str() : std::string("<none>");
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(OnDriveC(relative));
    }

    // Takes the user's way in, through the tool of the engineering window. Setting the tool to the
    // state it already has still runs its command, and the database window must be loaded when
    // that call returns. Answers meant for the opening have to be scripted before.
    frmDatabase& Open()
    {
        gui::ToolRef tool = window->SSActiveToolBars1->Tools(QStringLiteral("ID_ManageDatabase"));
        EXPECT_TRUE(tool.Exists());
        tool.SetState(tool.State());
        frmDatabase* database = LoadedInstance<frmDatabase>();
        EXPECT_NE(database, nullptr);
        return *database;
    }

    // Finds the row by its key, so a test does not depend on the order of the rows.
    static void Select(ListViewControl& list, const char* key)
    {
        list.SetSelectedItem(list.ListItems().Find(QString::fromLatin1(key)));
    }

    // Keeps order and repeats, so comparing the result also checks the sorting and that no key is
    // listed twice.
    static QStringList Keys(const ListViewControl& list)
    {
        QStringList keys;
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            keys.append(list.ListItems().At(i)->Key());
        return keys;
    }

    // The prompts of the boxes shown, standard and shared.
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : services.dialogs.ShownBoxes())
            prompts.append(shown.prompt);
        return prompts;
    }

    // The answer is used as an index into the buttons, so kCancel, kReplace and kBackupAndReplace
    // must keep the values 0, 1 and 2 in this order. Call it before the click that opens the
    // question; if another form turns up, the cast to a reference throws.
    void AnswerExistingFile(int answer)
    {
        services.dialogs.Act(
            [answer](Form& form)
            {
                auto& question = dynamic_cast<frmNewDatabaseOption&>(form);
                QPushButton* buttons[] = {question.CmdCancel, question.CmdOverwrite,
                                          question.CmdBackup};
                buttons[answer]->click();
            });
    }

private:
    std::vector<SeamInstallation> feature_;
};

TEST_F(DatabaseWindow, ListsTheEnginesLibrariesFromOneAnswer)
{
    frmDatabase& database = Open();
    const QStringList expected = {"data/dizovid.dat", "data/x.dat"};
    EXPECT_EQ(Keys(*database.ListViewNew), expected);
    EXPECT_EQ(Keys(*database.ListViewExisting), expected);
    EXPECT_EQ(Keys(*database.ListViewBackup), expected);
    EXPECT_EQ(database.ListViewNew->SelectedItem()->Text(), Row("data/dizovid.dat", 40, 12));
    // Three lists are filled, but the engine is asked once.
    EXPECT_EQ(engine.CountOf("IDatabase::GetListOfPossibleDatabases"), 1);
    EXPECT_EQ(database.windowTitle(), "Database Management (data/dizovid.dat)");
    EXPECT_EQ(database.lblUserInfo->text(), "Current database is  data/dizovid.dat");
    EXPECT_EQ(database.Option2->text(), installRoot + "data\\");
    EXPECT_TRUE(database.Option2->Value());
    EXPECT_EQ(database.Text1->Text(), ".dat");
    // The engineering window is disabled while this one is open and must be usable again after it
    // has been unloaded.
    EXPECT_FALSE(window->isEnabled());
    database.Unload(UnloadMode::ControlMenu);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(DatabaseWindow, CreateOverAnExistingFileWithBackupKeepsADatedCopy)
{
    frmDatabase& database = Open();
    // Typed without an extension, "x" becomes x.dat, which exists and so brings up the question.
    database.Text1->SetText("x");
    AnswerExistingFile(frmNewDatabaseOption::kBackupAndReplace);
    database.CmdCreate->click();
    EXPECT_EQ(Read("zqx/data/x.dat"), "parent types");
    // The old content moves to a copy whose name carries the date and a time without separators,
    // while x.dat now holds the content of the selected parent.
    EXPECT_EQ(Read("zqx/data/x_2024-03-05_140501.dat"), "old x");
    EXPECT_EQ(database.Text1->Text(), ".dat");
    // Reads the question after it was closed, which works because closing it does not unload it.
    const frmNewDatabaseOption* question = LoadedInstance<frmNewDatabaseOption>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->lblMsg->text().startsWith(installRoot + "data\\x.dat exists\r\n\r\n"));
}

TEST_F(DatabaseWindow, CreateAnswersOfTheExistingFileQuestion)
{
    frmDatabase& database = Open();
    database.Text1->SetText("x.dat");
    AnswerExistingFile(frmNewDatabaseOption::kCancel);
    database.CmdCreate->click();
    EXPECT_EQ(Read("zqx/data/x.dat"), "old x");
    // A cancelled Create keeps the typed name, whereas a successful one resets the box to ".dat".
    EXPECT_EQ(database.Text1->Text(), "x.dat");
    // The parent's own name: replaced nothing, says so.
    database.Text1->SetText("dizovid");
    // The parent is the first row, data/dizovid.dat, so this would copy the file onto itself. It
    // is refused even though the user chose to replace.
    AnswerExistingFile(frmNewDatabaseOption::kReplace);
    database.CmdCreate->click();
    EXPECT_EQ(Read("zqx/data/dizovid.dat"), "parent types");
    EXPECT_TRUE(Prompts().last().startsWith("Failed to create new Database. The Parent name"));
    // A new name in cad: no question.
    std::filesystem::create_directories(OnDriveC("zqx/cad"));
    // Switches the target folder from data to cad.
    database.Option1->SetValue(true);
    // The typed extension is replaced, so the file created is fresh.dat.
    database.Text1->SetText("fresh.txt");
    database.CmdCreate->click();
    EXPECT_EQ(Read("zqx/cad/fresh.dat"), "parent types");
}

TEST_F(DatabaseWindow, NamesThatLeaveTheFolderOrHaveNoBaseAreRefused)
{
    frmDatabase& database = Open();
    for (const char* typed : {"../x.dat", ".dat", "a/b.dat", "..\\x.dat", "x y.dat"})
    {
        // Cleared in each round, so that exactly one box can be demanded for each name.
        services.dialogs.Clear();
        database.Text1->SetText(QString::fromLatin1(typed));
        database.CmdCreate->click();
        ASSERT_EQ(Prompts().size(), 1) << typed;
        EXPECT_TRUE(Prompts()[0].contains("Make sure the name you entered is valid") ||
                    Prompts()[0].contains("no spaces allowed"))
            << typed;
    }
    // These are the places where the names would have landed; "../x.dat" seen from the data folder
    // is zqx/x.dat.
    EXPECT_FALSE(Exists("zqx/x.dat"));
    EXPECT_FALSE(Exists("zqx/data/.dat"));
    EXPECT_FALSE(Exists("zqx/data/a/b.dat"));
    // Advanced Create sends no such name to the engine.
    database.Text1->SetText("../x.dat");
    database.tlbDatabase_ToolClick("ID_AdvancedCreate");
    EXPECT_EQ(engine.CountOf("IDatabase::CreateSingleTemplateDatabase"), 0);
}

TEST_F(DatabaseWindow, AdvancedCreateAsksForTheExtensionAndSendsTheFolderAndParent)
{
    frmDatabase& database = Open();
    database.Text1->SetText("demo2");
    // The name was typed without an extension, so the window asks for the full name; this is the
    // reply to that box.
    services.input.Answer(QStringLiteral("demo2.dat"));
    // The menu opens inside the mouse press, so the choice has to be set before it.
    services.popups.Choose(QStringLiteral("ID_AdvancedCreate"));
    QTest::mousePress(database.cmdCreateMenu, Qt::LeftButton);
    const auto calls = engine.CallsOf("IDatabase::CreateSingleTemplateDatabase");
    ASSERT_EQ(calls.size(), 1U);
    // The engine gets the name with its folder and forward slashes, in the same form as the keys
    // of the list.
    EXPECT_EQ(InputText(calls[0], "pbstrNewDatabase"), "data/demo2.dat");
    EXPECT_EQ(InputText(calls[0], "pbstrParentDatabase"), "data/dizovid.dat");
    EXPECT_EQ(database.Text1->Text(), ".dat");
    // One request from opening the window and one from refreshing the lists after the creation.
    EXPECT_EQ(engine.CountOf("IDatabase::GetListOfPossibleDatabases"), 2);
}

TEST_F(DatabaseWindow, LoadMapsTheBoardAndReloadsIt)
{
    frmDatabase& database = Open();
    Select(*database.ListViewExisting, "data/x.dat");
    // Changed after Open and before the click: the window opened with dizovid.dat, and asking the
    // engine again after loading is what brings x.dat into the title.
    engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "data/x.dat")});
    database.CmdLoad->click();
    const auto maps = engine.CallsOf("IDatabase::MapCurrentTemplateToDatabase");
    ASSERT_EQ(maps.size(), 1U);
    EXPECT_EQ(InputText(maps[0], "pbstrDatabase"), "data/x.dat");
    const auto reloads = engine.CallsOf("IBoard::ReloadBoard");
    ASSERT_EQ(reloads.size(), 1U);
    EXPECT_EQ(reloads[0].Input("AutoBridging")->GetBool(), VARIANT_FALSE);
    EXPECT_EQ(database.windowTitle(), "Database Management (data/x.dat)");
    EXPECT_TRUE(database.isEnabled());
    EXPECT_TRUE(database.CmdLoad->isEnabled());
}

TEST_F(DatabaseWindow, BackupTwiceInOneSecondMakesOneCopy)
{
    frmDatabase& database = Open();
    Select(*database.ListViewBackup, "data/x.dat");
    database.CmdBackup->click();
    // From 14:05:01.000 the clock moves to 14:05:01.400, still the same second, so the second
    // backup gets the same name and replaces the first copy.
    services.timers.Advance(400);
    // The new content shows which of the two backups the remaining copy came from.
    Write("zqx/data/x.dat", "newer x");
    Select(*database.ListViewBackup, "data/x.dat");
    database.CmdBackup->click();
    // The Backup button writes the time with hyphens, 14-05-01, unlike the copy made by Create.
    EXPECT_EQ(Read("zqx/data/x_2024-03-05_14-05-01.dat"), "newer x");
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OnDriveC("zqx/data")))
        copies += entry.path().filename().string().starts_with("x_") ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(database.CmdBackup->isEnabled());
    EXPECT_TRUE(database.CmdDelete->isEnabled());
}

TEST_F(DatabaseWindow, VanishedFilesAreReported)
{
    frmDatabase& database = Open();
    // Removed after the lists were filled, so the row can still be selected although its file is
    // gone.
    std::filesystem::remove(OnDriveC("zqx/data/x.dat"));
    for (QPushButton* button : {database.CmdBackup, database.CmdDelete})
    {
        services.dialogs.Clear();
        // Agrees to the question that Delete asks, so that it goes on as far as looking for the
        // file.
        services.dialogs.Answer(1);
        Select(*database.ListViewBackup, "data/x.dat");
        button->click();
        ASSERT_FALSE(Prompts().isEmpty());
        EXPECT_TRUE(Prompts().last().startsWith("Could not find "))
            << Prompts().last().toStdString();
    }
    services.dialogs.Clear();
    Select(*database.ListViewExisting, "data/x.dat");
    database.CmdLoad->click();
    // The file is checked before the engine is called, so the board is not mapped to a library
    // that has vanished.
    EXPECT_EQ(engine.CountOf("IDatabase::MapCurrentTemplateToDatabase"), 0);
    ASSERT_EQ(Prompts().size(), 1);
}

TEST_F(DatabaseWindow, DeleteAsksAndRefusesTheLoadedAndDefaultLibraries)
{
    frmDatabase& database = Open();
    // The library loaded at this point; the only box shown is the refusal.
    Select(*database.ListViewBackup, "data/dizovid.dat");
    database.CmdDelete->click();
    EXPECT_TRUE(Exists("zqx/data/dizovid.dat"));
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(Prompts()[0].contains("cannot be deleted"));
    // The engine now names x.dat as the loaded library while the window stays open, and that file
    // must survive as well.
    engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "data/x.dat")});
    Select(*database.ListViewBackup, "data/x.dat");
    database.CmdDelete->click();
    EXPECT_TRUE(Exists("zqx/data/x.dat"));
    engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "data/dizovid.dat")});
    // Cancel keeps the file and the lists.
    services.dialogs.Clear();
    // Noted so that both outcomes can be measured: Cancel must not ask for the lists again, a
    // deletion does so once.
    const int lists = engine.CountOf("IDatabase::GetListOfPossibleDatabases");
    // 2 answers Cancel and 1, used further down, answers OK.
    services.dialogs.Answer(2);
    Select(*database.ListViewBackup, "data/x.dat");
    database.CmdDelete->click();
    EXPECT_TRUE(Exists("zqx/data/x.dat"));
    EXPECT_EQ(engine.CountOf("IDatabase::GetListOfPossibleDatabases"), lists);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 1);
    services.dialogs.Answer(1);
    Select(*database.ListViewBackup, "data/x.dat");
    database.CmdDelete->click();
    EXPECT_FALSE(Exists("zqx/data/x.dat"));
    EXPECT_EQ(engine.CountOf("IDatabase::GetListOfPossibleDatabases"), lists + 1);
}

TEST_F(DatabaseWindow, EmptyListAnswersWithTheSelectMessages)
{
    // Scripted before Open because the lists are read when the window opens.
    ScriptList({});
    frmDatabase& database = Open();
    EXPECT_EQ(database.ListViewNew->SelectedItem(), nullptr);
    database.CmdCreate->click();
    database.tlbDatabase_ToolClick("ID_AdvancedCreate");
    database.CmdLoad->click();
    database.CmdBackup->click();
    // Stands ready in case Delete asks its question, but with nothing selected the select message
    // is all that is expected.
    services.dialogs.Answer(1);
    database.CmdDelete->click();
    // In the order of the steps above: Create, Advanced Create, Load, Backup and Delete. The first
    // two need a parent, the others a database.
    const QStringList expected = {"You must select a parent database",
                                  "You must select a parent database", "Please select a database",
                                  "Please select a database", "Please select a database"};
    EXPECT_EQ(Prompts(), expected);
}

// Works on the name functions alone, without a window or an engine.
TEST(DatabaseNames, PlainNamesNormalisingAndBackupNames)
{
    for (const char* good : {"x.dat", "a-b_c.1.dat", "A9.dat"})
        EXPECT_TRUE(DatabaseNames::IsPlainName(QString::fromLatin1(good))) << good;
    // "x.DAT" is refused here although NormalisedName below turns it into x.dat, so a typed name
    // has to be normalised before it is checked. The last entry is an accented letter in UTF-8,
    // which is why this loop uses fromUtf8.
    for (const char* bad : {".dat", "../x.dat", "x..dat", "a/b.dat", "a\\b.dat", "x.DAT", "x y.dat",
                            "x.dat.bak", "\xC3\xA9.dat"})
        EXPECT_FALSE(DatabaseNames::IsPlainName(QString::fromUtf8(bad))) << bad;
    // Only the last extension is replaced or added: "a.b.dat" keeps its inner dot.
    const std::pair<const char*, const char*> normalised[] = {
        {"abc", "abc.dat"}, {"abc.txt", "abc.dat"}, {"x.DAT", "x.dat"}, {"a.b.dat", "a.b.dat"}};
    for (const auto& [typed, name] : normalised)
        EXPECT_EQ(DatabaseNames::NormalisedName(QString::fromLatin1(typed)), name);
    const QDateTime at(QDate(2024, 3, 5), QTime(4, 5, 1));
    // The flag selects hyphens in the time, 04-05-01 against 040501. The hour keeps its leading
    // zero in both forms.
    EXPECT_EQ(DatabaseNames::BackupName("x.dat", at, true), "x_2024-03-05_04-05-01.dat");
    EXPECT_EQ(DatabaseNames::BackupName("x.y.dat", at, false), "x_2024-03-05_040501.dat");
}

TEST(DatabaseNames, RowsAreBoundedAndChecked)
{
    // Three of the six rows survive, in their order. The overlong row, the one outside data and
    // cad, and the empty one are dropped; a bare key without the two numbers is accepted.
    QStringList rows = {Row("data/a.dat", 1, 0),
                        QString(2000, QLatin1Char('x')),
                        Row("cad/b.dat", 9999, 0),
                        Row("/etc/c.dat", 1, 0),
                        "",
                        "data/d.dat"};
    const auto list = DatabaseNames::ListRows(rows);
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].key, "data/a.dat");
    EXPECT_EQ(list[1].key, "cad/b.dat");
    EXPECT_EQ(list[2].key, "data/d.dat");
    // More rows than the limit, all with the same key, must still come down to a single entry.
    EXPECT_EQ(
        DatabaseNames::ListRows(QStringList(DatabaseNames::kMostRows + 3, "data/a.dat")).size(),
        1U);
}

} // namespace

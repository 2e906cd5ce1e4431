// The linked files of a board program in the engineering window, from its
// command "ID_LinkedFiles": the cad and data files with their icons, the
// database entry by the last part of the engine's answer and opened from the
// one path it names, "Config.txt", the first file in the text view; and the
// answers that name no database (error 9 after the folder files).

#include "../engineer/EngineerFixture.h"

#include "gui/engineer/files/LinkedDatabase.h"
#include "gui/results/linkedfiles/LinkedFiles.h"
#include "gui/results/links/ResultsFeature.h"
#include "gui/runtime/globals/Globals.h"

#include <fstream>

using namespace gui;
using guitest::Out;

namespace
{

class LinkedFilesList : public guitest::EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        feature = InstallResultsFeature();
        installRoot = QStringLiteral("c:\\zqx\\");
        cadFolder = QStringLiteral("c:\\zqx\\cad\\");
        dataFolder = QStringLiteral("c:\\zqx\\data\\");
        mappedDatabaseFile.clear();
        for (const char* file : {"cad/B.plx", "cad/B.vew", "cad/B.FID", "data/B.dat",
                                 "data/Config.txt", "data/sub/x.dat", "cad/Bother.plx"})
            Write(std::string("zqx/") + file, std::string("text of ") + file);
        std::filesystem::create_directories(OnDriveC("zqx/cad/B.folder"));
    }
    void TearDown() override
    {
        feature.clear();
        mappedDatabaseFile.clear();
        EngineerWindowTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories(OnDriveC(relative).parent_path());
        std::ofstream(OnDriveC(relative), std::ios::binary) << text;
    }
    // The board programs' list with B selected, then the command.
    void ViewLinkedFilesOf(const QString& board)
    {
        ListModel& rows = window->theListView->ListItems();
        rows.Clear();
        window->theListView->SetSelectedItem(&rows.Add(QStringLiteral("Row0"), board, 5, 5));
        ToolRef tool = window->SSActiveToolBars1->Tools(QStringLiteral("ID_LinkedFiles"));
        tool.SetState(tool.State());
    }
    std::vector<std::pair<QString, int>> Listed() const
    {
        std::vector<std::pair<QString, int>> listed;
        const ListModel& rows = window->theListView->ListItems();
        for (int row = 1; row <= rows.Count(); ++row)
            listed.emplace_back(rows.Item(row).Text(), rows.Item(row).Icon());
        return listed;
    }

    std::vector<SeamInstallation> feature;
};

TEST_F(LinkedFilesList, TheBoardsFilesTheDatabaseAndConfigAreListedAndTheFirstShown)
{
    engine.Returns("IDatabase::GetMappedDatabaseFromFile", {Out("pbstrDatabase", "data/B.dat")});
    ViewLinkedFilesOf(QStringLiteral("B"));
    const std::vector<std::pair<QString, int>> expected{
        {"B.FID", 19}, {"B.plx", 5}, {"B.vew", 8}, {"B.dat", 9}, {"Config.txt", 18}};
    EXPECT_EQ(Listed(), expected);
    const auto asked = engine.CallsOf("IDatabase::GetMappedDatabaseFromFile");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(guitest::InputText(asked[0], "pbstrfName"), QStringLiteral("B"));
    EXPECT_EQ(engineerPanelContent, 2);
    EXPECT_TRUE(linkedFilesShown);
    EXPECT_FALSE(window->rtxTextDisplay->isHidden());
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QStringLiteral("text of cad/B.FID"));
    EXPECT_EQ(window->Get_Current_Text_File(), QStringLiteral("c:\\zqx\\cad\\B.FID"));
    EXPECT_EQ(LinkedFiles::Get_SelectedFile(), QStringLiteral("B"));
    EXPECT_EQ(LinkedFiles::Get_LocationOfDatFile(), QString());

    // The database entry opens from the path the engine named.
    ListModel& rows = window->theListView->ListItems();
    window->theListView->SetSelectedItem(&rows.Item(4));
    window->theListView_DblClick();
    EXPECT_EQ(window->Get_Current_Text_File(), QStringLiteral("c:\\zqx\\data\\B.dat"));
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QStringLiteral("text of data/B.dat"));
    window->theListView->SetSelectedItem(&rows.Item(5));
    window->theListView_DblClick();
    EXPECT_EQ(window->Get_Current_Text_File(), QStringLiteral("c:\\zqx\\data\\Config.txt"));
}

TEST_F(LinkedFilesList, ADeeperAnswerListsItsLastPartAndOpensFromItsOnePath)
{
    engine.Returns("IDatabase::GetMappedDatabaseFromFile",
                   {Out("pbstrDatabase", "data/sub/x.dat")});
    ViewLinkedFilesOf(QStringLiteral("none"));
    const std::vector<std::pair<QString, int>> expected{{"x.dat", 9}, {"Config.txt", 18}};
    EXPECT_EQ(Listed(), expected);
    // The database entry comes first and opens from its one path.
    EXPECT_EQ(window->Get_Current_Text_File(), QStringLiteral("c:\\zqx\\data\\sub\\x.dat"));
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QStringLiteral("text of data/sub/x.dat"));
}

TEST_F(LinkedFilesList, AnAnswerNamingNoDatabaseEndsTheListAfterTheFolders)
{
    for (const char* answer : {"temp", "data/", "data/../../x\x01.dat"})
    {
        engine.Returns("IDatabase::GetMappedDatabaseFromFile", {Out("pbstrDatabase", answer)});
        // The error ends the command; the engineering window's caller reports it.
        int raised = 0;
        try
        {
            ViewLinkedFilesOf(QStringLiteral("B"));
        }
        catch (const RuntimeError& error)
        {
            raised = error.Number();
        }
        EXPECT_EQ(raised, kErrSubscript) << answer;
        const std::vector<std::pair<QString, int>> expected{
            {"B.FID", 19}, {"B.plx", 5}, {"B.vew", 8}};
        EXPECT_EQ(Listed(), expected) << answer;
        EXPECT_EQ(window->Get_Current_Text_File(), QString()) << answer;
    }
    // A hostile path to a database whose last part is plain is never opened.
    engine.Returns("IDatabase::GetMappedDatabaseFromFile", {Out("pbstrDatabase", "../../B.dat")});
    ViewLinkedFilesOf(QStringLiteral("none"));
    EXPECT_EQ(Listed().front().first, QStringLiteral("B.dat"));
    EXPECT_EQ(window->Get_Current_Text_File(), QString());
}

TEST(LinkedFileIcons, ExtensionsAfterTheFirstDotComparedWithCase)
{
    struct Case
    {
        const char* name;
        const char* extension;
        int icon;
    };
    for (const Case c :
         {Case{"B.fid", "fid", 1}, Case{"B.FID", "FID", 19}, Case{"B.SCL", "SCL", 11},
          Case{"B.scl", "scl", 19}, Case{"B.pro.xml", "pro.xml", 19}, Case{"B", "", 19},
          Case{"B.txt", "txt", 18}, Case{"B.scn", "scn", 21}})
    {
        LinkedFiles::GetExtension(QLatin1String(c.name));
        EXPECT_EQ(LinkedFiles::Get_Extension(), QLatin1String(c.extension)) << c.name;
        EXPECT_EQ(LinkedFiles::IconOfExtension(LinkedFiles::Get_Extension()), c.icon) << c.name;
    }
}

} // namespace

// The engineering window's captions on the simulated machine: its load
// shows the English texts and lists the installation's board programs with
// the engine's loaded board selected; the interface page's language change
// shows the French texts. Both are grabbed for review (from the X screen
// under Xvfb).

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/dialogs/client/DialogsClient.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/strings/StringTable.h"
#include "platform/paths/Paths.h"

#include <QTest>

#include <filesystem>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// The placement files of the installation's CAD folder, as on the disk.
QStringList PlacementFiles()
{
    QStringList names;
    // This form of directory_iterator throws when the folder cannot be opened, so a missing folder
    // does not pass as an empty list.
    const std::filesystem::path folder = kyv::paths::ToNative(cadFolder.toStdString());
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // A name with a space is left out: "road.plx" gives "road", while "road copy.plx" gives
        // nothing.
        if (entry.is_regular_file() && entry.path().extension() == ".plx" &&
            name.find(' ') == std::string::npos)
            names << QString::fromStdString(entry.path().stem().string());
    }
    // Directory iteration has no defined order, so this list and the window's are both sorted; the
    // comparison covers the names, not the order of the rows.
    names.sort();
    return names;
}

QStringList ListedPrograms(const frmEngineer& window)
{
    QStringList names;
    const ListModel& rows = window.theListView->ListItems();
    // The list's rows count from 1, so Count() itself is a valid index.
    for (int i = 1; i <= rows.Count(); ++i)
        names << rows.Item(i).Text();
    names.sort();
    return names;
}

} // namespace

// Runs the same list check before and after the language change: the headers must follow the
// language, while the programs and the selected board must stay as they were.
TEST_F(Road, EngineerWindowCaptionsInEnglishAndFrench)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    const std::vector<SeamInstallation> feature = InstallEngineerFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer& window = *engineer.window;

    const QString loaded = DialogsClient().LoadedBoardTemplate();
    EXPECT_EQ(loaded, QString::fromLatin1(guitest::kRoadBoard));
    // A failed ASSERT in here leaves only the lambda and the test goes on after the call, but it
    // still keeps the header reads and the selected item's dereference from running on a wrong
    // list.
    const auto checkList = [&window, &loaded](const QStringList& headers)
    {
        const ListModel& rows = window.theListView->ListItems();
        ASSERT_EQ(rows.ColumnCount(), 3);
        // Columns count from 1 and the expected texts from 0: column 3 is compared with
        // headers[2].
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(rows.ColumnHeader(column), headers[column - 1]);
        EXPECT_EQ(ListedPrograms(window), PlacementFiles());
        ASSERT_NE(window.theListView->SelectedItem(), nullptr);
        EXPECT_EQ(window.theListView->SelectedItem()->Text(), loaded);
    };

    EXPECT_EQ(window.cmdPreferences->text(), QStringLiteral("Tools"));
    EXPECT_EQ(window.cmdInspect->toolTip(), QStringLiteral("Start/Resume an inspection"));
    EXPECT_EQ(window.frameResult->title(), QStringLiteral("Inspection Error Summary"));
    checkList({"File Name", "Size", "Date"});
    EXPECT_TRUE(guitest::SaveGrab(window, QStringLiteral("engineer-captions-english")));
    // Kept in memory for the comparison with the French picture at the end.
    const QImage english = guitest::Grabbed(window);
    ASSERT_FALSE(english.isNull())
        << "the window is not wholly on the screen: " << window.mapToGlobal(QPoint(0, 0)).x() << ","
        << window.mapToGlobal(QPoint(0, 0)).y() << " " << window.width() << "x" << window.height();

    // The interface page's language change.
    EngineerCaptionsLink* captions = SeamOf<EngineerCaptionsLink>().Find();
    ASSERT_NE(captions, nullptr);
    languageOffset = strings::kFrench;
    captions->Resources_frmEngineer(languageOffset);
    // Lets the event loop run so that the repaint reaches the screen before it is grabbed.
    QTest::qWait(200);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Niveau Ing\u00e9nieur"));
    EXPECT_EQ(window.cmdPreferences->text(), QStringLiteral("Outils"));
    EXPECT_EQ(window.SSActiveToolBars1->Text({"Board", "ID_Board", "ID_Inspect"}),
              QStringLiteral("Inspecter"));
    checkList({"Nom du fichier", "Taille", "Date"});
    EXPECT_TRUE(guitest::SaveGrab(window, QStringLiteral("engineer-captions-french")));
    const QImage french = guitest::Grabbed(window);
    ASSERT_FALSE(french.isNull());
    // The checks above read the widgets' properties; this one compares pixels, so a caption that
    // was set but not repainted would show here.
    EXPECT_NE(french, english) << "the screen did not change with the language";
    // The language is a global that outlives this test, so it is put back.
    languageOffset = strings::kEnglish;
}

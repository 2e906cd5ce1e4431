// The folder dialog, input box, open-file dialog and outside programs:
// scripted forms that record and answer, and the real start of a program
// by its argument vector.

#include "GuiTest.h"

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/qt/QtPrograms.h"

#include <QElapsedTimer>
#include <QThread>

#include <fstream>
#include <sys/stat.h>

using namespace gui;
using guitest::GuiTest;

namespace
{

class ServicesMore : public GuiTest
{
};

// The reload window's destination rule: a drive root or a machine share.
void DestinationRule(FolderDialogSession& dialog, const QString& path, const QString& name)
{
    dialog.SetOkEnabled(false);
    if (path.isEmpty())
    {
        dialog.SetStatusText("Machine Name: " + name);
        return;
    }
    dialog.SetStatusText("Path : " + path);
    const auto parts = path.split(u'\\');
    dialog.SetOkEnabled((path.size() == 3 && parts.size() == 2) ||
                        (path.startsWith(u'\\') && parts.size() == 4));
}

TEST_F(ServicesMore, FolderDialogOkFollowsTheSelectionHandler)
{
    services.folders.Select("c:\\zqx", "zqx");
    services.folders.PressOk(); // disabled: nothing happens
    services.folders.Select("c:\\", "c:");
    services.folders.PressOk();
    const auto chosen = FolderDialogs().BrowseFolder(
        {"Only select the drive of the machine.", "c:\\", true, {}}, DestinationRule);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, "c:\\");
    const auto& shown = services.folders.ShownDialogs().front();
    EXPECT_EQ(shown.request.instruction, "Only select the drive of the machine.");
    ASSERT_EQ(shown.selections.size(), 2u);
    EXPECT_FALSE(shown.selections[0].okEnabled);
    EXPECT_EQ(shown.selections[0].statusText, "Path : c:\\zqx");
    EXPECT_TRUE(shown.selections[1].okEnabled);
    EXPECT_EQ(shown.refusedOks, 1);
    EXPECT_TRUE(shown.confirmed);
    // A script that ends without an accepted OK cancels.
    services.folders.Select("", "MACHINE2");
    EXPECT_EQ(FolderDialogs().BrowseFolder({}, DestinationRule), std::nullopt);
    EXPECT_EQ(services.folders.ShownDialogs().back().selections[0].statusText,
              "Machine Name: MACHINE2");
}

TEST_F(ServicesMore, InputBoxAndOpenFileRecordAndAnswer)
{
    services.input.Answer(QStringLiteral("new.dat"));
    EXPECT_EQ(InputBoxes().AskText({"Please enter New Database name with extension.dat ...",
                                    "Please enter New Database name...", "db"}),
              "new.dat");
    EXPECT_EQ(InputBoxes().AskText({"Enter Input string", "Find string", {}}), std::nullopt);
    ASSERT_EQ(services.input.Requests().size(), 2u);
    EXPECT_EQ(services.input.Requests()[1].title, "Find string");

    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\b1.plx"));
    EXPECT_EQ(FileDialogs().OpenFile({"Open", {}, "Board (*.plx)|*.plx", "c:\\zqx\\cad"}),
              "c:\\zqx\\cad\\b1.plx");
    EXPECT_EQ(FileDialogs().OpenFile({"Open", {}, {}, {}}), std::nullopt);
    EXPECT_EQ(services.files.OpenRequests().front().initialFolder, "c:\\zqx\\cad");
}

TEST_F(ServicesMore, ScriptedProgramsStartOnlyWhatIsInstalled)
{
    const QString viewer = "c:\\Program Files\\Viewer\\viewer";
    services.programs.Install(viewer);
    EXPECT_TRUE(Programs().ProgramExists("C:\\PROGRAM FILES\\Viewer\\viewer"));
    EXPECT_TRUE(Programs().StartDetached(viewer, {"c:\\zqx\\img\\r1 a;b.pgm"}));
    EXPECT_FALSE(Programs().StartDetached("c:\\other", {}));
    ASSERT_EQ(services.programs.StartedPrograms().size(), 1u);
    EXPECT_EQ(services.programs.StartedPrograms()[0].arguments,
              QStringList{"c:\\zqx\\img\\r1 a;b.pgm"});
}

// The Qt form starts a program by its argument vector: a name and an
// argument with a blank and a ";" stay one each, and nothing is run by a
// shell.
TEST_F(ServicesMore, AProgramStartsWithItsArgumentVector)
{
    const auto folder = OnDriveC("tools/my tool;x");
    std::filesystem::create_directories(folder);
    const auto program = folder / "echo args;touch pwned";
    const auto out = root_ / "args.txt";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" << out.string()
               << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod(program.c_str(), 0755);
    QtProgramService programs;
    const QString windowsPath = "c:\\tools\\my tool;x\\echo args;touch pwned";
    EXPECT_TRUE(programs.ProgramExists(windowsPath));
    EXPECT_FALSE(programs.ProgramExists("c:\\tools\\missing"));
    ASSERT_TRUE(programs.StartDetached(windowsPath, {"a b;c", "$(id)"}));
    QElapsedTimer waited;
    waited.start();
    while (!std::filesystem::exists(out) && waited.elapsed() < 10000)
        QThread::msleep(20);
    std::ifstream written(out);
    std::string line;
    std::getline(written, line);
    EXPECT_EQ(line, "a b;c|$(id)|");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A case may clear the boxes it has seen so far; the list of every box keeps
// them. A window whose own action cleared the list while it was shown leaves
// the boxes shown after the clear as they were.
TEST_F(ServicesMore, EveryBoxShownOutlivesAClear)
{
    ScriptedDialogs& dialogs = services.dialogs;
    StandardBoxRequest first;
    first.prompt = QStringLiteral("Not implemented");
    dialogs.StandardBox(first);
    dialogs.Clear();
    Form window("frmShown");
    dialogs.Act(
        [&dialogs](Form&)
        {
            dialogs.Clear();
            StandardBoxRequest second;
            second.prompt = QStringLiteral("second");
            dialogs.StandardBox(second);
        }); // the window is left open: closed without a choice
    dialogs.RunModal(window, nullptr);

    ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(dialogs.ShownBoxes()[0].prompt, QStringLiteral("second"));
    EXPECT_TRUE(dialogs.ShownBoxes()[0].answered);
    ASSERT_EQ(dialogs.EveryBoxShown().size(), 3u);
    EXPECT_EQ(dialogs.EveryBoxShown()[0].prompt, QStringLiteral("Not implemented"));
    EXPECT_EQ(dialogs.EveryBoxShown()[1].name, QStringLiteral("frmShown"));
    EXPECT_FALSE(dialogs.EveryBoxShown()[1].answered);
    EXPECT_EQ(dialogs.EveryBoxShown()[2].prompt, QStringLiteral("second"));
}

} // namespace

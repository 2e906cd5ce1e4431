// The engineering window's outside programs: the device-options program and
// the 3-D viewer started as stand-in scripts that record their arguments, the
// image request file around the jog, and the messages when a program is
// missing.

#include "ArgvRecorder.h"
#include "EngineerFixture.h"

#include "gui/engineer/commands/OutsidePrograms.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/OutsidePrograms.h"
#include "gui/runtime/services/qt/QtPrograms.h"

#include <fstream>
#include <iterator>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::RecordedArgv;
using guitest::WriteArgvRecorder;

namespace
{

// Uses the real program service, so processes are truly started, but the programs are recorder
// scripts placed where the window looks for them. Folders, board name and database name contain
// blanks on purpose, to show up any path that gets split.
class OutsidePrograms : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // Only the program service is replaced. The tests still read the fixture's dialogs
        // afterwards, so the null entries must leave the other services in place.
        InstallServices(
            {nullptr, nullptr, nullptr, nullptr, nullptr, &programs_, nullptr, nullptr});
        installRoot = QStringLiteral("c:\\zqx\\");
        cadFolder = QStringLiteral("c:\\zqx\\board programs\\");
        SetProgramFolder(QStringLiteral("c:\\program files\\kyv"));
        SetRegistryText(QStringLiteral("KT-4\\GUISettings"), QStringLiteral("GlyptorPath"),
                        QStringLiteral("c:\\viewer tools\\Glyptor"));
        engine.Returns("IBoard::GetBoardTemplate",
                       {Out("boardTemplate", QStringLiteral("demo a"))});
        // A relative name; the window is expected to put the install root before it, giving
        // c:\zqx\data\first db.mdb.
        engine.Returns("IDatabase::GetCurrentDatabaseName",
                       {Out("pbstrDatabase", QStringLiteral("data\\first db.mdb"))});
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        // The service installed by SetUp is a member of this object, so the fixture's own is put
        // back before the object is destroyed.
        InstallServices(
            {nullptr, nullptr, nullptr, nullptr, nullptr, &services.programs, nullptr, nullptr});
        EngineerWindowTest::TearDown();
    }
    // The scripts receive native paths, so expected arguments written in Windows form have to be
    // converted the same way.
    std::string Native(const char* windowsPath) const
    {
        return NativePath(QString::fromLatin1(windowsPath)).toStdString();
    }
    // Takes the location from the code under test, so the tests do not repeat where the request is
    // kept.
    std::filesystem::path RequestFile() const
    {
        return NativePath(ImageRequestFile()).toStdString();
    }
    std::vector<QString> StandardBoxPrompts() const
    {
        std::vector<QString> prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts.push_back(box.prompt);
        return prompts;
    }
    // Clicked and selected location differ on purpose, so that the tests can tell which one goes
    // to the jog and which one into the request file.
    void Render()
    {
        window->clickedLocation = QStringLiteral("r7");
        window->selectedLocation = QStringLiteral("c1");
        ShowDepositIn3D(*window);
    }

    QtProgramService programs_;
};

TEST_F(OutsidePrograms, TheDeviceOptionsProgramGetsEachPathWholeAsItsOwnArgument)
{
    WriteArgvRecorder(OnDriveC("program files/kyv/Parvane.exe"), OnDriveC("parvane.txt"));
    window->CallParvaneEXE();
    // Two entries exactly. Cut at the blanks, the same two paths would arrive as at least five
    // arguments.
    EXPECT_EQ(RecordedArgv(OnDriveC("parvane.txt")),
              (std::vector<std::string>{Native("c:\\zqx\\board programs\\demo a.plx"),
                                        Native("c:\\zqx\\data\\first db.mdb")}));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(OutsidePrograms, AMissingDeviceOptionsProgramOrAFailingEngineShowsTheReinstallMessage)
{
    const QString reinstall =
        QStringLiteral("The ParvaneEXE is not present you will need to reinstall it.");
    // No script has been written yet, so this call meets a missing program.
    window->CallParvaneEXE();
    ASSERT_EQ(StandardBoxPrompts(), std::vector<QString>{reinstall});
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 64);

    // Present, but the engine cannot name the board: the same message, no start.
    WriteArgvRecorder(OnDriveC("program files/kyv/Parvane.exe"), OnDriveC("parvane.txt"));
    engine.Fails("IBoard::GetBoardTemplate", E_FAIL);
    window->CallParvaneEXE();
    EXPECT_EQ(StandardBoxPrompts(), (std::vector<QString>{reinstall, reinstall}));
    // The script would have recorded its arguments had it been started; the engine's failure must
    // stop the call before that.
    EXPECT_TRUE(RecordedArgv(OnDriveC("parvane.txt")).empty());
}

TEST_F(OutsidePrograms, TheRequestFileHoldsOneLineDuringTheJogAndIsGoneBeforeTheViewerStarts)
{
    WriteArgvRecorder(OnDriveC("viewer tools/Glyptor"), OnDriveC("glyptor.txt"));
    std::string during;
    // The request file exists only while the jog runs, so its contents have to be read from inside
    // the engine's answer.
    engine.AnswersBy("IDatabase::JogToComponent",
                     [&](auto&)
                     {
                         std::ifstream in(RequestFile(), std::ios::binary);
                         during.assign(std::istreambuf_iterator<char>(in), {});
                     });
    Render();
    // The selected location, a blank and the image path in Windows form, with no line end after
    // it. The viewer gets the same path in native form.
    EXPECT_EQ(during, "c1 c:\\zqx\\img\\QDV_tmp.pgm");
    // The jog goes to the clicked location, not to the one named in the request.
    EXPECT_EQ(guitest::InputText(engine.CallsOf("IDatabase::JogToComponent").at(0), "scomponent"),
              QStringLiteral("r7"));
    EXPECT_FALSE(std::filesystem::exists(RequestFile()));
    EXPECT_EQ(RecordedArgv(OnDriveC("glyptor.txt")),
              std::vector<std::string>{Native("c:\\zqx\\img\\QDV_tmp.pgm")});
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(OutsidePrograms, WithoutTheViewerTheRequestIsStillMadeAndRemovedThenTheErrorShown)
{
    bool requested = false;
    // Registry and engine are set up as before, but no viewer script exists. The jog must still
    // find its request, since the missing viewer only comes to light at the start.
    engine.AnswersBy("IDatabase::JogToComponent",
                     [&](auto&) { requested = std::filesystem::exists(RequestFile()); });
    Render();
    EXPECT_TRUE(requested);
    EXPECT_FALSE(std::filesystem::exists(RequestFile()));
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              QStringLiteral("3D Rendering Software not installed"));
}

TEST_F(OutsidePrograms, AJogTheEngineRefusesLeavesNoRequestBehind)
{
    engine.Fails("IDatabase::JogToComponent", E_FAIL);
    // The engine's refusal leaves the function as an exception, so the request file has to be
    // removed on that way out as well.
    EXPECT_THROW(Render(), RuntimeError);
    EXPECT_FALSE(std::filesystem::exists(RequestFile()));
}

} // namespace

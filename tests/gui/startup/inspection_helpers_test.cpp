// The shared inspection and board-program procedures against the fake
// engine: the calls they make, what they ask the user and when their waits
// end.

#include "EngineEventsFixture.h"
#include "LaterWindowFakes.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/inspection/InspectionControl.h"

#include <QElapsedTimer>
#include <QTimer>

#include <fstream>

using namespace gui;
using guitest::EngineEvents;
using guitest::Out;
using guitest::OutBool;
using guitest::OutI4;
using guitest::RecordedCall;

namespace
{

// Adds to the engine fixture what tests of blocking procedures need: settings for machine I/O and
// the wait bound, events that arrive during a wait, and the text of the last message box.
class Helpers : public EngineEvents
{
protected:
    void MachineIO(bool on) { SetMachineIO(on ? QStringLiteral("1") : QStringLiteral("0")); }
    // Limits how long a procedure waits for the engine. The value is stored as text in the
    // registry settings, and a test that lets a wait run out keeps it small because that time
    // really passes.
    void WaitBound(int seconds)
    {
        SetRegistryText(QStringLiteral("KT-4\\GUISettings"), QStringLiteral("EngineWaitSeconds"),
                        QString::number(seconds));
    }
    // Sends the event while a procedure waits; a send still pending when the
    // test ends is dropped with the fixture.
    void Soon(std::function<void()> send) { QTimer::singleShot(50, &pending_, std::move(send)); }
    // Returns an empty string when no box was shown, so a missing box fails the comparison instead
    // of calling back() on an empty list.
    QString LastBoxPrompt() const
    {
        return services.dialogs.ShownBoxes().empty() ? QString()
                                                     : services.dialogs.ShownBoxes().back().prompt;
    }

private:
    // Context object of the timers started by Soon. Qt discards a single shot whose context is
    // gone, so no callback runs with a captured pointer to a finished test.
    QObject pending_;
};

// With automatic inspect and release off, the mode is set before the start, through the call that
// suits the machine I/O setting. With it on, the start is the only call.
TEST_F(Helpers, StartManualInspectionSetsTheModeAndStarts)
{
    TakeEngine();
    struct Case
    {
        bool machineIO;
        bool autoInspect;
        QStringList calls;
    };
    const Case cases[] = {{true,
                           false,
                           {QStringLiteral("IKT4::SetInspectionMode(0,2)"),
                            QStringLiteral("IKT4::StartInspectBoard()")}},
                          {false,
                           false,
                           {QStringLiteral("IKT4::SetInspectionModeOpto(0)"),
                            QStringLiteral("IKT4::StartInspectBoard()")}},
                          {true, true, {QStringLiteral("IKT4::StartInspectBoard()")}}};
    engine.Returns("IKT4::StartInspectBoard", {OutI4("requestId", 42)});
    for (const Case& c : cases)
    {
        MachineIO(c.machineIO);
        autoInspectAndRelease = QVariant(c.autoInspect);
        // Cleared for each case because the complete list of calls is compared, including its
        // order.
        engine.ClearCalls();
        General::StartManualInspection();
        EXPECT_EQ(CallsMade(), c.calls);
        // The id the engine hands back for the start is kept in this global.
        EXPECT_EQ(asyncRequestId, 42);
    }
    // The login's manual mode is on rail one; automatic mode is always set.
    MachineIO(true);
    // autoInspectAndRelease is still true from the last case, so the first call below must leave
    // no trace in the list.
    engine.ClearCalls();
    General::SetManualInspectMode(); // automatic inspect and release: untouched
    autoInspectAndRelease = QVariant(false);
    General::SetManualInspectMode();
    General::SetAutomaticInspectMode();
    // Manual mode at login is (0,0), whereas starting an inspection by hand uses (0,2). The
    // automatic call is (1,0).
    EXPECT_EQ(CallsMade(), (QStringList{QStringLiteral("IKT4::SetInspectionMode(0,0)"),
                                        QStringLiteral("IKT4::SetInspectionMode(1,0)")}));
}

// Of the states tried, only 2 (error) and 16 (in use) release the board; in the others the
// procedure must send nothing.
TEST_F(Helpers, EndInspectionReleasesOnlyInUseOrOnError)
{
    TakeEngine();
    for (int state : {1, 2, 4, 16, 32, 64})
    {
        systemState = state;
        engine.ClearCalls();
        General::EndInspection();
        EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), state == 2 || state == 16)
            << state;
    }
}

TEST_F(Helpers, SwitchAllowedAndStateQuestions)
{
    struct Case
    {
        int mode;
        int state;
        bool allowed;
    };
    // In mode 2 a switch is allowed only in state 1, while modes 0 and 1 also allow it in state 2.
    // State 16 refuses modes 1 and 2, and state 32 refuses mode 0.
    const Case cases[] = {{2, 1, true},   {2, 2, false},  {1, 2, true},  {0, 2, true},
                          {1, 16, false}, {0, 32, false}, {2, 16, false}};
    for (const Case& c : cases)
    {
        guiMode = c.mode;
        systemState = c.state;
        EXPECT_EQ(General::SwitchAllowed(), c.allowed) << c.mode << "/" << c.state;
    }
    // Both questions need state 2 and differ by the cause: 32 for the fiducial failure, 16 for the
    // other.
    systemState = 2;
    systemCause = 32;
    EXPECT_TRUE(General::InFiducialFailure());
    EXPECT_FALSE(General::InAOF());
    systemCause = 16;
    EXPECT_TRUE(General::InAOF());
    // This question looks at the last processed state, not the current one: systemCause stays 16
    // for both checks, and only processedState changes the answer.
    processedState = {2, 32};
    EXPECT_FALSE(General::NotAfterFiducialFailure());
    processedState = {2, 16};
    EXPECT_TRUE(General::NotAfterFiducialFailure());
}

// The full path of a load: the engine is told the name, the procedure waits for the end of the
// request, and then the window title and the tree are brought up to date.
TEST_F(Helpers, SetBoardTemplateLoadsWaitsAndCaptions)
{
    TakeEngine();
    MainWindow(2);
    // A load is accepted only while the machine waits for a board, which is state 1.
    systemState = 1;
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "B1")});
    // The end of the request is sent a moment after the call, when the procedure is already in its
    // wait loop. Without it the wait would run to its bound and show a message.
    engine.On(
        "IBoard::SetBoardTemplate",
        {S_OK, {}, [this](const RecordedCall&) { Soon([this] { engine.RequestEnded(3); }); }, {}});
    // Set beforehand to show that a finished load also clears a pending remake.
    remakePending = true;
    General::SetBoardTemplate(QStringLiteral("B1"), 2, &engineerWindow.Window());
    EXPECT_FALSE(asyncRequestPending);
    EXPECT_FALSE(remakePending);
    EXPECT_TRUE(engineerWindow.Window().windowTitle().startsWith(QStringLiteral("Engineer Level")));
    // The name given to the tree is the one the engine reports as loaded.
    EXPECT_EQ(engineerWindow.calls, (QStringList{QStringLiteral("InitialiseTreeView(B1)"),
                                                 QStringLiteral("FindAutoAssignOption")}));
    EXPECT_EQ(engineerWindow.Window().MousePointer(), 1);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

// Both refusals happen before the engine is called, so no request is started that someone would
// have to wait for.
TEST_F(Helpers, SetBoardTemplateRefusesOutsideWaitingForBoard)
{
    TakeEngine();
    systemState = 16;
    General::SetBoardTemplate(QStringLiteral("B1"), 1, nullptr);
    EXPECT_EQ(engine.CountOf("IBoard::SetBoardTemplate"), 0);
    EXPECT_EQ(LastBoxPrompt(), QStringLiteral("A board program can be loaded only while the "
                                              "machine is waiting for a board."));
    services.dialogs.Clear();
    // The state is still 16, yet the message is about the name: the name is checked before the
    // state.
    General::SetBoardTemplate(QString(), 1, nullptr);
    EXPECT_EQ(LastBoxPrompt(), QStringLiteral("Error SetBoardTemplate: Invalid Board Name:"));
    EXPECT_EQ(engine.CountOf("IBoard::SetBoardTemplate"), 0);
}

// Two ways out of the wait other than an answer: an emergency stop and the time limit. Each has
// its own message.
TEST_F(Helpers, SetBoardTemplateWaitEndsOnEmergencyStopAndOnItsBound)
{
    TakeEngine();
    systemState = 1;
    engine.On(
        "IBoard::SetBoardTemplate",
        {S_OK, {}, [this](const RecordedCall&) { Soon([this] { engine.EmergencyStop(1); }); }, {}});
    General::SetBoardTemplate(QStringLiteral("B1"), 1, nullptr);
    // Still set, because the request itself was never answered; only the wait was given up.
    EXPECT_TRUE(asyncRequestPending);
    EXPECT_EQ(LastBoxPrompt(), QStringLiteral("The machine stopped (emergency stop or error in "
                                              "machine) before it was ready."));

    // Put back to 1 so that the second load is not refused for its state before it reaches the
    // wait.
    systemState = 1;
    WaitBound(1);
    // Replaces the scripted emergency stop with a plain success, so nothing ends the wait but the
    // bound of one second.
    engine.On("IBoard::SetBoardTemplate", {});
    QElapsedTimer clock;
    clock.start();
    General::SetBoardTemplate(QStringLiteral("B1"), 1, nullptr);
    // Shows that the procedure really waited. The limit is 900 ms and not 1000 to leave room for
    // timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(
        LastBoxPrompt(),
        QStringLiteral("The machine did not answer in time. Check the machine and try again."));
}

// Ejecting first ends the inspection, waits for the state to return to waiting for a board, and
// only then goes on to the engine calls that follow.
TEST_F(Helpers, EjectBoardWaitsForWaitingForBoard)
{
    TakeEngine();
    // In state 16 ending the inspection sends a release, and that release triggers the scripted
    // state change.
    systemState = 16;
    // Only the release that ends the inspection brings the board state: a
    // second one would send it again, into the emergency-stop case below.
    engine.Once(
        "IActionOnFailure::ReleaseBoard",
        {S_OK,
         {},
         [this](const RecordedCall&)
         { Soon([this] { engine.Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm); }); },
         {}});
    General::EjectBoard();
    // The first release ends the inspection; the second one and the Snap come after the wait.
    EXPECT_EQ(CallsMade(), (QStringList{QStringLiteral("IActionOnFailure::ReleaseBoard()"),
                                        QStringLiteral("IActionOnFailure::ReleaseBoard()"),
                                        QStringLiteral("IDisplay::Snap()")}));

    // An emergency stop ends the wait, with a message and nothing more.
    systemState = 16;
    engine.ClearCalls();
    engine.Once(
        "IActionOnFailure::ReleaseBoard",
        {S_OK, {}, [this](const RecordedCall&) { Soon([this] { engine.EmergencyStop(1); }); }, {}});
    General::EjectBoard();
    // One release only: the second one and the Snap must not be sent to a machine that has
    // stopped.
    EXPECT_EQ(CallsMade(), QStringList{QStringLiteral("IActionOnFailure::ReleaseBoard()")});
    EXPECT_FALSE(LastBoxPrompt().isEmpty());
}

// Rotating makes a new program named after the loaded one and then loads it, so both engine calls
// are looked for with the same name.
TEST_F(Helpers, RotateBoardTemplateLoadsTheRotatedProgram)
{
    TakeEngine();
    MainWindow(2);
    systemState = 1;
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "B1")});
    engine.On(
        "IBoard::SetBoardTemplate",
        {S_OK, {}, [this](const RecordedCall&) { Soon([this] { engine.RequestEnded(3); }); }, {}});
    engineerWindow.selectedProgram = QStringLiteral("B1");
    // Orientation 1 means 180 degrees and sends the flag 1. The other values, here 0 and the
    // out-of-range 7, are taken as 90 degrees with the flag 0.
    for (const auto& [orientation, name] :
         {std::pair{0, "B1_90"}, std::pair{1, "B1_180"}, std::pair{7, "B1_90"}})
    {
        engine.ClearCalls();
        // The name passed in has no effect: the program comes from the engineer window's
        // selection, B1.
        General::RotateBoardTemplate(QStringLiteral("unused"), orientation);
        const QStringList made = CallsMade();
        EXPECT_TRUE(made.contains(QStringLiteral("IBoard::RotateBoardTemplate(B1,%1,%2)")
                                      .arg(QLatin1String(name))
                                      .arg(orientation == 1 ? 1 : 0)))
            << made.join(u' ').toStdString();
        EXPECT_TRUE(
            made.contains(QStringLiteral("IBoard::SetBoardTemplate(%1)").arg(QLatin1String(name))));
    }
    // The engine still reports B1 as loaded, so the selection no longer matches and the rotation
    // is refused with a message.
    engineerWindow.selectedProgram = QStringLiteral("Other");
    engine.ClearCalls();
    General::RotateBoardTemplate(QString(), 0);
    EXPECT_EQ(engine.CountOf("IBoard::RotateBoardTemplate"), 0);
    EXPECT_EQ(LastBoxPrompt(),
              QStringLiteral("Board  Other  Must Be Loaded before it can be Rotated."));
}

TEST_F(Helpers, DeleteComponentAsksAndDeletes)
{
    TakeEngine();
    engine.Returns("IDatabase::GetCurrentData", {Out("name", "R7")});
    struct Case
    {
        bool oLine;
        int panels;
        std::vector<int> answers; // Yes 6, No 7, Cancel 2 by button position
        QString deleted;          // empty: nothing deleted
    };
    // A single panel needs one question, and so does an O-line CAD, which always deletes with
    // true. Otherwise, with several panels, a second question decides: Yes gives true, No gives
    // false, and Cancel deletes nothing.
    const Case cases[] = {{false, 1, {0}, QStringLiteral("ICad::DeleteComponent(R7,false)")},
                          {false, 1, {1}, QString()},
                          {true, 4, {0}, QStringLiteral("ICad::DeleteComponent(R7,true)")},
                          {false, 4, {0, 0}, QStringLiteral("ICad::DeleteComponent(R7,true)")},
                          {false, 4, {0, 1}, QStringLiteral("ICad::DeleteComponent(R7,false)")},
                          {false, 4, {0, 2}, QString()}};
    for (const Case& c : cases)
    {
        engine.Returns("ICad::IsOLineCad", {OutBool("IsOLine", c.oLine)});
        engine.Returns("ICad::CountPanels", {OutI4("nNumPanels", c.panels)});
        // One action is queued for each box expected, and the boxes take them in order. The button
        // is captured by value because the click happens later, inside DeleteComponent.
        for (int button : c.answers)
            services.dialogs.Act([button](Form& box)
                                 { static_cast<frmMessageBox&>(box).cmdButton[button]->click(); });
        engine.ClearCalls();
        General::DeleteComponent();
        // The procedure also queries the engine, so its deletions are picked out of the recorded
        // calls.
        QStringList deleted;
        for (const QString& call : CallsMade())
            if (call.startsWith(QLatin1String("ICad::DeleteComponent")))
                deleted.append(call);
        EXPECT_EQ(deleted, c.deleted.isEmpty() ? QStringList() : QStringList{c.deleted})
            << c.oLine << c.panels;
    }
}

// The caption summarises the types found: n0000 counts as untrained and pa_1 as trained, so the
// two together give "Trained + Untrained".
TEST_F(Helpers, LocationTypesCaptions)
{
    TakeEngine();
    engine.On("IDatabase::GetTypeAssociatedWithLocation",
              {S_OK, {}, [](const RecordedCall&) {}, {}});
    // The one-time answers are used up in the order they were added, so R1 gets n0000 and R2 gets
    // pa_1.
    engine.Once("IDatabase::GetTypeAssociatedWithLocation", {S_OK, {Out("type", "n0000")}, {}, {}});
    engine.Once("IDatabase::GetTypeAssociatedWithLocation", {S_OK, {Out("type", "pa_1")}, {}, {}});
    QStringList results;
    QString caption;
    General::GetLocationTypes({QStringLiteral("R1"), QStringLiteral("R2")}, results, caption, false,
                              QString());
    EXPECT_EQ(caption, QStringLiteral("Trained + Untrained"));
    EXPECT_EQ(results, (QStringList{QStringLiteral("R1\tn0000"), QStringLiteral("R2\tpa_1")}));
    engine.Once("IDatabase::GetTypeAssociatedWithLocation", {S_OK, {Out("type", "pa_1")}, {}, {}});
    General::GetLocationTypes({QStringLiteral("R1")}, results, caption, false, QString());
    EXPECT_EQ(caption, QStringLiteral("Trained"));
    General::GetLocationTypes({}, results, caption, false, QString());
    EXPECT_EQ(caption, QStringLiteral("No Locations"));
    // Without locations the result is one empty string, not an empty list.
    EXPECT_EQ(results, QStringList{QString()});
    // With the flag set the caption depends on the type name alone: pa_9999_1 reads "Used" and
    // pa_1 "Not Used", although there are no locations.
    General::GetLocationTypes({}, results, caption, true, QStringLiteral("pa_9999_1"));
    EXPECT_EQ(caption, QStringLiteral("Used"));
    General::GetLocationTypes({}, results, caption, true, QStringLiteral("pa_1"));
    EXPECT_EQ(caption, QStringLiteral("Not Used"));
}

TEST(TypeNames, UntrainedNumbersAndPackageStyles)
{
    // The number is what follows the exact prefix "pa_9999x9999f999x". A capital F, another digit,
    // a leading letter or a missing last part gives 0.
    const std::pair<const char*, int> numbers[] = {{"pa_9999x9999f999x12", 12},
                                                   {"pa_9999x9999f999x7", 7},
                                                   {"pa_9999x9999F999x12", 0},
                                                   {"pa_9998x9999f999x12", 0},
                                                   {"fpa_9999x9999f999x12", 0},
                                                   {"pa_9999x9999f999", 0},
                                                   {"", 0}};
    for (const auto& [name, number] : numbers)
        EXPECT_EQ(General::GetUntrainedTypeNumber(QString::fromLatin1(name)), number) << name;
    // The prefix is right but the number is too large, which throws and is not reported as 0 like
    // a name of another form.
    EXPECT_THROW(General::GetUntrainedTypeNumber(QStringLiteral("pa_9999x9999f999x99999")),
                 RuntimeError);

    // A style name starts with P and has an X and after it an F, all capitals, with or without
    // text between and after. "PF12X3" fails because its only F comes before the X.
    const std::pair<const char*, bool> styles[] = {
        {"P0603XF1", true}, {"PX1F", true},   {"p0603XF1", false}, {"P0603xF1", false},
        {"PF12X3", false},  {"P1X2f", false}, {"PXF", true},       {"", false}};
    for (const auto& [name, style] : styles)
        EXPECT_EQ(General::IsPackageStyleName(QString::fromLatin1(name)), style) << name;
}

// The percentage is taken of maxSize + 1, here 1000: 850 is exactly 85% and gives no box, 851 is
// 85.1% and does. The text drops the fraction, and its 950 is 95% of the 1000.
TEST_F(Helpers, CheckDatabaseSizeWarnsAbove85PerCent)
{
    TakeEngine();
    engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "Main")});
    for (int current : {850, 851})
    {
        services.dialogs.Clear();
        engine.Returns("IDatabase::QueryDatabaseSizeInfo",
                       {OutI4("currentSize", current), OutI4("maxSize", 999)});
        General::CheckDatabaseSize();
        EXPECT_EQ(services.dialogs.ShownBoxes().size(), current == 851 ? 1u : 0u);
    }
    const QString prompt = services.dialogs.ShownBoxes().back().prompt;
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("WARNING: The database (Main) is 85% full.")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("capacity or ( 950 ) algorithms per database.")));
    // Sizes at the ends of the range neither overflow nor divide by zero.
    engine.Returns("IDatabase::QueryDatabaseSizeInfo",
                   {OutI4("currentSize", 2147483647), OutI4("maxSize", 2147483647)});
    // Adding one to this maximum would leave the 32-bit range, and so would multiplying the size
    // by 100.
    General::CheckDatabaseSize();
    engine.Returns("IDatabase::QueryDatabaseSizeInfo",
                   {OutI4("currentSize", 5), OutI4("maxSize", -1)});
    // With -1 the capacity comes to 0. The check is simply that the call returns.
    General::CheckDatabaseSize();
}

TEST_F(Helpers, SaveBoardFilesCopiesIntoTheChosenFolder)
{
    TakeEngine();
    const auto cad = OnDriveC("zqx/cad");
    const auto data = OnDriveC("zqx/data");
    const auto target = OnDriveC("saved");
    for (const auto& folder : {cad, data, target})
        std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before the copying starts.
    for (const char* extension : {".plx", ".pls", ".vew", ".fid"})
        std::ofstream(cad / (std::string("B1") + extension)) << "content " << extension;
    std::ofstream(cad / "B1.home"); // empty: skipped
    std::ofstream(data / "dizovid.dat") << "types";
    // Only the folder of the chosen path matters: the copies keep their own names, as dizovid.dat
    // shows.
    services.files.Choose(QStringLiteral("c:\\saved\\B1"));
    General::SaveBoardFiles(QStringLiteral("B1"));
    for (const char* name : {"B1.plx", "B1.pls", "B1.vew", "B1.fid", "dizovid.dat"})
        EXPECT_TRUE(std::filesystem::exists(target / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(target / "B1.home"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(services.files.Requests().back().initialFolder, QStringLiteral("a:"));
    EXPECT_EQ(services.files.Requests().back().title, QStringLiteral("Save board files in..."));

    // A missing source stops the copying with the copy error; a cancel shows
    // nothing.
    std::filesystem::remove(cad / "B1.vew");
    // Emptied so that copies from the first run cannot satisfy the checks below.
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    services.files.Choose(QStringLiteral("c:\\saved\\B1"));
    General::SaveBoardFiles(QStringLiteral("B1"));
    // The files are copied in a fixed order, with .pls before the missing .vew and .fid after it.
    // What was copied before the error stays in the folder.
    EXPECT_TRUE(std::filesystem::exists(target / "B1.pls"));
    EXPECT_FALSE(std::filesystem::exists(target / "B1.fid"));
    EXPECT_EQ(LastBoxPrompt(),
              QStringLiteral("Error while copying. Source file not found or insufficient "
                             "disk space"));
    services.dialogs.Clear();
    // No answer is queued for the file dialog, which counts as a cancel. The .vew file is still
    // missing, so the absence of a box shows that no copying was tried.
    General::SaveBoardFiles(QStringLiteral("B1"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

// The name is compared with regard to case: "B1" is already loaded and goes straight to the
// inspection, while "b1" is loaded first. Either way the inspection starts once.
TEST_F(Helpers, LoadAndInspectBoardLoadsOnlyAnotherProgram)
{
    TakeEngine();
    MainWindow(2);
    systemState = 1;
    autoInspectAndRelease = QVariant(true);
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "B1")});
    engine.On(
        "IBoard::SetBoardTemplate",
        {S_OK, {}, [this](const RecordedCall&) { Soon([this] { engine.RequestEnded(3); }); }, {}});
    for (const auto& [name, loads] : {std::pair{"B1", false}, std::pair{"b1", true}})
    {
        engine.ClearCalls();
        General::LoadAndInspectBoard(QString::fromLatin1(name));
        EXPECT_EQ(engine.CountOf("IBoard::SetBoardTemplate"), loads ? 1 : 0) << name;
        EXPECT_EQ(engine.CountOf("IKT4::StartInspectBoard"), 1) << name;
    }
}

// A remake passes the current fiducial count to the engine, 3 here, then rebuilds the tree for the
// loaded program and refreshes the device editor.
TEST_F(Helpers, RemakeRebuildsAndRefreshesTheWindows)
{
    guitest::LaterWindowsFake editor;
    editor.Install<DeviceEditorLink>();
    TakeEngine();
    MainWindow(2);
    engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", 3)});
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "B1")});
    // Set beforehand, as the remake has to clear it.
    remakePending = true;
    General::Remake();
    EXPECT_FALSE(remakePending);
    EXPECT_TRUE(CallsMade().contains(QStringLiteral("IDatabase::Remake(3)")));
    EXPECT_EQ(engineerWindow.calls, QStringList{QStringLiteral("InitialiseTreeView(B1)")});
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("RefreshProperties")});

    // The device editor's inspect-all status comes with its event.
    engine.Events().EvInspectAll(7);
    Deliver();
    // Only the last call is compared, because RefreshProperties from the remake is still in the
    // list.
    EXPECT_EQ(editor.calls.last(), QStringLiteral("SetInspectAllStatus(7)"));
}

} // namespace

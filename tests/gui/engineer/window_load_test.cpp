// The engineering window's load, layout and closing: the layout from a
// 640 x 480 view port, the build-type warning, what the load asks the
// engine and how it stops at a failing call, the key filter by state, and
// the quit, bare-board training and running-request questions.

#include "EngineerFixture.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/BuildWarningPictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/strings/StringTable.h"

#include "Veskor/VeskorTypes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <fstream>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutBool;

namespace
{

// Loads the real window through Open, with a 640 x 480 view port and the machine waiting for a
// board. What the load reads, such as replies and global settings, has to be set before Open,
// since the loading happens there. In the tests the local window is the loaded form and hides the
// fixture's member of the same name.
class WindowLoad : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        viewPortWidth = 640;
        viewPortHeight = 480;
        systemState = kyvWaitingForBoard;
        systemCause = 0;
    }
    void TearDown() override
    {
        // A form still open is unloaded from code, which asks no question, and pending events are
        // handled before the base class takes its parts down.
        if (frmEngineer* loaded = LoadedInstance<frmEngineer>())
            loaded->Unload(UnloadMode::Code);
        guitest::ProcessEvents();
        EngineerWindowTest::TearDown();
    }
    frmEngineer& Open() { return FormInstance<frmEngineer>(); }
    // Answers the shared message box's boxes in turn.
    void AnswerBoxes(std::vector<const char*> captions)
    {
        for (const char* caption : captions)
            AnswerBox(caption);
    }
    std::vector<QString> BoxTitles() const
    {
        std::vector<QString> titles;
        for (const auto& shown : services.dialogs.ShownBoxes())
            titles.push_back(shown.title);
        return titles;
    }
};

// The pixel place of a control, as twips.
QRect Twips(const QWidget& control)
{
    return {PixelsToTwips(control.x()), PixelsToTwips(control.y()), PixelsToTwips(control.width()),
            PixelsToTwips(control.height())};
}

// Twips that are not a multiple of 15 cannot be met exactly: 4430 twips are 295.3 pixels, and 295
// pixels come back as 4425.
void ExpectNear(int actual, int expectedTwips, const char* what)
{
    // One pixel of rounding either way.
    EXPECT_NEAR(actual, expectedTwips, 15) << what;
}

TEST_F(WindowLoad, LaysItselfOutFromTheViewPort)
{
    frmEngineer& window = Open();
    EXPECT_TRUE(window.isVisible());
    // W 9600 and H 7200 twips.
    ExpectNear(Twips(*window.pnlMainHolder).width(), 9630, "holder width");
    ExpectNear(Twips(*window.pnlMainHolder).height(), 375 + 7200 - 15, "holder height");
    // Below the command strip (990) and right of the side panel (4430).
    const int windowWidth = 4430 + 9630 + 100;
    // The width above comes to 14160 twips and this height to 10710. The 7560 in the sum is the
    // holder's height, 375 + 7200 - 15.
    const int windowHeight = 990 + 7560 + 1350 + 330 + 480;
    ExpectNear(PixelsToTwips(window.width()), windowWidth, "window width");
    ExpectNear(PixelsToTwips(window.height()), windowHeight, "window height");
    ExpectNear(Twips(*window.ToolBar).width(), windowWidth - 155, "toolbar width");
    ExpectNear(Twips(*window.cmdWindow).width(), 4800, "cmdWindow width");
    // Half of the view port's 9600 twips goes to each of the two, one pixel apart.
    ExpectNear(Twips(*window.cmdWindowConfig).x(), 4815, "cmdWindowConfig left");
    ExpectNear(Twips(*window.cmdWindowConfig).width(), 4800, "cmdWindowConfig width");
    // The side panel holds what the window leaves left of the display (not
    // what it would leave beside the designed display, which a wider view
    // port would cover).
    const int guideWidth = windowWidth - 9630 - 150;
    // With the totals above, the guide is 14160 - 9630 - 150 = 4380 wide and 10710 - 4740 - 960 -
    // 330 - 480 = 4200 high; the list then gets 4100 and the tree 3800.
    const int guideHeight = windowHeight - 4740 - 960 - 330 - 480;
    ExpectNear(Twips(*window.theGuide).width(), guideWidth, "guide width");
    ExpectNear(Twips(*window.theGuide).height(), guideHeight, "guide height");
    ExpectNear(Twips(*window.theListView).height(), guideHeight - 100, "list height");
    ExpectNear(Twips(*window.theTreeView).height(), guideHeight - 400, "tree height");
    ExpectNear(Twips(*window.theInspectionTreeView_).width(), guideWidth, "results tree width");
    ExpectNear(Twips(*window.pnlCompInfo).y(), 990 + guideHeight + 50, "comp info top");
    // Compared exactly, in pixels: the display keeps the view port's full 640 x 480, and the text
    // box lies on the same rectangle.
    EXPECT_EQ(window.picMainDisplay_->geometry(), QRect(1, 26, 640, 480));
    EXPECT_EQ(window.rtxTextDisplay->geometry(), QRect(1, 26, 640, 480));
    const int statusTop = windowHeight - 330;
    ExpectNear(Twips(*window.lbConsoleOutput_).y(), statusTop - 1350, "console top");
    ExpectNear(Twips(*window.lbConsoleOutput_).x(), 4370, "console left");
    ExpectNear(Twips(*window.lbConsoleOutput_).width(), windowWidth - 4370 - 100, "console width");
    ExpectNear(Twips(*window.WarningLogo).x(), windowWidth - 3000 - 2000, "logo left");
}

TEST_F(WindowLoad, TheBuildWarningFollowsTheVersion)
{
    struct Case
    {
        const char* version;
        int picture; // 0 hidden
    };
    // The ending decides: IB wins even after BETA, and a version with none of the known endings
    // hides the picture. Lower-case beta does not count, and as the last case it also shows that a
    // picture already up is taken away.
    const Case cases[] = {{"3.1.6.02.KRV", 0},
                          {"3.1.6.02.IB", kInternalBuildBitmapId},
                          {"3.1.6.02.BETA.IB", kInternalBuildBitmapId},
                          {"3.1.6.02.BETA", kBetaBuildBitmapId},
                          {"3.1.6.ALPHA", kAlphaBuildBitmapId},
                          {"3.1.6.beta", 0}};
    for (const Case& c : cases)
    {
        window->ShowBuildWarning(QString::fromLatin1(c.version));
        EXPECT_EQ(window->WarningLogo->isHidden(), c.picture == 0) << c.version;
        EXPECT_EQ(window->WarningLogo->property("picture").toInt(), c.picture) << c.version;
        if (c.picture != 0)
        {
            EXPECT_EQ(window->WarningLogo->pixmap().size(), QSize(200, 70)) << c.version;
        }
    }
}

TEST_F(WindowLoad, TheLoadSetsTheWindowUpAndAsksTheEngine)
{
    engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", true)});
    engine.Returns("IOptions::IsPyramidFileEnabled", {OutBool("PyramidEnabled", true)});
    // Starts as true so that the load is seen to clear it.
    operatorLevelActive = true;
    installRoot = QStringLiteral("c:\\kt4\\");
    frmEngineer& window = Open();
    EXPECT_EQ(guiMode, 2);
    EXPECT_FALSE(operatorLevelActive);
    // installRoot already ends with a backslash, so the folder is joined without another one.
    EXPECT_EQ(window.scansFolder, QStringLiteral("c:\\kt4\\img\\scans"));
    EXPECT_TRUE(window.bFirstPass);
    EXPECT_TRUE(window.pyramidFileEnabled);
    EXPECT_TRUE(window.cmdInspect->isEnabled());
    EXPECT_TRUE(window.cmdRelease->isEnabled());
    EXPECT_EQ(window.sidePanelView, 1);
    EXPECT_FALSE(window.theListView->isHidden());
    EXPECT_EQ(engine.CountOf("IKT4::SetMessagePipeAsActive"), 1);
    EXPECT_EQ(SeamOf<EngineerWindowLink>().Find(), &window);
    EXPECT_EQ(SeamOf<EngineerDisplayLink>().Find(), &window);
    ASSERT_TRUE(window.drawBoundingBox);
    window.Unload(UnloadMode::Code);
    // Once unloaded, the window has given up both links. The display link is merely checked not to
    // point at it, so a different holder is allowed.
    EXPECT_EQ(SeamOf<EngineerWindowLink>().Find(), nullptr);
    EXPECT_NE(SeamOf<EngineerDisplayLink>().Find(), &window);
}

TEST_F(WindowLoad, ANotReadyBoardOrAnOfflineEngineLeavesTheButtons)
{
    engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", false)});
    {
        frmEngineer& window = Open();
        EXPECT_FALSE(window.cmdInspect->isEnabled());
        EXPECT_FALSE(window.cmdRelease->isEnabled());
        // The first window has to be gone, its pending events included, so that the next Open
        // loads a new one.
        window.Unload(UnloadMode::Code);
        guitest::ProcessEvents();
    }
    engineOffline = true;
    // Drops the question of the first load, so that a count of 0 speaks for the offline load
    // alone.
    engine.ClearCalls();
    frmEngineer& window = Open();
    EXPECT_EQ(engine.CountOf("IBoard::IsBoardReadyForInspection"), 0);
    EXPECT_TRUE(window.cmdInspect->isEnabled());
}

TEST_F(WindowLoad, AFailingCallStopsTheLoadWithItsOwnBox)
{
    // The failing call comes in the middle of the load: the window stays loaded and the steps
    // after the call are left out, with an error box in their place.
    engine.Fails("IOptions::IsPyramidFileEnabled", E_FAIL);
    engineerPanelContent = 2;
    frmEngineer& window = Open();
    EXPECT_TRUE(window.IsLoaded());
    EXPECT_EQ(engineerPanelContent, 0);
    // Asked once by the first state change, not again by the load's last steps.
    EXPECT_EQ(engine.CountOf("IBoard::IsBoardReadyForInspection"), 1);
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    const auto& box = services.dialogs.ShownBoxes().back();
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.buttons, 48);
    EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("Error Number: ")));
    EXPECT_TRUE(box.prompt.contains(QStringLiteral("\rGenerated By Form_Load (frmEngineer)\r")));
}

TEST_F(WindowLoad, TheLoadShowsTheCaptionsAndTheLanguagePageChangesThem)
{
    cadFolder = QStringLiteral("c:\\zqx\\cad\\");
    // Two CAD files on the test's own drive give the file list two rows to count.
    std::filesystem::create_directories(OnDriveC("zqx/cad"));
    for (const char* name : {"alpha.plx", "beta.plx"})
        std::ofstream(OnDriveC("zqx/cad") / name) << "x";
    const std::vector<SeamInstallation> feature = InstallEngineerFeature();
    EngineerCaptionsLink* captions = SeamOf<EngineerCaptionsLink>().Find();
    ASSERT_NE(captions, nullptr);
    // Nothing to change while the window is not loaded.
    int french = strings::kFrench;
    captions->Resources_frmEngineer(french);
    EXPECT_EQ(LoadedInstance<frmEngineer>(), nullptr);

    frmEngineer& window = Open();
    EXPECT_EQ(window.cmdPreferences->text(), QStringLiteral("Tools"));
    EXPECT_EQ(window.SSActiveToolBars1->Text({"Board", "ID_Board", "ID_ModifyProXML"}),
              QStringLiteral("Modify Inspection Settings"));
    // The language is applied twice: the captions and the list are filled again, and the second
    // pass must leave 3 columns and 2 rows, not 6 and 4.
    for (const int offset : {strings::kFrench, strings::kFrench})
    {
        languageOffset = offset;
        int changed = offset;
        captions->Resources_frmEngineer(changed);
        EXPECT_EQ(window.cmdPreferences->text(), QStringLiteral("Outils"));
        EXPECT_EQ(window.theListView->ListItems().ColumnCount(), 3);
        EXPECT_EQ(window.theListView->ListItems().Count(), 2);
    }
}

TEST_F(WindowLoad, AnUnloadFromCodeAsksNothingButMarksTheQuit)
{
    frmEngineer& window = Open();
    services.dialogs.Clear();
    window.Unload(UnloadMode::Code);
    EXPECT_TRUE(quitRequested);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(WindowLoad, TheCloseBoxAsksTheQuitQuestion)
{
    frmEngineer& window = Open();
    services.dialogs.Clear();
    AnswerBoxes({"No"});
    window.close();
    EXPECT_TRUE(window.IsLoaded());
    // The request is marked even though the answer is No; appClosing stays false as long as the
    // close has not gone through.
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(BoxTitles(), std::vector<QString>{TextOrEmpty(189)});
    EXPECT_FALSE(appClosing);
}

TEST_F(WindowLoad, CancellingTheTrainingQuestionStillAsksToQuit)
{
    frmEngineer& window = Open();
    window.inManualBareBoardTraining = true;
    engine.Returns("ICalibration::GetInspectBareBoardOnce",
                   {OutBool("bInspectBareBoardOnce", false)});
    services.dialogs.Clear();
    // The first answer goes to the training question and the second to the quit question, as the
    // titles below confirm. Cancel sends no exit call and keeps the training on.
    AnswerBoxes({"Cancel", "No"});
    window.close();
    EXPECT_EQ(engine.CountOf("ICalibration::ExitBareBoardTrainingMode"), 0);
    EXPECT_TRUE(window.inManualBareBoardTraining);
    EXPECT_EQ(BoxTitles(), (std::vector<QString>{TextOrEmpty(1879), TextOrEmpty(189)}));
}

TEST_F(WindowLoad, SavingTheReferencePlaneEndsTraining)
{
    frmEngineer& window = Open();
    window.inManualBareBoardTraining = true;
    window.cmdEndTrainingMode->setEnabled(true);
    engine.Returns("ICalibration::GetInspectBareBoardOnce",
                   {OutBool("bInspectBareBoardOnce", true)});
    // Yes ends the training with exit value 0, and No then refuses to quit; the training stays
    // ended all the same.
    AnswerBoxes({"Yes", "No"});
    window.close();
    ASSERT_EQ(engine.CountOf("ICalibration::ExitBareBoardTrainingMode"), 1);
    EXPECT_EQ(
        engine.CallsOf("ICalibration::ExitBareBoardTrainingMode")[0].Input("AbortValue")->GetI4(),
        0);
    EXPECT_FALSE(window.inManualBareBoardTraining);
    EXPECT_FALSE(window.cmdEndTrainingMode->isEnabled());
}

TEST_F(WindowLoad, ARunningRequestAnsweredNoKeepsTheWindow)
{
    frmEngineer& window = Open();
    engine.Returns("IKT4::IsAsychRequestRunning", {OutBool("running", true)});
    // Yes answers the quit question; the running request puts a further question in a box of its
    // own, found by its key in sharedMessageBox.
    AnswerBoxes({"Yes"});
    bool asked = false;
    // A std::function, so that the lambda can name itself and start the timer again; it is
    // captured by reference and must live as long as a timer may still call it.
    std::function<void()> answer = [&]
    {
        frmMessageBox* box = sharedMessageBox().Item(QStringLiteral("MsgBoxAsyncRequest"));
        // The box is not up yet, so the look is repeated at the next turn of the event loop.
        if (!box)
        {
            QTimer::singleShot(0, answer);
            return;
        }
        asked = true;
        guitest::PressBoxButton(*box, "No");
    };
    // The timer has to be started before close, which handles events until the box is answered and
    // then returns.
    QTimer::singleShot(0, answer);
    window.close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(window.IsLoaded());
    EXPECT_FALSE(closeConfirmed);
    EXPECT_FALSE(appClosing);
}

TEST_F(WindowLoad, ARunningRequestAnsweredYesClosesEverything)
{
    frmEngineer& window = Open();
    engine.Returns("IKT4::IsAsychRequestRunning", {OutBool("running", true)});
    AnswerBoxes({"Yes"});
    std::function<void()> answer = [&]
    {
        if (frmMessageBox* box = sharedMessageBox().Item(QStringLiteral("MsgBoxAsyncRequest")))
            guitest::PressBoxButton(*box, "Yes");
        else
            QTimer::singleShot(0, answer);
    };
    QTimer::singleShot(0, answer);
    window.close();
    EXPECT_TRUE(closeConfirmed);
    EXPECT_TRUE(appClosing);
    // The form is removed through pending events, so they are handled before asking whether it is
    // still loaded.
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmEngineer>(), nullptr);
}

TEST_F(WindowLoad, KeysReachTheSharedHandlerOnlyWhileWaitingOrAtAHeldBoard)
{
    frmEngineer& window = Open();
    struct Case
    {
        int state;
        int cause;
        bool passed;
    };
    // The cause matters on a held board: with kyvErrorOnBoard the key passes for
    // kyvActionOnFailure and is stopped for kyvNoRefPlane.
    const Case cases[] = {{kyvWaitingForBoard, 0, true},
                          {kyvMachineInUse, 0, false},
                          {kyvEmergencyStop, 1, false},
                          {kyvPassThrough, 0, false},
                          {kyvErrorInMachine, 0, false},
                          {kyvErrorOnBoard, kyvNoRefPlane, false},
                          {kyvErrorOnBoard, kyvActionOnFailure, true}};
    for (const Case& c : cases)
    {
        systemState = c.state;
        systemCause = c.cause;
        engine.ClearCalls();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        // sendEvent delivers at once and does not take the event over, so the event can live on
        // the stack and the count is ready on the next line.
        QCoreApplication::sendEvent(&window, &key);
        EXPECT_EQ(engine.CountOf("IInspect::ToggleInspectionDisplayType"), c.passed ? 1 : 0)
            << c.state << "/" << c.cause;
    }
}

TEST_F(WindowLoad, ABoardLoadedByTheEngineClearsTheInspectionTree)
{
    const std::vector<SeamInstallation> feature = InstallEngineerFeature();
    BoardLoadedLink* loaded = SeamOf<BoardLoadedLink>().Find();
    ASSERT_NE(loaded, nullptr);
    loaded->BoardLoaded(); // no window: nothing to refresh
    frmEngineer& window = Open();
    TreeModel& tree = window.theInspectionTreeView();
    tree.Add(&tree.Item(QStringLiteral("Failed Components")), QStringLiteral("r1 last board"),
             QStringLiteral("r1"));
    // Three nodes are the two standing ones and the failure just added; after the board is loaded
    // the two remain and the heading has no children.
    ASSERT_EQ(tree.Count(), 3);
    loaded->BoardLoaded();
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(tree.Item(QStringLiteral("Failed Components")).Children(), 0);
}

} // namespace

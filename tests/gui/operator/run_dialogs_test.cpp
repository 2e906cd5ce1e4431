// The dialogs of a production run: the emergency stop, the fiducial
// failures, the saved-image halt, the pass-through notice, the 3-D viewer
// and the board picker.

#include "ArgvRecorder.h"
#include "OperatorFixture.h"

#include "gui/operator/dialogs/frmEmStopDialog.h"
#include "gui/operator/dialogs/frmFidFailEngineer.h"
#include "gui/operator/dialogs/frmFidFailOperator.h"
#include "gui/operator/dialogs/frmPassthru.h"
#include "gui/operator/dialogs/frmSavedImageInspectHalt.h"
#include "gui/operator/links/OperatorFeature.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmFileSelect.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/qt/QtPrograms.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/links/ComponentImageLink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace gui;
using guitest::OperatorFixture;
using guitest::Out;
using guitest::ProcessEvents;
using guitest::RecordedArgv;
using guitest::WriteArgvRecorder;

namespace
{

// Exercises the dialogs and pickers of a run through the same entries an operator or the engine
// uses: state changes, key presses, button handlers and links. Each test scripts the engine or the
// registry, triggers one action, then checks the recorded calls and whether the form is still
// loaded. The operator feature is installed for the whole of each test, since state changes and
// links reach the forms through it. Global flags such as autoInspectAndRelease and
// emStopFullScreenAllowed steer the forms and must be set before the action that reads them.
class RunDialogs : public OperatorFixture
{
protected:
    void SetUp() override
    {
        OperatorFixture::SetUp();
        feature = InstallOperatorFeature();
    }
    void TearDown() override
    {
        // The base is torn down first, while the feature's installations are still held; they are
        // dropped only afterwards.
        OperatorFixture::TearDown();
        feature.clear();
    }
    std::vector<SeamInstallation> feature;
};

TEST_F(RunDialogs, EmergencyStopShowsItsCauseAndClearsOnARelease)
{
    // The test never creates the dialog: the state change does, so LoadedInstance is used, which
    // gives null when no such form is loaded.
    State(kyvEmergencyStop, kyvLowPressure);
    frmEmStopDialog* dialog = LoadedInstance<frmEmStopDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lbCause->text(), QStringLiteral(" - ") + TextOrEmpty(86));
    // Pins the text itself. If text 86 were missing, both sides of the comparison above would be
    // just " - " and still agree.
    EXPECT_EQ(TextOrEmpty(86), "Low Air Pressure");
    EXPECT_TRUE(emStopDialogUp);

    // Enter and Space do nothing; a right-button release clears the alarm.
    QTest::keyClick(dialog->cmdEmStopOkay, Qt::Key_Return);
    QTest::keyClick(dialog->cmdEmStopOkay, Qt::Key_Space);
    QTest::keyClick(dialog, Qt::Key_Enter);
    EXPECT_EQ(CountOf("IKT4::ClearAlarm"), 0);
    // A release with no press before it is enough, and the right button counts too. The flag drops
    // at once, though the dialog stays loaded until the next state.
    QTest::mouseRelease(dialog->cmdEmStopOkay, Qt::RightButton);
    EXPECT_EQ(CountOf("IKT4::ClearAlarm"), 1);
    EXPECT_FALSE(dialog->cmdEmStopOkay->isEnabled());
    EXPECT_FALSE(emStopDialogUp);
    // The button is disabled by now, so a second release must not send a second ClearAlarm.
    QTest::mouseRelease(dialog->cmdEmStopOkay, Qt::LeftButton);
    EXPECT_EQ(CountOf("IKT4::ClearAlarm"), 1);
    // The fake timers move only when told to, so the limit is exact: still disabled after 4999 ms,
    // enabled at 5000 ms.
    services.timers.Advance(4999);
    EXPECT_FALSE(dialog->cmdEmStopOkay->isEnabled());
    services.timers.Advance(1);
    EXPECT_TRUE(dialog->cmdEmStopOkay->isEnabled());

    // Another cause has no text; the next state removes the dialog.
    dialog->SetCause(16);
    EXPECT_EQ(dialog->lbCause->text(), " - ");
    State(kyvWaitingForBoard);
    EXPECT_EQ(LoadedInstance<frmEmStopDialog>(), nullptr);
}

TEST_F(RunDialogs, EmergencyStopFillsTheScreenWithItsPanelCentred)
{
    // Must be set before the state change, which is what opens and sizes the dialog.
    emStopFullScreenAllowed = true;
    State(kyvEmergencyStop, kyvEMStop);
    frmEmStopDialog* dialog = LoadedInstance<frmEmStopDialog>();
    ASSERT_NE(dialog, nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(dialog->size(), screen);
    // One pixel of tolerance covers integer rounding: a span of 1080 rows from 0 has its centre at
    // row 539, while 1080 / 2 is 540.
    EXPECT_NEAR(dialog->EmPanel->geometry().center().x(), screen.width() / 2, 1);
    EXPECT_NEAR(dialog->EmPanel->geometry().center().y(), screen.height() / 2, 1);
    dialog->cmdEmStopHelp->click();
    ASSERT_EQ(services.help.Opened().size(), 1);
    EXPECT_EQ(services.help.Opened()[0], "c:\\zqx\\Help\\OPERATOR HELP ENGLISH.HLP#1009");
}

TEST_F(RunDialogs, TheOperatorsFiducialDialogRetriesOnEnterAndReleasesOnEscape)
{
    frmFidFailOperator& retry = FormInstance<frmFidFailOperator>();
    retry.ShowModeless();
    // The key goes to the form, not to a button, so this checks the form's own handling of Enter.
    QTest::keyClick(&retry, Qt::Key_Return);
    EXPECT_EQ(CountOf("IActionOnFailure::RetryInspection"), 1);
    ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmFidFailOperator>(), nullptr);

    // Release: a blank result file before the board leaves.
    systemState = kyvErrorOnBoard;
    guitest::FakeEngine::Reply released;
    // The state change is raised from inside the ReleaseBoard call, so the dialog has to cope with
    // the engine's event before that call has returned.
    released.action = [this](const guitest::RecordedCall&)
    { engine.Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm); };
    engine.On("IActionOnFailure::ReleaseBoard", released);
    frmFidFailOperator& release = FormInstance<frmFidFailOperator>();
    release.ShowModeless();
    // Cleared after the dialog is shown, so that the order checked below holds only calls caused
    // by Escape.
    engine.ClearCalls();
    QTest::keyClick(&release, Qt::Key_Escape);
    const auto names = engine.CallNames();
    // Both searches run over the same list of names, so comparing the iterators compares the order
    // of the calls. The asserts come first because a name not found would give the end position.
    const auto blank = std::find(names.begin(), names.end(), "IDatabase::WriteBlankRepFile");
    const auto first = std::find(names.begin(), names.end(), "IActionOnFailure::ReleaseBoard");
    ASSERT_NE(blank, names.end());
    ASSERT_NE(first, names.end());
    EXPECT_LT(blank, first);
    EXPECT_EQ(CountOf("IActionOnFailure::RetryInspection"), 0);
    ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmFidFailOperator>(), nullptr);
}

TEST_F(RunDialogs, TheEngineersFiducialDialogStartsManualFindOnEnter)
{
    frmFidFailEngineer& dialog = FormInstance<frmFidFailEngineer>();
    dialog.ShowModeless();
    QTest::keyClick(&dialog, Qt::Key_Return);
    // Enter takes a snap here, where the operator's dialog retries the inspection; both dialogs
    // then close.
    EXPECT_EQ(CountOf("IDisplay::Snap"), 1);
    EXPECT_EQ(CountOf("IActionOnFailure::RetryInspection"), 0);
    ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmFidFailEngineer>(), nullptr);
}

TEST_F(RunDialogs, EachHaltAnswerSendsOneRecord)
{
    // Pairs each answer's code with its handler. The handlers are called directly, on a form that
    // is never shown.
    const std::pair<int, void (frmSavedImageInspectHalt::*)()> answers[] = {
        {1, &frmSavedImageInspectHalt::cmdMultImageGo_Click},
        {2, &frmSavedImageInspectHalt::cmdFalseFail_Click},
        {3, &frmSavedImageInspectHalt::cmdFalseAccept_Click},
    };
    for (const auto& [code, press] : answers)
    {
        engine.ClearCalls();
        frmSavedImageInspectHalt& halt = FormInstance<frmSavedImageInspectHalt>();
        (halt.*press)();
        const auto calls = engine.CallsOf("IInspect::DisplayAllImages");
        ASSERT_EQ(calls.size(), 1u) << code;
        const auto values = calls[0].Input("DevToolsint")->GetArray().Values<std::int32_t>();
        // The record has seven values, all zero but the one at index 5: answer 2 gives 0, 0, 0, 0,
        // 0, 2, 0.
        std::vector<std::int32_t> expected(7, 0);
        expected[5] = code;
        EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.end()), expected);
        ProcessEvents();
        EXPECT_EQ(LoadedInstance<frmSavedImageInspectHalt>(), nullptr);
    }
    // The close box sends nothing.
    engine.ClearCalls();
    frmSavedImageInspectHalt& halt = FormInstance<frmSavedImageInspectHalt>();
    halt.ShowModeless();
    halt.close();
    ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmSavedImageInspectHalt>(), nullptr);
    EXPECT_EQ(CountOf("IInspect::DisplayAllImages"), 0);
}

TEST_F(RunDialogs, RestoreChoosesTheModeByPreferenceAndInputOutput)
{
    struct Case
    {
        bool automatic;
        const char* machineIO;
        const char* call;
        int mode;
    };
    // The two settings act independently: the registry text picks which engine call is made, and
    // the preference picks the mode passed to it.
    const Case cases[] = {
        {false, "1", "IKT4::SetInspectionMode", kyvManual},
        {false, "0", "IKT4::SetInspectionModeOpto", kyvManual},
        {true, "1", "IKT4::SetInspectionMode", kyvAutomatic},
        {true, "0", "IKT4::SetInspectionModeOpto", kyvAutomatic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        SetRegistryText(QStringLiteral("KT-4\\MachineIO"), QStringLiteral("Enabled"),
                        QString::fromLatin1(c.machineIO));
        // Only the call matters, its result is dropped. It comes after the registry text is
        // written and before the key press.
        MachineIOSetting::IsMachineIOEnabled();
        autoInspectAndRelease = c.automatic;
        engine.ClearCalls();
        frmPassthru& notice = FormInstance<frmPassthru>();
        notice.ShowModeless();
        QTest::keyClick(&notice, Qt::Key_Return);
        const auto calls = engine.CallsOf(c.call);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Input("mode")->GetI4(), c.mode);
        // The rail is checked only where the recorded call has such an input.
        if (const kyv::com::Variant* rail = calls[0].Input("rail"))
        {
            EXPECT_EQ(rail->GetI4(), kyvBoth);
        }
        // Enter leaves the notice loaded, so each round unloads it and the next starts with a new
        // one.
        EXPECT_NE(LoadedInstance<frmPassthru>(), nullptr);
        notice.Unload();
        ProcessEvents();
    }
}

TEST_F(RunDialogs, TheViewerGetsTheImagePathAsOneArgument)
{
    QtProgramService programs;
    // Only the program service is replaced, by one that really starts programs; the fixture's
    // dialogs stay in use and are checked further down.
    InstallServices({nullptr, nullptr, nullptr, nullptr, nullptr, &programs, nullptr, nullptr});
    const auto viewer = OnDriveC("tools/viewer");
    const auto record = OnDriveC("tools/argv.txt");
    WriteArgvRecorder(viewer, record);
    SetRegistryText(QStringLiteral("KT-4\\GUISettings"), QStringLiteral("GlyptorPath"),
                    QStringLiteral("c:\\tools\\viewer"));
    std::filesystem::create_directories(OnDriveC("img/Raw"));
    // The file name contains a space, so a command line split at spaces would reach the viewer as
    // two arguments instead of one.
    std::ofstream(OnDriveC("img/Raw/E_a b.pgm")) << "P5";

    frmOperator& screen = OpenScreen();
    FormInstance<frmCompInformation>().sCurrentImagePath =
        QStringLiteral("c:\\img\\Raw\\E_a b.pgm");
    screen.cmdGlyptor_Click();
    const std::vector<std::string> argv = RecordedArgv(record);
    // The recorder sees the host's path, not the "c:\\" form that was set above.
    EXPECT_EQ(argv, (std::vector<std::string>{OnDriveC("img/Raw/E_a b.pgm").string()}));

    // Without the viewer the operator is told so.
    SetRegistryText(QStringLiteral("KT-4\\GUISettings"), QStringLiteral("GlyptorPath"),
                    QStringLiteral("c:\\tools\\none"));
    screen.cmdGlyptor_Click();
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    // The service installed above is local to this test, so the fixture's own is put back before
    // it goes out of scope.
    InstallServices(
        {nullptr, nullptr, nullptr, nullptr, nullptr, &services.programs, nullptr, nullptr});
}

TEST_F(RunDialogs, TheComponentImageOfAnotherWindowIsTheImageHolders)
{
    engine.Returns("IImages::GetImageFileName", {Out("ImageFileName", "img\\Raw\\E_r1.pgm")});
    ComponentImageLink* image = SeamOf<ComponentImageLink>().Find();
    ASSERT_NE(image, nullptr);
    image->DisplayImage(QStringLiteral("r1"));
    EXPECT_EQ(CountOf("IInspect::InspectImage"), 1);
    // The engine replied with a relative path; the form holds it with the install root in front.
    EXPECT_EQ(FormInstance<frmCompInformation>().sCurrentImagePath,
              installRoot + QStringLiteral("img\\Raw\\E_r1.pgm"));
}

TEST_F(RunDialogs, TheBoardPickerListsBoardProgramsOnly)
{
    std::filesystem::create_directories(OnDriveC("zqx/cad"));
    // The sizes 900 and 10000 are chosen because they order differently as text and as numbers.
    std::ofstream(OnDriveC("zqx/cad/A1.plx")) << std::string(900, 'x');
    std::ofstream(OnDriveC("zqx/cad/B 2.plx")) << "x";
    std::ofstream(OnDriveC("zqx/cad/C3.txt")) << "x";
    std::ofstream(OnDriveC("zqx/cad/D4.plx")) << std::string(10000, 'x');
    // The board in use is A1, which is why the picker opens with that row selected.
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "A1")});
    frmOperator& screen = OpenScreen();
    screen.cmdBoardSelect->click();
    EXPECT_FALSE(screen.cmdBoardSelect->isEnabled());
    frmFileSelect* picker = LoadedInstance<frmFileSelect>();
    ASSERT_NE(picker, nullptr);
    ListModel& rows = picker->theFileView->ListItems();
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names << rows.data(rows.index(row, 0)).toString();
    EXPECT_EQ(names, (QStringList{"A1", "D4"}));
    ASSERT_NE(picker->theFileView->SelectedItem(), nullptr);
    EXPECT_EQ(picker->theFileView->SelectedItem()->Text(), "A1");
    EXPECT_EQ(picker->lblCurrentFile->text(), "A1");

    // Sizes sort as text: descending puts 900 before 10000.
    picker->theFileView_ColumnClick(2);
    EXPECT_EQ(rows.data(rows.index(0, 1)).toString(), "900");
    // A second click on the same column reverses the order. As text "10000" comes before "900",
    // since '1' sorts before '9'. The click counts columns from 1, the model index from 0, so 2
    // and 1 mean the same column.
    picker->theFileView_ColumnClick(2);
    EXPECT_EQ(rows.data(rows.index(0, 1)).toString(), "10000");

    // Nothing selected: nothing loads. The close box gives the button back.
    picker->theFileView->SetSelectedItem(nullptr);
    // Without a selection the picker neither sends a board template nor closes.
    picker->Load_Click();
    EXPECT_EQ(CountOf("IBoard::SetBoardTemplate"), 0);
    EXPECT_NE(LoadedInstance<frmFileSelect>(), nullptr);
    picker->close();
    ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmFileSelect>(), nullptr);
    EXPECT_TRUE(screen.cmdBoardSelect->isEnabled());
}

} // namespace

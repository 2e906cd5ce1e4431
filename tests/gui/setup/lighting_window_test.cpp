// The lighting controller window over the fake engine: the summed current
// limit of rings 0 to 3, the controller's revisions, the closing summary
// and save, the model's controller label, the grid of grey levels, and the
// automatic calibration with the PLC's homing and move back.

#include "BoxButtons.h"
#include "GuiTest.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/startup/login/frmLogin.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace gui;

namespace
{

// Drives the lighting controller form against scripted engine replies and a clock the tests
// advance by hand, then reads back its widgets, the boxes shown and the recorded engine calls. The
// base fixture scripts seven ring names and currents, and a test adds its own replies, registry
// texts or globals before it opens the form. The derived fixture adds a gray card file and PLC
// inputs that can be switched between ticks, so that homing, calibration and the move back run in
// order without real waiting. Unloading with unsaved changes asks a question, so tests either
// script its answer or clear the flag first.
class LightingWindow : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // A test below assigns this text, so each test starts from an emptied one.
        lightingControllerRevisions.clear();
        // The position in the list is the ring's index: 0 is "80", 2 is "60" and 4 is "45b". The
        // closing summary test depends on these pairs.
        engine.Returns("ILightingController::GetLightingControllerFileAndRingNames",
                       {guitest::OutTexts("raiLightingRingNames",
                                          {"80", "70", "60", "45c", "45b", "45a", "30b"})});
        // Rings 0 and 1 already add up to 2000 + 2000 = 4000, the limit used below, so the least
        // rise of either goes over it. Ring 2's 100 is the "Before" figure of the closing summary.
        engine.Returns("ILightingController::GetLightingControllerValues",
                       {guitest::OutI4s("raiLightingValues", {2000, 2000, 100, 0, 0, 0, 0})});
    }

    // Stores the machine type from which the form picks its controller. It is called before Open,
    // so that the type is in place when the form loads.
    void Model(const char* type)
    {
        SetRegistryText(QStringLiteral("KT-4\\MachineType"), QStringLiteral("Type"),
                        QString::fromLatin1(type));
    }

    // Shows the form modeless, so control returns to the test while the window stays open. After
    // an Unload the tests call this again and use the new reference, not the earlier one.
    frmLightingController& Open()
    {
        frmLightingController& window = FormInstance<frmLightingController>();
        window.ShowModeless();
        return window;
    }

    // The prompts of the boxes shown so far.
    QStringList Prompts() const
    {
        // The list is a copy: one taken earlier neither grows with later boxes nor empties when
        // the dialogs are cleared, so each check fetches it afresh.
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts.append(box.prompt);
        return prompts;
    }
};

TEST_F(LightingWindow, RaisingARingOverTheLimitCutsItBackAndLocksTheIdleRings)
{
    // The LQC410's sub mode checks rings 0 and 1; 2 and 3 stay unchecked.
    Model("QM72ii");
    // Both replies are scripted before Open, since the limit and the checked rings are expected as
    // soon as the form is up.
    engine.Returns("ILightingController::InitialiseLQC410MinimumAndMaximumCurrents",
                   {guitest::OutI4("iMaxCurrentToController", 4000)});
    engine.Returns("ILightingController::GetSubModesForCurrentApplicationMode",
                   {guitest::OutI4s("raiLightingValues", {1, 1, 0, 0})});
    frmLightingController& window = Open();
    EXPECT_EQ(window.MaxCurrent(), 4000);
    EXPECT_EQ(window.lblLightingControllerType->text(), QStringLiteral("LQC - 410"));
    ASSERT_TRUE(window.chkLightingRings[0]->isChecked());
    // Ring 2 is enabled by hand so that finding it disabled later proves that the limit check did
    // it, and not that it was disabled from the start.
    window.chkLightingRings[2]->setEnabled(true);
    window.ucLightingRings[2]->setEnabled(true);

    // 2000 + 2500 = 4500 is over the limit of 4000. Ring 1 must end at 2000, which is both its
    // earlier value and what ring 0 leaves of the limit.
    window.ucLightingRings[1]->SetValue(2500);
    EXPECT_EQ(window.ucLightingRings[1]->Value(), 2000);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("exceeded the maximum current")));
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Please reduce lighting intensity!")));
    // Only the unchecked rings are locked. The window, the ring area and the checked ring 1 stay
    // enabled, so the user can still lower the current.
    EXPECT_FALSE(window.chkLightingRings[2]->isEnabled());
    EXPECT_FALSE(window.chkLightingRings[3]->isEnabled());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.frmRingArea->isEnabled());
    EXPECT_TRUE(window.chkLightingRings[1]->isEnabled());
    // The value ended where it began, so there is nothing to save and the Unload below asks no
    // question on account of it.
    EXPECT_FALSE(window.bNeedToSaveChanges);

    // A checked ring 4 to 6 never counts towards the limit.
    services.dialogs.Clear();
    // If ring 5 counted, the sum would be 2000 + 2000 + 3000 = 7000 and a box would appear. It is
    // checked first, so its being unchecked cannot explain the silence.
    window.chkLightingRings[5]->setChecked(true);
    window.ucLightingRings[5]->SetValue(3000);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(window.ucLightingRings[5]->Value(), 3000);
    window.Unload();
}

TEST_F(LightingWindow, RevisionsComeFromTheControllersReply)
{
    // The digits are split in the middle and each half gets a dot after its first digit: "123456"
    // gives hardware 1.23 and firmware 4.56.
    for (const auto& [reply, hardware, firmware] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"123456", "1.23", "4.56"},
                                                                        {"", ".", "."}})
    {
        // Set before the form opens, and the form is unloaded at the end of each pass, so that
        // every reply is met by a fresh opening.
        lightingControllerRevisions = QString::fromLatin1(reply);
        frmLightingController& window = Open();
        EXPECT_EQ(window.lblHardwareRevision->text(), QString::fromLatin1(hardware)) << reply;
        EXPECT_EQ(window.lblFirmwareRevision->text(), QString::fromLatin1(firmware)) << reply;
        // Any model but the LQC410's is the older controller.
        EXPECT_EQ(window.lblLightingControllerType->text(), QStringLiteral("RU - 101"));
        // This test scripts no maximum current, yet the limit is 4000 here too.
        EXPECT_EQ(window.MaxCurrent(), 4000);
        window.Unload();
    }
}

// Closes the changed form twice, first answering No and then Yes. Both answers reach the engine
// through the same call and differ in bSave, so a No still makes one call, with bSave false.
TEST_F(LightingWindow, ClosingWithYesShowsTheSummaryBeforeSavingWithNoSendsNothing)
{
    frmLightingController& window = Open();
    // Raises ring 2 from the scripted 100, which is what marks the form as changed. The total is
    // not over the limit as long as the other rings do not count, so no limit box is expected.
    window.ucLightingRings[2]->SetValue(150);
    ASSERT_TRUE(window.bNeedToSaveChanges);
    // The answer is scripted before Unload, because the question comes up inside that call and the
    // test has no chance to press a button until it returns.
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    // Drops the calls made while opening and editing, so the count below covers the closing alone.
    engine.ClearCalls();
    window.Unload();
    auto saves = engine.CallsOf("ILightingController::SaveLightingChanges");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].Input("bSave")->GetBool());
    // The question is the only box after a No; the summary belongs to the Yes path.
    EXPECT_EQ(Prompts().size(), 1);

    services.dialogs.Clear();
    // The engine's reply has not changed, so ring 2 starts from 100 again and the edit to 150 is
    // once more a change.
    frmLightingController& again = Open();
    again.ucLightingRings[2]->SetValue(150);
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    engine.ClearCalls();
    again.Unload();
    const QStringList prompts = Prompts();
    // The first box is the question and the second the summary, which is why the text is looked
    // for in prompts[1].
    ASSERT_EQ(prompts.size(), 2);
    const QString pad = QString(30, u' ');
    // Pads a text with spaces to 30 characters and never cuts a longer one. "80  Degree Ring:" has
    // 16 characters and gets 14 spaces, while a text of 35 would stay at 35. The template argument
    // is needed because 30 and size() have different types.
    const auto column = [&pad](const QString& text)
    { return (text + pad).left(std::max<qsizetype>(30, text.size())); };
    const QString line0 = column(QStringLiteral("80  Degree Ring:")) +
                          column(QStringLiteral("  Before : 2000")) +
                          column(QStringLiteral("  After : 2000"));
    const QString line2 = column(QStringLiteral("60  Degree Ring:")) +
                          column(QStringLiteral("  Before : 100")) +
                          column(QStringLiteral("  After : 150"));
    // "45b " and "80  " both take four characters, so the ring names line up. The lines differ in
    // the other columns: here Before and After have no two spaces in front.
    const QString line4 = column(QStringLiteral("45b Degree Ring:")) +
                          column(QStringLiteral("Before : 0")) +
                          column(QStringLiteral("After : 0"));
    EXPECT_TRUE(prompts[1].startsWith(
        QStringLiteral("Lighting currents before and after changes have been made:")));
    // Accepts either line ending, so that no stray carriage return stays on a line. The lines are
    // then compared whole, including the padding at their ends.
    const QStringList lines = prompts[1].split(QRegularExpression(QStringLiteral("\r?\n")));
    EXPECT_TRUE(lines.contains(line0)) << prompts[1].toStdString();
    EXPECT_TRUE(lines.contains(line2)) << prompts[1].toStdString();
    EXPECT_TRUE(lines.contains(line4)) << prompts[1].toStdString();
    saves = engine.CallsOf("ILightingController::SaveLightingChanges");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].Input("bSave")->GetBool());
}

TEST_F(LightingWindow, TheRefreshPaintsAGridOf169ValuesAndIgnoresOtherLengths)
{
    frmLightingController& window = Open();
    // 169 is 13 times 13, one value for each cell of the grid. Each value equals its own index, so
    // the grey of a cell tells which value was painted there.
    std::vector<std::int32_t> ramp(169);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = static_cast<std::int32_t>(k);
    // 84 is also the real mean of the ramp, (0 + 168) / 2. The label is expected to carry it as a
    // whole number.
    engine.Returns("ICalibration::GetLightIntensityValues",
                   {guitest::OutI4s("IntensityValues", ramp), guitest::OutI4("meanIntensity", 84)});
    // Moves the clock by one refresh. The loop below confirms the step, as the same 200 ms brings
    // exactly one more lighting update.
    services.timers.Advance(200);
    const QImage& image = window.picIntensityGrid->Image();
    ASSERT_FALSE(image.isNull());
    // Whole-number division, so the pixel positions below are counted in whole cells from the top
    // left corner.
    const int cellWidth = image.width() / 13;
    const int cellHeight = image.height() / 13;
    // Cell (6, 6) is value 84: its lower corner is plain grey, its text cyan.
    const QColor grey = image.pixelColor(6 * cellWidth + 1, 7 * cellHeight - 2);
    // Row 6 and column 6 give 6 * 13 + 6 = 84. With row and column equal, the check holds whether
    // the grid is filled by rows or by columns.
    EXPECT_EQ(grey, QColor(84, 84, 84));
    // Where the glyphs fall depends on the font, so the whole cell is searched and the first cyan
    // pixel ends both loops.
    bool cyan = false;
    for (int y = 6 * cellHeight; y < 7 * cellHeight && !cyan; ++y)
        for (int x = 6 * cellWidth; x < 7 * cellWidth && !cyan; ++x)
            cyan = image.pixelColor(x, y) == QColor(0, 255, 255);
    EXPECT_TRUE(cyan);
    EXPECT_EQ(window.lblMean->text(), QStringLiteral("Mean: 84"));

    // A separate copy is needed because image refers to the control's own picture, which a repaint
    // would change along with the expected value.
    const QImage before = image.copy();
    // One value too few and one too many. The 200s and the mean of 1 differ from what is on show,
    // so accepting either reply would alter the picture or the label.
    for (std::size_t length : {168u, 170u})
    {
        engine.Returns("ICalibration::GetLightIntensityValues",
                       {guitest::OutI4s("IntensityValues", std::vector<std::int32_t>(length, 200)),
                        guitest::OutI4("meanIntensity", 1)});
        // Counted just before the tick, so that the check below sees this refresh alone and not
        // the earlier ones.
        const int updates = engine.CountOf("ILightingController::SetLightingValues");
        services.timers.Advance(200);
        EXPECT_EQ(window.picIntensityGrid->Image(), before) << length;
        EXPECT_EQ(window.lblMean->text(), QStringLiteral("Mean: 84"));
        // The lighting update still runs.
        EXPECT_EQ(engine.CountOf("ILightingController::SetLightingValues"), updates + 1);
    }
    window.Unload();
}

// The switch is a static method, so no window is opened, and it follows the registry text as it is
// changed between calls.
TEST_F(LightingWindow, TheRegistrySwitchIsOnForAnyTextButZeroAndDisabled)
{
    EXPECT_FALSE(frmLightingController::IsLightingControllerEnabled()); // absent
    // The comparison minds the case: "Disabled" switches off, but "disabled" counts as any other
    // text and leaves the controller on.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"0", false}, {"Disabled", false}, {"disabled", true}, {"1", true}})
    {
        SetRegistryText(QStringLiteral("KT-4\\LightingController"), QStringLiteral("Enabled"),
                        QString::fromLatin1(text));
        EXPECT_EQ(frmLightingController::IsLightingControllerEnabled(), on) << text;
    }
}

} // namespace

TEST_F(LightingWindow, TheLoginWindowIsDisabledWhileTheWindowIsOpen)
{
    // The login form is created first, so that there is an enabled window for the opening to
    // disable and the unloading to enable again.
    frmLogin& login = FormInstance<frmLogin>();
    ASSERT_TRUE(login.isEnabled());
    frmLightingController& window = Open();
    EXPECT_FALSE(login.isEnabled());
    window.Unload();
    EXPECT_TRUE(login.isEnabled());
}

namespace
{

// Auto Calibration on a model whose PLC homes the conveyor: the homing and
// the move back followed by their timers on the scripted clock.
class LightingAutoCalibration : public LightingWindow
{
protected:
    void SetUp() override
    {
        LightingWindow::SetUp();
        Model("QM72ii"); // PLC homing, LQC410 controller: rings 3 to 6 idle
        // This Windows path and the folder made through OnDriveC below must name the same place,
        // or the form would not find the card's file.
        installRoot = QStringLiteral("c:\\zqx\\");
        // Must come before the write, since an output stream does not create missing folders.
        std::filesystem::create_directories(OnDriveC("zqx/data"));
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test opens the form.
        std::ofstream(OnDriveC("zqx/data/GrayCardLocation.xml"))
            << "<Card><PhysicalPositionX>10</PhysicalPositionX>"
               "<PhysicalPositionY>20</PhysicalPositionY></Card>";
        // Answers at the moment of each call instead of from a fixed reply, so a timer tick sees
        // whatever the test last put into the inputs.
        engine.AnswersBy("ICalibration::GetMachineIOInputStatus",
                         [this](kyv::bus::recording::RecordedCall& call)
                         {
                             const std::string name = call.Input("sInput")->GetBstr().str();
                             call.SetOutput("bStatus", kyv::com::Variant::FromBool(inputs[name]));
                         });
    }

    // Scripts one result for each ring: ring k gets a mean of 201 + k and a current of 1100 + 100
    // * k. The figures all differ, so a mixed-up ring shows. A return code of 0 leads to the
    // success box and the 3 used below to the error box.
    void EngineCalibrates(int returnCode)
    {
        engine.Returns(
            "ILightingController::AutoCalibrate",
            {guitest::OutI4s("raiAchievedTargets", {201, 202, 203, 204, 205, 206, 207}),
             guitest::OutI4s("raiCalibratedCurrents", {1100, 1200, 1300, 1400, 1500, 1600, 1700}),
             guitest::OutI4("iReturnCode", returnCode)});
    }

    // The home output's switchings, in order.
    std::vector<bool> HomeOutput() const
    {
        // The same engine call serves other outputs too, so calls are picked by name. True starts
        // the homing and false the move back.
        std::vector<bool> switched;
        for (const auto& call : engine.CallsOf("ICalibration::GetSetMachineIOOutput"))
            if (call.Input("sOutput")->GetBstr().str() == "Lighting Controller AWA Home")
                switched.push_back(call.Input("bStatus")->GetBool());
        return switched;
    }

    // The input held at `on` over one tick of the timer following it.
    void Tick(const char* input, bool on, int period)
    {
        // The input is set before the clock moves, so the tick reads the new state. The tests pass
        // 500 for the homing timer and 600 for the move back.
        inputs[input] = on;
        services.timers.Advance(period);
    }

    bool Waiting() const
    {
        // The wait form may not be loaded at all, so the pointer is tested before it is asked
        // whether it is visible.
        const frmWait* wait = LoadedInstance<frmWait>();
        return wait && wait->isVisible();
    }

    // PLC inputs by name, read by the answer scripted in SetUp. Looking up a name that was never
    // set adds it as false, so an input is off until a test switches it on.
    std::map<std::string, bool> inputs;
};

TEST_F(LightingAutoCalibration, HomesCalibratesShowsTheResultsAndTakesTheConveyorBack)
{
    EngineCalibrates(0);
    frmLightingController& window = Open();
    services.dialogs.Clear();
    engine.ClearCalls();

    window.cmdAutoCalibration->click();
    EXPECT_EQ(HomeOutput(), std::vector<bool>{true});
    EXPECT_FALSE(window.cmdAutoCalibration->isEnabled());
    EXPECT_TRUE(Waiting());
    // Not begun, then running: nothing until the input goes off again.
    Tick("AWA Axis Homing", false, 500);
    // The off state alone is no sign of the end, because the input is also off before homing
    // begins. The form waits to see it on and then off.
    Tick("AWA Axis Homing", true, 500);
    EXPECT_EQ(engine.CountOf("ILightingController::AutoCalibrate"), 0);
    EXPECT_TRUE(Prompts().isEmpty());

    // The input goes from on to off, which ends the homing. The first box, the calibration and the
    // second box all happen within this one tick.
    Tick("AWA Axis Homing", false, 500);
    ASSERT_EQ(engine.CountOf("ILightingController::AutoCalibrate"), 1);
    const auto& boxes = services.dialogs.ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt,
              QStringLiteral("Homing the Auto Width Adjust has been completed successfully!"));
    EXPECT_EQ(boxes[1].prompt, QStringLiteral("Auto Calibration has completed successfully!"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Auto Calibration"));
    // The achieved means and currents of the rings in use; the idle rings
    // of the LQC410 (3 to 6) zeroed with empty means.
    for (std::size_t ring = 0; ring < frmLightingController::kRings; ++ring)
    {
        // The engine's reply has figures for all seven rings, but only those in use are taken
        // over: ring 2 shows 203 and 1300, while ring 3 shows no mean and 0 in place of 204 and
        // 1400.
        const bool used = ring < 3;
        EXPECT_EQ(window.LblAchievedMean[ring]->text(),
                  used ? QString::number(201 + ring) : QString())
            << ring;
        EXPECT_EQ(window.ucLightingRings[ring]->Value(), used ? 1100 + 100 * int(ring) : 0) << ring;
    }
    EXPECT_TRUE(window.bNeedToSaveChanges);

    // The output off takes the conveyor back; the grid rests meanwhile.
    EXPECT_EQ(HomeOutput(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(Waiting());
    // The grid's timer and the move's timer take turns: one stops while the other runs, and they
    // change back when the move ends.
    EXPECT_FALSE(window.tmrRefreshGrid->Enabled());
    EXPECT_TRUE(window.tmrAWAMoveToSetPosition->Enabled());
    // The move back is followed like the homing: the input must be seen on before its going off
    // counts as the end.
    Tick("AWA Moving", true, 600);
    EXPECT_TRUE(Waiting());
    Tick("AWA Moving", false, 600);
    EXPECT_FALSE(Waiting());
    EXPECT_TRUE(window.tmrRefreshGrid->Enabled());
    EXPECT_FALSE(window.tmrAWAMoveToSetPosition->Enabled());
    EXPECT_TRUE(window.cmdAutoCalibration->isEnabled());
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 2u); // no box for a good move
    // Cleared by hand because the calibration marked the form as changed, and Unload would
    // otherwise ask a question for which no answer is scripted.
    window.bNeedToSaveChanges = false;
    window.Unload();
}

TEST_F(LightingAutoCalibration, TimeOutsAreSaidTheCalibrationStillRunsAndItsErrorShowsItsResults)
{
    EngineCalibrates(3);
    frmLightingController& window = Open();
    services.dialogs.Clear();
    window.cmdAutoCalibration->click();
    // The homing input still on 60 s after the start: said at the next
    // tick, and the pending calibration runs all the same.
    inputs["AWA Axis Homing"] = true;
    // Stops at 59.5 s, just short of the limit, so nothing may have been said yet. Another second
    // brings the clock to 60.5 s, past the first tick after the minute.
    services.timers.Advance(59500);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(engine.CountOf("ILightingController::AutoCalibrate"), 0);
    services.timers.Advance(1000);
    ASSERT_EQ(engine.CountOf("ILightingController::AutoCalibrate"), 1);
    const auto& boxes = services.dialogs.ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].prompt.startsWith(
        QStringLiteral("Problems when attempting to Home AWA. Please reset AWA")));
    EXPECT_TRUE(boxes[1].prompt.startsWith(
        QStringLiteral("Errors occured during calibration. Please check")));
    EXPECT_TRUE(boxes[1].prompt.contains(QStringLiteral("Log\\AutoCalibrationResults.log")));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Auto Calibration"));
    // An error code does not discard the results: the means and currents are filled in as after a
    // success. Ring 2, the last in use, gets 1100 + 2 * 100 = 1300.
    EXPECT_EQ(window.LblAchievedMean[0]->text(), QStringLiteral("201"));
    EXPECT_EQ(window.ucLightingRings[2]->Value(), 1300);

    // The move back never ending: said after its 60 s, and the window idles.
    inputs["AWA Moving"] = true;
    // 61.2 s is 102 ticks of 600 ms, two more than the 100 that make up the 60 s.
    services.timers.Advance(61200);
    // The third box follows the two from the homing and the calibration, as the dialogs were not
    // cleared in between.
    ASSERT_EQ(Prompts().size(), 3);
    EXPECT_EQ(
        Prompts().back(),
        QStringLiteral("Problems when attempting to Move conveyor back to its original width."));
    EXPECT_FALSE(Waiting());
    EXPECT_TRUE(window.tmrRefreshGrid->Enabled());
    EXPECT_FALSE(window.tmrAWAMoveToSetPosition->Enabled());
    window.bNeedToSaveChanges = false;
    window.Unload();
}

TEST_F(LightingAutoCalibration, AnEmergencyStopLeavesTheMoveBackUnstartedButSwitchesTheOutputOff)
{
    EngineCalibrates(0);
    frmLightingController& window = Open();
    window.cmdAutoCalibration->click();
    Tick("AWA Axis Homing", true, 500);
    // Raised only after the homing was seen running, so the calibration is still carried out and
    // just the step after it is affected.
    emStopDialogShown = true;
    Tick("AWA Axis Homing", false, 500);
    EXPECT_EQ(engine.CountOf("ILightingController::AutoCalibrate"), 1);
    // The output is switched off here as after a normal run, but no timer follows the conveyor and
    // the wait window is gone.
    EXPECT_EQ(HomeOutput(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(window.tmrAWAMoveToSetPosition->Enabled());
    EXPECT_FALSE(Waiting());
    window.bNeedToSaveChanges = false;
    window.Unload();
}

TEST_F(LightingAutoCalibration, WithoutTheCardsLocationNothingHomes)
{
    // Removes the file that SetUp wrote, leaving the rest of the setup as it was.
    std::filesystem::remove(OnDriveC("zqx/data/GrayCardLocation.xml"));
    frmLightingController& window = Open();
    services.dialogs.Clear();
    engine.ClearCalls();
    window.cmdAutoCalibration->click();
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(Prompts()[0].startsWith(QStringLiteral(
        "The file 'GrayCardLocation.xml' does not exist and is needed to calibrate the system.")));
    // The file is looked for before the first output is switched, so the refusal leaves the
    // conveyor where it is.
    EXPECT_TRUE(HomeOutput().empty());
    EXPECT_FALSE(Waiting());
    window.Unload();
}

} // namespace

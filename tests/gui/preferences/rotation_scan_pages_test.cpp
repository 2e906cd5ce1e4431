// The rotation and scan-position calibration pages in the preference window
// over the fake engine: the report ranges each button accepts (the two
// pages' rules differ), the range sent only when it changed, the state of
// the engine's rotation setting, the scan-position switch at load, and the
// creation and verification runs handed over to the console.

#include "PreferencesFixture.h"

#include "MainWindowFake.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/rotation/frmPref090Calibration.h"
#include "gui/setup/scanposition/frmPrefPASCalibration.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/startup/windows/frmConsoleOutput.h"

using namespace gui;

namespace
{

// Fixture for both calibration pages. A test sets the engine's answers, opens the preference
// window on a page, presses buttons, then reads back what the fake engine recorded and which boxes
// were shown. RunRangeCase does this for one table row, and Close resets the records so that
// several rows can share one test.
class RotationScanPages : public guitest::PreferencesFixture
{
protected:
    // The button a row presses. It also decides how the page is opened, since each button is
    // enabled only in one state of the engine's rotation setting.
    enum class RangePress
    {
        Calibrate,
        Validate,
    };

    // One row of the range tables. A refused row has sent false and kRefused as its prompt, and
    // then neither the ranges nor the build or check may reach the engine, whatever succeeds says.
    struct RotationRangeCase
    {
        const char* name;
        RotationReports boxes;
        RangePress press;
        // More than one press only makes sense for Validate, because a successful build disables
        // Calibrate.
        int presses;
        // What the engine answers the build or the check.
        bool succeeds;
        // The boxes' range is sent (once); false: it is refused.
        bool sent;
        // The box shown, if any.
        const char* prompt;
    };

    static constexpr const char* kRefused = "Invalid rep file range specfied";
    static constexpr const char* kFailed = "Calibration failed";

    // The base fixture comes first. The console list is built on the fake engineering window
    // before that window is installed as the link, so a page that looks the link up finds a window
    // with its console.
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        engineOffline = false;
        // The flag is a global that a creation or verification run leaves set, so each test has to
        // start by clearing it.
        randRRunActive = false;
        engineerWindow.console = new ConsoleList(engineerWindow.window);
        link = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    }

    // The page of the node, opened with the engine's settings given.
    template <class Page> Page& OpenPage(const char* node, bool rotationOn, bool scanOn = false)
    {
        // Both answers are set before Open, because the page takes its initial button and box
        // states from the engine while it loads.
        engine.Returns("ICalibration::IsRotationCalibrationAvailable",
                       {guitest::OutBool("Available", rotationOn)});
        engine.Returns("ICalibration::IsScanCalibrationAvailable",
                       {guitest::OutBool("Available", scanOn)});
        Open();
        ClickNode(QString::fromLatin1(node));
        return ShownPage<Page>();
    }

    // Ends one pass so that the next starts with no window, no recorded calls and no recorded
    // boxes. The page may already have closed the window itself, as after a creation run, hence
    // the check before Unload.
    void Close()
    {
        if (LoadedInstance<frmPreferences>())
            window->Unload();
        // Events still pending from the closing run before the records are cleared, so that
        // whatever they cause is not counted in the next pass.
        guitest::ProcessEvents();
        engine.ClearCalls();
        services.dialogs.Clear();
    }

    // Goes through the boxes' own SetValue, which pulls a number into the box's limits: 6000 in an
    // end box becomes 5120. Rows of the range tables therefore use numbers within the limits,
    // otherwise the sent range would differ from the row's.
    static void Fill(RotationBlock& block, const RotationReports& r)
    {
        block.ucZeroStart->SetValue(r.zeroStart);
        block.ucZeroEnd->SetValue(r.zeroEnd);
        block.ucNinetyStart->SetValue(r.ninetyStart);
        block.ucNinetyEnd->SetValue(r.ninetyEnd);
        block.ucOneEightyStart->SetValue(r.oneEightyStart);
        block.ucOneEightyEnd->SetValue(r.oneEightyEnd);
    }

    // The report ranges sent to the engine, oldest first, one entry for each save call. Comparing
    // the whole list checks both the numbers and how often they were sent.
    std::vector<RotationReports> Sent() const
    {
        std::vector<RotationReports> sent;
        for (const auto& call : engine.CallsOf("ICalibration::SaveRotationCalibrationData"))
            sent.push_back({call.Input("zeroStart")->GetI4(), call.Input("zeroEnd")->GetI4(),
                            call.Input("ninetyStart")->GetI4(), call.Input("ninetyEnd")->GetI4(),
                            call.Input("oneEightyStart")->GetI4(),
                            call.Input("oneEightyEnd")->GetI4()});
        return sent;
    }

    // The Enable values passed to the method, in call order. A VARIANT_BOOL true is -1 rather than
    // 1, so the value is compared with VARIANT_FALSE.
    std::vector<bool> Switched(const std::string& method) const
    {
        std::vector<bool> values;
        for (const auto& call : engine.CallsOf(method))
            values.push_back(call.Input("Enable")->GetBool() != VARIANT_FALSE);
        return values;
    }

    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : services.dialogs.ShownBoxes())
            prompts << shown.prompt;
        return prompts;
    }

    // Runs the case on the page's rotation block; Validate is offered only
    // while the engine's setting is on, Calibrate while it is off.
    template <class Page> void RunRangeCase(const char* node, const RotationRangeCase& c)
    {
        SCOPED_TRACE(c.name);
        const bool validate = c.press == RangePress::Validate;
        // The setting is on exactly when Validate is to be pressed. With the wrong state the
        // button would be disabled, click() would do nothing, and a refused row would pass without
        // testing the page.
        RotationBlock& block = OpenPage<Page>(node, validate).rotation;
        const char* method = validate ? "ICalibration::ValidateRotationCalibration"
                                      : "ICalibration::CalibrateRotation";
        engine.Returns(method, {guitest::OutBool("Success", c.succeeds)});
        Fill(block, c.boxes);
        for (int i = 0; i < c.presses; ++i)
            (validate ? block.cmdValidate : block.cmdCalibrate)->click();
        // The save is expected once however many presses there were, while the build or check is
        // expected at every press. Two presses of Validate with 1-3, 4-6, 7-9 give one save and
        // two checks.
        EXPECT_EQ(Sent(),
                  c.sent ? std::vector<RotationReports>{c.boxes} : std::vector<RotationReports>{});
        EXPECT_EQ(engine.CountOf(method), c.sent ? c.presses : 0);
        EXPECT_EQ(Prompts(), c.prompt ? QStringList{QString::fromLatin1(c.prompt)} : QStringList{});
        // The page must go before the next row, since a page still open would remember the range
        // it has already sent.
        Close();
    }

    guitest::MainWindowFake engineerWindow{"frmEngineer"};
    SeamInstallation link;
};

TEST_F(RotationScanPages, RotationPageRangesAndWhatTheEngineHears)
{
    using enum RangePress;
    // The 0-degree range 1-20 and the 180-degree range 20-25 share report 20, and the 90-degree
    // range is left out as 0-0. On this page Calibrate accepts that and Validate does not.
    const RotationReports zeroTo180{1, 20, 0, 0, 20, 25};
    // A range may be a single report, such as 4-4, but may not run backwards, such as 6-5. A
    // failed build shows no box while a failed check shows kFailed, and in both cases the range
    // has been sent by then.
    const RotationRangeCase cases[] = {
        {"a 90-degree range 0-0 builds", {1, 3, 0, 0, 5, 7}, Calibrate, 1, true, true, nullptr},
        {"an end below its start", {1, 3, 6, 5, 7, 9}, Calibrate, 1, true, false, kRefused},
        {"single reports build", {4, 4, 5, 5, 6, 6}, Calibrate, 1, true, true, nullptr},
        {"a failed build says nothing", {1, 3, 4, 6, 7, 9}, Calibrate, 1, false, true, nullptr},
        {"0-degree end at the 180-degree start", zeroTo180, Calibrate, 1, true, true, nullptr},
        {"Validate refuses it", zeroTo180, Validate, 1, true, false, kRefused},
        {"Validate twice sends once", {1, 3, 4, 6, 7, 9}, Validate, 2, true, true, nullptr},
        {"a failed check says so", {1, 3, 4, 6, 7, 9}, Validate, 1, false, true, kFailed},
    };
    for (const RotationRangeCase& c : cases)
        RunRangeCase<frmPref090Calibration>("Rotation Calibration", c);
}

TEST_F(RotationScanPages, ScanPositionPagesRotationBlockHasItsOwnRules)
{
    using enum RangePress;
    // The 0-degree range 5-9 and the 90-degree range 5-7 both start at report 5, which only
    // Calibrate refuses here.
    const RotationReports ninetyAtZero{5, 9, 5, 7, 10, 12};
    // The 180-degree range 2-5 ends at report 5, where the 90-degree range 5-7 starts. Again only
    // Calibrate refuses.
    const RotationReports oneEightyAtNinety{1, 3, 5, 7, 2, 5};
    // The same numbers that Validate refuses on the rotation page are accepted by Validate on this
    // one, so the two pages' checks must not be merged.
    const RotationReports zeroTo180{1, 20, 0, 0, 20, 25};
    const RotationRangeCase cases[] = {
        {"90-degree start at the 0-degree start", ninetyAtZero, Calibrate, 1, true, false,
         kRefused},
        {"Validate takes it", ninetyAtZero, Validate, 1, true, true, nullptr},
        {"180-degree end at the 90-degree start", oneEightyAtNinety, Calibrate, 1, true, false,
         kRefused},
        {"Validate takes that too", oneEightyAtNinety, Validate, 1, true, true, nullptr},
        {"0-degree end at the 180-degree start", zeroTo180, Validate, 1, true, true, nullptr},
        {"starts apart build", {1, 3, 4, 6, 7, 9}, Calibrate, 1, true, true, nullptr},
        {"an end below its start", {1, 3, 4, 6, 9, 7}, Validate, 1, true, false, kRefused},
        {"Validate twice sends once", {1, 3, 4, 6, 7, 9}, Validate, 2, true, true, nullptr},
    };
    for (const RotationRangeCase& c : cases)
        RunRangeCase<frmPrefPASCalibration>("Scan Position Calibration", c);
}

TEST_F(RotationScanPages, RotationBoxesStartAtOneToThreeWithinTheReportNumbers)
{
    frmPref090Calibration& page = OpenPage<frmPref090Calibration>("Rotation Calibration", false);
    RotationBlock& block = page.rotation;
    // QRect::bottom() is top plus height minus 1, so adding 1 gives the first twip below the title
    // panel.
    EXPECT_EQ(page.PlaceTwips(), QPoint(window->PanelTitleTwips().left() + 75,
                                        window->PanelTitleTwips().bottom() + 1));
    EXPECT_EQ(block.fraPas->title(), QStringLiteral("Rotation Calibration"));
    EXPECT_EQ(block.lblNinety->text(), QStringLiteral("90 degrees"));
    for (NumericBox* start : {block.ucZeroStart, block.ucNinetyStart, block.ucOneEightyStart})
        EXPECT_EQ(start->Value(), 1) << start->objectName().toStdString();
    for (NumericBox* end : {block.ucZeroEnd, block.ucNinetyEnd, block.ucOneEightyEnd})
        EXPECT_EQ(end->Value(), 3) << end->objectName().toStdString();
    // Each box limits its own number. The 0-degree and 180-degree boxes hold 1 to 5120, so 0 and
    // -4 become 1, and 6000 and 5121 become 5120. The 90-degree boxes also take 0, which is how
    // that range is left out.
    Fill(block, {0, 6000, 0, 0, -4, 5121});
    EXPECT_EQ((RotationReports{static_cast<int>(block.ucZeroStart->Value()),
                               static_cast<int>(block.ucZeroEnd->Value()),
                               static_cast<int>(block.ucNinetyStart->Value()),
                               static_cast<int>(block.ucNinetyEnd->Value()),
                               static_cast<int>(block.ucOneEightyStart->Value()),
                               static_cast<int>(block.ucOneEightyEnd->Value())}),
              (RotationReports{1, 5120, 0, 0, 1, 5120}));
}

TEST_F(RotationScanPages, ABuildSwitchesTheSettingOnAndTheToggleFollowsTheEngine)
{
    RotationBlock& block = OpenPage<frmPref090Calibration>("Rotation Calibration", false).rotation;
    EXPECT_EQ(block.cmdCalibrating->text(), QStringLiteral("Enable Calibration"));
    EXPECT_TRUE(block.cmdCalibrate->isEnabled());
    EXPECT_FALSE(block.cmdValidate->isEnabled());

    engine.Returns("ICalibration::CalibrateRotation", {guitest::OutBool("Success", true)});
    // One press does two things: it builds the calibration and, on success, switches the engine's
    // setting on. That is why the buttons change over and a single true is recorded.
    block.cmdCalibrate->click();
    EXPECT_EQ(block.cmdCalibrating->text(), QStringLiteral("Disable Calibration"));
    EXPECT_FALSE(block.cmdCalibrate->isEnabled());
    EXPECT_TRUE(block.cmdValidate->isEnabled());
    EXPECT_EQ(Switched("ICalibration::UseRotationCalibration"), std::vector<bool>{true});

    block.cmdCalibrating->click();
    EXPECT_EQ(block.cmdCalibrating->text(), QStringLiteral("Enable Calibration"));
    EXPECT_TRUE(block.cmdCalibrate->isEnabled());
    block.cmdCalibrating->click();
    // The list holds the build's own true, then false and true from the two presses of the toggle.
    EXPECT_EQ(Switched("ICalibration::UseRotationCalibration"),
              (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(block.cmdCalibrate->isEnabled());
    Close();

    // Opened with the setting on: only Validate and the switch off.
    RotationBlock& on = OpenPage<frmPref090Calibration>("Rotation Calibration", true).rotation;
    EXPECT_EQ(on.cmdCalibrating->text(), QStringLiteral("Disable Calibration"));
    EXPECT_FALSE(on.cmdCalibrate->isEnabled());
    EXPECT_TRUE(on.cmdValidate->isEnabled());
    // Close cleared the earlier calls, so this count covers the second opening alone: a setting
    // found on is shown but not sent back.
    EXPECT_EQ(engine.CountOf("ICalibration::UseRotationCalibration"), 0);
}

TEST_F(RotationScanPages, TheScanSwitchFollowsTheBoxFromTheLoadOnce)
{
    // The engine answers false while its switch is on but the configuration
    // does not make the correction the default.
    for (const bool available : {false, true})
    {
        SCOPED_TRACE(available);
        frmPrefPASCalibration& page =
            OpenPage<frmPrefPASCalibration>("Scan Position Calibration", false, available);
        EXPECT_EQ(page.chkEnable->Value(), available ? CheckBox::Checked : CheckBox::Unchecked);
        // The switch is sent at load even when the answer is false, which brings the engine's
        // switch into line with the box. It must be sent once, although loading also sets the
        // box's value.
        EXPECT_EQ(Switched("ICalibration::UseScanCalibration"), std::vector<bool>{available});
        EXPECT_TRUE(page.cmdCreate->isEnabled());
        EXPECT_EQ(page.rotation.lblNinety->text(), QStringLiteral("90 deg"));
        page.chkEnable->click();
        // The click inverts the box, so available false gives false, true and available true gives
        // true, false.
        EXPECT_EQ(Switched("ICalibration::UseScanCalibration"),
                  (std::vector<bool>{available, !available}));
        Close();
    }
}

TEST_F(RotationScanPages, CreateAndVerifyHandTheRunToTheConsoleAndClose)
{
    struct RunCase
    {
        const char* button;
        const char* method;
    };
    for (const RunCase c : {RunCase{"cmdCreate", "ICalibration::CalibrateScan"},
                            RunCase{"cmdVerify", "ICalibration::ValidateScanCalibration"}})
    {
        SCOPED_TRACE(c.button);
        // The previous pass left the flag set, and without this the check after the click would
        // pass by itself.
        randRRunActive = false;
        frmPrefPASCalibration& page =
            OpenPage<frmPrefPASCalibration>("Scan Position Calibration", false);
        // The click closes the preference window and its page, so the button is held through a
        // QPointer, and page is not used after the click.
        QPointer<QPushButton> verify = page.cmdVerify;
        bool verifyEnabledAtTheCall = true;
        // The handler runs inside the engine call, the only moment at which the button's state
        // during the call can be seen, as the page is gone once click() returns.
        engine.On(
            c.method,
            {S_OK, {}, [&](const auto&) { verifyEnabledAtTheCall = verify->isEnabled(); }, {}});
        page.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(engine.CountOf(c.method), 1);
        // Creation disables Verify before it calls the engine, and verification leaves it enabled.
        // The std::string makes this a comparison of text, where two plain char pointers would
        // compare addresses.
        EXPECT_EQ(verifyEnabledAtTheCall, c.method != std::string("ICalibration::CalibrateScan"));
        EXPECT_TRUE(randRRunActive);
        EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
        EXPECT_NE(LoadedInstance<frmConsoleOutput>(), nullptr);
        // The console window stays loaded after the run, so it is unloaded here to let the next
        // pass prove that its own run opens one.
        LoadedInstance<frmConsoleOutput>()->Unload();
        Close();
    }
}

} // namespace

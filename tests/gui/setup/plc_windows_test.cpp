// The PLC maintenance and error windows as the engine's PLC events open
// them, over the fake engine's PLC model.

#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/setup/plc/PlcModules.h"
#include "gui/setup/plc/frmMaintanence.h"
#include "gui/setup/plc/frmPLCError.h"
#include "gui/startup/main/frmTheKT4.h"

#include <QFile>

#include <array>

using namespace gui;
using guitest::OutI4;

namespace
{

// The four maintenance outputs as the fake PLC holds them: the toggles
// switch them unless refused, and the status reports them as they are.
class PlcOutputs
{
public:
    // Registers one handler per toggle on the fake engine. Each handler captures this and its
    // index i, so the object must stay where it was built and outlive the engine calls that reach
    // it.
    explicit PlcOutputs(guitest::FakeEngine& engine) : engine_(engine)
    {
        // The order fixes what an index means here, in Publish and in the tests: 0 and 1 are the
        // stops of rails 1 and 2, 2 and 3 their clamps.
        const std::array<const char*, 4> toggles = {
            "ICalibration::ToggleRail1Stop", "ICalibration::ToggleRail2Stop",
            "ICalibration::ToggleRail1Clamp", "ICalibration::ToggleRail2Clamp"};
        for (std::size_t i = 0; i < toggles.size(); ++i)
            engine.On(toggles[i], {S_OK,
                                   {},
                                   [this, i](const guitest::RecordedCall& call)
                                   {
                                       // A refusal shows only in the status: the call still
                                       // answers S_OK and on[i] keeps its value. Otherwise nCode 1
                                       // switches the output on and any other code switches it
                                       // off.
                                       if (!refused[i])
                                           on[i] = call.Input("nCode")->GetI4() == 1;
                                       // Published after a refusal too, so whoever reads the
                                       // status next gets the state as it now stands.
                                       Publish();
                                   },
                                   {}});
    }
    // The answer is built from the values on holds at this moment. A test that sets on directly
    // must therefore call this again before the window reads the status.
    void Publish()
    {
        engine_.On("ICalibration::GetMaintanenceStatus",
                   {S_OK,
                    {OutI4("StopRail1", on[0]), OutI4("StopRail2", on[1]),
                     OutI4("ClampRail1", on[2]), OutI4("ClampRail2", on[3])},
                    {},
                    {}});
    }

    std::array<bool, 4> on{};
    std::array<bool, 4> refused{};

private:
    guitest::FakeEngine& engine_;
};

class PlcWindows : public guitest::GuiTest
{
protected:
    // The base set-up comes first because the hidden main window and the setup feature are built
    // on what it prepares. The installations are kept in a member so that they last for the whole
    // test.
    void SetUp() override
    {
        GuiTest::SetUp();
        kt4 = &StartHiddenWindow();
        installed = InstallSetupFeature();
        SetMachineIO(QStringLiteral("1"));
    }
    // Undoes SetUp in reverse: the seam installations go before the base fixture takes down what
    // they were installed over.
    void TearDown() override
    {
        installed.clear();
        GuiTest::TearDown();
    }

    frmTheKT4* kt4 = nullptr;
    std::vector<SeamInstallation> installed;
};

// Listed rail by rail, stop before clamp, which differs from the index order in PlcOutputs.
// Compare positions here with the buttons, not with on[].
QStringList Captions(const frmMaintanence& window)
{
    return {window.cmdRail1Stop->text(), window.cmdRail1Clamp->text(), window.cmdRail2Stop->text(),
            window.cmdRail2Clamp->text()};
}

TEST_F(PlcWindows, MaintenanceOpensWithEverythingReleasedAndShowsWhatThePlcReports)
{
    PlcOutputs plc(engine);
    plc.on[0] = true; // rail 1's stop still on
    // The constructor publishes nothing, so without this call the status would not report rail 1's
    // stop as on.
    plc.Publish();
    engine.Events().EvPlcMaintanence(1);
    guitest::ProcessEvents();
    frmMaintanence* window = LoadedInstance<frmMaintanence>();
    ASSERT_NE(window, nullptr);
    // Opening toggles only what the status reports as on: rail 1's stop gets one call, while rail
    // 2's stop is already off and gets none.
    EXPECT_EQ(engine.CallsOf("ICalibration::ToggleRail1Stop").size(), 1U);
    EXPECT_EQ(engine.CountOf("ICalibration::ToggleRail2Stop"), 0);
    EXPECT_FALSE(plc.on[0]);
    const QString up = QStringLiteral("Up");
    EXPECT_EQ(Captions(*window), (QStringList{up, up, up, up}));

    // A press switches the output on; the caption follows the PLC.
    engine.ClearCalls();
    // The first press goes from off to on and sends nCode 1, the second goes back and sends 0. The
    // caption can be read right after each click, without processing events.
    window->cmdRail2Clamp->click();
    EXPECT_EQ(window->cmdRail2Clamp->text(), QStringLiteral("Down"));
    window->cmdRail2Clamp->click();
    EXPECT_EQ(window->cmdRail2Clamp->text(), up);
    const auto toggles = engine.CallsOf("ICalibration::ToggleRail2Clamp");
    ASSERT_EQ(toggles.size(), 2U);
    EXPECT_EQ(toggles[0].Input("nCode")->GetI4(), 1);
    EXPECT_EQ(toggles[1].Input("nCode")->GetI4(), 0);

    // A toggle the PLC refuses keeps the caption.
    plc.refused[0] = true;
    // The handler leaves on[0] false and publishes that again, so a caption taken from the status
    // stays "Up", while one flipped by the click itself would fail here.
    window->cmdRail1Stop->click();
    EXPECT_EQ(window->cmdRail1Stop->text(), up);

    // A second opening changes nothing; code 0 closes it.
    engine.Events().EvPlcMaintanence(1);
    guitest::ProcessEvents();
    // The same pointer shows that the open window was kept and no second one was made.
    EXPECT_EQ(LoadedInstance<frmMaintanence>(), window);
    engine.Events().EvPlcMaintanence(0);
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmMaintanence>(), nullptr);
}

TEST(PlcErrorModules, EachListedErrorResetsItsModuleAndAnyOtherNone)
{
    // Pairs of error code and expected module, with 0 for no module. Unlisted codes sit right
    // beside listed ones, such as 1031 after 1030 and 2308 before 2309, so a lookup by range
    // instead of by exact code would fail.
    const std::array<std::pair<std::int32_t, int>, 12> cases = {{{1024, 1},
                                                                 {1029, 1},
                                                                 {1030, 1},
                                                                 {1031, 0},
                                                                 {1280, 2},
                                                                 {1540, 3},
                                                                 {1541, 0},
                                                                 {1796, 4},
                                                                 {2304, 3},
                                                                 {2308, 0},
                                                                 {2309, 3},
                                                                 {0, 0}}};
    for (const auto& [code, module] : cases)
        EXPECT_EQ(ModuleOfPlcError(code), module) << code;
}

TEST_F(PlcWindows, ErrorShowsTheFixtureTextLogsAndAcknowledgesItsModule)
{
    // In each entry a is the error code, b the text for lblError and c the text for lblErrorFix.
    // Code 2308 has texts here but no module, which separates the two lookups.
    WritePlcCodeFiles("<Codes><Error a=\"1029\" b=\"Rail 1 board jam\" c=\"Clear the rail\"/>"
                      "<Error a=\"2308\" b=\"Unknown fault\" c=\"Call service\"/>"
                      "<Error a=\"2309\" b=\"Width fault\" c=\"Home the width\"/></Codes>");

    engine.Events().EvPlcEvent(0, 1029);
    guitest::ProcessEvents();
    frmPLCError* window = LoadedInstance<frmPLCError>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lblError->text(), QStringLiteral("Rail 1 board jam"));
    EXPECT_EQ(window->lblErrorFix->text(), QStringLiteral("Clear the rail"));
    // The reset sends the module of the error now shown, here 1 for code 1029.
    window->cmdResetErrorCondition->click();

    // 2308 is not in the module table: module 0, not the previous module 1.
    engine.Events().EvPlcEvent(0, 2308);
    guitest::ProcessEvents();
    // The pointer fetched for the first error is used again, so the window has to stay open and
    // take over each later listed error.
    window->cmdResetErrorCondition->click();
    engine.Events().EvPlcEvent(0, 2309);
    guitest::ProcessEvents();
    window->cmdResetErrorCondition->click();
    const auto resets = engine.CallsOf("ICalibration::ResetPLCAfterError");
    ASSERT_EQ(resets.size(), 3U);
    // The three clicks in order: 1029 gives module 1, 2308 gives 0 and 2309 gives 3.
    EXPECT_EQ(resets[0].Input("nCode")->GetI4(), 1);
    EXPECT_EQ(resets[1].Input("nCode")->GetI4(), 0);
    EXPECT_EQ(resets[2].Input("nCode")->GetI4(), 3);

    // An error the code file does not list closes the window.
    engine.Events().EvPlcEvent(0, 4000);
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmPLCError>(), nullptr);

    // The log is closed before it is read, so that lines still buffered by the writer are in the
    // file.
    kt4->PLCDiagnosticsLog().Close();
    QFile log(QString::fromStdString(OnDriveC("zqx/log/PLCDiagnostics.log").string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromLatin1(log.readAll());
    EXPECT_EQ(lines.count(QStringLiteral("PLC Error ---> Rail 1 board jam")), 1);
}

TEST_F(PlcWindows, AnErrorTheCodeFileDoesNotListOpensNothing)
{
    // Code 1029 does have a module, so it is the missing text alone that keeps the window from
    // opening.
    WritePlcCodeFiles("<Codes/>");
    engine.Events().EvPlcEvent(0, 1029);
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmPLCError>(), nullptr);
}

} // namespace

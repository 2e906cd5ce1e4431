// The staging signal window over the fake engine's PLC values: the output
// "BoardStaging" is sent again exactly once per staging-off episode; and the
// task chooser's unload shows the window.

#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/links/Seam.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/setup/staging/StagingForm.h"
#include "gui/startup/links/LaterWindows.h"

using namespace gui;

namespace
{

class Staging : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        QStringList outputs;
        for (int i = 0; i < 31; ++i)
            outputs.append(QStringLiteral("Out%1").arg(i));
        outputs[30] = QStringLiteral("BoardStaging");
        engine.Returns(
            "ICalibration::GetMachineIONames",
            {guitest::OutTexts("inputNames", {}), guitest::OutTexts("outputNames", outputs)});
    }

    void Signals(int stagingOff, int staging)
    {
        std::vector<std::int32_t> inputs(16, 0);
        inputs[15] = stagingOff;
        std::vector<std::int32_t> outputs(31, 0);
        outputs[30] = staging;
        engine.Returns(
            "ICalibration::GetMachineIOValues",
            {guitest::OutI4s("inputValues", inputs), guitest::OutI4s("outputValues", outputs)});
    }

    int Toggles() const { return engine.CountOf("ICalibration::ToggleMachineOutput"); }
};

TEST_F(Staging, BothSignalsOnToggleTheOutputOncePerEpisode)
{
    Signals(0, 0);
    StagingForm& window = FormInstance<StagingForm>();
    window.ShowModeless();
    services.timers.Advance(200);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Staging On"));

    // Staging off with the output off: nothing is sent, still armed.
    Signals(1, 0);
    services.timers.Advance(600);
    EXPECT_EQ(Toggles(), 0);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Staging Off"));

    Signals(1, 1);
    services.timers.Advance(1000);
    const auto toggles = engine.CallsOf("ICalibration::ToggleMachineOutput");
    ASSERT_EQ(toggles.size(), 2u);
    for (const auto& call : toggles)
        EXPECT_EQ(call.Input("output")->GetBstr().str(), "BoardStaging");

    // Staging on again with the output on re-arms it.
    Signals(0, 1);
    services.timers.Advance(200);
    EXPECT_FALSE(window.StagingToggled());
    Signals(1, 1);
    services.timers.Advance(400);
    EXPECT_EQ(Toggles(), 4);

    // Short lists end a tick quietly.
    engine.Returns("ICalibration::GetMachineIOValues", {});
    services.timers.Advance(400);
    EXPECT_EQ(Toggles(), 4);
    window.Unload();
}

TEST_F(Staging, TheFeatureShowsTheWindowWhenTheTaskChooserAsks)
{
    Signals(0, 0);
    const auto seams = InstallSetupFeature();
    StagingFormLink* link = SeamOf<StagingFormLink>().Find();
    ASSERT_NE(link, nullptr);
    link->ShowStagingForm();
    StagingForm* window = LoadedInstance<StagingForm>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    window->Unload();
}

} // namespace

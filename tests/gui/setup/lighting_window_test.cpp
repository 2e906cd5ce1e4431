// The lighting controller window over the fake engine: the summed current
// limit of rings 0 to 3, the controller's revisions, the closing summary
// and save, the model's controller label, and the grid of grey levels.

#include "BoxButtons.h"
#include "GuiTest.h"

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/startup/login/frmLogin.h"

using namespace gui;

namespace
{

class LightingWindow : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        lightingControllerRevisions.clear();
        engine.Returns("ILightingController::GetLightingControllerFileAndRingNames",
                       {guitest::OutTexts("raiLightingRingNames",
                                          {"80", "70", "60", "45c", "45b", "45a", "30b"})});
        engine.Returns("ILightingController::GetLightingControllerValues",
                       {guitest::OutI4s("raiLightingValues", {2000, 2000, 100, 0, 0, 0, 0})});
    }

    void Model(const char* type)
    {
        SetRegistryText(QStringLiteral("KT-4\\MachineType"), QStringLiteral("Type"),
                        QString::fromLatin1(type));
    }

    frmLightingController& Open()
    {
        frmLightingController& window = FormInstance<frmLightingController>();
        window.ShowModeless();
        return window;
    }

    // The prompts of the boxes shown so far.
    QStringList Prompts() const
    {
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
    engine.Returns("ILightingController::InitialiseLQC410MinimumAndMaximumCurrents",
                   {guitest::OutI4("iMaxCurrentToController", 4000)});
    engine.Returns("ILightingController::GetSubModesForCurrentApplicationMode",
                   {guitest::OutI4s("raiLightingValues", {1, 1, 0, 0})});
    frmLightingController& window = Open();
    EXPECT_EQ(window.MaxCurrent(), 4000);
    EXPECT_EQ(window.lblLightingControllerType->text(), QStringLiteral("LQC - 410"));
    ASSERT_TRUE(window.chkLightingRings[0]->isChecked());
    window.chkLightingRings[2]->setEnabled(true);
    window.ucLightingRings[2]->setEnabled(true);

    window.ucLightingRings[1]->SetValue(2500);
    EXPECT_EQ(window.ucLightingRings[1]->Value(), 2000);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("exceeded the maximum current")));
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Please reduce lighting intensity!")));
    EXPECT_FALSE(window.chkLightingRings[2]->isEnabled());
    EXPECT_FALSE(window.chkLightingRings[3]->isEnabled());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.frmRingArea->isEnabled());
    EXPECT_TRUE(window.chkLightingRings[1]->isEnabled());
    EXPECT_FALSE(window.bNeedToSaveChanges);

    // A checked ring 4 to 6 never counts towards the limit.
    services.dialogs.Clear();
    window.chkLightingRings[5]->setChecked(true);
    window.ucLightingRings[5]->SetValue(3000);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(window.ucLightingRings[5]->Value(), 3000);
    window.Unload();
}

TEST_F(LightingWindow, RevisionsComeFromTheControllersReply)
{
    for (const auto& [reply, hardware, firmware] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"123456", "1.23", "4.56"},
                                                                        {"", ".", "."}})
    {
        lightingControllerRevisions = QString::fromLatin1(reply);
        frmLightingController& window = Open();
        EXPECT_EQ(window.lblHardwareRevision->text(), QString::fromLatin1(hardware)) << reply;
        EXPECT_EQ(window.lblFirmwareRevision->text(), QString::fromLatin1(firmware)) << reply;
        // Any model but the LQC410's is the older controller.
        EXPECT_EQ(window.lblLightingControllerType->text(), QStringLiteral("RU - 101"));
        EXPECT_EQ(window.MaxCurrent(), 4000);
        window.Unload();
    }
}

TEST_F(LightingWindow, ClosingWithYesShowsTheSummaryBeforeSavingWithNoSendsNothing)
{
    frmLightingController& window = Open();
    window.ucLightingRings[2]->SetValue(150);
    ASSERT_TRUE(window.bNeedToSaveChanges);
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    engine.ClearCalls();
    window.Unload();
    auto saves = engine.CallsOf("ILightingController::SaveLightingChanges");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].Input("bSave")->GetBool());
    EXPECT_EQ(Prompts().size(), 1);

    services.dialogs.Clear();
    frmLightingController& again = Open();
    again.ucLightingRings[2]->SetValue(150);
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    engine.ClearCalls();
    again.Unload();
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 2);
    const QString pad = QString(30, u' ');
    const auto column = [&pad](const QString& text)
    { return (text + pad).left(std::max<qsizetype>(30, text.size())); };
    const QString line0 = column(QStringLiteral("80  Degree Ring:")) +
                          column(QStringLiteral("  Before : 2000")) +
                          column(QStringLiteral("  After : 2000"));
    const QString line2 = column(QStringLiteral("60  Degree Ring:")) +
                          column(QStringLiteral("  Before : 100")) +
                          column(QStringLiteral("  After : 150"));
    const QString line4 = column(QStringLiteral("45b Degree Ring:")) +
                          column(QStringLiteral("Before : 0")) +
                          column(QStringLiteral("After : 0"));
    EXPECT_TRUE(prompts[1].startsWith(
        QStringLiteral("Lighting currents before and after changes have been made:")));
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
    std::vector<std::int32_t> ramp(169);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = static_cast<std::int32_t>(k);
    engine.Returns("ICalibration::GetLightIntensityValues",
                   {guitest::OutI4s("IntensityValues", ramp), guitest::OutI4("meanIntensity", 84)});
    services.timers.Advance(200);
    const QImage& image = window.picIntensityGrid->Image();
    ASSERT_FALSE(image.isNull());
    const int cellWidth = image.width() / 13;
    const int cellHeight = image.height() / 13;
    // Cell (6, 6) is value 84: its lower corner is plain grey, its text cyan.
    const QColor grey = image.pixelColor(6 * cellWidth + 1, 7 * cellHeight - 2);
    EXPECT_EQ(grey, QColor(84, 84, 84));
    bool cyan = false;
    for (int y = 6 * cellHeight; y < 7 * cellHeight && !cyan; ++y)
        for (int x = 6 * cellWidth; x < 7 * cellWidth && !cyan; ++x)
            cyan = image.pixelColor(x, y) == QColor(0, 255, 255);
    EXPECT_TRUE(cyan);
    EXPECT_EQ(window.lblMean->text(), QStringLiteral("Mean: 84"));

    const QImage before = image.copy();
    for (std::size_t length : {168u, 170u})
    {
        engine.Returns("ICalibration::GetLightIntensityValues",
                       {guitest::OutI4s("IntensityValues", std::vector<std::int32_t>(length, 200)),
                        guitest::OutI4("meanIntensity", 1)});
        const int updates = engine.CountOf("ILightingController::SetLightingValues");
        services.timers.Advance(200);
        EXPECT_EQ(window.picIntensityGrid->Image(), before) << length;
        EXPECT_EQ(window.lblMean->text(), QStringLiteral("Mean: 84"));
        // The lighting update still runs.
        EXPECT_EQ(engine.CountOf("ILightingController::SetLightingValues"), updates + 1);
    }
    window.Unload();
}

TEST_F(LightingWindow, TheRegistrySwitchIsOnForAnyTextButZeroAndDisabled)
{
    EXPECT_FALSE(frmLightingController::IsLightingControllerEnabled()); // absent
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
    frmLogin& login = FormInstance<frmLogin>();
    ASSERT_TRUE(login.isEnabled());
    frmLightingController& window = Open();
    EXPECT_FALSE(login.isEnabled());
    window.Unload();
    EXPECT_TRUE(login.isEnabled());
}

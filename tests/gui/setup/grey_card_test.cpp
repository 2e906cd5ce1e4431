// The lighting window's serial homing against the simulated width driver on
// a pseudo-terminal, and the grey-card location dialog: the registry's
// settings reach the driver, a homed conveyor opens the set-location window
// at the stored card position, and "Set" hands the engine the stage's
// position and the conveyor width.

#include "BoxButtons.h"
#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/lighting/GrayCardLocation.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/lighting/frmSetGrayCardLocation.h"
#include "gui/setup/widthdriver/AutoWidthSettings.h"
#include "gui/startup/general/CRegistry.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/widthdriver/SimulatedWidthDriver.h"

#include <fstream>

using namespace gui;

namespace
{

// Runs the real serial path: settings written to the registry name a port, the port leads to the
// simulated driver, and the lighting window homes the conveyor through it. Homing completes within
// the click on cmdSetLocation, so the tests check its outcome straight after. Success opens the
// set-location window, while a failure leaves only a message. The driver belongs to the fixture
// and keeps what it received, which lets a test look at the settings as they arrived.
class GreyCard : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        ASSERT_TRUE(driver.IsOpen());
        // Port 7 is tied to the simulator's pseudo-terminal, and the "SerialPort" value of 7 below
        // then leads the window to it. Both numbers must change together.
        ASSERT_TRUE(kyv::serial::SetDevicePathForPort(7, driver.DevicePath()));
        SetRegistryText(QStringLiteral("KT-4\\MachineType"), QStringLiteral("Type"),
                        QStringLiteral("QM60"));
        AutoWidth("SerialPort", "7");
        AutoWidth("Offset", "12");
        AutoWidth("AutoWidth Stages", "2");
        AutoWidth("Home Width IP", "700");
        // The conveyor width comes from this reply; the test of "Set" expects it as 53.7.
        engine.Returns("ICalibration::GetPLCQueryResponse",
                       {guitest::Out("sPLCResponse", "05370300")});
    }

    void AutoWidth(const char* name, const char* value)
    {
        const QString key = registryRoot + QStringLiteral("AutoWidth");
        // The key is created before its value is set. Numbers are stored as text too, which is why
        // the settings have to be parsed and checked when read.
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, key);
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name),
                                     QString::fromLatin1(value), REG_SZ);
    }

    void WriteCard(int x, int y)
    {
        const std::filesystem::path path = GrayCardLocation::RealPath().toStdString();
        // The folder may not exist yet, and an ofstream creates a file but no folders.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before any window reads it.
        std::ofstream(path) << "<AutoCalibration><CalibrationPlatePosition>"
                               "<AWAConveyorWidth>53.7</AWAConveyorWidth>"
                               "<PhysicalPositionX>"
                            << x << "</PhysicalPositionX><PhysicalPositionY>" << y
                            << "</PhysicalPositionY></CalibrationPlatePosition></AutoCalibration>";
    }

    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts.append(box.prompt);
        return prompts;
    }

    kyv::sim::SimulatedWidthDriver driver;
};

TEST_F(GreyCard, AHomedConveyorOpensTheLocationWindowAtTheStoredCard)
{
    // Written before the window opens, with a negative y to show that the sign survives up to the
    // stage move.
    WriteCard(1200, -340);
    frmLightingController& window = FormInstance<frmLightingController>();
    window.ShowModeless();
    window.cmdSetLocation->click();
    EXPECT_TRUE(window.bHomingSuccessful);
    // Two stages: the four widths go as zeros; a missing time-out is 45 s.
    EXPECT_EQ(driver.LastHome(), (std::vector<long>{45, 12, 1, 0, 0, 0, 0}));
    // SetUp stores no time-out, so the 45 found here was written back by the program. The empty
    // fallback makes a missing value fail the comparison.
    EXPECT_EQ(sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE,
                                          registryRoot + QStringLiteral("AutoWidth"),
                                          QStringLiteral("Home Timeout"), QString()),
              QStringLiteral("45"));
    ASSERT_FALSE(Prompts().isEmpty());
    EXPECT_EQ(Prompts().back(),
              QStringLiteral("The auto width adjust has been homed successfully."));
    const auto moves = engine.CallsOf("IStage::MoveToRealPoint");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].Input("x")->GetI4(), 1200);
    EXPECT_EQ(moves[0].Input("y")->GetI4(), -340);
    EXPECT_NE(LoadedInstance<frmSetGrayCardLocation>(), nullptr);
    EXPECT_TRUE(window.chkLightingRings[0]->isChecked());
    window.Unload();
    // The driver receives its lines on the far side of the pseudo-terminal. Without waiting for
    // it, the last line could be read before RELEASE has arrived.
    ASSERT_TRUE(driver.Sync());
    EXPECT_EQ(driver.Lines().back(), "RELEASE");
}

TEST_F(GreyCard, ASilentOrGarbledDriverFailsWithAMessage)
{
    frmLightingController& window = FormInstance<frmLightingController>();
    window.ShowModeless();
    driver.SetSilent(true);
    window.cmdSetLocation->click();
    EXPECT_FALSE(window.bHomingSuccessful);
    EXPECT_EQ(Prompts().back(), QStringLiteral("Problems initialising Auto Width Adjust"));

    driver.SetSilent(false);
    driver.SetRawReply(std::string("RESULT 9\r\n"));
    // The same window tries again after the failure. This time a reply does arrive, but one that
    // is no homing result, so the message differs from the one for silence.
    window.cmdSetLocation->click();
    EXPECT_FALSE(window.bHomingSuccessful);
    EXPECT_TRUE(Prompts().back().contains(QStringLiteral("unexpected reply")))
        << Prompts().back().toStdString();
    EXPECT_EQ(LoadedInstance<frmSetGrayCardLocation>(), nullptr);
    window.Unload();
}

TEST_F(GreyCard, SetHandsTheStagePositionAndWidthAndShowsTheRealPath)
{
    frmLightingController& window = FormInstance<frmLightingController>();
    window.ShowModeless();
    engine.Returns("IStage::GetXYCoordinates",
                   {guitest::OutI4("PhysicalX", 812), guitest::OutI4("PhysicalY", 455)});
    // Opened directly, without homing, so the test depends only on the scripted stage position and
    // the PLC reply.
    frmSetGrayCardLocation& set = FormInstance<frmSetGrayCardLocation>();
    set.ShowModeless(&window);
    set.cmdSet->click();
    const auto stores = engine.CallsOf("ILightingController::SetGrayCardLocation");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].Input("iPosX")->GetI4(), 812);
    EXPECT_EQ(stores[0].Input("iPosY")->GetI4(), 455);
    EXPECT_DOUBLE_EQ(stores[0].Input("dConveyorWidth")->GetR8(), 53.7);
    // No file yet: no question, and the notice names the file where it is.
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(Prompts()[0].contains(GrayCardLocation::RealPath())) << Prompts()[0].toStdString();
    EXPECT_EQ(LoadedInstance<frmSetGrayCardLocation>(), nullptr);
    window.Unload();
}

TEST_F(GreyCard, AutoWidthValuesOutOfRangeAreRefusedWithAMessage)
{
    // Three values are refused and fall back: a port that is no number becomes 1, a stage count of
    // 7 becomes 1, and a time-out too long for an integer becomes the default.
    AutoWidth("SerialPort", "COM3");
    AutoWidth("AutoWidth Stages", "7");
    AutoWidth("Home Timeout", "99999999999999999999");
    AutoWidth("Offset", "-5");
    const AutoWidthSettings::Settings settings = AutoWidthSettings::Read();
    EXPECT_EQ(settings.serialPort, 1);
    EXPECT_EQ(settings.stages, 1);
    EXPECT_EQ(settings.home.timeoutSeconds, AutoWidthSettings::kDefaultHomeTimeout);
    EXPECT_EQ(settings.home.offset, -5);
    // Three messages for four values: the offset of -5 is valid and is taken without one.
    EXPECT_EQ(Prompts().size(), 3);
    for (const QString& prompt : Prompts())
        EXPECT_TRUE(prompt.contains(QStringLiteral("is not a whole number")))
            << prompt.toStdString();
}

} // namespace

// The machine I/O page in the test preference window over the fake
// engine's PLC: the live grids, the space bar on the outputs, the PLC
// information, and the machine-wide switches the page's module answers.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/machineio/frmPrefMachineIO.h"
#include "gui/setup/plc/frmPLCInformation.h"
#include "gui/startup/general/MachineIOSetting.h"

#include <QTest>

using namespace gui;

namespace
{

// Shows the machine I/O page inside a host window and feeds it input and output values through
// scripted engine replies, which the page reads again on a timer. A test changes the script,
// advances the clock and then looks at the grids or at the calls the page sent. The names are
// scripted once and fix the row order, so a value's place in a reply is also its row in the grid.
// The last test opens no page and asks the static switches directly.
class MachineIOPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // Turns machine I/O on before a page is made; the last test shows which texts count as on.
        SetMachineIO(QStringLiteral("1"));
        engine.Returns(
            "ICalibration::GetMachineIONames",
            {guitest::OutTexts("inputNames", {"Board In", "Board At Stop", "Maintanence"}),
             guitest::OutTexts("outputNames", {"Safety", "Stops Rail 1", "Clamps Rail 1", "Beacon",
                                               "Enable AWA"})});
        ScriptValues({0, 0, 0}, {0, 1, 0, 0, 0});
    }

    // Replaces the values that the next poll reads. The lists run in the order of the names above,
    // so the fourth output value belongs to "Beacon" in row 3.
    void ScriptValues(const std::vector<std::int32_t>& inputs,
                      const std::vector<std::int32_t>& outputs)
    {
        engine.Returns(
            "ICalibration::GetMachineIOValues",
            {guitest::OutI4s("inputValues", inputs), guitest::OutI4s("outputValues", outputs)});
    }

    frmPrefMachineIO& ShowPage()
    {
        // Made new for each call and handed to the host, through which a test also unloads it. The
        // member keeps a plain pointer that is no longer to be used after that.
        page = new frmPrefMachineIO(host);
        host.ShowPage(page);
        return *page;
    }

    guitest::PreferenceTestHost host;
    frmPrefMachineIO* page = nullptr;
};

TEST_F(MachineIOPage, AnOutsideChangeShowsWithinOneTickAndTheSelectionStays)
{
    frmPrefMachineIO& io = ShowPage();
    // A reference to the grid's own cells, so the checks after the tick read the new contents
    // without fetching the model again.
    FlexGridModel& outputs = io.flxMachineOutputs->Cells();
    ASSERT_EQ(outputs.Rows(), 5);
    EXPECT_EQ(outputs.TextMatrix(3, 0), QStringLiteral("Beacon"));
    EXPECT_EQ(outputs.TextMatrix(1, 1), QStringLiteral("Active"));
    EXPECT_EQ(outputs.TextMatrix(3, 1), QStringLiteral("Inactive"));
    EXPECT_EQ(io.flxMachineInputs->Cells().Rows(), 3);

    // Row 2 is selected because its value does not change. A refresh that reset the selection
    // would move it away from there.
    io.flxMachineOutputs->SetRowCol(2, 0);
    // Switches on input 1 and output 3 behind the page's back, as if something other than the page
    // had done it.
    ScriptValues({0, 1, 0}, {0, 1, 0, 1, 0});
    services.timers.Advance(100);
    EXPECT_EQ(outputs.TextMatrix(3, 1), QStringLiteral("Active"));
    EXPECT_EQ(outputs.CellBackColour(3, 1), std::optional<std::uint32_t>(0x0000FF));
    EXPECT_EQ(io.flxMachineInputs->Cells().TextMatrix(1, 1), QStringLiteral("Active"));
    EXPECT_EQ(io.flxMachineOutputs->Row(), 2);

    // Unloading stops the poll.
    host.UnloadPage();
    // Counted after the unloading, so reads up to that point do not matter. The 500 ms that follow
    // would be time for five polls.
    const int reads = engine.CountOf("ICalibration::GetMachineIOValues");
    services.timers.Advance(500);
    EXPECT_EQ(engine.CountOf("ICalibration::GetMachineIOValues"), reads);
}

TEST_F(MachineIOPage, SpaceSwitchesTheSelectedOutputButNeverRowZero)
{
    frmPrefMachineIO& io = ShowPage();
    io.flxMachineOutputs->setFocus();
    // Row 3 is "Beacon". Of the three keys sent below only the first may act: the second is not
    // the space bar, and the third falls on row 0.
    io.flxMachineOutputs->SetRowCol(3, 0);
    QTest::keyClick(io.flxMachineOutputs, Qt::Key_Space);
    QTest::keyClick(io.flxMachineOutputs, Qt::Key_A);
    io.flxMachineOutputs->SetRowCol(0, 0);
    QTest::keyClick(io.flxMachineOutputs, Qt::Key_Space);
    const auto toggles = engine.CallsOf("ICalibration::ToggleMachineOutput");
    ASSERT_EQ(toggles.size(), 1U);
    // The output is sent by its name and not by its row number.
    EXPECT_EQ(toggles[0].Input("output")->GetBstr().str(), "Beacon");
}

TEST_F(MachineIOPage, PlcInformationShowsTheWordsAsReceived)
{
    frmPrefMachineIO& io = ShowPage();
    // The reply is cut by position: four words of four characters, the third being blanks, then a
    // letter that is passed over, then "123" and "45". The closing "67" appears in neither version
    // label.
    engine.Returns("ICalibration::GetPLCQueryResponse",
                   {guitest::Out("sPLCResponse", "00010003    0007A1234567")});
    io.cmdPLCInformation->click();
    frmPLCInformation* window = LoadedInstance<frmPLCInformation>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lblPLCVersion1->text(), QStringLiteral("0001"));
    EXPECT_EQ(window->lblPLCVersion2->text(), QStringLiteral("0003"));
    EXPECT_EQ(window->lblConveyorType->text(), QStringLiteral("    "));
    EXPECT_EQ(window->lblPLCRevision->text(), QStringLiteral("0007"));
    EXPECT_EQ(window->lblSoftwareVersion[0]->text(), QStringLiteral("123"));
    EXPECT_EQ(window->lblSoftwareVersion[1]->text(), QStringLiteral("45"));

    // A short reply fills only the labels it reaches.
    engine.Returns("ICalibration::GetPLCQueryResponse", {guitest::Out("sPLCResponse", "0002")});
    io.cmdPLCInformation->click();
    // The window from the first click is filled again. Labels beyond the end of the short reply
    // are emptied, so the 0003 of the earlier reply does not linger.
    EXPECT_EQ(window->lblPLCVersion1->text(), QStringLiteral("0002"));
    EXPECT_EQ(window->lblPLCVersion2->text(), QString());
    EXPECT_EQ(window->lblConveyorType->text(), QString());
}

TEST_F(MachineIOPage, TheRegistryTextsDecideMachineIOAndWidthAdjustment)
{
    // Only the exact texts "0" and "Disabled" switch machine I/O off. In lower case "disabled" is
    // just another text and leaves it on.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {"Enabled", true}, {"disabled", true}, {"0", false}, {"Disabled", false}})
    {
        SetMachineIO(QString::fromLatin1(text));
        EXPECT_EQ(MachineIOSetting::MCIO_ON(), on) << text;
    }
    EXPECT_FALSE(frmPrefMachineIO::IsAWAEnabled()); // absent
    // The width adjustment has a registry value of its own, which is off when absent, and "yes"
    // counts as on as well as "1".
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"", false}, {"0", false}, {"Disabled", false}, {"1", true}, {"yes", true}})
    {
        SetRegistryText(QStringLiteral("KT-4\\MachineIO\\Default"), QStringLiteral("AWAEnabled"),
                        QString::fromLatin1(text));
        EXPECT_EQ(frmPrefMachineIO::IsAWAEnabled(), on) << text;
    }
}

} // namespace

// The digital I/O page on the simulated machine's digital I/O board
// (simmachine up --digital-io, sim_portboard behind the kernel port driver):
// the engineer opens the page from the preference window and sees the
// board's lines with their states; an input raised at the board turns "ON"
// on the page, and the space bar on an output's row switches that output at
// the board.

#include "RoadEngineer.h"
#include "RoadFixture.h"
#include "RoadPreferences.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/digitalio/frmPrefDigitalIO.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdint>
#include <optional>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// The levels of the board's four data ports ("B0,B1,B2,B3", a 0 bit an
// active line), handed to the running board.
bool SetBoardInputs(const QString& levels)
{
    return QProcess::execute(qEnvironmentVariable("SIMMACHINE_PROGRAM"),
                             {QStringLiteral("digital-inputs"),
                              qEnvironmentVariable("SIMMACHINE_FOLDER"), levels}) == 0;
}

// The last value the board logged for a data port ("sim_portboard: port 0
// 0x10"); nothing before the port was written.
std::optional<int> LastPortValue(int port)
{
    QFile log(qEnvironmentVariable("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_portboard.log"));
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = "sim_portboard: port " + QByteArray::number(port) + " 0x";
    std::optional<int> value;
    for (const QByteArray& line : log.readAll().split('\n'))
    {
        bool ok = false;
        const int read = line.startsWith(header) ? line.mid(header.size()).toInt(&ok, 16) : 0;
        if (ok)
            value = read;
    }
    return value;
}

bool CellReads(FlexGrid& grid, int row, const char* text)
{
    return grid.Cells().TextMatrix(row, 1) == QLatin1String(text);
}

} // namespace

TEST_F(Road, TheDigitalIOPageShowsTheBoardsInputsAndSwitchesItsOutputs)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);
    frmPrefDigitalIO* page =
        guitest::ClickPreferenceNode<frmPrefDigitalIO>(*window, QStringLiteral("Digital IO"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Monitoring());
    FlexGrid& inputs = *page->flxDigitalInputs;
    FlexGrid& outputs = *page->flxDigitalOutputs;

    // The board's lines with their pins and logic, in the engine's order.
    ASSERT_EQ(inputs.Cells().Rows(), 3);
    EXPECT_EQ(inputs.Cells().TextMatrix(0, 0), QStringLiteral("24, door_closed (Low)"));
    EXPECT_EQ(inputs.Cells().TextMatrix(2, 0), QStringLiteral("26, downstream_ready (High)"));
    ASSERT_EQ(outputs.Cells().Rows(), 8);
    constexpr int kBuzzerRow = 4; // pin 4: bit 4 of port 0
    ASSERT_EQ(outputs.Cells().TextMatrix(kBuzzerRow, 0), QStringLiteral("4, buzzer (High)"));

    // Nothing active at the board: the active-low door line reads on, the
    // others off.
    EXPECT_TRUE(CellReads(inputs, 0, "ON"));
    EXPECT_TRUE(CellReads(inputs, 1, "OFF"));
    EXPECT_TRUE(CellReads(inputs, 2, "OFF"));
    EXPECT_TRUE(CellReads(outputs, kBuzzerRow, "OFF"));

    // Pin 26 (bit 2 of port 3) and pin 24 made active at the board: the
    // monitor reports both changes.
    ASSERT_TRUE(SetBoardInputs(QStringLiteral("255,255,255,250")));
    EXPECT_TRUE(gui::WaitUntil([&] { return CellReads(inputs, 2, "ON"); }, 20000));
    EXPECT_EQ(inputs.Cells().CellBackColour(2, 1), std::optional<std::uint32_t>(0x0000FF));
    EXPECT_TRUE(gui::WaitUntil([&] { return CellReads(inputs, 0, "OFF"); }, 20000));
    EXPECT_TRUE(CellReads(inputs, 1, "OFF"));

    // The space bar on the buzzer's row switches it on at the board, and
    // again off; on row 0 it switches nothing (the alarm line stays off
    // while the buzzer, switched after it, comes on again).
    const auto pressSpaceOn = [&outputs](int row)
    {
        outputs.setFocus();
        outputs.SetRowCol(row, 0);
        QTest::keyClick(&outputs, Qt::Key_Space);
    };
    const auto buzzerAtTheBoard = [](bool on)
    {
        return gui::WaitUntil(
            [on]
            {
                const std::optional<int> port0 = LastPortValue(0);
                return port0 && ((*port0 & 0x10) != 0) == on;
            },
            20000);
    };
    for (const bool on : {true, false})
    {
        pressSpaceOn(kBuzzerRow);
        EXPECT_TRUE(buzzerAtTheBoard(on)) << "port 0 last " << LastPortValue(0).value_or(-1);
        EXPECT_TRUE(gui::WaitUntil(
            [&] { return CellReads(outputs, kBuzzerRow, on ? "ON" : "OFF"); }, 20000));
    }
    pressSpaceOn(0);
    pressSpaceOn(kBuzzerRow);
    EXPECT_TRUE(buzzerAtTheBoard(true));
    EXPECT_EQ(LastPortValue(0).value_or(-1) & 0x01, 0);
    EXPECT_TRUE(CellReads(outputs, 0, "OFF"));

    window->Unload();
}

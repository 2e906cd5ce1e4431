// The PLC windows on the virtual machine: the input words the simulated PLC
// sends are changed while it runs (simmachine plc-inputs), the engine
// reports the PLC's error, and the GUI's error window shows it, logs it and
// acknowledges it to the PLC.

#include "PreferenceTestHost.h"
#include "RoadFixture.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/setup/machineio/frmPrefMachineIO.h"
#include "gui/setup/plc/frmMaintanence.h"
#include "gui/setup/plc/frmPLCError.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{

bool SetPlcInputs(const QString& words)
{
    return QProcess::execute(qEnvironmentVariable("SIMMACHINE_PROGRAM"),
                             {QStringLiteral("plc-inputs"),
                              qEnvironmentVariable("SIMMACHINE_FOLDER"), words}) == 0;
}

// The data-memory writes the PLC peer has received so far (its log).
int WritesReceived()
{
    QFile log(qEnvironmentVariable("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_plc.log"));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(log.readAll().count("sim_plc: received @00WD"));
}

// The four output words of every output write the PLC peer has received
// ("@00WD0235" + four hexadecimal words), in order.
std::vector<std::array<int, 4>> OutputWordsReceived()
{
    std::vector<std::array<int, 4>> writes;
    QFile log(qEnvironmentVariable("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_plc.log"));
    if (!log.open(QIODevice::ReadOnly))
        return writes;
    const QByteArray header("sim_plc: received @00WD0235");
    for (const QByteArray& line : log.readAll().split('\n'))
    {
        if (!line.startsWith(header) || line.size() < header.size() + 16)
            continue;
        std::array<int, 4> words{};
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            words[static_cast<std::size_t>(i)] = line.mid(header.size() + 4 * i, 4).toInt(&ok, 16);
        if (ok)
            writes.push_back(words);
    }
    return writes;
}

// The grid row whose name cell reads `name`, if any.
std::optional<int> RowNamed(gui::FlexGrid& grid, const QString& name)
{
    for (int row = 0; row < grid.Cells().Rows(); ++row)
        if (grid.Cells().TextMatrix(row, 0) == name)
            return row;
    return std::nullopt;
}

} // namespace

using Road = guitest::RoadFixture;

TEST_F(Road, PlcErrorWindowFollowsThePlc)
{
    const QString data = qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/data/");
    QFile errors(data + QStringLiteral("ErrorCodes.xml"));
    ASSERT_TRUE(errors.open(QIODevice::WriteOnly));
    errors.write("<Codes><Error code=\"1029\" text=\"Board jammed on rail 1\" "
                 "fix=\"Clear the rail\"/></Codes>");
    errors.close();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";

    ASSERT_TRUE(SetPlcInputs(QStringLiteral("24592,0,0,1029")));
    ASSERT_TRUE(
        gui::WaitUntil([] { return gui::LoadedInstance<gui::frmPLCError>() != nullptr; }, 30000));
    gui::frmPLCError& window = *gui::LoadedInstance<gui::frmPLCError>();
    EXPECT_EQ(window.lblError->text(), QStringLiteral("Board jammed on rail 1"));
    EXPECT_EQ(window.lblErrorFix->text(), QStringLiteral("Clear the rail"));

    const int before = WritesReceived();
    window.cmdResetErrorCondition->click();
    EXPECT_EQ(window.ModuleToReset(), 1);
    // The reset pulses: "Clear PLC Error", the module's output, "Clear PLC
    // Error" again, each switched on and off.
    EXPECT_TRUE(gui::WaitUntil([before] { return WritesReceived() >= before + 6; }, 10000))
        << before << " then " << WritesReceived();

    ASSERT_TRUE(SetPlcInputs(QStringLiteral("24592,0,0,0")));
    EXPECT_TRUE(
        gui::WaitUntil([] { return gui::LoadedInstance<gui::frmPLCError>() == nullptr; }, 30000));

    QFile log(qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/log/PLCDiagnostics.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("PLC Error ---> Board jammed on rail 1"));
}

TEST_F(Road, PlcMaintenanceWindowFollowsThePlc)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    // Air pressure as always, and the input "Maintanence" (bit 6 of word 0).
    ASSERT_TRUE(SetPlcInputs(QStringLiteral("24656,0,0,0")));
    ASSERT_TRUE(gui::WaitUntil([] { return gui::LoadedInstance<gui::frmMaintanence>() != nullptr; },
                               30000));
    gui::frmMaintanence& window = *gui::LoadedInstance<gui::frmMaintanence>();
    EXPECT_EQ(window.cmdRail1Stop->text(), QStringLiteral("Up"));

    const int before = WritesReceived();
    window.cmdRail1Stop->click();
    // The caption shows what the engine reports of the output it switched.
    EXPECT_EQ(window.cmdRail1Stop->text(), QStringLiteral("Down"));
    EXPECT_TRUE(gui::WaitUntil([before] { return WritesReceived() > before; }, 10000));

    ASSERT_TRUE(SetPlcInputs(QStringLiteral("24592,0,0,0")));
    EXPECT_TRUE(gui::WaitUntil([] { return gui::LoadedInstance<gui::frmMaintanence>() == nullptr; },
                               30000));
}

TEST_F(Road, MachineIOPageFollowsThePlc)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::PreferenceTestHost host;
    auto* page = new gui::frmPrefMachineIO(host);
    host.ShowPage(page);

    // Space on an output's row: the PLC peer receives the output word with
    // it switched on ("Slow on Exit" is bit 9 of the first output word, and
    // nothing else on the machine drives it).
    const std::optional<int> slowOnExit = RowNamed(*page->flxMachineOutputs, "Slow on Exit");
    ASSERT_TRUE(slowOnExit.has_value());
    ASSERT_EQ(page->flxMachineOutputs->Cells().TextMatrix(*slowOnExit, 1),
              QStringLiteral("Inactive"));
    const std::size_t before = OutputWordsReceived().size();
    page->flxMachineOutputs->setFocus();
    page->flxMachineOutputs->SetRowCol(*slowOnExit, 0);
    QTest::keyClick(page->flxMachineOutputs, Qt::Key_Space);
    EXPECT_TRUE(gui::WaitUntil(
        [before]
        {
            const auto writes = OutputWordsReceived();
            return writes.size() > before && (writes.back()[0] & 0x0200) != 0;
        },
        10000));
    EXPECT_TRUE(gui::WaitUntil(
        [page, row = *slowOnExit]
        { return page->flxMachineOutputs->Cells().TextMatrix(row, 1) == QStringLiteral("Active"); },
        10000));
    EXPECT_EQ(page->flxMachineOutputs->Row(), *slowOnExit);

    // An input raised at the PLC ("Rail 2 Busy", bit 12 of word 0, beside
    // the air pressure the machine always has) reads "Active" in red.
    const std::optional<int> busy = RowNamed(*page->flxMachineInputs, "Rail 2 Busy");
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(page->flxMachineInputs->Cells().TextMatrix(*busy, 1), QStringLiteral("Inactive"));
    ASSERT_TRUE(SetPlcInputs(QStringLiteral("28688,0,0,0")));
    EXPECT_TRUE(gui::WaitUntil(
        [page, row = *busy]
        { return page->flxMachineInputs->Cells().TextMatrix(row, 1) == QStringLiteral("Active"); },
        10000));
    EXPECT_EQ(page->flxMachineInputs->Cells().CellBackColour(*busy, 1),
              std::optional<std::uint32_t>(0x0000FF));
}

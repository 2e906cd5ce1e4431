// The PLC windows on the virtual machine: the input words the simulated PLC
// sends are changed while it runs (simmachine plc-inputs), the engine
// reports the PLC's error, and the GUI's error window shows it, logs it and
// acknowledges it to the PLC.

#include "RoadFixture.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/setup/plc/frmMaintanence.h"
#include "gui/setup/plc/frmPLCError.h"

#include <QFile>
#include <QProcess>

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

} // namespace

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

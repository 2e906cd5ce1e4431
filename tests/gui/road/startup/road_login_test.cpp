// The road of an engineer's first login on the simulated machine: with the
// engine's general log switched on, the operator sets the administrator
// password at the first login prompt, creates an engineer in the user
// manager, and the engineer logs in from the task chooser with the keyboard.
// No password reaches the engine's log or the registry in the clear.

#include "RoadFixture.h"
#include "StoredPasswords.h"

#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/staging/StagingForm.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

const char* const kAdministratorSecret = "Road-Admin-5150";
const char* const kEngineerSecret = "Road-Eng-0451";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(Road, AnEngineerLogsInWithoutAPasswordInTheClear)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    // The inspection page's "General Log" box: every level on, and the trace.
    ASSERT_GE(EngineSession::Current()->Interfaces().options->SetGeneralLogLevel(-1), 0);
    traceEnabled = true;
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;

    frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->cmdGotoEngineerLevel->isEnabled());
    frmLogin* login = guitest::CreateFirstEngineer(*chooser, dialogs, kAdministratorSecret,
                                                   "roadeng", kEngineerSecret);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(Account::AdministratorHasPassword());
    ASSERT_TRUE(Account::UserExists(QStringLiteral("roadeng")));
    EXPECT_EQ(login->State(), WindowState::Normal);

    // The engineer logs in from the task chooser.
    chooser->cmdGotoEngineerLevel->click();
    guitest::LogIn(*login, "roadeng", kEngineerSecret);
    EXPECT_EQ(login->State(), WindowState::Minimised);
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Operator Level"));
    EXPECT_EQ(LoadedInstance<frmTaskchooser>(), nullptr);
    // The task chooser's unload shows the staging window, polling the PLC.
    StagingForm* staging = LoadedInstance<StagingForm>();
    ASSERT_NE(staging, nullptr);
    EXPECT_TRUE(staging->isVisible());
    EXPECT_TRUE(WaitUntil([staging] { return !staging->Label1->text().isEmpty(); }, 10000));
    EXPECT_FALSE(developerMode);
    for (const auto& shown : dialogs.ShownBoxes())
        EXPECT_NE(shown.name, QStringLiteral("frmMessageBox")) << shown.prompt.toStdString();

    // The engine's general log holds the login and neither password.
    const QString logPath =
        qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/log/generalLog.log");
    const auto logged = [&logPath]
    {
        const QByteArray log = ReadAll(logPath);
        return log.contains("frmLogin::cmdOkay_Click") && log.contains("Exiting via End Sub");
    };
    EXPECT_TRUE(WaitUntil(logged, 30000)) << logPath.toStdString();
    const QByteArray log = ReadAll(logPath);
    EXPECT_FALSE(log.contains(kAdministratorSecret));
    EXPECT_FALSE(log.contains(kEngineerSecret));

    // The registry holds argon2id hashes only.
    EXPECT_TRUE(guitest::OnlyArgon2idHashesStored());
    int hiveFiles = 0;
    QDirIterator files(qEnvironmentVariable("KYV_REGISTRY"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        const QByteArray hive = ReadAll(files.next());
        ++hiveFiles;
        EXPECT_FALSE(hive.contains(kAdministratorSecret)) << files.filePath().toStdString();
        EXPECT_FALSE(hive.contains(kEngineerSecret)) << files.filePath().toStdString();
    }
    EXPECT_GT(hiveFiles, 0);
}

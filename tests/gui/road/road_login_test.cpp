// The road of an engineer's first login on the simulated machine: with the
// engine's general log switched on, the operator sets the administrator
// password at the first login prompt, creates an engineer in the user
// manager, and the engineer logs in from the task chooser with the keyboard.
// No password reaches the engine's log or the registry in the clear.

#include "RoadFixture.h"
#include "StoredPasswords.h"

#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/login/frmUserManager.h"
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

void TypePassword(Form& form, const char* password, int button)
{
    auto& box = static_cast<frmInputBox&>(form);
    QTest::keyClicks(box.txtInput, QString::fromLatin1(password));
    if (button == 0)
        QTest::keyClick(box.txtInput, Qt::Key_Return);
    else
        box.cmdButton[1]->click();
}

void LogIn(frmLogin& login, const char* user, const char* password)
{
    login.cboUserName->lineEdit()->clear();
    QTest::keyClicks(login.cboUserName->lineEdit(), QString::fromLatin1(user));
    QTest::keyClicks(login.txtPassWord, QString::fromLatin1(password));
    QTest::keyClick(login.txtPassWord, Qt::Key_Return);
}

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
    chooser->cmdGotoEngineerLevel->click();
    frmLogin* login = LoadedInstance<frmLogin>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());

    // The first login asks for the administrator's password, twice.
    dialogs.Act([](Form& form) { TypePassword(form, kAdministratorSecret, 0); });
    dialogs.Act([](Form& form) { TypePassword(form, kAdministratorSecret, 0); });
    LogIn(*login, "administrator", "anything");
    ASSERT_TRUE(Account::AdministratorHasPassword());

    // The administrator creates the engineer.
    dialogs.Act(
        [](Form& form)
        {
            auto& manager = static_cast<frmUserManager&>(form);
            QTest::keyClicks(manager.txtUserName, QStringLiteral("roadeng"));
            manager.cboAccessLevel->setCurrentIndex(Account::kEngineer);
            QTest::keyClicks(manager.txtPassword, QString::fromLatin1(kEngineerSecret));
            QTest::keyClicks(manager.txtConfirm, QString::fromLatin1(kEngineerSecret));
            manager.cmdAddUser->click();
            manager.cmdClose->click();
        });
    LogIn(*login, "administrator", kAdministratorSecret);
    ASSERT_TRUE(Account::UserExists(QStringLiteral("roadeng")));
    EXPECT_EQ(login->State(), WindowState::Normal);

    // The engineer logs in from the task chooser.
    chooser->cmdGotoEngineerLevel->click();
    LogIn(*login, "roadeng", kEngineerSecret);
    EXPECT_EQ(login->State(), WindowState::Minimised);
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Operator Level"));
    EXPECT_EQ(LoadedInstance<frmTaskchooser>(), nullptr);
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

// Accounts, the login window and its level switch, the user manager and the
// task chooser's captions, against a registry of the test's own and the
// fake engine (whose IOptions::GeneralLog records the trace).

#include "GuiTest.h"
#include "MainWindowFake.h"
#include "StoredPasswords.h"

#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/LoginLevel.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/login/frmUserManager.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QDir>
#include <QTest>
#include <QWindow>

#include <fstream>

using namespace gui;
using guitest::GuiTest;

namespace
{

// TearDown searches the trace for both of these, so they must be strings that ordinary trace text
// would not contain by chance.
const char* const kAdminPassword = "Adm1n-secret";
const char* const kEngineerPassword = "eng-pass-77";

// The main windows of the two levels, as their seams see them.
class LevelWindows final : public OperatorWindowOpenLink, public EngineerWindowOpenLink
{
public:
    // Both links write into one list, so a test can check the order of calls across the two
    // windows as well as their presence.
    void ShowOperatorWindow() override { calls << QStringLiteral("show operator"); }
    void CloseOperatorWindow() override { calls << QStringLiteral("close operator"); }
    void ShowEngineerWindow() override { calls << QStringLiteral("show engineer"); }
    void CloseEngineerWindow() override { calls << QStringLiteral("close engineer"); }
    QStringList calls;
};

// Fixture for accounts and the login window: the levels' windows are replaced by a recorder,
// accounts live in the registry under a key made for the test, and tests drive the real form by
// filling its fields and clicking. The calls in windows, the boxes in services.dialogs and the
// engine's trace together show what a login did.
class Login : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // TearDown fails on an empty trace, so tracing has to be on before a test does its work.
        traceEnabled = true;
        registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, Account::UsersKey());
        // One recorder serves both seams. The returned installations are kept as members so that
        // they last for the whole test.
        operatorSeam = SeamOf<OperatorWindowOpenLink>().Install(windows);
        engineerSeam = SeamOf<EngineerWindowOpenLink>().Install(windows);
        // Tests that log in start from this state; in the operator level with kyvMachineInUse the
        // Okay button returns without a login.
        systemState = kyvWaitingForBoard;
    }
    void TearDown() override
    {
        // Whatever a test did, no password it typed reached the engine's log.
        const QString traced = Traced();
        // Without this check the search below would also pass when nothing had been traced at all.
        EXPECT_FALSE(traced.isEmpty());
        // Only the strings listed here are searched for, so a test that brings a password of its
        // own should extend the list.
        for (const char* password : {kAdminPassword, kEngineerPassword, "new-eng"})
            EXPECT_FALSE(traced.contains(QString::fromLatin1(password))) << password;
        // The trace has been read by now, and both seams stay installed until the base class has
        // finished its own teardown.
        GuiTest::TearDown();
        operatorSeam.Uninstall();
        engineerSeam.Uninstall();
    }
    // Creates an account and gives it a password; a null password leaves that step out. The
    // administrator is not added and its level argument is ignored, so WithAdministrator has to
    // prepare that account first. The ASSERTs leave this helper only: the calling test goes on
    // after a failure.
    static void User(const QString& name, int level, const char* password)
    {
        if (name != QLatin1String(Account::kAdministratorName))
        {
            ASSERT_TRUE(Account::AddUser(name, level));
        }
        if (password)
        {
            ASSERT_TRUE(Account::SetPassword(name, Secret{QString::fromLatin1(password)}));
        }
    }
    void WithAdministrator()
    {
        // The returned list is not used. User() skips AddUser for the administrator, so this call
        // has to come before the password is set.
        Account::GetListOfUsers();
        User(QStringLiteral("administrator"), 0, kAdminPassword);
    }
    // Shown modeless, so control comes back to the test, which then types and clicks by itself.
    frmLogin& ShownLogin()
    {
        frmLogin& login = FormInstance<frmLogin>();
        login.ShowModeless();
        return login;
    }
    // Only fills in the two fields; the caller still has to click a button or press Enter. The
    // name goes in as edited text, so it need not be in the list, as with "nobody".
    static void Type(frmLogin& login, const QString& user, const char* password)
    {
        login.cboUserName->setEditText(user);
        login.txtPassWord->setText(QString::fromLatin1(password));
    }
    // Used in failure messages, to tell which unexpected boxes came up, as "name:prompt".
    QStringList ShownNames() const
    {
        QStringList names;
        for (const auto& shown : services.dialogs.ShownBoxes())
            names << shown.name + u':' + shown.prompt;
        return names;
    }
    // Every text the trace sent to the engine.
    QString Traced() const
    {
        // Each call becomes one line, "function|text", so a test can tie a text to its function,
        // as in "frmLogin::cmdOkay_Click|Entering".
        QString all;
        for (const auto& call : engine.CallsOf("IOptions::GeneralLog"))
            all += QString::fromStdString(call.Input("FunctionName")->GetBstr().str()) + u'|' +
                   QString::fromStdString(call.Input("UserString")->GetBstr().str()) + u'\n';
        return all;
    }

    // Declared ahead of the installations: members are destroyed in reverse order, so the recorder
    // outlives both of them.
    LevelWindows windows;
    SeamInstallation operatorSeam;
    SeamInstallation engineerSeam;
};

// Levels 1 and 2 both lead to the engineer window; what differs is developerMode, which only level
// 2 turns on.
TEST_F(Login, EngineerAndDeveloperLoginsEnterTheEngineerLevel)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    User(QStringLiteral("dev"), 2, kEngineerPassword);
    for (const auto& [user, developer] : {std::pair{"eng", false}, std::pair{"dev", true}})
    {
        windows.calls.clear();
        // Starts at the opposite of the expected value, so the check below proves that the login
        // wrote it: for "eng" it goes from true to false.
        developerMode = !developer;
        // Loaded only so that the login has a task chooser to close.
        FormInstance<frmTaskchooser>();
        frmLogin& login = ShownLogin();
        Type(login, QString::fromLatin1(user), kEngineerPassword);
        login.cmdOkay->click();
        EXPECT_EQ(login.State(), WindowState::Minimised) << user;
        // The caption of the parked login names the level that restoring it leads to, not the one
        // just entered.
        EXPECT_EQ(login.windowTitle(), QStringLiteral("Operator Level")) << user;
        EXPECT_EQ(LoadedInstance<frmTaskchooser>(), nullptr) << user;
        EXPECT_EQ(windows.calls,
                  (QStringList{QStringLiteral("close operator"), QStringLiteral("show engineer")}))
            << user;
        EXPECT_EQ(developerMode, developer) << user;
        EXPECT_TRUE(login.txtPassWord->text().isEmpty()) << user;
        EXPECT_EQ(Account::GetLastUser(), QString::fromLatin1(user));
        // Either of the two engine calls will do; the sum only asks that at least one was made.
        EXPECT_TRUE(engine.CallsOf("IKT4::SetInspectionModeOpto").size() +
                        engine.CallsOf("IKT4::SetInspectionMode").size() >
                    0);
        // Whatever window calls this restore causes do not count, because the list is cleared at
        // the top of the next round.
        login.SetState(WindowState::Normal); // back for the next login
        guitest::ProcessEvents();
    }
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty()) << ShownNames().join(u'\n').toStdString();
}

// Two kinds of refusal: a wrong name or password, and a correct password on an account whose
// stored level cannot be used. In both the password field is emptied, the window stays open and
// the level stays as it was.
TEST_F(Login, RefusedLoginsChangeNoLevelAndClearThePassword)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    User(QStringLiteral("nolevel"), 1, kEngineerPassword);
    User(QStringLiteral("badlevel"), 1, kEngineerPassword);
    User(QStringLiteral("sevenlevel"), 1, kEngineerPassword);
    const QString users = Account::UsersKey() + u'\\';
    // Written straight into the registry, past AddUser, to get levels that are not numbers or are
    // out of range: "abc" here and "7" below. The accounts were first added with level 1, so their
    // passwords are valid and only the level can cause the refusal.
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, users + QStringLiteral("badlevel"),
                                 QStringLiteral("AccessLevel"), QStringLiteral("abc"), REG_SZ);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, users + QStringLiteral("sevenlevel"),
                                 QStringLiteral("AccessLevel"), QStringLiteral("7"), REG_SZ);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, users + QStringLiteral("nolevel"),
                                 QStringLiteral("AccessLevel"), QString(), REG_SZ);
    struct Case
    {
        const char* user;
        const char* password;
        QString message;
    };
    // An unknown user and a wrong password share this message, so the answer does not tell whether
    // the account exists.
    const QString wrong = TextOrEmpty(1404);
    const QString unknown = TextOrEmpty(3319);
    const Case cases[] = {
        {"eng", "wrong", wrong},
        {"eng", "", wrong},
        {"nobody", kEngineerPassword, wrong},
        {"", kEngineerPassword, wrong},
        {"nolevel", kEngineerPassword, unknown},
        {"badlevel", kEngineerPassword, unknown},
        {"sevenlevel", kEngineerPassword, unknown},
    };
    frmLogin& login = ShownLogin();
    // A successful login as "eng" would set this to false, so finding it still true after the loop
    // shows that no refused login touched it.
    developerMode = true;
    for (const Case& c : cases)
    {
        // Leaves just the current case's box in the list, which is what the size check and index 0
        // below depend on.
        services.dialogs.Clear();
        Type(login, QString::fromLatin1(c.user), c.password);
        login.cmdOkay->click();
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u) << c.user << "/" << c.password;
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, c.message) << c.user;
        if (c.message == wrong)
        {
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(1405));
        }
        EXPECT_TRUE(login.txtPassWord->text().isEmpty()) << c.user;
        EXPECT_EQ(login.State(), WindowState::Normal) << c.user;
    }
    EXPECT_TRUE(windows.calls.isEmpty()) << windows.calls.join(u',').toStdString();
    EXPECT_TRUE(developerMode);
}

// The administrator's login opens the user manager instead of a level: no window call is recorded
// and the login stays open rather than being parked.
TEST_F(Login, TheAdministratorGetsTheUserManagerAndNoLevel)
{
    WithAdministrator();
    frmLogin& login = ShownLogin();
    QString loggedIn;
    // The handler runs while the dialog is up, during the click below, so the label is copied out
    // there for checking afterwards. The cast assumes the box is the user manager; its name is
    // checked after the click.
    services.dialogs.Act([&loggedIn](Form& form)
                         { loggedIn = static_cast<frmUserManager&>(form).lblLoggedIn->text(); });
    Type(login, QStringLiteral("administrator"), kAdminPassword);
    login.cmdOkay->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].name, QStringLiteral("frmUserManager"));
    EXPECT_EQ(loggedIn, QStringLiteral("You are logged in as administrator"));
    EXPECT_EQ(login.State(), WindowState::Normal);
    EXPECT_TRUE(login.txtPassWord->text().isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());
}

// Takes both conditions, the operator level (guiMode 1) and a machine in use. Okay then returns
// before it does anything, which is why the password is still in the field, whereas a refused
// login clears it.
TEST_F(Login, OkayWhileTheOperatorInspectsDoesNothing)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    frmLogin& login = ShownLogin();
    systemState = kyvMachineInUse;
    guiMode = 1;
    Type(login, QStringLiteral("eng"), kEngineerPassword);
    login.cmdOkay->click();
    EXPECT_EQ(login.txtPassWord->text(), QString::fromLatin1(kEngineerPassword));
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    // Compared letter for letter with what the form traces, so the two texts have to change
    // together.
    EXPECT_TRUE(Traced().contains(QStringLiteral(
        "frmLogin::cmdOkay_Click|Exiting via End Sub because in oeprator mode and inspecting")));
    // Enter asks the switch rule first: a modeless information box, no login.
    QTest::keyClick(login.txtPassWord, Qt::Key_Return);
    EXPECT_TRUE(windows.calls.isEmpty());
    // This box is modeless, so it is looked for among the loaded forms, by its prompt.
    bool refused = false;
    for (Form* form : FormRegistry::Loaded())
        if (auto* box = dynamic_cast<frmMessageBox*>(form))
            refused = refused || box->lblPrompt->text() == TextOrEmpty(1741);
    EXPECT_TRUE(refused);
    // Okay left the password in the field, so the test empties it itself.
    login.txtPassWord->clear();
}

// One key press must not reach the login twice, for instance through both the field and the
// button. The trace count shows a single entry, and the call list a single close and show.
TEST_F(Login, EnterRunsTheLoginOnce)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    frmLogin& login = ShownLogin();
    Type(login, QStringLiteral("eng"), kEngineerPassword);
    QTest::keyClick(login.txtPassWord, Qt::Key_Return);
    EXPECT_EQ(windows.calls,
              (QStringList{QStringLiteral("close operator"), QStringLiteral("show engineer")}));
    EXPECT_EQ(Traced().count(QStringLiteral("frmLogin::cmdOkay_Click|Entering")), 1);
}

TEST_F(Login, ALoginDuringAnActionOnFailureStopNotesTheSelectedFailure)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    frmTheKT4& kt4 = FormInstance<frmTheKT4>();
    kt4.lstFail->addItems({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("U3")});
    operatorInAOF = true;
    // The noted position is the list row plus one: row 2 (U3) gives 3, and no selection, row -1,
    // gives 0.
    for (const auto& [row, position] : {std::pair{2, 3}, std::pair{-1, 0}})
    {
        kt4.lstFail->setCurrentRow(row);
        // A value that neither case expects, so that the 0 for no selection has to have been
        // written by the login.
        aofFailPosition = 99;
        frmLogin& login = ShownLogin();
        // The first round's login parked the window, so the second has to bring it back before
        // typing.
        login.SetState(WindowState::Normal);
        Type(login, QStringLiteral("eng"), kEngineerPassword);
        login.cmdOkay->click();
        EXPECT_EQ(aofFailPosition, position);
    }
}

// Restoring a parked login acts as the level switch. From the engineer level (guiMode 2) it goes
// to the operator and parks again; from the operator level (guiMode 1) it stays open and asks for
// a login.
TEST_F(Login, RestoringTheParkedLoginSwitchesLevel)
{
    frmLogin& login = ShownLogin();
    login.SetState(WindowState::Minimised);
    // The recorder changes no state, so the level is set by hand before each restore that depends
    // on it.
    guiMode = 2;
    login.SetState(WindowState::Normal);
    EXPECT_EQ(login.State(), WindowState::Minimised);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Engineer Level"));
    EXPECT_EQ(windows.calls,
              (QStringList{QStringLiteral("close engineer"), QStringLiteral("show operator")}));

    // Offline there is no operator level: message 1771, the level stays.
    windows.calls.clear();
    engineOffline = true;
    login.SetState(WindowState::Normal);
    EXPECT_EQ(login.State(), WindowState::Minimised);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u) << ShownNames().join(u'\n').toStdString();
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(1771));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(1771));
    EXPECT_TRUE(windows.calls.isEmpty());

    // At the operator level restoring shows the login.
    engineOffline = false;
    guiMode = 1;
    login.SetState(WindowState::Normal);
    EXPECT_EQ(login.State(), WindowState::Normal);
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(windows.calls.isEmpty());

    // Cancel parks it with "Login" and leaves the level.
    login.txtPassWord->setText(QStringLiteral("typed"));
    login.cmdCancel->click();
    EXPECT_EQ(login.State(), WindowState::Minimised);
    // The caption after Cancel is neither of the level names that a switch leaves behind.
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Login"));
    EXPECT_TRUE(login.txtPassWord->text().isEmpty());
}

TEST_F(Login, FirstRunAsksForTheAdministratorPasswordTwice)
{
    // Queues the reply to one password box, so a step that shows two boxes needs two calls before
    // its click, in order. Button 0 accepts and 1 cancels. The arguments are captured by value
    // because the handler runs after this lambda has returned.
    const auto answer = [this](const char* typed, int button)
    {
        services.dialogs.Act(
            [typed, button](Form& form)
            {
                auto& box = static_cast<frmInputBox&>(form);
                EXPECT_EQ(box.txtInput->echoMode(), QLineEdit::Password);
                box.txtInput->setText(QString::fromLatin1(typed));
                box.cmdButton[static_cast<std::size_t>(button)]->click();
            });
    };
    frmLogin& login = ShownLogin();
    // WithAdministrator was not called here: the account is offered in the list before it has a
    // password.
    EXPECT_TRUE(login.cboUserName->findText(QStringLiteral("administrator")) >= 0);
    // Typed differently, then cancelled: still none.
    answer("first", 0);
    answer("second", 0);
    login.cmdOkay->click();
    answer("first", 1);
    // The user manager button asks for the first password just as Okay does. One reply is enough,
    // because cancelling the first box ends the asking.
    login.cmdUserManager->click();
    EXPECT_FALSE(Account::AdministratorHasPassword());
    answer(kAdminPassword, 0);
    answer(kAdminPassword, 0);
    login.cmdOkay->click();
    EXPECT_TRUE(Account::AdministratorHasPassword());
    EXPECT_TRUE(Account::ValidatePassword(QStringLiteral("administrator"),
                                          Secret{QString::fromLatin1(kAdminPassword)}, true));
    // Setting the first password is not a login, so the level stays.
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_FALSE(Traced().contains(QString::fromLatin1(kAdminPassword)));
}

TEST_F(Login, StoredPasswordsAreArgon2idHashesOnly)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    EXPECT_TRUE(guitest::OnlyArgon2idHashesStored());
    // The count shows that there were stored values for the check above to look at.
    EXPECT_EQ(guitest::StoredPasswords().size(), 4u);
    const QString users = Account::UsersKey() + u'\\';
    // A value that is no argon2id hash never matches, its plain text neither.
    for (const char* stored :
         {"eng-pass-77", "$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA", "$argon2id$garbage", ""})
    {
        // Replaces the stored value directly, past SetPassword. The four cases include the plain
        // password, a hash of the related argon2i kind, and the right argon2id prefix with no
        // valid hash behind it.
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, users + QStringLiteral("eng"),
                                     QStringLiteral("Password"), QString::fromLatin1(stored),
                                     REG_SZ);
        // Tries the stored text itself as the password, which would succeed if the two were simply
        // compared as strings.
        EXPECT_FALSE(Account::ValidatePassword(QStringLiteral("eng"),
                                               Secret{QString::fromLatin1(stored)}, true))
            << stored;
        EXPECT_FALSE(Account::ValidatePassword(
            QStringLiteral("eng"), Secret{QString::fromLatin1(kEngineerPassword)}, true))
            << stored;
    }
    // No file of the registry holds a password in the clear.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "KYV_REGISTRY"))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // Only the administrator's password is searched for, since the loop above itself wrote
            // the engineer's to the registry as plain text.
            EXPECT_EQ(bytes.find(kAdminPassword), std::string::npos) << entry.path();
        }
    EXPECT_FALSE(Traced().contains(QString::fromLatin1(kAdminPassword)));
    EXPECT_FALSE(Traced().contains(QString::fromLatin1(kEngineerPassword)));
    // Proves that setting the password was traced, with the password masked, so its absence above
    // is not due to a missing entry.
    EXPECT_TRUE(Traced().contains(
        QStringLiteral("Account::SetPassword|Entering with parameters (eng, ******)")));
}

// An engineer in the user manager can change only their own password; adding and deleting must be
// refused by the handlers themselves. The same window opened by the administrator then does both.
TEST_F(Login, OnlyTheAdministratorManagesOtherAccounts)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    User(QStringLiteral("dev"), 2, kEngineerPassword);
    frmLogin& login = ShownLogin();
    services.dialogs.ActByDefault([](Form&) {}); // the boxes inside are answered by closing
    services.dialogs.Act(
        [](Form& form)
        {
            auto& manager = static_cast<frmUserManager&>(form);
            EXPECT_FALSE(manager.ManagesEveryone());
            EXPECT_FALSE(manager.cmdAddUser->isEnabled());
            manager.txtUserName->setText(QStringLiteral("intruder"));
            // Called directly because click() on a disabled button does nothing, and the refusal
            // inside the handler is what is being tested.
            manager.cmdAddUser_Click();
            // The list is refilled by hand so that another account is selected. Neither the delete
            // nor the password change may follow that selection: "dev" has to survive with its old
            // password while "eng" gets the new one.
            manager.lstUsers->clear();
            manager.lstUsers->addItem(QStringLiteral("dev"));
            manager.lstUsers->setCurrentRow(0);
            manager.cmdDeleteUser_Click();
            manager.txtPassword->setText(QStringLiteral("new-eng"));
            manager.txtConfirm->setText(QStringLiteral("new-eng"));
            manager.cmdSetPassword_Click();
        });
    Type(login, QStringLiteral("eng"), kEngineerPassword);
    login.cmdUserManager->click();
    EXPECT_FALSE(Account::UserExists(QStringLiteral("intruder")));
    EXPECT_TRUE(Account::UserExists(QStringLiteral("dev")));
    EXPECT_TRUE(
        Account::ValidatePassword(QStringLiteral("eng"), Secret{QStringLiteral("new-eng")}, true));
    EXPECT_TRUE(Account::ValidatePassword(QStringLiteral("dev"),
                                          Secret{QString::fromLatin1(kEngineerPassword)}, true));
    EXPECT_TRUE(Account::ValidatePassword(QStringLiteral("administrator"),
                                          Secret{QString::fromLatin1(kAdminPassword)}, true));

    // The administrator adds, sets levels and deletes.
    services.dialogs.Act(
        [](Form& form)
        {
            auto& manager = static_cast<frmUserManager&>(form);
            EXPECT_TRUE(manager.ManagesEveryone());
            manager.txtUserName->setText(QStringLiteral("newdev"));
            manager.cboAccessLevel->setCurrentIndex(2);
            manager.txtPassword->setText(QStringLiteral("pw"));
            manager.txtConfirm->setText(QStringLiteral("pw"));
            manager.cmdAddUser_Click();
            // value(0) gives a null item if "dev" is not listed, where indexing an empty list
            // would be invalid.
            manager.lstUsers->setCurrentItem(
                manager.lstUsers->findItems(QStringLiteral("dev"), Qt::MatchExactly).value(0));
            manager.cmdDeleteUser_Click();
            // A backslash separates registry keys, so such a name would point to a key below
            // another one; it must not become an account.
            manager.txtUserName->setText(QStringLiteral("bad\\name"));
            manager.cmdAddUser_Click();
        });
    Type(login, QStringLiteral("administrator"), kAdminPassword);
    login.cmdUserManager->click();
    EXPECT_EQ(Account::GetUserAccessLevel(QStringLiteral("newdev")), 2);
    EXPECT_TRUE(
        Account::ValidatePassword(QStringLiteral("newdev"), Secret{QStringLiteral("pw")}, true));
    EXPECT_FALSE(Account::UserExists(QStringLiteral("dev")));
    EXPECT_FALSE(Account::UserExists(QStringLiteral("bad\\name")));
    // The login was already open when the account was added, so its list has to have been
    // refreshed since.
    EXPECT_TRUE(login.cboUserName->findText(QStringLiteral("newdev")) >= 0);
}

// The last user's name is put in the edit field even if no such account exists; it is not added to
// the list, hence the -1.
TEST_F(Login, TheLastUserIsShownEvenWhenGone)
{
    WithAdministrator();
    Account::SetLastUser(QStringLiteral("retired"));
    frmLogin& login = ShownLogin();
    EXPECT_EQ(login.cboUserName->currentText(), QStringLiteral("retired"));
    EXPECT_EQ(login.cboUserName->findText(QStringLiteral("retired")), -1);
}

TEST_F(Login, TheTaskChooserSpeaksTheLanguageAndOpensTheLogin)
{
    // Held in a local so that the link from the chooser's button to the login stays installed for
    // the whole test.
    const SeamInstallation level = InstallLoginLevel();
    for (const auto& [offset, title, engineer] :
         {std::tuple{0, "QM72 Task Chooser", "Train, Troubleshoot or Tune?"},
          std::tuple{10000, "Choix de la t\u00e2che QM72",
                     "Apprendre, d\u00e9panner ou r\u00e9gler ?"}})
    {
        languageOffset = offset;
        frmTaskchooser& chooser = FormInstance<frmTaskchooser>();
        // Each text is compared with its message number here, and the title and question also with
        // literal text below; without the literals, two empty results would count as equal.
        EXPECT_EQ(chooser.windowTitle(), TextOrEmpty(1635));
        EXPECT_EQ(chooser.lblEngineer->text(), TextOrEmpty(405));
        EXPECT_EQ(chooser.lblTaskCh_0->text(), TextOrEmpty(406));
        EXPECT_EQ(chooser.Label2->text(), TextOrEmpty(407));
        EXPECT_EQ(chooser.cmdGotoEngineerLevel->toolTip(), TextOrEmpty(403));
        EXPECT_EQ(chooser.lblTaskCh_0->toolTip(), TextOrEmpty(404));
        EXPECT_EQ(chooser.windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(chooser.lblEngineer->text(), QString::fromUtf8(engineer));
        EXPECT_FALSE(chooser.Picture1->pixmap().isNull());
        ASSERT_TRUE(chooser.cmdGotoEngineerLevel->isEnabled());
        chooser.cmdGotoEngineerLevel->click();
        // Asks for an instance that is already loaded, so the test cannot create the login that
        // the button should have opened.
        frmLogin* login = LoadedInstance<frmLogin>();
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->State(), WindowState::Normal);
        EXPECT_EQ(login->windowTitle(), TextOrEmpty(1387));
        // Grabs for review, beside the test program.
        const QString folder = QDir::current().filePath(QStringLiteral("gui-grabs"));
        QDir().mkpath(folder);
        const QString language = offset == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        for (const auto& [window, name] :
             {std::pair<QWidget*, const char*>{&chooser, "taskchooser"},
              std::pair<QWidget*, const char*>{login, "login"}})
        {
            const QString file = folder + u'/' + QString::fromLatin1(name) + u'-' + language +
                                 QStringLiteral(".png");
            EXPECT_TRUE(window->grab().save(file, "PNG")) << file.toStdString();
        }
        // Both windows are unloaded so that the next round builds them afresh in the other
        // language. Neither chooser nor login may be used after this.
        chooser.Unload();
        login->Unload();
        guitest::ProcessEvents();
    }
}

TEST_F(Login, TheWindowSystemsRestoreReachesTheSameSwitch)
{
    frmLogin& login = ShownLogin();
    login.SetState(WindowState::Minimised);
    // Without this the reports of the program's own minimising could still be waiting and mix with
    // the restore below. The level is set only afterwards.
    guitest::ProcessEvents(); // the window system's reports of what the program set
    guiMode = 2;
    EXPECT_TRUE(windows.calls.isEmpty());
    // The user restores it through the window system, not through the program.
    login.windowHandle()->setWindowStates(Qt::WindowNoState);
    // The state change comes back as events, and handling them can post more, so the queue is run
    // several times.
    for (int i = 0; i < 3; ++i)
        guitest::ProcessEvents();
    EXPECT_EQ(windows.calls,
              (QStringList{QStringLiteral("close engineer"), QStringLiteral("show operator")}));
    EXPECT_EQ(login.State(), WindowState::Minimised);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Engineer Level"));
}

TEST_F(Login, TheOpenConsoleMovesIntoTheEngineerWindow)
{
    WithAdministrator();
    User(QStringLiteral("eng"), 1, kEngineerPassword);
    guitest::MainWindowFake engineerWindow("frmEngineer");
    auto* engineerList = new ConsoleList(engineerWindow.window);
    engineerWindow.console = engineerList;
    // Declared after the fake window, so it is destroyed first and the link does not outlast the
    // object it points to.
    const SeamInstallation engineerLink = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    frmConsoleOutput& console = FormInstance<frmConsoleOutput>();
    console.ShowModeless();
    for (int i = 1; i <= 60; ++i)
        console.lbConsoleOutput->AppendLine(QStringLiteral("line %1").arg(i));

    frmLogin& login = ShownLogin();
    Type(login, QStringLiteral("eng"), kEngineerPassword);
    login.cmdOkay->click();
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmConsoleOutput>(), nullptr);
    ASSERT_EQ(engineerList->count(), 50);
    EXPECT_EQ(engineerList->Line(0), QStringLiteral("line 1"));
    EXPECT_EQ(engineerList->Line(49), QStringLiteral("line 50"));
}

} // namespace

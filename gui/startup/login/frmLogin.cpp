/*
 * Builds the login window, checks the typed name and password, and passes an accepted engineer or
 * developer on to LevelSwitch. Buttons and the Enter key lead to the click handlers, which first
 * make sure that the administrator has a password. Window state changes take a second path:
 * changeEvent separates the user's changes from those the program made, and Form_Resize hands them
 * to LevelSwitch::Restored. Parking the login there changes the state again, so both functions
 * remember what they last acted on.
 */
#include "gui/startup/login/frmLogin.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/dialogs/utilities/System.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/LevelSwitch.h"
#include "gui/startup/login/LoginSteps.h"
#include "gui/startup/login/frmUserManager.h"
#include "gui/startup/login/resLogin.h"
#include "gui/startup/windows/frmConsoleOutput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace gui
{

namespace
{

template <class Widget> Widget* LoginNamed(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// two group boxes must stay declared before the controls that take them as parent.
frmLogin::frmLogin()
    : Form("frmLogin"), fraUser(LoginNamed(new QGroupBox(this), "fraUser")),
      lblUserName(LoginNamed(new QLabel(fraUser), "lblUserName")),
      cboUserName(LoginNamed(new QComboBox(fraUser), "cboUserName")),
      lblPassword(LoginNamed(new QLabel(fraUser), "lblPassword")),
      txtPassWord(LoginNamed(new QLineEdit(fraUser), "txtPassWord")),
      fraOkayCancel(LoginNamed(new QGroupBox(this), "fraOkayCancel")),
      cmdOkay(LoginNamed(new QPushButton(fraOkayCancel), "cmdOkay")),
      cmdCancel(LoginNamed(new QPushButton(fraOkayCancel), "cmdCancel")),
      cmdUserManager(new PictureButton("cmdUserManager", this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowsFont(QStringLiteral("Arial"), 9));
    SizeTwips(*this, 5265, 2625);
    // Fixes the size that SizeTwips has just set, so it has to follow that call.
    setFixedSize(size());
    PlaceTwips(*fraUser, 120, 120, 5055, 1455);
    PlaceTwips(*lblUserName, 120, 405, 1860, 285);
    PlaceTwips(*cboUserName, 2205, 360, 2640, 345);
    // A name that is not in the list can be typed; NoInsert keeps it from being added to the list
    // on Enter.
    cboUserName->setEditable(true);
    cboUserName->setInsertPolicy(QComboBox::NoInsert);
    cboUserName->setEditText(QStringLiteral("administrator"));
    PlaceTwips(*lblPassword, 120, 960, 1860, 285);
    PlaceTwips(*txtPassWord, 2205, 915, 2640, 360);
    txtPassWord->setEchoMode(QLineEdit::Password);
    txtPassWord->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
    PlaceTwips(*fraOkayCancel, 2400, 1680, 2775, 855);
    PlaceTwips(*cmdOkay, 120, 240, 1215, 495);
    PlaceTwips(*cmdCancel, 1440, 240, 1215, 495);
    cmdOkay->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdUserManager->setAutoDefault(false);
    PlaceTwips(*cmdUserManager, 1080, 1800, 750, 750);
    cmdUserManager->setToolTip(QStringLiteral("User Manager"));
    connect(cmdOkay, &QPushButton::clicked, this,
            [this] { Guarded("cmdOkay_Click", [this] { cmdOkay_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("CmdCancel_Click", [this] { CmdCancel_Click(); }); });
    connect(cmdUserManager, &QPushButton::clicked, this,
            [this] { Guarded("cmdUserManager_Click", [this] { cmdUserManager_Click(); }); });
    // Key preview: the window sees Enter before any of its controls.
    installEventFilter(this);
    // Has to follow the creation of the controls and setEditable(true), which gives the combo box
    // its inner line edit. A control added later would not be covered by the filter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Centres the window: on a screen 1920 wide, a window 400 wide starts at (1920 - 400) / 2 =
    // 760.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmLogin::Form_Load()
{
    TraceScope trace("frmLogin::Form_Load", Procedure::Sub);
    // Each load step has its own SkipOnError, so a failure in the texts is kept apart from filling
    // the user list.
    SkipOnError([this] { resLogin::Resources_frmLogin(*this, languageOffset); });
    SkipOnError([this] { FillUserList(); });
    SkipOnError([this] { System::DisableFormCloseOption(*this); });
}

void frmLogin::FillUserList()
{
    TraceScope trace("frmLogin::FillUserList", Procedure::Sub);
    QStringList users = Account::GetListOfUsers();
    // Ignoring case gives "anna", "Bert", "carl"; a plain comparison would put "Bert" first.
    std::sort(users.begin(), users.end(),
              [](const QString& a, const QString& b)
              { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cboUserName->clear();
    cboUserName->addItems(users);
    // Comes last, because clearing and refilling the list also change the edit text.
    cboUserName->setEditText(Account::GetLastUser());
}

void frmLogin::ClearPassword()
{
    txtPassWord->clear();
}

void frmLogin::cmdOkay_Click()
{
    TraceScope trace("frmLogin::cmdOkay_Click", Procedure::Sub);
    // In operator mode with the machine in use, Okay ends here before the name or password is
    // looked at.
    if (systemState == kyvMachineInUse && guiMode == 1)
    {
        trace.NoExitLine();
        trace.Step(-1, "Exiting via End Sub because in oeprator mode and inspecting");
        return;
    }
    // One copy of the name serves the password check, the access level and the last user, so the
    // three agree even if the box changes in between.
    const QString user = cboUserName->currentText();
    if (!LoginSteps::EnsureAdministratorPassword(this))
    {
        ClearPassword();
        return trace.Exit();
    }
    // The password has to be read before ClearPassword wipes the box; wiping comes before the
    // result is tested, so a failed attempt leaves nothing behind in it.
    const bool valid = Account::ValidatePassword(user, Secret{txtPassWord->text()}, false);
    ClearPassword();
    if (!valid)
        return trace.Exit();
    // The access level decides what a valid login does. Engineer and developer set developerMode
    // and go on to the level switch; engineer sets it to false explicitly, since an earlier
    // developer login may have left it true. An administrator gets the user manager and the level
    // stays unchanged.
    switch (Account::GetUserAccessLevel(user))
    {
    case Account::kEngineer:
        developerMode = false;
        break;
    case Account::kDeveloper:
        developerMode = true;
        break;
    case Account::kAdministrator:
        SkipOnError([this] { (new frmUserManager())->ShowForUser(*this); });
        return trace.Exit();
    default:
        LoginSteps::RefuseUnknownLevel(user);
        return trace.Exit();
    }
    LevelSwitch::EnterEngineerLevel(*this);
    // Reached only by engineer and developer logins; an administrator who logs in through Okay is
    // not noted as the last user.
    SkipOnError([&user] { Account::SetLastUser(user); });
}

void frmLogin::CmdCancel_Click()
{
    TraceScope trace("frmLogin::cmdCancel_Click", Procedure::Sub);
    // Minimising may run Form_Resize, but Restored does nothing for a login that is not in the
    // normal state.
    SkipOnError([this] { SetState(WindowState::Minimised); });
    ClearPassword();
}

void frmLogin::cmdUserManager_Click()
{
    TraceScope trace("frmLogin::cmdUserManager_Click", Procedure::Sub);
    if (!LoginSteps::EnsureAdministratorPassword(this))
    {
        ClearPassword();
        return trace.Exit();
    }
    const bool valid =
        Account::ValidatePassword(cboUserName->currentText(), Secret{txtPassWord->text()}, false);
    ClearPassword();
    if (!valid)
        return trace.Exit();
    SkipOnError([this] { (new frmUserManager())->ShowForUser(*this); });
    // Stored before the refill, because FillUserList puts GetLastUser() into the name box.
    SkipOnError([this] { Account::SetLastUser(cboUserName->currentText()); });
    SkipOnError([this] { FillUserList(); });
}

void frmLogin::ShowConsole()
{
    TraceScope trace("frmLogin::ShowConsole", Procedure::Sub);
    frmConsoleOutput* console = LoadedInstance<frmConsoleOutput>();
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    if (!console)
        return trace.Exit();
    // Both list boxes must exist while Prime works on them, so the console is unloaded afterwards.
    // The unload also happens when there is no engineer window or it has no list box.
    if (engineer && engineer->lbConsoleOutput())
        SkipOnError([&]
                    { console->Prime(*console->lbConsoleOutput, *engineer->lbConsoleOutput()); });
    SkipOnError([console] { console->Unload(UnloadMode::Code); });
}

void frmLogin::Form_Resize()
{
    if (handledState_ == State() && handledSize_ == size())
        return;
    // Recorded before the work below, which can change the state and come back in here. When a
    // restore leads to parking, Normal is noted first and Minimised by the nested call, so the
    // next restore counts as a change again.
    handledState_ = State();
    handledSize_ = size();
    TraceScope trace("frmLogin::Form_Resize", Procedure::Sub);
    SkipOnError([this] { resLogin::Resources_frmLogin(*this, languageOffset); });
    // While the program closes, the captions are still refreshed but no level change is started.
    if (appClosing)
        return trace.Exit();
    LevelSwitch::Restored(*this);
}

void frmLogin::Form_KeyPress()
{
    TraceScope trace("frmLogin::Form_KeyPress", Procedure::Sub);
    if (General::SwitchAllowed())
        cmdOkay_Click();
    else
        LoginSteps::ShowSwitchRefused();
}

void frmLogin::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange)
        return Form::changeEvent(event);
    if (!event->spontaneous())
    {
        // Noted before the base class reacts, so a window system report that arrives later is
        // compared with the state the program set.
        setState_ = State();
        return Form::changeEvent(event);
    }
    // The window system reports the states this program set, late and only
    // where they differ from the state now: such reports pass through a
    // state and come back to the one set. What differs once they have all
    // arrived is the user's.
    QDialog::changeEvent(event);
    // The check is queued so that it sees the state after the pending reports. If the program set
    // Minimised and late reports pass through Normal back to Minimised, it finds no difference; if
    // the user restores the window, it finds Normal against Minimised and acts. With this as
    // context, Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            if (State() == setState_)
                return;
            // Updated before Form_Resize, so a second check queued for the same change finds
            // nothing to do, and a state set during the handling is not overwritten afterwards.
            setState_ = State();
            Guarded("Form_Resize", [this] { Form_Resize(); });
        },
        Qt::QueuedConnection);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the one on the numeric keypad as
        // Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            // One press runs the sequence once: the default button does not
            // see the key as well.
            Guarded("Form_KeyPress", [this] { Form_KeyPress(); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace gui

/*
 * Lets accounts be added, deleted and given a password or level in a modal window. ShowForUser
 * takes the name from the login window, Form_Load turns it into the administrator_ flag, and that
 * flag decides which boxes are enabled, what the list holds and whom TargetUser returns. The click
 * handlers check their input, call Account and report a refusal through Tell.
 */
#include "gui/startup/login/frmUserManager.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/login/frmLogin.h"

namespace gui
{

namespace
{

constexpr int kUserManagerTitle = 3300;
constexpr int kPasswordsDiffer = 3314;
constexpr int kOnlyAdministrator = 3315;
constexpr int kBadUserName = 3316;
constexpr int kNotStored = 3320;

// Positions are in twips, 1/1440 inch: a width of 1575 is 105 pixels at 96 dpi. Returning the
// widget's own type lets the constructor place controls in its initializer list.
template <class Widget>
Widget* ManagerPlaced(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}

QPushButton* NewManagerButton(QWidget* window, const char* name, int textId, int top)
{
    auto* button =
        ManagerPlaced(new QPushButton(TextOrEmpty(textId), window), name, 4440, top, 1575, 420);
    button->setAutoDefault(false);
    return button;
}

// Labels sit 300 twips above their field: top 480 plus height 285 ends at 765, just over
// txtUserName at 780. The parent window owns them, so the returned pointer can be dropped.
QLabel* NewManagerLabel(QWidget* window, int textId, int top)
{
    auto* label = new QLabel(TextOrEmpty(textId), window);
    PlaceTwips(*label, 2280, top, 2040, 285);
    return label;
}

} // namespace

frmUserManager::frmUserManager()
    : Form("frmUserManager"),
      lblLoggedIn(ManagerPlaced(new QLabel(this), "lblLoggedIn", 120, 120, 5900, 285)),
      lstUsers(ManagerPlaced(new QListWidget(this), "lstUsers", 120, 480, 2040, 2880)),
      txtUserName(ManagerPlaced(new QLineEdit(this), "txtUserName", 2280, 780, 2040, 315)),
      cboAccessLevel(ManagerPlaced(new QComboBox(this), "cboAccessLevel", 2280, 1440, 2040, 315)),
      txtPassword(ManagerPlaced(new QLineEdit(this), "txtPassword", 2280, 2100, 2040, 315)),
      txtConfirm(ManagerPlaced(new QLineEdit(this), "txtConfirm", 2280, 2760, 2040, 315)),
      cmdAddUser(NewManagerButton(this, "cmdAddUser", 3306, 480)),
      cmdDeleteUser(NewManagerButton(this, "cmdDeleteUser", 3307, 1020)),
      cmdSetPassword(NewManagerButton(this, "cmdSetPassword", 3308, 1560)),
      cmdSetLevel(NewManagerButton(this, "cmdSetLevel", 3309, 2100)),
      cmdClose(NewManagerButton(this, "cmdClose", 3310, 2940))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowsFont(QStringLiteral("Arial"), 9));
    SizeTwips(*this, 6180, 3480);
    setFixedSize(size());
    NewManagerLabel(this, 3302, 480);
    NewManagerLabel(this, 3303, 1140);
    NewManagerLabel(this, 3304, 1800);
    NewManagerLabel(this, 3305, 2460);
    // The row index is passed to Account as the access level, so the order matters: 3311 becomes
    // level 0 and 3313 level 2.
    for (int id : {3311, 3312, 3313})
        cboAccessLevel->addItem(TextOrEmpty(id));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtConfirm->setEchoMode(QLineEdit::Password);
    // The inner lambdas copy name and click, because wire's arguments are gone by the time a
    // button is clicked.
    const auto wire = [this](QPushButton* button, const char* name, void (frmUserManager::*click)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, name, click] { Guarded(name, [this, click] { (this->*click)(); }); });
    };
    wire(cmdAddUser, "cmdAddUser_Click", &frmUserManager::cmdAddUser_Click);
    wire(cmdDeleteUser, "cmdDeleteUser_Click", &frmUserManager::cmdDeleteUser_Click);
    wire(cmdSetPassword, "cmdSetPassword_Click", &frmUserManager::cmdSetPassword_Click);
    wire(cmdSetLevel, "cmdSetLevel_Click", &frmUserManager::cmdSetLevel_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
    SetCancelButton(cmdClose);
}

// Form_Load reads currentUser_, so the name is stored before Load. The password boxes are emptied
// once ShowModal returns.
void frmUserManager::ShowForUser(frmLogin& login)
{
    TraceScope trace("frmUserManager::ShowForUser", Procedure::Sub);
    currentUser_ = login.cboUserName->currentText();
    Load();
    ShowModal(&login);
    ClearPasswords();
    Unload(UnloadMode::Code);
}

void frmUserManager::Form_Load()
{
    TraceScope trace("frmUserManager::Form_Load", Procedure::Sub);
    if (const auto title = LoadText(kUserManagerTitle))
        setWindowTitle(*title);
    // An unknown name stops at UserExists and counts as an ordinary user; its level is not asked
    // for.
    administrator_ = Account::UserExists(currentUser_) &&
                     Account::GetUserAccessLevel(currentUser_) == Account::kAdministrator;
    lblLoggedIn->setText(TextOrEmpty(1398) + currentUser_);
    // cmdSetPassword and the password boxes are left out, since ordinary users may change their
    // own password.
    for (QWidget* adminOnly : std::initializer_list<QWidget*>{
             txtUserName, cboAccessLevel, cmdAddUser, cmdDeleteUser, cmdSetLevel})
        adminOnly->setEnabled(administrator_);
    FillUsers();
}

// Needs administrator_ to be set already. An ordinary user gets one row, selected at once; for the
// administrator the names are read again from Account and the earlier selection is lost.
void frmUserManager::FillUsers()
{
    lstUsers->clear();
    if (!administrator_)
    {
        lstUsers->addItem(currentUser_);
        lstUsers->setCurrentRow(0);
        return;
    }
    lstUsers->addItems(Account::GetListOfUsers());
}

// The administrator gets the current row's text, or an empty string when no row is current.
QString frmUserManager::TargetUser() const
{
    if (!administrator_)
        return currentUser_;
    const QListWidgetItem* selected = lstUsers->currentItem();
    return selected ? selected->text() : QString();
}

// The handlers are public and can be called without a click, so disabling their buttons does not
// replace this check.
bool frmUserManager::Allowed()
{
    if (administrator_)
        return true;
    Tell(kOnlyAdministrator);
    return false;
}

void frmUserManager::ClearPasswords()
{
    txtPassword->clear();
    txtConfirm->clear();
}

void frmUserManager::Tell(int textId)
{
    ShowMessage(TextOrEmpty(textId), 48, windowTitle());
}

// Passwords are compared before AddUser, so a mismatch creates no account and leaves the typed
// name for another try. An empty txtPassword skips the comparison, whatever txtConfirm holds.
void frmUserManager::cmdAddUser_Click()
{
    TraceScope trace("frmUserManager::cmdAddUser_Click", Procedure::Sub);
    if (!Allowed())
        return trace.Exit();
    const QString user = txtUserName->text().trimmed();
    if (!txtPassword->text().isEmpty() && txtPassword->text() != txtConfirm->text())
    {
        ClearPasswords();
        Tell(kPasswordsDiffer);
        return trace.Exit();
    }
    if (!Account::AddUser(user, cboAccessLevel->currentIndex()))
    {
        ClearPasswords();
        Tell(kBadUserName);
        return trace.Exit();
    }
    // The account exists by now: a password that fails is reported, but the new name is still
    // listed.
    if (!txtPassword->text().isEmpty() && !Account::SetPassword(user, Secret{txtPassword->text()}))
        Tell(kNotStored);
    ClearPasswords();
    txtUserName->clear();
    FillUsers();
}

void frmUserManager::cmdDeleteUser_Click()
{
    TraceScope trace("frmUserManager::cmdDeleteUser_Click", Procedure::Sub);
    if (!Allowed())
        return trace.Exit();
    const QString user = TargetUser();
    // Tested left to right: an empty selection and one's own name are turned down before
    // DeleteUser is called. All three cases give the same message.
    if (user.isEmpty() || user == currentUser_ || !Account::DeleteUser(user))
    {
        Tell(kNotStored);
        return trace.Exit();
    }
    FillUsers();
}

// Needs no Allowed() check, since TargetUser gives ordinary users their own name. Two empty boxes
// count as differing. The boxes are read first, then emptied before a message shows.
void frmUserManager::cmdSetPassword_Click()
{
    TraceScope trace("frmUserManager::cmdSetPassword_Click", Procedure::Sub);
    const QString user = TargetUser();
    const bool same = txtPassword->text() == txtConfirm->text() && !txtPassword->text().isEmpty();
    const bool stored = same && Account::SetPassword(user, Secret{txtPassword->text()});
    ClearPasswords();
    if (!same)
        Tell(kPasswordsDiffer);
    else if (!stored)
        Tell(kNotStored);
}

// One's own level is refused, so administrators cannot demote themselves here.
void frmUserManager::cmdSetLevel_Click()
{
    TraceScope trace("frmUserManager::cmdSetLevel_Click", Procedure::Sub);
    if (!Allowed())
        return trace.Exit();
    const QString user = TargetUser();
    if (user == currentUser_ || !Account::SetUserAccessLevel(user, cboAccessLevel->currentIndex()))
        Tell(kNotStored);
}

} // namespace gui

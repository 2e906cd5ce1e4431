#pragma once
// The user manager: shown modally from the login window for the user named
// there (who has just given a valid password). The administrator (access
// level 0) adds and deletes users and sets their passwords and levels; any
// other user changes only their own password.

#include "gui/runtime/forms/Form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace gui
{

class frmLogin;

class frmUserManager final : public Form
{
public:
    frmUserManager();

    QLabel* lblLoggedIn;
    QListWidget* lstUsers;
    QLineEdit* txtUserName;
    QComboBox* cboAccessLevel; // entries: levels 0, 1, 2
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QPushButton* cmdAddUser;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdSetPassword;
    QPushButton* cmdSetLevel;
    QPushButton* cmdClose;

    // Shows the window modally, owned by the login, for the user named in
    // its user box.
    void ShowForUser(frmLogin& login);
    const QString& CurrentUser() const { return currentUser_; }
    bool ManagesEveryone() const { return administrator_; }

    // Adds the user in txtUserName with the chosen level (and the password
    // typed twice, when one is typed).
    void cmdAddUser_Click();
    // Deletes the selected user (never the administrator or oneself).
    void cmdDeleteUser_Click();
    // Sets the password typed twice: for the selected user (administrator)
    // or for oneself.
    void cmdSetPassword_Click();
    // Sets the selected user's level to the chosen one.
    void cmdSetLevel_Click();

protected:
    void Form_Load() override;

private:
    void FillUsers();
    // The user the password and level buttons act on.
    QString TargetUser() const;
    bool Allowed();
    void ClearPasswords();
    void Tell(int textId);

    QString currentUser_;
    bool administrator_ = false;
};

} // namespace gui

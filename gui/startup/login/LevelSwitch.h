#pragma once
// The switch between the operator and the engineer level, driven by the
// login window: a successful login enters the engineer level; restoring the
// minimised login is a request to change level (back to the operator level
// while the engineer window is active, else the login is shown).

namespace gui
{
class frmLogin;
}

namespace gui::LevelSwitch
{

// After a valid engineer or developer login: closes the operator window and
// the task chooser, parks the login with "Operator Level", sets manual
// inspection, notes the action-on-failure entry, shows the engineer window
// and moves the console into it.
void EnterEngineerLevel(frmLogin& login);

// The login's state changed (its resize handling).
void Restored(frmLogin& login);

} // namespace gui::LevelSwitch

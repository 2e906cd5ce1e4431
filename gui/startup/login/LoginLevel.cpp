/*
 * Connects the engineer level seam to the login window, so that a caller of the seam needs no
 * knowledge of frmLogin.
 */
#include "gui/startup/login/LoginLevel.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"

namespace gui
{

namespace
{

class LoginLevel final : public EngineerLevelLink
{
public:
    void GotoEngineerLevel() override
    {
        TraceScope trace("frmTaskchooser::cmdGotoEngineerLevel_Click", Procedure::Sub);
        frmLogin& login = FormInstance<frmLogin>();
        login.ShowModeless(nullptr);
        login.SetState(WindowState::Normal);
    }
};

} // namespace

SeamInstallation InstallLoginLevel()
{
    // Static, because the seam refers to this object after the function has returned; the returned
    // handle governs the installation.
    static LoginLevel level;
    return SeamOf<EngineerLevelLink>().Install(level);
}

} // namespace gui

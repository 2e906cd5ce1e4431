#include "RoadEngineer.h"

#include "RoadFixture.h"

#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QTest>

#include <algorithm>

namespace guitest
{

EngineerOnDisplay ShowEngineerOnDisplay()
{
    EngineerOnDisplay shown;
    auto* window = new gui::frmEngineer();
    shown.window = window;
    shown.display = gui::SeamOf<gui::EngineerDisplayLink>().Install(*window);
    shown.engineer = gui::SeamOf<gui::EngineerWindowLink>().Install(*window);
    window->Load();
    shown.viewWidth = gui::GetViewPortWidth();
    shown.viewHeight = gui::GetViewPortHeight();
    window->pnlMainHolder->resize(shown.viewWidth + 30, shown.viewHeight + 420);
    window->picMainDisplay_->setGeometry(1, 26, shown.viewWidth, shown.viewHeight);
    window->resize(window->pnlMainHolder->x() + shown.viewWidth + 40,
                   std::max(window->height(), shown.viewHeight + 900));
    // At the screen's corner, so the display lies wholly on the X screen.
    window->move(0, 0);
    window->show();
    gui::AttachDisplayOnActivation(*window);
    QTest::qWait(100);
    return shown;
}

gui::frmEngineer* LogInAsFirstEngineer(gui::ScriptedDialogs& dialogs)
{
    gui::frmTaskchooser* chooser = gui::LoadedInstance<gui::frmTaskchooser>();
    if (!chooser)
    {
        ADD_FAILURE() << "no task chooser";
        return nullptr;
    }
    gui::frmLogin* login =
        CreateFirstEngineer(*chooser, dialogs, "Road-Admin-7331", "roadeng", "Road-Eng-1234");
    if (!login)
    {
        ADD_FAILURE() << "the login window did not open";
        return nullptr;
    }
    chooser->cmdGotoEngineerLevel->click();
    LogIn(*login, "roadeng", "Road-Eng-1234");
    gui::frmEngineer* window = gui::LoadedInstance<gui::frmEngineer>();
    if (!window)
        ADD_FAILURE() << "the engineering window did not open";
    return window;
}

} // namespace guitest

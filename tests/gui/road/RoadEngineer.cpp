#include "RoadEngineer.h"

#include "gui/runtime/display/DisplayBinding.h"
#include "gui/startup/general/Vistrel.h"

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

} // namespace guitest

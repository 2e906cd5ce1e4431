#pragma once
// The tools that take points from the engineering window's main display
// (the colour tools and the reference-designator insertion) on the fake
// engine: an engineering window made on the camera view with its band, the
// training feature's seams installed as the program installs them, and the
// tools opened from the window's tools as the engineer opens them.

#include "../engineer/EngineerFixture.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/training/colour/frmColour.h"
#include "gui/training/insertion/frmInsertRefDes.h"
#include "gui/training/links/TrainingFeature.h"

#include <QTest>

#include <vector>

namespace guitest
{

class DisplayToolsTest : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        OnTheCameraView();
        gui::frmInsertRefDes::ForgetAll();
        feature_ = gui::InstallTrainingFeature();
        window->drawBoundingBox = std::make_unique<gui::DrawBox>();
        window->drawBoundingBox->CreateBand(*Display(), *window);
    }

    void TearDown() override
    {
        for (gui::Form* tool :
             {static_cast<gui::Form*>(gui::LoadedInstance<gui::frmColour>()),
              static_cast<gui::Form*>(gui::LoadedInstance<gui::frmInsertRefDes>())})
            if (tool)
            {
                services.dialogs.Answer(7);
                tool->Unload(gui::UnloadMode::Code);
            }
        ProcessEvents();
        feature_.clear();
        gui::frmInsertRefDes::ForgetAll();
        EngineerWindowTest::TearDown();
    }

    // A click on the engineering window's tool, as its menu raises it.
    void Fire(const char* id)
    {
        gui::ToolRef tool = window->SSActiveToolBars1->Tools(QString::fromLatin1(id));
        ASSERT_TRUE(tool.Exists()) << id;
        tool.SetState(tool.State());
    }

    QWidget* Display() const { return window->picMainDisplay_; }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Display(), button, {}, at);
    }
    void Move(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, Display()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(Display(), &move);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Display(), button, {}, at);
    }

    // The engine calls made, without the trace log's, of the given interface.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : EngineCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

private:
    std::vector<gui::SeamInstallation> feature_;
};

} // namespace guitest

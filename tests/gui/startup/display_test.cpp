// The hidden engine window binds the display surface with the frame-store
// settings; a frame that another process (the engine's display side) paints
// into it shows in the window's picture.

#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/frmTheKT4.h"
#include "platform/display/DisplayHost.h"
#include "platform/display/widget/DisplaySurfaceWidget.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

class BoundDisplay : public GuiTest
{
};

// The active frame store's frame size.
void ConfigureFrameStore(int width, int height)
{
    // Registry text needs doubled backslashes in C++ and a blank line between keys. "Active" names
    // the subkey that holds the frame size, which is stored as decimal strings.
    const std::string text =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore]\r\n"
        "\"Active\"=\"File\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore\\File]\r\n"
        "\"FrameWidth\"=\"" +
        std::to_string(width) + "\"\r\n\"FrameHeight\"=\"" + std::to_string(height) + "\"\r\n\r\n";
    ASSERT_EQ(kyv::registry::ImportText(text), kyv::registry::kSuccess);
}

TEST_F(BoundDisplay, AFramePaintedByAnotherProcessShowsInTheBoundPicture)
{
    // The size has to be in the registry before Main runs, because the start-up binds the display
    // with it: a width of 8 comes back in theDisplayWindow and viewPortWidth.
    ConfigureFrameStore(8, 4);
    engine.ScriptNormalStart();
    MainMod::SetStartupPlatform({[] { return true; }, [](const char*, const char*) { return 1; }});
    MainMod::Main();
    MainMod::SetStartupPlatform({});
    ASSERT_NE(theDisplayWindow, nullptr);
    EXPECT_EQ(theDisplayWindow->Width(), 8);
    EXPECT_EQ(viewPortWidth, 8);
    frmTheKT4& hidden = FormInstance<frmTheKT4>();
    auto* picture = dynamic_cast<kyv::display::DisplaySurfaceWidget*>(hidden.picDisplay);
    ASSERT_NE(picture, nullptr);
    // With the picture at the frame's own size, a pixel of the grabbed image is the same pixel of
    // the frame.
    picture->resize(8, 4);

    QProcess writer;
    writer.start(QStringLiteral(FRAME_WRITER),
                 {QStringLiteral("8"), QStringLiteral("4"), QStringLiteral("100")});
    ASSERT_TRUE(writer.waitForFinished(20000));
    ASSERT_EQ(writer.exitCode(), 0);
    // The writer's exit does not mean that its notice has arrived here, so the test waits for one
    // and then lets pending repaints run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->NoticesReceived() > 0; }, 5000));
    QCoreApplication::processEvents();
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(100, 100, 100));
    // A second pixel with another grey shows that the frame's content arrived, not just one even
    // fill.
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(155, 155, 155));
    kyv::display::TheDisplayHost().Release();
}

TEST_F(BoundDisplay, AWindowBindsTheDisplayAgainWheneverItBecomesActive)
{
    ConfigureFrameStore(16, 8);
    registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
    // Main does not run in this test, so the display window is made by hand.
    theDisplayWindow = std::make_shared<Vistrel>();
    auto* window = new Form("frmOperator");
    window->Load();
    AttachDisplayOnActivation(*window);
    kyv::display::DisplayHost& host = kyv::display::TheDisplayHost();
    // Attaching binds at once, before the window is shown or active.
    EXPECT_EQ(host.Window(), window->Handle());
    // Dropping the binding first means that a surface found later must come from the activation.
    host.Release();
    ASSERT_EQ(host.Surface(), nullptr);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Surface() != nullptr; }, 2000));
    EXPECT_EQ(host.Window(), window->Handle());
    host.Release();
}

} // namespace

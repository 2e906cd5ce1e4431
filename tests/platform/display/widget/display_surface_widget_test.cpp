/*
 * Runs the display widget on Qt's offscreen platform against a surface filled by the test in the
 * engine's place. A frame travels in a fixed order: AttachWindow creates the surface and event,
 * WriteEngineFrame fills the surface, and setting the event makes the widgets count a notice and
 * repaint. The Qt event loop has to run in between for the notice to arrive, hence the timed
 * waits.
 */
#include "platform/display/SurfaceLayout.h"
#include "platform/display/widget/DisplaySurfaceWidget.h"
#include "support/installation/TestDisplayNamespace.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace kd = kyv::display;

namespace
{

class DisplaySurfaceWidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform when the application object is constructed, so this has to be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // locals would be gone after this function.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is reused.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override { UseOwnDisplayNamespace(); }
    void TearDown() override { kd::TheDisplayHost().Release(); }
};

// Plays the engine: header words, a grey colour table with red at entry 1,
// and an 8 x 4 image whose pixel (2, 1) is red.
void WriteEngineFrame(kd::SharedSurface& surface)
{
    const std::int32_t words[] = {8, 4, 8, 4, 0, 0, 1, 0, 0};
    // Words are addressed by byte offset, so the nine 32-bit values go to offsets 0, 4, up to 32.
    for (std::size_t i = 0; i < std::size(words); ++i)
        surface.SetWord(4 * i, words[i]);
    std::uint8_t* header = surface.Data() + kd::kBitmapHeaderOffset;
    header[14] = 8; // bits per pixel
    std::uint8_t* table = header + kd::kBitmapInfoBytes;
    for (int i = 0; i < 256; ++i)
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<std::uint8_t>(i);
    // Table entries are stored blue, green, red, so 255 in the third byte makes entry 1 pure red.
    table[4 * 1 + 0] = 0;
    table[4 * 1 + 1] = 0;
    table[4 * 1 + 2] = 255;
    std::uint8_t* pixels = surface.Data() + kd::kPixelOffset;
    std::memset(pixels, 100, 32);
    // Row 1 of 8-byte rows, column 2, is byte 10; its value 1 selects the red entry, while the
    // 100s around it select grey 100.
    pixels[1 * 8 + 2] = 1;
}

TEST_F(DisplaySurfaceWidgetTest, RepaintsWhatTheEngineSignals)
{
    ASSERT_EQ(kd::AttachWindow(5, 0, 8, 4, 1), 1);
    kd::DisplaySurfaceWidget widget(kd::TheDisplayHost());
    widget.resize(8, 4);
    widget.show();

    auto surface = kd::TheDisplayHost().Surface();
    ASSERT_TRUE(surface);
    WriteEngineFrame(*surface);
    // The event is set only after the whole frame is written, because the widget may read the
    // surface as soon as it wakes.
    kd::TheDisplayHost().Event()->Set();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.NoticesReceived() > 0; }, 5000));
    QCoreApplication::processEvents();

    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(100, 100, 100));
    EXPECT_EQ(widget.sizeHint(), QSize(8, 4));
}

// The engine's event wakes one waiter: every widget of the display still
// repaints (the engine's hidden window and the working window both show it).
TEST_F(DisplaySurfaceWidgetTest, EveryWidgetOfTheDisplayRepaintsAtANotice)
{
    ASSERT_EQ(kd::AttachWindow(5, 0, 8, 4, 1), 1);
    kd::DisplaySurfaceWidget hidden(kd::TheDisplayHost());
    kd::DisplaySurfaceWidget working(kd::TheDisplayHost());
    for (int notice = 1; notice <= 3; ++notice)
    {
        kd::TheDisplayHost().Event()->Set();
        // Waiting for both widgets before the next Set keeps the rounds apart, so a widget that
        // misses one notice is caught in that round.
        ASSERT_TRUE(QTest::qWaitFor(
            [&]
            { return hidden.NoticesReceived() >= notice && working.NoticesReceived() >= notice; },
            5000))
            << "notice " << notice << ": " << hidden.NoticesReceived() << " and "
            << working.NoticesReceived();
    }
}

TEST_F(DisplaySurfaceWidgetTest, ShowsBlackUntilTheEngineHasWrittenAFrame)
{
    ASSERT_EQ(kd::AttachWindow(5, 0, 8, 4, 1), 1);
    kd::DisplaySurfaceWidget widget(kd::TheDisplayHost());
    widget.resize(8, 4);
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(0, 0, 0));
}

} // namespace

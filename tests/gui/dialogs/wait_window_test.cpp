// The shared wait window: its two layouts (grabbed to PNG and checked), the
// progress clamp, the hourglass on the fake clock, and reuse while shown.

#include "GuiTest.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/FormRegistry.h"

#include <QImage>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Checks the wait window by its geometry, by the pixels of grabbed images and by its state as the
// timer service is advanced. The tests get the window through FormInstance, and Wait sets its
// owner, its caption and whether it has a progress bar, restarting the animation and the progress.
// CancelWait takes the window out of the registry once events have been processed, and a later
// FormInstance starts afresh. Expected sizes follow from a margin of 24 pixels and an hourglass of
// 50 by 75.
class WaitWindow : public GuiTest
{
protected:
    // The window grabbed to a PNG in the test's folder and read back.
    QImage Grabbed(frmWait& wait, const char* name)
    {
        const QString file = QString::fromStdString((root_ / name).string());
        EXPECT_TRUE(wait.grab().save(file, "PNG"));
        // RGB32 has no transparency, so pixels read back as opaque values that compare directly
        // with qRgb() and palette colours.
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    static bool HasMagenta(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 255))
                    return true;
        return false;
    }

    // The hourglass stands at (24, 24): some pixel of it differs from the
    // window's background.
    static bool ShowsHourglass(const QImage& image, QRgb background)
    {
        for (int y = 24; y < 24 + 75; ++y)
            for (int x = 24; x < 24 + 50; ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    }
};

TEST_F(WaitWindow, AOneLineCaptionIsCentredBesideTheHourglass)
{
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(nullptr, "Homing Z axis", false);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "Please wait...");
    // The height is the hourglass's 75 pixels plus a margin of 24 above and below, 123 in all.
    EXPECT_EQ(wait.size(), QSize(357, 75 + 48));
    const QRect text = wait.lblTitle->geometry();
    EXPECT_EQ(text.left(), 104); // 2.25 margins and one picture: 30 pixels right of it
    EXPECT_EQ(text.width(), 357 - 104 - 24);
    EXPECT_LT(text.height(), 75);
    // The text is centred on the whole window; one pixel of tolerance allows for rounding when the
    // spare height is odd.
    EXPECT_NEAR(text.top(), (123 - text.height()) / 2, 1);
    EXPECT_FALSE(wait.picProgress->isVisible());

    const QImage image = Grabbed(wait, "wait-one-line.png");
    EXPECT_EQ(image.size(), QSize(357, 123));
    EXPECT_FALSE(HasMagenta(image)); // the picture's background is transparent
    // The pixel at (2, 2) lies in the margin, clear of the hourglass and the text, and so gives
    // the background colour.
    EXPECT_TRUE(ShowsHourglass(image, image.pixel(2, 2)));
}

TEST_F(WaitWindow, ATallCaptionStartsAtTheTopMargin)
{
    frmWait& wait = FormInstance<frmWait>();
    QString caption;
    // Eight sentences wrap in the 229-pixel text column to more than the hourglass's 75 pixels, so
    // the text, not the picture, sets the window's height.
    for (int line = 0; line < 8; ++line)
        caption += QStringLiteral("Moving to width of board that has just been loaded. ");
    wait.Wait(nullptr, caption, false);
    const QRect text = wait.lblTitle->geometry();
    EXPECT_GT(text.height(), 75);
    EXPECT_EQ(text.top(), 24);
    EXPECT_EQ(wait.height(), text.height() + 48);
}

TEST_F(WaitWindow, WithProgressTheBarSitsOneMarginBelowTheText)
{
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(nullptr, "Calibrating & checking", true);
    const QRect text = wait.lblTitle->geometry();
    const QRect bar = wait.picProgress->geometry();
    EXPECT_EQ(text.top(), 24);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the margin of 24.
    EXPECT_EQ(bar.top(), text.bottom() + 1 + 24);
    EXPECT_EQ(bar.left(), text.left());
    EXPECT_EQ(bar.width(), text.width());
    EXPECT_EQ(bar.height(), 17);
    EXPECT_EQ(wait.height(), bar.bottom() + 1 + 24);
    EXPECT_EQ(wait.lblTitle->text(), "Calibrating & checking");

    // Progress is held between 0 and 100: 150 becomes 100, and -3 below becomes 0.
    wait.UpdateProgress(150);
    EXPECT_EQ(wait.GetProgress(), 100);
    const QRgb highlight = wait.palette().color(QPalette::Highlight).rgb();
    const QImage full = Grabbed(wait, "wait-progress.png");
    // The samples are taken two pixels in from either end, inside the frame, to show that the fill
    // spans the whole bar.
    EXPECT_EQ(full.pixel(bar.left() + 2, bar.center().y()), highlight);
    EXPECT_EQ(full.pixel(bar.right() - 2, bar.center().y()), highlight);
    wait.UpdateProgress(-3);
    EXPECT_EQ(wait.GetProgress(), 0);
    const QImage empty = wait.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(empty.pixel(bar.left() + 2, bar.center().y()), highlight);
    // The sunken frame: shadow above, highlight below.
    EXPECT_EQ(empty.pixel(bar.center().x(), bar.top()), wait.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(empty.pixel(bar.center().x(), bar.bottom()),
              wait.palette().color(QPalette::Light).rgb());
}

TEST_F(WaitWindow, TheHourglassStepsOnTheClockAndRestartsAfterCancel)
{
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(nullptr, "Refreshing results", false);
    EXPECT_EQ(wait.Frame(), 1);
    std::vector<int> frames;
    // The animation has 11 frames and moves every 100 milliseconds. Starting at 1, ten ticks reach
    // 11 and the eleventh wraps to 1.
    for (int tick = 0; tick < 11; ++tick)
    {
        services.timers.Advance(100);
        frames.push_back(wait.Frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}));
    services.timers.Advance(300);
    EXPECT_EQ(wait.Frame(), 4);
    wait.UpdateProgress(40);
    wait.CancelWait();
    // The window leaves the registry after events have run, so they are processed before the
    // lookup. The old reference must not be used from here on.
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmWait>(), nullptr);
    frmWait& again = FormInstance<frmWait>();
    again.Wait(nullptr, "Homing", false);
    EXPECT_EQ(again.Frame(), 1);
    EXPECT_EQ(again.GetProgress(), 0);
    services.timers.Advance(100);
    EXPECT_EQ(again.Frame(), 2);
}

TEST_F(WaitWindow, AFurtherWaitReusesTheShownWindowWithItsNewOwner)
{
    Form owner("frmEngineer");
    owner.ShowModeless();
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(nullptr, "First", true);
    wait.UpdateProgress(70);
    services.timers.Advance(500);
    // Five ticks and a progress of 70 precede this second call, so the 1 and the 0 checked below
    // show that both are reset.
    wait.Wait(&owner, "Second", false);
    EXPECT_EQ(&FormInstance<frmWait>(), &wait);
    EXPECT_EQ(wait.Frame(), 1);
    EXPECT_EQ(wait.GetProgress(), 0);
    EXPECT_EQ(wait.parentWidget(), &owner);
    EXPECT_FALSE(wait.picProgress->isVisible());
    // Giving a Qt widget a new parent hides it, so the window has to be shown again after the
    // change of owner.
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.height(), 123);
    // UpdateCaption keeps the layout kind it has.
    wait.UpdateCaption("Third");
    EXPECT_EQ(wait.height(), 123);
    // The wait window is now a child of the owner, so it is cancelled before the owner is
    // unloaded.
    wait.CancelWait();
    owner.Unload();
}

} // namespace

// The progress label after a view: drawn only during a board at full
// display speed, dark where the picture is bright, the failures and (for
// the developer level) the good count beside it.

#include "RoadFixture.h"

#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"

#include <algorithm>
#include <filesystem>
#include <memory>

// Draws the progress label into a plain byte buffer and judges it by counting the pixels of each
// colour index. The display and gram both point into that buffer, so whatever show_view_progress
// paints can be seen there. SetUp makes the conditions under which the label appears: four views,
// a board in inspection, fast off and a privilege below the developer level. The tests then change
// one condition or the background and count again.
class ViewProgress : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        std::filesystem::copy_file(KYV_PROJECT_FONT_FILE, root_ / "data" / "vile.fnt");
        reset_screen_text();
        set_font_file("c:\\zqx\\data\\vile.fnt");
        set_font_scale(1, 1);
        // Must get its final size before the display and gram take its address; a later resize
        // could leave both pointing at freed memory.
        screen_.assign(static_cast<std::size_t>(kW * kH), 0);
        display_ = std::make_unique<CDirectDisplay>(kW, kH, kW, kH, 0, screen_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        gram = screen_.data();
        // The privilege outlives the fixture, so the old value is kept for TearDown.
        previousPrivilege_ = get_privilege();
        set_privilege(2);
        for (int v = 0; v < 4; ++v)
            AddView(0, 0);
        scan_context().scan.inInspect = 1;
        scan_context().scan.fast = 0;
    }

    void TearDown() override
    {
        set_privilege(previousPrivilege_);
        clear_graphics_list();
        // The display and its buffer are destroyed with the fixture, after TearDown, so the global
        // pointers to them are dropped first.
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        gram = nullptr;
        reset_screen_text();
        RoadFixture::TearDown();
    }

    long Pixels(unsigned char colour) const
    {
        return std::count(screen_.begin(), screen_.end(), colour);
    }

    std::vector<unsigned char> screen_;
    std::unique_ptr<CDirectDisplay> display_;
    int previousPrivilege_ = 0;
};

TEST_F(ViewProgress, TheLabelIsYellowOnADarkPictureAndBlueOnABrightOne)
{
    // Starting from -1 shows that get_viewport really writes the zeros.
    int x = -1;
    int y = -1;
    get_viewport(&x, &y); // the display was never scrolled
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    show_view_progress(2);
    EXPECT_GT(Pixels(4), 0);
    EXPECT_EQ(Pixels(3), 0);
    EXPECT_EQ(Pixels(1), 0); // no failures yet
    EXPECT_EQ(Pixels(2), 0); // not the developer level

    // Overwrites in place, which keeps the display's pointer valid, and wipes the first label so
    // that no yellow pixel is left over.
    std::fill(screen_.begin(), screen_.end(), 200);
    show_view_progress(2);
    EXPECT_GT(Pixels(3), 0);
    EXPECT_EQ(Pixels(4), 0);
}

TEST_F(ViewProgress, FailuresAndTheDeveloperLevelsGoodCountFollow)
{
    scan_context().scan.failedComponents = 2;
    scan_context().scan.currentRow = 9;
    set_privilege(4);
    show_view_progress(1);
    EXPECT_GT(Pixels(1), 0);
    EXPECT_GT(Pixels(2), 0);
}

TEST_F(ViewProgress, NothingIsDrawnOutsideABoardOrAtSpeed)
{
    // Each case puts the previous flag back, so just one condition forbids drawing at a time.
    // Nothing clears the buffer in between, so the single count at the end covers all three calls.
    scan_context().scan.fast = 1;
    show_view_progress(1);
    scan_context().scan.fast = 0;
    scan_context().scan.inInspect = 0;
    show_view_progress(1);
    scan_context().scan.inInspect = 1;
    show_view_progress(7); // no such view
    EXPECT_EQ(static_cast<long>(screen_.size()), Pixels(0));
}

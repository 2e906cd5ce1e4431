// Drawing on the frame's display: the histogram plot, the outlined band of
// the clipped ruler and the focus metric of the pseudo-live display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/log/Console.h"
#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "engine/image/Shading.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/links/OlderImageLinks.h"
#include "platform/display/DisplayHost.h"
#include "support/images/ProjectFont.h"
#include "support/installation/TempDrives.h"
#include "support/installation/TestDisplayNamespace.h"

namespace
{

struct Line
{
    int x0, y0, x1, y1, colour;
    bool operator==(const Line&) const = default;
};

struct Text
{
    int x, y;
    std::string text;
    int colour;
    bool operator==(const Text&) const = default;
};

// A direct display that also notes the lines, boxes and texts asked of it,
// each with the colour current at the time.
class RecordingDisplay : public CDirectDisplay
{
public:
    RecordingDisplay(int width, int height, int viewportWidth, int viewportHeight,
                     unsigned char* buffer, std::int32_t window = 0)
        : CDirectDisplay(width, height, viewportWidth, viewportHeight, window, buffer, 0)
    {
    }
    int DrawLine(int x0, int y0, int x1, int y1) override
    {
        lines.push_back({x0, y0, x1, y1, GetColour()});
        return CDirectDisplay::DrawLine(x0, y0, x1, y1);
    }
    int DrawBox(int x0, int y0, int x1, int y1) override
    {
        boxes.push_back({x0, y0, x1, y1, GetColour()});
        return CDirectDisplay::DrawBox(x0, y0, x1, y1);
    }
    int DrawText(int x, int y, const char* text) override
    {
        texts.push_back({x, y, text, GetColour()});
        return 1;
    }
    std::vector<Line> lines;
    std::vector<Line> boxes;
    std::vector<Text> texts;
};

// Collects what reaches the operator's message list.
class ConsoleLines : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The engine's folders in a temporary folder, a display of this process's
// own, and the older code's image planes back as they were afterwards.
class DrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseOwnDisplayNamespace();
        m_savedVram = vram;
        resume_graphics_recording();
        clear_graphics_list();
        reset_screen_text();
        SetMessageListBox(std::make_shared<CMessageListBox>(m_console, 50));
    }
    void TearDown() override
    {
        SetMessageListBox(nullptr);
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        kyv::display::TheDisplayHost().Release();
        clear_graphics_list();
        reset_screen_text();
        vram = m_savedVram;
    }

    void Attach(RecordingDisplay& display)
    {
        set_frame_display(&display);
        display_attach(0, 0, 0, 0);
    }

    // Points the screen text at the project's font; false without it.
    bool UseProjectFont()
    {
        const std::filesystem::path source = kyv::testing::ProjectFontFile();
        const std::filesystem::path data = m_drives.DriveC() / "zqx" / "data";
        std::filesystem::create_directories(data);
        std::error_code error;
        std::filesystem::copy_file(source, data / "vile.fnt", error);
        set_font_file("c:\\zqx\\data\\vile.fnt");
        return !error;
    }

    kyv::testing::TempDrives m_drives;
    unsigned char* m_savedVram = nullptr;
    std::shared_ptr<ConsoleLines> m_console = std::make_shared<ConsoleLines>();
};

// One row holding count pixels of each grey level given.
CImage Counts(const std::vector<std::pair<int, int>>& levels)
{
    int width = 0;
    for (const auto& level : levels)
    {
        width += level.second;
    }
    CImage image;
    image.Create(width, 1, IMAGE_GRAY_8U);
    int x = 0;
    for (const auto& [grey, count] : levels)
    {
        for (int i = 0; i < count; ++i)
        {
            image.PutPixel(x++, 0, CImage::Pixel{grey, 0, 0});
        }
    }
    return image;
}

std::vector<Line> OfColour(const std::vector<Line>& lines, int colour)
{
    std::vector<Line> found;
    for (const Line& line : lines)
    {
        if (line.colour == colour)
        {
            found.push_back(line);
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// CHistogram::Draw

TEST_F(DrawingTest, HistogramBarsTicksAndLabels)
{
    std::vector<unsigned char> buffer(400 * 300, 0);
    RecordingDisplay display(400, 300, 400, 300, buffer.data());
    Attach(display);
    const CImage image = Counts({{100, 10}, {50, 5}, {7, 1}});
    CHistogram histogram(&image, 0, 0, image.Width(), 1);

    histogram.Draw(20, 30);

    // The axes first, in green; the base line is row 30 + 128.
    ASSERT_GE(display.lines.size(), 2u);
    EXPECT_EQ(display.lines[0], (Line{20, 30, 20, 158, DISPLAY_GREEN}));
    EXPECT_EQ(display.lines[1], (Line{20, 158, 276, 158, DISPLAY_GREEN}));
    // Bars scaled to the mode's count (10 pixels = 128 rows), truncated.
    EXPECT_EQ(OfColour(display.lines, DISPLAY_RED),
              (std::vector<Line>{{27, 158, 27, 146, DISPLAY_RED},
                                 {70, 158, 70, 94, DISPLAY_RED},
                                 {120, 158, 120, 30, DISPLAY_RED}}));
    EXPECT_EQ(buffer[31 * 400 + 120], DISPLAY_RED);
    EXPECT_EQ(buffer[29 * 400 + 120], 0);

    // Ticks every 5th level, longer every 20th and 50th.
    const std::vector<Line> ticks(display.lines.begin() + 2, display.lines.end());
    const std::vector<Line> green = OfColour(ticks, DISPLAY_GREEN);
    EXPECT_EQ(green.size(), 52u); // levels 0, 5, ... 255
    struct TickCase
    {
        int level;
        int bottom;
    };
    for (const TickCase& c :
         {TickCase{0, 167}, TickCase{5, 161}, TickCase{40, 164}, TickCase{50, 167},
          TickCase{60, 164}, TickCase{100, 167}, TickCase{255, 161}})
    {
        const Line expected{20 + c.level, 158, 20 + c.level, c.bottom, DISPLAY_GREEN};
        EXPECT_NE(std::find(green.begin(), green.end(), expected), green.end())
            << "level " << c.level;
    }
    EXPECT_EQ(std::count_if(green.begin(), green.end(), [](const Line& l) { return l.x0 == 27; }),
              0);

    // Every 50th level labelled in white, centred 10 rows below the axis.
    EXPECT_EQ(display.texts, (std::vector<Text>{{18, 168, "0", DISPLAY_WHITE},
                                                {65, 168, "50", DISPLAY_WHITE},
                                                {113, 168, "100", DISPLAY_WHITE},
                                                {163, 168, "150", DISPLAY_WHITE},
                                                {213, 168, "200", DISPLAY_WHITE},
                                                {263, 168, "250", DISPLAY_WHITE}}));
}

TEST_F(DrawingTest, HistogramDrawRecomputesAStaleRange)
{
    std::vector<unsigned char> buffer(400 * 300, 0);
    RecordingDisplay display(400, 300, 400, 300, buffer.data());
    Attach(display);
    const CImage image = Counts({{100, 10}, {50, 5}, {7, 1}});
    CHistogram histogram(&image, 0, 0, image.Width(), 1);
    ASSERT_TRUE(histogram.SetRange(40, 60));

    histogram.Draw(0, 0);

    // Level 50 is now the mode: a full-height bar, and only levels 40-60 drawn.
    EXPECT_EQ(OfColour(display.lines, DISPLAY_RED),
              (std::vector<Line>{{50, 128, 50, 0, DISPLAY_RED}}));
    for (const Line& line : display.lines)
    {
        if (line.y0 == 128 && line.y1 > 128)
        {
            EXPECT_TRUE(line.x0 >= 40 && line.x0 <= 60) << line.x0;
        }
    }
    EXPECT_EQ(display.texts, (std::vector<Text>{{45, 138, "50", DISPLAY_WHITE}}));
}

TEST_F(DrawingTest, HistogramWithNothingInRangeDrawsOnlyTheAxes)
{
    std::vector<unsigned char> buffer(400 * 300, 0);
    RecordingDisplay display(400, 300, 400, 300, buffer.data());
    Attach(display);
    const CImage image = Counts({{100, 10}});
    CHistogram histogram(&image, 0, 0, image.Width(), 1);
    ASSERT_TRUE(histogram.SetRange(200, 210));

    histogram.Draw(5, 5);

    EXPECT_EQ(display.lines, (std::vector<Line>{{5, 5, 5, 133, DISPLAY_GREEN},
                                                {5, 133, 261, 133, DISPLAY_GREEN}}));
    EXPECT_TRUE(display.texts.empty());
}

// ---------------------------------------------------------------------------
// get_h_ruler_clipped

// Display and image of 200 x 300; every pixel holds its row number.
class ClippedRulerTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        Attach(display);
        for (int y = 0; y < 300; ++y)
        {
            std::fill_n(image.begin() + y * 200, 200, static_cast<unsigned char>(y % 256));
        }
        vram = image.data();
    }
    std::vector<unsigned char> buffer = std::vector<unsigned char>(200 * 300, 0);
    std::vector<unsigned char> image = std::vector<unsigned char>(200 * 300, 0);
    RecordingDisplay display{200, 300, 200, 300, buffer.data()};
};

TEST_F(ClippedRulerTest, BandIsPulledInsideTheImageAndOutlined)
{
    struct Case
    {
        int y;
        int top;
        int bottom;
        int level; // the mean row read
    };
    const Case cases[] = {
        {150, 130, 170, 150}, // 11 rows 2 apart
        {15, 5, 25, 15},      // step 1 keeps it inside at the top
        {5, 0, 2, 1},         // 3 rows at row 1
        {285, 275, 295, 285}, // step 1 at the bottom
        {290, 297, 299, 298}, // 3 rows at YS - 2
    };
    for (const Case& c : cases)
    {
        display.boxes.clear();
        int profile[50] = {};
        EXPECT_EQ(get_h_ruler_clipped(10, c.y, 50, profile, 1, 2, 20), 50);
        ASSERT_EQ(display.boxes.size(), 1u) << "y " << c.y;
        EXPECT_EQ(display.boxes[0], (Line{10, c.top, 60, c.bottom, DISPLAY_YELLOW})) << "y " << c.y;
        EXPECT_EQ(profile[0], c.level % 256) << "y " << c.y;
        EXPECT_EQ(profile[49], c.level % 256) << "y " << c.y;
    }
}

TEST_F(ClippedRulerTest, NoOutlineWhileImageDisplaysAreSuppressed)
{
    struct Fast : OlderImageServices
    {
        int FastFlag() override { return 1; }
    } fast;
    const LinkInstallation installed = install_older_image_services(fast);
    int profile[20] = {};
    get_h_ruler_clipped(10, 100, 20, profile, 1, 2, 20);
    EXPECT_TRUE(display.boxes.empty());
    EXPECT_EQ(profile[5], 100);
}

// ---------------------------------------------------------------------------
// show_focus_metric

// A 640 x 480 image and display; the profile runs over columns 120-519 and
// rows 220-260 (step 2) around row 240.
class FocusMetricTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        ASSERT_TRUE(UseProjectFont());
        Attach(display);
        vram = image.data();
    }
    // Columns from `edge` on at `high`, the rest at `low`.
    void Edge(int edge, int low, int high)
    {
        for (int y = 0; y < 480; ++y)
        {
            for (int x = 0; x < 640; ++x)
            {
                image[y * 640 + x] = static_cast<unsigned char>(x < edge ? low : high);
            }
        }
    }
    // Whether any pixel of the display in the 8 x 16 text cell at (x, y) is red.
    bool Ink(int x, int y) const
    {
        for (int row = y; row < y + 16; ++row)
        {
            for (int column = x; column < x + 8; ++column)
            {
                if (buffer[row * 640 + column] == DISPLAY_RED)
                {
                    return true;
                }
            }
        }
        return false;
    }
    std::vector<unsigned char> buffer = std::vector<unsigned char>(640 * 480, 0);
    std::vector<unsigned char> image = std::vector<unsigned char>(640 * 480, 0);
    RecordingDisplay display{640, 480, 640, 480, buffer.data()};
};

TEST_F(FocusMetricTest, UniformImageHasNoFocusAndShowsZeroInThreeColumns)
{
    Edge(0, 90, 90);

    EXPECT_EQ(show_focus_metric(), 0.0);

    EXPECT_EQ(display.boxes, (std::vector<Line>{{120, 220, 520, 260, DISPLAY_YELLOW}}));
    ASSERT_EQ(m_console->lines.size(), 1u);
    // The message list shows the line end as a blank.
    EXPECT_EQ(m_console->lines[0], "Focus Metric=   0 ");
    // "Focus Metric =   0" in red at (120, 265): 18 cells, the 17th a blank.
    EXPECT_TRUE(Ink(120, 265));
    EXPECT_FALSE(Ink(120 + 16 * 8, 265));
    EXPECT_TRUE(Ink(120 + 17 * 8, 265));
    EXPECT_FALSE(Ink(120 + 18 * 8, 265));
}

TEST_F(FocusMetricTest, OneEdgeGivesTheRootMeanSquareSlope)
{
    // The edge at profile sample 200: two central differences of 100.
    Edge(320, 50, 150);
    const double expected = std::sqrt(20000.0 * static_cast<double>(1.0f / 399.0f));

    EXPECT_DOUBLE_EQ(show_focus_metric(), expected);
    ASSERT_EQ(m_console->lines.size(), 1u);
    EXPECT_EQ(m_console->lines[0], "Focus Metric=  71 ");
}

TEST_F(FocusMetricTest, ProfileFollowsTheScrollPosition)
{
    ASSERT_EQ(kyv::display::AttachWindow(7, 0, 1024, 1024, 1), 1);
    std::vector<unsigned char> large(1024 * 1024, 0);
    std::vector<unsigned char> shown(1024 * 1024, 0);
    for (int y = 0; y < 1024; ++y)
    {
        std::fill_n(large.begin() + y * 1024 + 420, 1024 - 420, static_cast<unsigned char>(200));
    }
    RecordingDisplay scrolled(1024, 1024, 640, 480, shown.data(), 7);
    ASSERT_EQ(scrolled.Initialise(), 1);
    Attach(scrolled);
    vram = large.data();
    ASSERT_EQ(display_set_scroll(100, 200), 0);

    // The band starts at 100 + 120 and lies around row 200 + 240; the edge
    // at column 420 is its sample 200.
    const double metric = show_focus_metric();

    EXPECT_EQ(scrolled.boxes, (std::vector<Line>{{220, 420, 620, 460, DISPLAY_YELLOW}}));
    EXPECT_DOUBLE_EQ(metric, std::sqrt(2.0 * 200 * 200 * static_cast<double>(1.0f / 399.0f)));
    set_frame_display(nullptr);
    display_attach(0, 0, 0, 0);
}

} // namespace

/*
 * Gives each test its own pixel buffers and points the engine's global plane pointers, frame
 * display and working folder at them. SetUp fills the buffers before it hands out their addresses,
 * and TearDown clears those globals before the members are destroyed. In between, a test paints
 * the input through Fill, Grey or Rect, runs engine code, and checks the result through Screen or
 * the calls the display recorded. A derived fixture has to call this SetUp first and this TearDown
 * last, since its own steps rely on the folder and the globals being in place.
 */
#pragma once
// The older image planes of one picture (three colour planes and the
// graphics plane, each exactly XS x YS bytes so that AddressSanitizer sees
// any read beyond them), a display over the graphics plane that records the
// lines drawn, the screen font, a private working folder, and the component
// context, planes and display put back afterwards.

#include <gtest/gtest.h>

#include "engine/components/context/ComponentContext.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "support/installation/TempDrives.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The whole text of a file ("" when it cannot be read).
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A display that keeps every line drawn with its colour.
class RecordingDisplay final : public CDirectDisplay
{
public:
    // Used for boxes as well, where the two points are the corners. The defaulted comparison lets
    // a test compare whole recorded lists.
    struct Line
    {
        int colour, x0, y0, x1, y1;
        bool operator==(const Line&) const = default;
    };

    RecordingDisplay(int width, int height, unsigned char* pixels)
        : CDirectDisplay(width, height, width, height, 0, pixels, 0)
    {
    }
    int DrawLine(int x0, int y0, int x1, int y1) override
    {
        // The colour is read at the time of the call, so a later colour change leaves the entry as
        // it was. The base class still draws, so the pixels change too.
        lines.push_back({GetColour(), x0, y0, x1, y1});
        return CDirectDisplay::DrawLine(x0, y0, x1, y1);
    }
    int DrawBox(int x0, int y0, int x1, int y1) override
    {
        boxes.push_back({GetColour(), x0, y0, x1, y1});
        return CDirectDisplay::DrawBox(x0, y0, x1, y1);
    }

    // Both lists are in call order and keep growing until the display is destroyed.
    std::vector<Line> lines;
    std::vector<Line> boxes;
};

class ComponentsTest : public ::testing::Test
{
protected:
    ComponentsTest(int width = 160, int height = 120) : width_(width), height_(height) {}

    void SetUp() override
    {
        // The working folder belongs to the whole process, so it is saved before the change for
        // TearDown to restore.
        previousFolder_ = std::filesystem::current_path();
        const std::filesystem::path root = drives_.DriveC() / "zqx";
        std::filesystem::create_directories(root / "data");
        std::filesystem::current_path(root);
        // Needs the data folder made above, and lands where the drive-letter path given to
        // set_font_file below points.
        std::filesystem::copy_file(KYV_PROJECT_FONT_FILE, root / "data" / "vile.fnt");
        reset_screen_text();
        set_font_file("c:\\zqx\\data\\vile.fnt");
        set_font_scale(1, 1);

        // Widened before multiplying; the default 160 x 120 gives 19200 bytes a plane.
        const auto bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        for (auto* plane : {&red_, &green_, &blue_, &screen_})
            plane->assign(bytes, 0);
        // Made only after screen_ has its size, because assigning to the vector later could move
        // the pixels. gram gets the same buffer below.
        display_ = std::make_unique<RecordingDisplay>(width_, height_, screen_.data());
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        // These globals borrow the vectors' memory, so a test may change the pixels but must not
        // resize a plane.
        vram = red_.data();
        vram2 = green_.data();
        vram3 = blue_.data();
        gram = screen_.data();
        third_image_present = 1;
        clear_graphics_list();
        previousPrivilege_ = get_privilege();
        kyv::components::component_context().Reset();
    }

    void TearDown() override
    {
        kyv::components::component_context().Reset();
        set_privilege(previousPrivilege_);
        clear_graphics_list();
        // Detached while display_ is still alive; the members go only after TearDown has returned.
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        vram = vram2 = vram3 = gram = nullptr;
        XS = YS = image_pitch = gram_pitch = 0;
        third_image_present = 0;
        reset_screen_text();
        // Leaves the temporary folder while drives_, which provides it, still exists.
        std::filesystem::current_path(previousFolder_);
    }

    static void Fill(std::vector<unsigned char>& plane, int width,
                     const std::function<int(int, int)>& f)
    {
        // Turns the index into column and row: at width 160, index 165 is x 5, y 1. Results of f
        // are not clamped but wrap, so 256 is stored as 0.
        for (std::size_t i = 0; i < plane.size(); ++i)
            plane[i] = static_cast<unsigned char>(
                f(static_cast<int>(i % width), static_cast<int>(i / width)));
    }
    // The grey (red) plane's pixel, and a filled rectangle of it.
    unsigned char& Grey(int x, int y)
    {
        // There is no range check: x equal to the width lands on the first pixel of the next row.
        return red_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)];
    }
    void Rect(int x1, int y1, int x2, int y2, int value)
    {
        // Both corners are included, so (10, 10) to (19, 19) paints 100 pixels; corners given in
        // reverse order paint nothing.
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                Grey(x, y) = static_cast<unsigned char>(value);
    }
    unsigned char& Screen(int x, int y)
    {
        return screen_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

    int width_;
    int height_;
    kyv::testing::TempDrives drives_;
    std::filesystem::path previousFolder_;
    std::vector<unsigned char> red_, green_, blue_, screen_;
    // Declared after screen_ and therefore destroyed before it, so the display does not outlive
    // its pixels.
    std::unique_ptr<RecordingDisplay> display_;
    int previousPrivilege_ = 0;
};

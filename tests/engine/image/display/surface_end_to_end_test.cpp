// The GUI side (this process) creates the display surface; an engine process
// draws "AB" in the project font and a box through the older display API;
// the picture, the header words and the event arrive in shared memory.

#include "DisplayTestSupport.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "platform/display/SurfaceLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kd = kyv::display;

namespace
{

constexpr int kWidth = 96;
constexpr int kHeight = 64;
// Both processes must use the same number: the parent attaches the surface under it and the child
// opens its display with it. It also comes back as the last of the header words checked below.
constexpr std::int32_t kWindow = 1234;

// The engine's side, run in the child process; the exit code tells the step
// that failed.
int RunEngine()
{
    static std::vector<unsigned char> image(kWidth * kHeight, 0);
    static CDirectDisplay display(kWidth, kHeight, 80, 48, kWindow, image.data(), 0);
    // This relies on the parent having attached the window before the fork.
    if (display.Initialise() != 1)
        return 10;
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);
    display_set_colour(2);
    if (dsp_str("AB", 10, 8) != 0)
        return 11;
    display_set_colour(4);
    if (display_box(40, 20, 70, 50) != 0)
        return 12;
    display_refresh_with_graphics(0, 0, XS, YS);
    return 0;
}

// Glyph rows of a character in the project's font file.
std::vector<unsigned char> GlyphRows(int code)
{
    std::ifstream font(kyv::testing::ProjectFontFile());
    std::string line;
    // Reads code + 1 lines and keeps the last, so 'A' (65) gives the 66th line. If the file is too
    // short, fewer than 16 values come out and the caller's size check fails.
    for (int i = 0; i <= code && std::getline(font, line); ++i)
        ;
    std::istringstream hex(line);
    std::vector<unsigned char> rows;
    unsigned value = 0;
    while (hex >> std::hex >> value)
        rows.push_back(static_cast<unsigned char>(value));
    return rows;
}

TEST(SurfaceEndToEnd, EngineDrawingReachesTheGuiThroughSharedMemory)
{
    DisplayTestFolder folder;
    ResetOlderDisplayState();
    ASSERT_TRUE(UseProjectFont(folder));
    // The surface and its event have to exist before the fork, so that the child finds them when
    // it initialises its display.
    ASSERT_EQ(kd::AttachWindow(kWindow, 0, kWidth, kHeight, 1), 1);
    auto surface = kd::TheDisplayHost().Surface();
    auto event = kd::TheDisplayHost().Event();
    ASSERT_TRUE(surface && event);

    const pid_t engine = fork();
    ASSERT_GE(engine, 0);
    // The child leaves with _exit so that it neither goes on with the parent's checks nor runs
    // exit handlers and flushes output buffers copied from the parent.
    if (engine == 0)
        _exit(RunEngine());
    int status = 0;
    // Waiting for the child to end means that the picture is complete before it is read. An exit
    // code of 10, 11 or 12 names the step that failed.
    ASSERT_EQ(waitpid(engine, &status, 0), engine);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The child has already ended, so this also shows that the signal stays pending until somebody
    // waits for it.
    EXPECT_EQ(event->Wait(kyv::kernel::Timeout(5000)), kyv::kernel::WaitStatus::Signalled);

    // The words are 32 bits wide and lie 4 bytes apart, so the window number, the tenth, is at
    // byte 36.
    const std::int32_t expectedWords[] = {kWidth, kHeight, 80, 48, 0, 0, 1, 0, 0, kWindow};
    for (std::size_t i = 0; i < std::size(expectedWords); ++i)
        EXPECT_EQ(surface->Word(4 * i), expectedWords[i]) << "word at " << 4 * i;
    EXPECT_EQ(surface->Word(kd::kWordDirectMode), 0);
    EXPECT_EQ(surface->Word(kd::kWordReacquire), 0);

    const std::uint8_t* header = surface->Data() + kd::kBitmapHeaderOffset;
    std::int32_t headerWords[3];
    std::memcpy(headerWords, header, sizeof headerWords);
    // These are the fields of a Windows bitmap header: its own size of 40 bytes, the width, and a
    // height whose minus sign means that the top row comes first. The bytes at 12 and 14 are the
    // low bytes of the plane count and of the bits per pixel.
    EXPECT_EQ(headerWords[0], 40);
    EXPECT_EQ(headerWords[1], kWidth);
    EXPECT_EQ(headerWords[2], -kHeight);
    EXPECT_EQ(header[12], 1);
    EXPECT_EQ(header[14], 8);
    // The colour table follows the 40-byte header with 4 bytes per entry in the order blue, green,
    // red. Entry 2, the colour used for the text, is pure green.
    const std::uint8_t* green = header + 40 + 4 * 2;
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[1], 255);
    EXPECT_EQ(green[2], 0);
    EXPECT_EQ(header[40 + 4 * 100], 100); // grey beyond the overlay colours

    const std::uint8_t* pixels = surface->Data() + kd::kPixelOffset;
    // Rows need no padding: bitmap rows are aligned to 4 bytes and the width of 96 is a multiple
    // of that.
    auto pixel = [&](int x, int y) { return pixels[y * kWidth + x]; };
    int glyphInk = 0;
    for (const auto& [code, left] : {std::pair{'A', 10}, std::pair{'B', 18}})
    {
        const std::vector<unsigned char> rows = GlyphRows(code);
        ASSERT_EQ(rows.size(), 16u);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c)
            {
                // The highest bit is the leftmost pixel: a row of 0x10 has its ink in column 3.
                const bool ink = rows[static_cast<std::size_t>(r)] & (0x80 >> c);
                glyphInk += ink;
                EXPECT_EQ(pixel(left + c, 8 + r), ink ? 2 : 0)
                    << char(code) << " row " << r << " col " << c;
            }
    }
    // Without this, a font with blank glyphs and an empty picture would agree in every pixel
    // above.
    EXPECT_GT(glyphInk, 30);
    // Both corners belong to the box, hence the inclusive limits. The text ends at x 25, so it
    // cannot touch the outline.
    for (int x = 40; x <= 70; ++x)
    {
        EXPECT_EQ(pixel(x, 20), 4) << x;
        EXPECT_EQ(pixel(x, 50), 4) << x;
    }
    for (int y = 20; y <= 50; ++y)
    {
        EXPECT_EQ(pixel(40, y), 4) << y;
        EXPECT_EQ(pixel(70, y), 4) << y;
    }
    // A point well inside the box stays 0, since only the outline is drawn.
    EXPECT_EQ(pixel(55, 35), 0);
    kd::TheDisplayHost().Release();
}

} // namespace

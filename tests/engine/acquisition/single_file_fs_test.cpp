/*
 * Checks a frame store that serves the picture of one image file as its frames. A test writes an
 * image under the temporary drive C, gives the store the engine path of that file, then calls
 * Initialise, SelectAcquireBuffer and Snap before it reads GetBuffer. Expected bytes come from
 * GreyAt, which computes the same pattern that GreyPixels writes. Refusals show as a return value
 * of 0, for bad files together with a reason in the log history.
 */
#include "engine/acquisition/framestore/SingleFileFS.h"
#include "engine/acquisition/links/FrameStoreLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/image/CImage.h"
#include "engine/image/PnmFile.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::testing::TempDrives;

// A grey image whose pixel (x, y) is (x + 3y) mod 251 + 1, never 0.
std::string GreyPixels(int width, int height)
{
    // Widening width before the multiplication keeps the size out of int arithmetic. The + 1 keeps
    // the pattern within 1 to 251, so a 0 in a frame can only be padding. Pixel (639, 479) gives
    // 639 + 1437 = 2076, 2076 mod 251 = 68, stored as 69.
    std::string pixels(static_cast<std::size_t>(width) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<char>((x + 3 * y) % 251 + 1);
    return pixels;
}

unsigned char GreyAt(int x, int y)
{
    // Must stay the same formula as in GreyPixels. The result is unsigned because values above 127
    // would compare as negative where char is signed.
    return static_cast<unsigned char>((x + 3 * y) % 251 + 1);
}

// The header as the engine's own PGM writer makes it.
std::string EngineHeader(int width, int height)
{
    return "P5 # test image\n" + std::to_string(width) + "\n" + std::to_string(height) + "\n255\n";
}

std::string LogHistory()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

class SingleFileFSTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this runs before each body and the log reset in
    // the destructor runs after it.
    SingleFileFSTest() { TheGeneralLogSettings().crashArguments = true; }
    ~SingleFileFSTest() override { ResetGeneralLogForTesting(); }

    // Writes c:\img\<name> and answers its engine path.
    std::string WriteImage(const std::string& name, const std::string& content)
    {
        // The file goes to the host directory that serves as drive C, while the caller gets the
        // drive-letter path; both must name the same file.
        TempDrives::WriteFile(drives.DriveC() / "img" / name, content);
        return "c:\\img\\" + name;
    }

    // Built before the constructor body and destroyed after the destructor body, so the drive
    // outlives the stores that the tests create.
    TempDrives drives;
};

TEST_F(SingleFileFSTest, FitsASmallImageIntoTheTopLeftOfTheFrame)
{
    const std::string file = WriteImage("small.pgm", EngineHeader(640, 480) + GreyPixels(640, 480));
    CSingleFileFS store(file, 1024, 1024, 0, 8);
    EXPECT_FALSE(store.IsColour());
    ASSERT_EQ(store.Initialise(1), 1);
    store.SelectAcquireBuffer(0);
    ASSERT_EQ(store.Snap(), 1);
    const unsigned char* frame = store.GetBuffer(0);
    // The samples straddle the image's edges: 479 and 639 are its last row and column, 480 and 640
    // the first ones beyond, 1023 the end of the frame.
    for (int y : {0, 1, 479, 480, 1023})
        for (int x : {0, 639, 640, 1023})
        {
            const unsigned char expected = (x < 640 && y < 480) ? GreyAt(x, y) : 0;
            // The index uses the frame's row length of 1024, not the image's 640.
            ASSERT_EQ(frame[y * 1024 + x], expected) << x << "," << y;
        }
    EXPECT_EQ(store.Release(), 1);
}

TEST_F(SingleFileFSTest, KeepsTheTopLeftOfALargeImage)
{
    const std::string file =
        WriteImage("large.pgm", "P5\n2048 2048\n255\n" + GreyPixels(2048, 2048));
    CSingleFileFS store(file, 1024, 1024, 0, 8);
    ASSERT_EQ(store.Initialise(1), 1);
    store.SelectAcquireBuffer(0);
    store.Snap();
    // The end of the first row alone would not reveal a wrong row length. Reading the file in rows
    // of 1024 would put image pixel (2047, 511), value 67, into the frame's last place, where
    // GreyAt(1023, 1023) asks for 77.
    EXPECT_EQ(store.GetBuffer(0)[1023], GreyAt(1023, 0));
    EXPECT_EQ(store.GetBuffer(0)[1023 * 1024 + 1023], GreyAt(1023, 1023));
}

TEST_F(SingleFileFSTest, ReadsTheCommonLayoutsOfAGreyHeader)
{
    // The engine's writer, the common layout, width and height on their own
    // lines after a comment line, and the layout of the image-file writer.
    const std::string pixels = GreyPixels(6, 4);
    for (const std::string& header :
         {EngineHeader(6, 4), std::string("P5\n6 4\n255\n"),
          std::string("p5\n# made by hand\n6 \n4\n255\n"), std::string("P5 #comment\n6 4\n255 ")})
    {
        const std::string file = WriteImage("layout.pgm", header + pixels);
        CSingleFileFS store(file, 6, 4, 0, 8);
        ASSERT_EQ(store.Initialise(1), 1) << header;
        store.SelectAcquireBuffer(0);
        store.Snap();
        // Frame and image are both 6 x 4, so the 24 bytes must match without padding. A reader
        // that took one byte too many or too few after the 255 would shift them all.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(store.GetBuffer(0)), pixels.size()),
                  pixels)
            << header;
    }

    // An image saved by the engine's own image files.
    CImage image;
    image.Create(6, 4, IMAGE_GRAY_8U);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            *image.PixelAt(x, y) = GreyAt(x, y);
    // Success is 0 here, but 1 for Initialise.
    ASSERT_EQ(save_image_file(image, "c:\\img\\saved.pgm", "saved"), 0);
    CSingleFileFS saved("c:\\img\\saved.pgm", 6, 4, 0, 8);
    ASSERT_EQ(saved.Initialise(1), 1);
    saved.SelectAcquireBuffer(0);
    saved.Snap();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.GetBuffer(0)), pixels.size()),
              pixels);
}

TEST_F(SingleFileFSTest, RefusesTruncatedAndLyingFilesWithAMessage)
{
    struct Case
    {
        std::string name, content, reason;
    };
    // Each reason is a part of the expected log text. In short.pgm one of 640 x 480 = 307200 bytes
    // is cut off, leaving 307199; long.pgm has 20 bytes where its header promises 16. The product
    // of the sizes in huge.pgm exceeds 32 bits, and in digits.pgm the width alone does.
    const std::vector<Case> cases{
        {"short.pgm", EngineHeader(640, 480) + GreyPixels(640, 480).substr(1),
         "the file holds 307199"},
        {"long.pgm", EngineHeader(4, 4) + GreyPixels(4, 5), "the file holds 20"},
        {"huge.pgm", "P5\n999999999 999999999\n255\n" + GreyPixels(4, 4), "999999999 x 999999999"},
        {"digits.pgm", "P5\n99999999999 1\n255\n" + GreyPixels(4, 4),
         "malformed or truncated header"},
        {"zero.pgm", "P5\n0 480\n255\n", "is not positive"},
        {"header.pgm", "P5\n640", "malformed or truncated header"},
        {"magic.pgm", "P2\n4 4\n255\n" + GreyPixels(4, 4), "not a binary grey image"},
        {"empty.pgm", "", "not a regular file with content"},
    };
    for (const Case& c : cases)
    {
        // Without this, a message left by the previous case could satisfy the searches below.
        ClearLogHistory();
        CSingleFileFS store(WriteImage(c.name, c.content), 1024, 1024, 0, 8);
        EXPECT_EQ(store.Initialise(1), 0) << c.name;
        EXPECT_FALSE(store.IsInitialised());
        const std::string log = LogHistory();
        EXPECT_NE(log.find("Couldn't set the image file"), std::string::npos) << c.name;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ":\n" << log;
        EXPECT_EQ(store.Snap(), 0);
    }
    CSingleFileFS missing("c:\\img\\missing.pgm", 16, 16, 0, 8);
    EXPECT_EQ(missing.Initialise(1), 0);
}

TEST_F(SingleFileFSTest, LeavesTheFileAsItWas)
{
    const std::string content = EngineHeader(8, 8) + GreyPixels(8, 8);
    const std::string file = WriteImage("kept.pgm", content);
    {
        // The inner block ends the store's life before the file is read back, so a write made by
        // its destructor would show too.
        CSingleFileFS store(file, 8, 8, 0, 8);
        ASSERT_EQ(store.Initialise(1), 1);
        store.Snap();
    }
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "img" / "kept.pgm"), content);
}

TEST_F(SingleFileFSTest, SplitsAColourImageIntoThreePlanesAndShowsIt)
{
    struct ShowingLink : FrameStoreLink
    {
        void ShowColourImage(unsigned char* first, unsigned char*, unsigned char* third, int width,
                             int height) override
        {
            // Width and height are narrowed to a byte, which holds here because the image is only
            // 4 x 2.
            shown = {first[0], third[0], static_cast<unsigned char>(width),
                     static_cast<unsigned char>(height)};
        }
        std::vector<unsigned char> shown;
    } link;
    // Declared after link and therefore destroyed before it.
    const LinkInstallation installed = install_frame_store_link(link);
    std::string pixels;
    for (int i = 0; i < 4 * 2; ++i)
        pixels += std::string{static_cast<char>(10 + i), static_cast<char>(100 + i),
                              static_cast<char>(200 + i)};
    // ".ppm" anywhere in the name makes it colour.
    const std::string file = WriteImage("board.ppm.bak", "P6\n4 2\n255\n" + pixels);
    CSingleFileFS store(file, 4, 2, 0, 8);
    EXPECT_TRUE(store.IsColour());
    ASSERT_EQ(store.Initialise(1), 1);
    EXPECT_EQ(store.Snap(), 1); // buffer 1 is selected after initialisation
    // Index 7 is the last pixel, (3, 1), whose bytes are 10 + 7, 100 + 7 and 200 + 7. The planes
    // lie in buffers 0, 2 and 3, not in consecutive ones.
    EXPECT_EQ(store.GetBuffer(0)[7], 17);
    EXPECT_EQ(store.GetBuffer(2)[7], 107);
    EXPECT_EQ(store.GetBuffer(3)[7], 207);
    EXPECT_EQ(link.shown, (std::vector<unsigned char>{10, 200, 4, 2}));
}

TEST_F(SingleFileFSTest, RefusesASecondInitialiseAndKeepsWindowValues)
{
    const std::string file = WriteImage("twice.pgm", EngineHeader(8, 8) + GreyPixels(8, 8));
    CSingleFileFS store(file, 8, 8, 0, 8);
    EXPECT_EQ(store.Snap(), 0);
    ASSERT_EQ(store.Initialise(1), 1);
    ClearLogHistory();
    EXPECT_EQ(store.Initialise(1), 0);
    EXPECT_NE(LogHistory().find("Already initialised"), std::string::npos);
    EXPECT_EQ(store.IsFileSource(), 1);
    EXPECT_EQ(store.ResetCamera(), 1);
    // Both values exceed the 8 x 8 image, and GetWOI must still return them unclamped.
    store.SetWOI(500, 64);
    int start = 0;
    int height = 0;
    store.GetWOI(start, height);
    EXPECT_EQ(start, 500);
    EXPECT_EQ(height, 64);
}

} // namespace

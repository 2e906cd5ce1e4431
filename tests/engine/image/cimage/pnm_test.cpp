// PNM files of CImage: exact header bytes, reading rules, round trips, and
// files that netpbm and ImageMagick read with the same pixels.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "ImageTestSupport.h"
#include "engine/image/PnmFile.h"
#include "platform/process/Spawn.h"

using imagetest::DriveTest;

namespace
{

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string and no error of its own.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is flushed and closed when the function returns, so the bytes are on disk before
    // a test reads the file.
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

std::string RunTool(const std::string& program, std::vector<std::string> arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Capture;
    request.timeout = std::chrono::milliseconds(20000);
    const auto result = kyv::process::RunProgram(request);
    // An ASSERT would need a function returning void, so a failed tool is recorded here with its
    // error text and the captured output is still returned.
    EXPECT_TRUE(result.finished && result.exitCode == 0) << program << ": " << result.errorOutput;
    return result.output;
}

// Each channel depends on the position in its own way, so swapped axes, swapped channels or
// shifted rows show up in a comparison. Pixel (1, 1) is 10, 101, 11; the masks keep the sums
// within 0 to 255.
CImage Ramp(int width, int height, int flags)
{
    CImage image;
    image.Create(width, height, flags);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            image.PutPixel(
                x, y, CImage::Pixel{(x * 7 + y * 3) & 0xFF, (x + 100) & 0xFF, (y * 11) & 0xFF});
        }
    }
    return image;
}

} // namespace

// The tests name files by drive path, and Native gives the place of the same file on the host:
// c:\img\a.pgm is read back as img/a.pgm.
class PnmFile : public DriveTest
{
};

TEST_F(PnmFile, GreyHeaderWithEmptyComment)
{
    const CImage image = Ramp(3, 2, IMAGE_GRAY_8U);
    ASSERT_EQ(save_image_file(image, "c:\\img\\a.pgm", ""), 0);
    const std::string bytes = ReadAll(Native("img/a.pgm"));
    // The header takes 5 + 4 + 4 = 13 bytes. An empty comment still writes its # sign, and one
    // space separates 255 from the pixels.
    EXPECT_EQ(bytes.substr(0, 13), std::string("P5 #\n3 2\n255 "));
    EXPECT_EQ(bytes.size(), 13u + 6u);
    // Rows follow each other without padding: index 4 in a width of 3 is column 1 of row 1, which
    // is 7 + 3 = 10.
    EXPECT_EQ(static_cast<unsigned char>(bytes[13 + 4]), (1 * 7 + 1 * 3) & 0xFF);
}

TEST_F(PnmFile, ColourHeaderCarriesTheComment)
{
    const CImage image = Ramp(2, 1, 0x11);
    ASSERT_EQ(save_image_file_named("c:\\img\\b.ppm", image, "QM72 55 4"), 0);
    const std::string bytes = ReadAll(Native("img/b.ppm"));
    EXPECT_EQ(bytes.substr(0, 22), std::string("P6 #QM72 55 4\n2 1\n255 "));
    // Two pixels of three samples each follow the 22 header bytes.
    EXPECT_EQ(bytes.size(), 22u + 6u);
}

TEST_F(PnmFile, CommentLineEndsCannotBreakTheHeader)
{
    const CImage image = Ramp(4, 4, IMAGE_GRAY_8U);
    // A line end closes a PNM comment. Written as it is, it would leave the word "lines" where the
    // reader expects the width, so it is saved as a space.
    ASSERT_EQ(save_image_file(image, "c:\\img\\c.pgm", "two\nlines"), 0);
    CImage back;
    ASSERT_EQ(load_image_file("c:\\img\\c.pgm", back), 0);
    EXPECT_EQ(back.Comment(), "two lines");
}

TEST_F(PnmFile, RoundTripKeepsPixelsAndComment)
{
    for (int flags : {int{IMAGE_GRAY_8U}, 0x11})
    {
        const CImage image = Ramp(37, 5, flags);
        ASSERT_EQ(save_image_file(image, "c:\\img\\r.pnm", "note"), 0);
        CImage back;
        // The target starts with another size, and for the second pass another channel count, so
        // the load has to replace both and not just the pixels.
        back.Create(3, 3, IMAGE_GRAY_8U);
        ASSERT_EQ(load_image_file("c:\\img\\r.pnm", back), 0);
        EXPECT_EQ(back.Comment(), "note");
        EXPECT_EQ(back.Width(), 37);
        EXPECT_EQ(back.Channels(), image.Channels());
        for (int y = 0; y < 5; ++y)
        {
            for (int x = 0; x < 37; ++x)
            {
                ASSERT_EQ(back.GetPixel(x, y), image.GetPixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PnmFile, ReaderRules)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool accepted;
        const char* comment;
    };
    // Any white space may separate the header fields, and a comment keeps its text from right
    // after the # sign, leading space included. Samples of two bytes are refused, and so is a file
    // with fewer pixels than its size asks for: 3 x 3 needs nine bytes and two are there. All
    // accepted cases are 2 x 1 grey with samples 1 and 2, so they share the checks below.
    const Case cases[] = {
        {"plain", std::string("P5\n2 1\n255\n") + "\x01\x02", true, ""},
        {"lower case magic", std::string("p5 2 1 255 ") + "\x01\x02", true, ""},
        {"comment before width", std::string("P5\n# made here\n2 1\n255\n") + "\x01\x02", true,
         " made here"},
        {"comment anywhere", std::string("P5 2 #w\n1 255\n") + "\x01\x02", true, "w"},
        {"bitmap magic", std::string("P4\n2 1\n") + "\x01", false, ""},
        {"zero width", std::string("P5 0 1 255 "), false, ""},
        {"width not a number", std::string("P5 x 1 255 ") + "\x01", false, ""},
        {"sixteen-bit samples", std::string("P5 1 1 65535 ") + "\x01\x02", false, ""},
        {"pixels missing", std::string("P5 3 3 255 ") + "\x01\x02", false, ""},
        {"header only", std::string("P6 "), false, ""},
    };
    for (const auto& c : cases)
    {
        WriteAll(Native("img/in.pnm"), c.bytes);
        // A new record for each case, so nothing read earlier can satisfy a later check.
        PnmImageRecord record;
        EXPECT_EQ(read_pnm_image("c:\\img\\in.pnm", record), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ(record.comment, c.comment) << c.name;
            EXPECT_EQ(record.flags, IMAGE_GRAY_8U) << c.name;
            // This has to stop the test on failure, because the next line indexes the second byte.
            ASSERT_EQ(record.data.size(), 2u) << c.name;
            EXPECT_EQ(record.data[1], 2) << c.name;
        }
    }
}

TEST_F(PnmFile, FailedLoadLeavesTheImage)
{
    CImage image = Ramp(4, 4, IMAGE_GRAY_8U);
    WriteAll(Native("img/bad.pgm"), "P4 1 1 1 x");
    // A wrong magic and a missing file both return 1, and the image keeps its size and pixels: (1,
    // 1) is still 7 + 3 = 10. A load may therefore change the image only once the file has been
    // accepted.
    EXPECT_EQ(load_image_file("c:\\img\\bad.pgm", image), 1);
    EXPECT_EQ(load_image_file("c:\\img\\missing.pgm", image), 1);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.GetPixel(1, 1)[0], 10);
    EXPECT_EQ(save_image_file(CImage(), "c:\\img\\empty.pgm", ""), 1);
    // A missing folder is an error; saving does not create it.
    EXPECT_EQ(save_image_file(image, "c:\\no\\such\\folder\\x.pgm", ""), 1);
}

TEST_F(PnmFile, NetpbmAndImageMagickReadOurFiles)
{
    // Widths 41 and 13 are not multiples of four. Padding bytes written by mistake would shift the
    // rows for an outside reader.
    const CImage grey = Ramp(41, 7, IMAGE_GRAY_8U);
    const CImage colour = Ramp(13, 9, 0x11);
    ASSERT_EQ(save_image_file(grey, "c:\\img\\g.pgm", "grey ramp"), 0);
    ASSERT_EQ(save_image_file(colour, "c:\\img\\c.ppm", "colour ramp"), 0);
    const std::string g = Native("img/g.pgm").string();
    const std::string c = Native("img/c.ppm").string();

    EXPECT_NE(RunTool("pamfile", {g}).find("PGM raw, 41 by 7  maxval 255"), std::string::npos);
    EXPECT_NE(RunTool("pamfile", {c}).find("PPM raw, 13 by 9  maxval 255"), std::string::npos);
    EXPECT_EQ(RunTool("identify", {"-format", "%m %w %h", g}), "PGM 41 7");
    EXPECT_EQ(RunTool("identify", {"-format", "%m %w %h", c}), "PPM 13 9");

    // Same pixels: netpbm rewrites the file in plain text, one sample a word.
    const std::string plain = RunTool("pnmtoplainpnm", {c});
    std::istringstream words(plain);
    std::string magic;
    int w = 0;
    int h = 0;
    int maxval = 0;
    // Extraction skips spaces and line ends alike, so it does not matter where the tool breaks its
    // lines.
    words >> magic >> w >> h >> maxval;
    ASSERT_EQ(magic, "P3");
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            CImage::Pixel p{};
            // The channels are integers wider than a byte, so each extraction parses a whole
            // decimal number and not one character.
            words >> p[0] >> p[1] >> p[2];
            ASSERT_EQ(p, colour.GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(PnmFile, WeReadNetpbmFiles)
{
    kyv::process::SpawnRequest request;
    request.program = "pgmramp";
    request.arguments = {"-lr", "20", "3"};
    // The tool writes its picture to standard output, which goes straight into the file that is
    // loaded below.
    request.output = kyv::process::Stream::File;
    request.outputFile = Native("img/ramp.pgm");
    request.timeout = std::chrono::milliseconds(20000);
    ASSERT_EQ(kyv::process::RunProgram(request).exitCode, 0);
    CImage ramp;
    ASSERT_EQ(load_image_file("c:\\img\\ramp.pgm", ramp), 0);
    EXPECT_EQ(ramp.Width(), 20);
    EXPECT_EQ(ramp.GetPixel(0, 1)[0], 0);
    EXPECT_EQ(ramp.GetPixel(19, 2)[0], 255);
    // The ends alone would also fit a picture with a single step, so two neighbours in the middle
    // have to rise as well.
    EXPECT_LT(ramp.GetPixel(9, 0)[0], ramp.GetPixel(10, 0)[0]);
}

// The older code's PGM, PPM and BMP files: exact headers, save marks,
// stacked planes, files from outside (netpbm, ImageMagick) and files whose
// headers lie about their sizes.

#include "OlderImageFixture.h"

#include "engine/image/CImage.h"
#include "engine/image/PnmFile.h"
#include "engine/image/legacy/files/BmpFiles.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "platform/process/Spawn.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using kyv::testing::TempDrives;

class ImageFilesTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        set_pgm_save_marks(1, 17);
        Fill(vram, [](int x, int y) { return 100 + (x + 3 * y) % 100; });
        Fill(vram2, [](int x, int y) { return 20 + (2 * x + y) % 40; });
    }

    std::string Read(const std::string& name) const { return TempDrives::ReadFile(Native(name)); }

    // Runs a peer program; its standard output, or nothing when it is not
    // installed or fails.
    static std::optional<std::string> Run(const std::string& program,
                                          std::vector<std::string> arguments,
                                          const std::filesystem::path& output = {})
    {
        kyv::process::SpawnRequest request;
        request.program = program;
        request.arguments = std::move(arguments);
        request.output =
            output.empty() ? kyv::process::Stream::Capture : kyv::process::Stream::File;
        request.outputFile = output;
        request.errorOutput = kyv::process::Stream::Discard;
        const kyv::process::RunResult result = kyv::process::RunProgram(request);
        if (!result.started || result.exitCode != 0)
            return std::nullopt;
        return result.output;
    }
};

// A frame store of two buffers for the stacked planes.
struct TwoBuffers : AcquisitionLink
{
    unsigned char* first;
    unsigned char* second;
    TwoBuffers(unsigned char* a, unsigned char* b) : first(a), second(b) {}
    bool FrameStorePresent() const override { return true; }
    unsigned char* ImageBuffer(int index) const override { return index == 0 ? first : second; }
};

TEST_F(ImageFilesTest, MonoPgmHeaderAndMarks)
{
    At(vram, 10, 20) = 66;
    At(vram, 11, 20) = 64;
    At(vram, 12, 20) = 5;
    ASSERT_EQ(save_mono_image("img/a.pgm", "c", 10, 20, 50, 40, 0), 40 * 40);
    const std::string file = Read("img/a.pgm");
    const std::string header = "P5 #c\n40\n20\n255\n";
    ASSERT_EQ(file.size(), header.size() + 40 * 20);
    EXPECT_EQ(file.substr(0, header.size()), header);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 0]), 67);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 1]), 64);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 2]), 17);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 40]), At(vram, 10, 21) | 1);

    // Without marks, the graphics plane at its own pitch.
    At(gram, 0, 0) = 5;
    ASSERT_EQ(save_gram_pgm("img/g.pgm", "whole_screen", 0, 0, 8, 2), 0);
    EXPECT_EQ(Read("img/g.pgm").substr(0, 24),
              std::string("P5 #whole_screen\n8\n2\n255\n\x05", 26).substr(0, 24));
    EXPECT_EQ(save_mono_image("no/such/folder/a.pgm", "c", 0, 0, 4, 4, 0), -1);
}

TEST_F(ImageFilesTest, StackedPlanesFollowEachOther)
{
    std::vector<unsigned char> a(plane1_.size(), 70);
    std::vector<unsigned char> b(plane1_.size(), 90);
    TwoBuffers store(a.data(), b.data());
    LinkInstallation installed = install_acquisition_link(store);
    ASSERT_EQ(ip_init(), 0);
    struct Disconnect
    {
        ~Disconnect() { ip_release(); }
    } disconnect;
    unsigned char* const before = vram;
    EXPECT_EQ(save_mono_image("img/s1.pgm", "s", 0, 0, 10, 5, 1), 5 * 10);
    EXPECT_EQ(vram, before);
    EXPECT_EQ(Read("img/s1.pgm").substr(0, 16), "P5 #s\n10\n10\n255\n");
    UseThirdPlane();
    Fill(vram3, [](int, int) { return 110; });
    save_mono_image("img/s3.pgm", "s", 0, 0, 10, 5, 3);
    const std::string file = Read("img/s3.pgm");
    installed.Uninstall();
    const std::size_t header = std::string("P5 #s\n10\n15\n255\n").size();
    ASSERT_EQ(file.size(), header + 150);
    EXPECT_EQ(file.substr(0, header), "P5 #s\n10\n15\n255\n");
    EXPECT_EQ(static_cast<unsigned char>(file[header]), 71);
    EXPECT_EQ(static_cast<unsigned char>(file[header + 50]), 91);
    EXPECT_EQ(static_cast<unsigned char>(file[header + 100]), 111);
}

TEST_F(ImageFilesTest, PpmHeaderMarksAndRoundTrip)
{
    UseThirdPlane();
    third_image_present = 1;
    Fill(vram3, [](int x, int) { return x; });
    At(vram, 0, 0) = 5;
    At(vram2, 0, 0) = 64;
    ASSERT_EQ(save_ppm_image("img/c.ppm", "colour", 0, 0, 16, 8), 1);
    const std::string file = Read("img/c.ppm");
    const std::string header = "P6 #colour\n16 8\n255 ";
    ASSERT_EQ(file.size(), header.size() + 16 * 8 * 3);
    EXPECT_EQ(file.substr(0, header.size()), header);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size()]), 17);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 1]), 65);
    EXPECT_EQ(static_cast<unsigned char>(file[header.size() + 2]), 17); // blue 0 marked

    // Without a third plane blue is written as 0.
    third_image_present = 0;
    save_ppm_image("img/c2.ppm", "colour", 0, 0, 16, 8);
    EXPECT_EQ(static_cast<unsigned char>(Read("img/c2.ppm")[header.size() + 2]), 0);

    // Loaded centred on (20, 10): red, green and blue land in the planes.
    Fill(vram, [](int, int) { return 0; });
    char comment[64];
    int w = 0;
    int h = 0;
    ASSERT_EQ(load_ppm_image("img/c.ppm", comment, sizeof comment, 20, 10, &w, &h), 1);
    EXPECT_STREQ(comment, "colour\n");
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(At(vram, 12, 6), 17);
    EXPECT_EQ(At(vram3, 12 + 5, 6 + 1), 17); // blue 5, marked
    EXPECT_EQ(third_image_present, 1);
}

TEST_F(ImageFilesTest, StackedPgmLoadsIntoThreePlanes)
{
    UseThirdPlane();
    // The comment's words 3-6 give the rectangle: a plane is y2 - y1 rows.
    std::string file = "P5 #loc type 0 100 12 110 a b c d e f g 3\n12\n30\n255\n";
    for (int row = 0; row < 30; ++row)
        file += std::string(12, static_cast<char>(row < 10 ? 50 : row < 20 ? 60 : 70));
    TempDrives::WriteFile(Native("img/stack.pgm"), file);
    char comment[128];
    int w = 0;
    int h = 0;
    ASSERT_EQ(load_pgm_image("img/stack.pgm", comment, 5, 4, &w, &h), 0);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);
    EXPECT_STREQ(comment, "loc type 0 100 12 110 a b c d e f g 3");
    EXPECT_EQ(At(vram, 5, 4), 50);
    EXPECT_EQ(At(vram2, 5, 4), 60);
    EXPECT_EQ(At(vram3, 16, 12), 70);
    EXPECT_EQ(At(vram, 4, 3), 0);  // the border rings: around the box, whose
    EXPECT_EQ(At(vram, 5, 13), 0); // bottom edge is the plane's last row

    // x = -2 reads the header and the comment only.
    Fill(vram, [](int, int) { return 1; });
    comment[0] = 0;
    EXPECT_EQ(load_pgm_image("img/stack.pgm", comment, -2, -2, &w, &h), -3);
    EXPECT_STRNE(comment, "");
    EXPECT_EQ(At(vram, 5, 4), 1);
}

TEST_F(ImageFilesTest, FilesFromOutsideNeverOverrun)
{
    char comment[8];
    int w = 0;
    int h = 0;
    // Wider than the image.
    TempDrives::WriteFile(Native("wide.pgm"), "P5 #x\n2000\n10\n255\n" + std::string(20000, 'a'));
    EXPECT_EQ(load_pgm_image("wide.pgm", comment, 0, 0, &w, &h), -2);
    // A header that promises far more rows than the file holds: the rows
    // there are loaded, the load ends at the end of the file.
    TempDrives::WriteFile(Native("tall.pgm"),
                          "P5 #a long comment that does not fit\n8\n2000000000\n255\n" +
                              std::string(16, 'b'));
    EXPECT_EQ(load_pgm_image("tall.pgm", comment, 0, 0, &w, &h), -2); // plane height above YS
    TempDrives::WriteFile(Native("short.pgm"), "P5 #s\n8\n30\n255\n" + std::string(20, 'b'));
    EXPECT_EQ(load_pgm_image("short.pgm", comment, 0, 0, &w, &h), 0);
    EXPECT_EQ(At(vram, 7, 1), 'b');
    EXPECT_EQ(At(vram, 3, 2), 'b');
    EXPECT_EQ(At(vram, 4, 2), 0);                   // the short row is filled with 0
    EXPECT_EQ(At(vram, 5, 3), 100 + (5 + 9) % 100); // rows the file lacks stay
    EXPECT_EQ(std::string(comment), "s");           // cut to the buffer
    // The header ends before its numbers.
    TempDrives::WriteFile(Native("cut.pgm"), "P5 #s\n8\n");
    EXPECT_EQ(load_pgm_image("cut.pgm", comment, 0, 0, &w, &h), -1);
    // PPM sizes that cannot be allocated are refused before reading.
    TempDrives::WriteFile(Native("huge.ppm"), "P6\n2000000000 2000000000\n255\nxyz");
    EXPECT_EQ(load_ppm_image("huge.ppm", comment, sizeof comment, 0, 0, &w, &h), -5);
    TempDrives::WriteFile(Native("neg.ppm"), "P6\n-4 4\n255\nxyz");
    EXPECT_EQ(load_ppm_image("neg.ppm", comment, sizeof comment, 0, 0, &w, &h), -3);
    TempDrives::WriteFile(Native("grey.ppm"), "P5\n4 4\n255\n" + std::string(16, 'c'));
    EXPECT_EQ(load_ppm_image("grey.ppm", comment, sizeof comment, 0, 0, &w, &h), -4);
    TempDrives::WriteFile(Native("shortc.ppm"), "P6\n4 4\n255\n" + std::string(16, 'c'));
    EXPECT_EQ(load_ppm_image("shortc.ppm", comment, sizeof comment, 0, 0, &w, &h), -6);
}

TEST_F(ImageFilesTest, PlacesAndSizesFromTheFileCannotOverflow)
{
    const std::vector<unsigned char> before = plane1_;
    char comment[64];
    int w = 0;
    int h = 0;
    struct Case
    {
        const char* header;
        int x;
        int result;
    };
    const Case cases[] = {
        // Placed where the comment says: x far beyond the right edge (the
        // 91-byte file), and beyond the range of int.
        {"P5 #a b 2147483647 0\n8\n8\n255\n", -3, -2},
        {"P5 #a b 99999999999 0\n8\n8\n255\n", -3, -2},
        // A placement below -2 from the comment centres on its negation.
        {"P5 #a b -2147483648 0\n8\n8\n255\n", -3, -2},
        // A plane height (y2 - y1) that int cannot hold.
        {"P5 #a b 0 -2147483648 0 2147483647\n8\n8\n255\n", 0, -2},
        // A width that x + width would overflow.
        {"P5 #c\n2147483647\n8\n255\n", 10, -2},
    };
    for (const Case& c : cases)
    {
        std::string file = c.header;
        file += std::string(91 - file.size(), 'p');
        TempDrives::WriteFile(Native("hostile.pgm"), file);
        EXPECT_EQ(load_pgm_image("hostile.pgm", comment, c.x, 0, &w, &h), c.result) << c.header;
        EXPECT_EQ(plane1_, before) << c.header;
    }
    // A placement below the planes loads nothing.
    TempDrives::WriteFile(Native("low.pgm"), "P5 #a b 4 2147483647 4 2147483647\n8\n8\n255\n" +
                                                 std::string(64, '\x07'));
    EXPECT_EQ(load_pgm_image("low.pgm", comment, -3, 0, &w, &h), 0);
    EXPECT_EQ(std::count(plane1_.begin(), plane1_.end(), '\x07'), 0);

    // BMP heights whose size int cannot hold: the most negative one and
    // its neighbours are refused.
    for (const std::uint32_t height : {0x80000000u, 0x80000001u, 0x7fffffffu})
    {
        std::string bmp(BMP_HEADER_BYTES + 64, '\0');
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp[18] = 8; // width
        for (int i = 0; i < 4; ++i)
            bmp[22 + i] = static_cast<char>(height >> (8 * i));
        bmp[28] = 8; // bits per pixel
        TempDrives::WriteFile(Native("tall.bmp"), bmp);
        EXPECT_EQ(load_bmp_image("tall.bmp", comment, sizeof comment, 20, 20, &w, &h), 0)
            << std::hex << height;
    }
}

// A child writes an image over and over, alternating two sizes, and is
// killed at a random moment: the file left is always one of the two whole
// images, and the next write removes the temporary files the kills left.
TEST_F(ImageFilesTest, AWriterKilledMidWriteLeavesTheOldOrTheNewImage)
{
    const std::vector<unsigned char> grey(24 * 16, 77);
    PnmImageRecord record;
    record.flags = IMAGE_DEPTH_8U | IMAGE_RGB;
    record.comment = "kill";
    record.data.assign(24 * 16 * 3, 99);
    struct Writer
    {
        std::string file;
        std::function<bool(bool big)> write;
    };
    const Writer writers[] = {
        {"img/k.pgm",
         [](bool big)
         {
             return save_mono_image("img/k.pgm", "kill", 0, 0, big ? kWidth : 9, big ? kHeight : 5,
                                    0) >= 0;
         }},
        {"img/k.ppm",
         [](bool big) {
             return save_ppm_image("img/k.ppm", "kill", 0, 0, big ? kWidth : 9,
                                   big ? kHeight : 5) == 1;
         }},
        {"img/k.bmp",
         [](bool big)
         {
             return save_bmp_image(vram, "img/k.bmp", "kill", 0, 0, big ? kWidth - 1 : 8,
                                   big ? kHeight - 1 : 4) == 1;
         }},
        {"img/m.pgm", [&](bool big)
         { return write_pgm_file("img/m.pgm", grey.data(), big ? 24 : 5, big ? 16 : 3, "kill"); }},
        {"img/r.ppm",
         [&](bool big)
         {
             PnmImageRecord sized = record;
             sized.width = big ? 24 : 5;
             sized.height = big ? 16 : 3;
             return write_pnm_image("img/r.ppm", sized);
         }},
    };
    constexpr int kKillsPerWriter = 40; // 200 in all
    std::mt19937 random(15);
    std::uniform_int_distribution<int> microseconds(0, 3000);
    for (const Writer& writer : writers)
    {
        ASSERT_TRUE(writer.write(false)) << writer.file;
        const std::string small = Read(writer.file);
        ASSERT_TRUE(writer.write(true)) << writer.file;
        const std::string big = Read(writer.file);
        ASSERT_NE(small, big);
        for (int kill = 0; kill < kKillsPerWriter; ++kill)
        {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                for (bool size = false;; size = !size)
                    writer.write(size);
            usleep(static_cast<useconds_t>(microseconds(random)));
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            const std::string now = Read(writer.file);
            ASSERT_TRUE(now == small || now == big)
                << writer.file << " after kill " << kill << " holds " << now.size() << " bytes";
        }
        ASSERT_TRUE(writer.write(true));
        const std::string name = Native(writer.file).filename().string();
        for (const auto& entry :
             std::filesystem::directory_iterator(Native(writer.file).parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind(name + ".~", 0), 0u) << entry.path();
    }
}

TEST_F(ImageFilesTest, PpmExtensionDispatchAndBraces)
{
    TempDrives::WriteFile(Native("ab.ppm"), "P6 #{a}{b}\n4 4\n255 " + std::string(48, 'd'));
    TempDrives::WriteFile(Native("ab.PPM"), "P6 #{a}{b}\n4 4\n255 " + std::string(48, 'd'));
    char comment[64];
    int w = 0;
    int h = 0;
    EXPECT_EQ(load_pgm_image("ab.ppm", comment, -20, -20, &w, &h), 1); // loaded as PPM
    EXPECT_EQ(At(vram, 18, 18), 'd');
    Fill(vram2, [](int, int) { return 0; });
    EXPECT_EQ(load_pgm_image("ab.PPM", comment, 30, 30, &w, &h),
              0); // read as PGM: exact extension only
    EXPECT_EQ(At(vram2, 31, 31), 0);
    EXPECT_EQ(read_ppm_comment("ab.ppm", comment, sizeof comment), 2);
    EXPECT_EQ(read_ppm_comment("missing.ppm", comment, sizeof comment), -1);
    TempDrives::WriteFile(Native("cut.ppm"), "P6 #{x\n4 ");
    EXPECT_EQ(read_ppm_comment("cut.ppm", comment, sizeof comment), -2);
}

TEST_F(ImageFilesTest, NetpbmAndImageMagickReadOurFiles)
{
    ASSERT_EQ(save_mono_image("img/n.pgm", "netpbm check", 3, 4, 43, 24, 0), 24 * 40);
    UseThirdPlane();
    third_image_present = 1;
    ASSERT_EQ(save_ppm_image("img/n.ppm", "netpbm check", 3, 4, 43, 24), 1);
    const auto pgmInfo = Run("pamfile", {Native("img/n.pgm").string()});
    const auto ppmInfo = Run("pamfile", {Native("img/n.ppm").string()});
    if (!pgmInfo || !ppmInfo)
        GTEST_SKIP() << "netpbm is not installed";
    EXPECT_NE(pgmInfo->find("40 by 20"), std::string::npos) << *pgmInfo;
    EXPECT_NE(pgmInfo->find("PGM raw"), std::string::npos) << *pgmInfo;
    EXPECT_NE(ppmInfo->find("40 by 20"), std::string::npos) << *ppmInfo;
    const auto identify =
        Run("identify", {Native("img/n.pgm").string(), Native("img/n.ppm").string()});
    if (identify)
    {
        EXPECT_NE(identify->find("PGM 40x20"), std::string::npos) << *identify;
        EXPECT_NE(identify->find("PPM 40x20"), std::string::npos) << *identify;
    }
    // The pixels netpbm sees are the ones written.
    const auto plain = Run("pnmtoplainpnm", {Native("img/n.pgm").string()});
    if (plain)
    {
        const std::string text = *plain;
        EXPECT_NE(text.find("P2"), std::string::npos);
        const int first = std::atoi(text.substr(text.find("255") + 3).c_str());
        EXPECT_EQ(first, At(vram, 3, 4) | 1);
    }
}

TEST_F(ImageFilesTest, WeReadNetpbmFiles)
{
    if (!Run("pgmramp", {"-lr", "32", "24"}, Native("ramp.pgm")) ||
        !Run("ppmmake", {"rgb:10/20/30", "16", "12"}, Native("flat.ppm")))
        GTEST_SKIP() << "netpbm is not installed";
    const std::string ramp = Read("ramp.pgm");
    const std::size_t pixels = ramp.size() - 32 * 24;
    char comment[64];
    int w = 0;
    int h = 0;
    ASSERT_EQ(load_pgm_image("ramp.pgm", comment, 4, 4, &w, &h), 0);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    for (int y = 0; y < 23; y += 2)
        for (int x = 0; x < 32; x += 3)
            EXPECT_EQ(At(vram, 4 + x, 4 + y), static_cast<unsigned char>(ramp[pixels + y * 32 + x]))
                << x << "," << y;

    UseThirdPlane();
    ASSERT_EQ(load_ppm_image("flat.ppm", comment, sizeof comment, 20, 20, &w, &h), 1);
    EXPECT_EQ(At(vram, 12, 14), 0x10);
    EXPECT_EQ(At(vram2, 27, 25), 0x20);
    EXPECT_EQ(At(vram3, 20, 20), 0x30);
}

TEST_F(ImageFilesTest, BmpRowsPaletteExtraRowAndTrailer)
{
    ASSERT_EQ(save_bmp_image(vram, "img/b.bmp", "trailer text", 2, 3, 11, 9), 1);
    const std::string file = Read("img/b.bmp");
    const auto u32 = [&](std::size_t at)
    {
        return static_cast<unsigned>(static_cast<unsigned char>(file[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(file[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(file[at + 2])) << 16;
    };
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 12u * 7u + 1078u);
    EXPECT_EQ(u32(18), 10u);
    EXPECT_EQ(u32(22), 7u);
    EXPECT_EQ(u32(34), 12u * 7u);
    // Palette entry 1 is red, entry 200 grey.
    EXPECT_EQ(static_cast<unsigned char>(file[54 + 4 + 2]), 255);
    EXPECT_EQ(static_cast<unsigned char>(file[54 + 4]), 0);
    EXPECT_EQ(static_cast<unsigned char>(file[54 + 800]), 200);
    // Eight rows (the row above the rectangle too), the first being y2; the
    // two filling bytes are the pixels that follow on the row.
    ASSERT_EQ(file.size(), 1078u + 12u * 8u + 12u);
    EXPECT_EQ(static_cast<unsigned char>(file[1078]), At(vram, 2, 9));
    EXPECT_EQ(static_cast<unsigned char>(file[1078 + 11]), At(vram, 13, 9));
    EXPECT_EQ(static_cast<unsigned char>(file[1078 + 12 * 7]), At(vram, 2, 2));
    EXPECT_EQ(file.substr(1078 + 96), "trailer text");

    char trailer[8];
    int w = 0;
    int h = 0;
    ASSERT_EQ(load_bmp_image("img/b.bmp", trailer, sizeof trailer, 30, 20, &w, &h), 1);
    EXPECT_STREQ(trailer, "trailer"); // cut to the buffer
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 7);
    // Bottom-up: the first file row (y2) lands on top + h, the last on top.
    EXPECT_EQ(At(gram, 25, 17 + 7), At(vram, 2, 9));
    EXPECT_EQ(At(gram, 25, 17 + 1), At(vram, 2, 3));
    // Near the right edge only whole groups of four that fit are written.
    std::fill(graphics_.begin(), graphics_.end(), 0);
    ASSERT_EQ(load_bmp_image("img/b.bmp", trailer, sizeof trailer, kWidth - 2, 20, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(At(gram, kWidth, 20), 0);
    EXPECT_EQ(load_bmp_image("missing.bmp", trailer, sizeof trailer, 0, 0, &w, &h), 0);
}

TEST_F(ImageFilesTest, MappedPgmWritesThroughAndPrivatePgmLeavesTheFileAlone)
{
    struct Loader
    {
        const char* name;
        unsigned char* (*load)(const std::string&, int*, int*, std::string*);
        bool writesThrough;
    };
    const Loader loaders[] = {{"mapped", &load_pgm_mapped, true},
                              {"private", &load_pgm_private, false}};
    for (const Loader& loader : loaders)
    {
        SCOPED_TRACE(loader.name);
        const std::vector<unsigned char> pixels(6 * 4, 9);
        ASSERT_TRUE(write_pgm_file("m.pgm", pixels.data(), 6, 4, "mapped"));
        const std::string written = Read("m.pgm");
        EXPECT_EQ(written.substr(0, 20), "P5 # mapped\n6\n4\n255\n");
        int w = 0;
        int h = 0;
        std::string comment;
        unsigned char* data = loader.load("m.pgm", &w, &h, &comment);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(w, 6);
        EXPECT_EQ(h, 4);
        EXPECT_EQ(comment, " mapped");
        data[23] = 42;
        EXPECT_EQ(data[23], 42);
        EXPECT_TRUE(release_pgm_mapped(data));
        EXPECT_EQ(Read("m.pgm").back(), loader.writesThrough ? 42 : 9);
        // Both header forms parse; pixels that do not fit are refused.
        TempDrives::WriteFile(Native("n.pgm"), "P5\n3 2\n255\nabcdef");
        EXPECT_NE(data = loader.load("n.pgm", &w, &h, &comment), nullptr);
        EXPECT_TRUE(release_pgm_mapped(data));
        // The image class ends the maximum value with a blank.
        TempDrives::WriteFile(Native("c.pgm"), "P5 #c\n3 2\n255 abcdef");
        ASSERT_NE(data = loader.load("c.pgm", &w, &h, &comment), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 6), "abcdef");
        EXPECT_TRUE(release_pgm_mapped(data));
        TempDrives::WriteFile(Native("t.pgm"), "P5 #t\n300\n200\n255\nabc");
        EXPECT_EQ(loader.load("t.pgm", &w, &h, &comment), nullptr);
        EXPECT_EQ(loader.load("none.pgm", &w, &h, &comment), nullptr);
    }
}

} // namespace

// Location images saved on request: the include list, the report-numbered
// folders and the image-creation request of an outside viewer.

#include "InspectorFixture.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/image/PnmFile.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/inspection/links/InspectorLinks.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace inspectortest;

namespace
{

struct ReportFive : ReportNumberLink
{
    std::optional<int> ReportFileNumber() override { return 5; }
};

class SavedImages : public ::testing::Test
{
protected:
    void SetUp() override { world.board.Name = "B1"; }
    // One run over R1, R2 and C7 with deposit images saved.
    void RunThree()
    {
        ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
        ASSERT_TRUE(inspector.Initialise(UnitSection("<SaveDepositImage>true</SaveDepositImage>")));
        ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
        for (const char* name : {"R1", "R2", "C7"})
            ASSERT_TRUE(inspector.InspectLocation(world.Image(name)));
        inspector.RunState().Leave({});
    }
    static bool Exists(const std::string& rooted)
    {
        return std::filesystem::exists(kyv::paths::ToNative(MakeRootedPath(rooted)));
    }
    static void WriteTemp(const char* name, const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative(std::string("c:\\temp\\") + name),
                                            text);
    }

    InspectorWorld world;
    ReportFive report;
    LinkInstallation<ReportNumberLink> installed = install_report_number_link(report);
};

TEST_F(SavedImages, TheIncludeListSavesOnlyItsLocationsEachInItsFolder)
{
    WriteTemp("imageInclude.txt", "R1\n  C7 ");
    RunThree();
    EXPECT_TRUE(Exists("img\\Included/R1/R1_5.pgm"));
    EXPECT_TRUE(Exists("img\\Included/C7/C7_5.pgm"));
    EXPECT_FALSE(Exists("img\\Included/R2"));
    std::filesystem::remove(kyv::paths::ToNative("c:\\temp\\imageInclude.txt"));
}

TEST_F(SavedImages, WithoutAnIncludeListEveryLocationGoesToTheReportFolder)
{
    RunThree();
    for (const char* name : {"R1", "R2", "C7"})
        EXPECT_TRUE(Exists(std::string("img\\B1/RepFile5/") + name + ".pgm")) << name;
}

// The result line of a saved deposit image carries the location's heights
// and offsets converted, as a failure's line does: the measured height, the
// mask level as the mask height, the offsets in microns.
TEST_F(SavedImages, TheSavedImagesResultLineCarriesTheConvertedHeights)
{
    struct Recording : BoxResultLink
    {
        std::optional<BoxResultAnswer> SaveBoxResultAndImage(const BoxResult& result) override
        {
            results.push_back(result);
            return BoxResultAnswer{true, false, "", "comment"};
        }
        std::vector<BoxResult> results;
    } older;
    LinkInstallation<BoxResultLink> installed = install_box_result_link(older);
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(UnitSection("<SaveDepositImage>true</SaveDepositImage>")));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
    // A deposit off the location's centre by 2 pixels in X.
    ImageContainer* image = world.Image("R1");
    image->Images[0].CentreX = 47.5;
    ASSERT_TRUE(inspector.InspectLocation(image));
    inspector.RunState().Leave({});

    // The deposit stands 50 grey levels of 4 microns above the board's grey
    // 20; reference offset 0.
    ASSERT_EQ(older.results.size(), 1u);
    const BoxResult& line = older.results.front();
    EXPECT_EQ(line.location, "R1");
    EXPECT_EQ(line.type, "pa_test");
    EXPECT_NEAR(line.pasteHeight, 200.0, 4.0);
    EXPECT_NEAR(line.maskHeight, 20.0, 0.01);
    EXPECT_NEAR(line.offsetX, 40.0, 1.0);
    EXPECT_NEAR(line.offsetY, 0.0, 1.0);
}

TEST_F(SavedImages, TheImageCreationRequestWritesTheFirstLocationOnly)
{
    WriteTemp("qdvimagecreate.txt", "view c:\\temp\\viewer\\made.pgm\n");
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\temp\\viewer"));
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(nullptr));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
    ASSERT_TRUE(inspector.InspectLocation(world.Image("R1")));
    const auto made = kyv::paths::ToNative("c:\\temp\\viewer\\made.pgm");
    ASSERT_TRUE(std::filesystem::exists(made));
    std::filesystem::remove(made);
    ASSERT_TRUE(inspector.InspectLocation(world.Image("R2")));
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_NE(LogHistory().find("m_bQDVImageSave is true"), std::string::npos);
    inspector.RunState().Leave({});
    std::filesystem::remove(kyv::paths::ToNative("c:\\temp\\qdvimagecreate.txt"));
}

// The request file is anybody's: a request for a file outside the image and
// temporary folders writes nothing.
TEST_F(SavedImages, AnImageCreationRequestOutsideItsFoldersIsRefused)
{
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\viewer"));
    const std::string outside[] = {"c:\\viewer\\made.pgm", "c:\\temp\\..\\viewer\\made.pgm",
                                   "viewer\\made.pgm", "d:\\temp\\made.pgm"};
    for (const std::string& target : outside)
    {
        WriteTemp("qdvimagecreate.txt", "view " + target);
        ClearLogHistory();
        ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
        ASSERT_TRUE(inspector.Initialise(nullptr));
        ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
        ASSERT_TRUE(inspector.InspectLocation(world.Image("R1")));
        inspector.RunState().Leave({});
        EXPECT_NE(LogHistory().find("which is not in the image or temporary folder: refused"),
                  std::string::npos)
            << target;
        EXPECT_EQ(LogHistory().find("m_bQDVImageSave is true"), std::string::npos) << target;
    }
    EXPECT_TRUE(std::filesystem::is_empty(kyv::paths::ToNative("c:\\viewer")));
    std::filesystem::remove(kyv::paths::ToNative("c:\\temp\\qdvimagecreate.txt"));
}

} // namespace

namespace
{

// An image wider than half the display is decimated, and the image it
// leaves carries its header: the factor + 10 at width - 4, the mask level's
// whole part and hundredths, the gain 1 as 11.
TEST(SavedImageHeader, AWideImageIsDecimatedAndCarriesItsFactor)
{
    InspectorWorld world;
    std::vector<unsigned char> buffer(200 * 100);
    CDirectDisplay display(200, 100, 200, 100, 0, buffer.data(), 0);
    world.services.display = &display;
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\temp\\qdvimagecreate.txt"),
                                        "view " + MakeRootedPath("img\\QDV_tmp.pgm"));
    std::filesystem::create_directories(kyv::paths::ToNative(MakeRootedPath("img")));
    {
        ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
        ASSERT_TRUE(inspector.Initialise(UnitSection(
            "<ImageProcessing><EnhanceContrastForDisplay>false</EnhanceContrastForDisplay>"
            "</ImageProcessing>")));
        ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
        // 300 x 60 at board grey 20 with a deposit: 300 / (200 / 2) + 1 = 4.
        Location& loc = world.locations.emplace_back();
        loc.name = "W1";
        loc.DeviceType = "pa_test";
        auto image = pastetest::MakeImage(300, 60, 20);
        pastetest::Fill(*image, 120, 20, 179, 39, 70);
        ImageContainer container(1, nullptr);
        container.Location = &loc;
        ImageInfo* info = container.AddImage(image->Data(), 300, 60, image->WidthStep(), false);
        info->CentreX = 149.5;
        info->CentreY = 29.5;
        ASSERT_TRUE(inspector.InspectLocation(&container));
        inspector.RunState().Leave({});
    }
    PnmImageRecord saved;
    ASSERT_TRUE(read_pnm_image(MakeRootedPath("img\\QDV_tmp.pgm"), saved));
    // The decimated width is rounded up to a multiple of 8 (300 / 4 = 75 -> 80).
    ASSERT_EQ(saved.width, 80);
    ASSERT_EQ(saved.height, 15);
    EXPECT_EQ(saved.data[80 - 4], 14);
    EXPECT_EQ(saved.data[80 - 3], 30) << "mask level 20";
    EXPECT_EQ(saved.data[80 - 1], 11);
    std::filesystem::remove(kyv::paths::ToNative("c:\\temp\\qdvimagecreate.txt"));
}

} // namespace

namespace
{

// The older result line asks for an error image under a name in the folder
// Raw: the display image goes one folder up, the measured image under the
// name itself; a name without a folder Raw is refused with the error line.
struct ErrorImageWanted : BoxResultLink
{
    std::optional<BoxResultAnswer> SaveBoxResultAndImage(const BoxResult& result) override
    {
        ++calls;
        last = result;
        return BoxResultAnswer{true, true, fileName, "comment"};
    }
    std::string fileName;
    BoxResult last;
    int calls = 0;
};

TEST(ErrorImages, GoBesideTheRawFolderOrAreRefused)
{
    InspectorWorld world;
    ErrorImageWanted older;
    LinkInstallation<BoxResultLink> installed = install_box_result_link(older);
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\zqx\\img\\Raw"));
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(nullptr));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));

    older.fileName = "c:\\zqx\\img\\Raw\\E1.pgm";
    ASSERT_TRUE(inspector.InspectLocation(world.Image("E1", "pa_test", 30)));
    EXPECT_EQ(older.calls, 1);
    EXPECT_EQ(older.last.location, "E1");
    EXPECT_NE(older.last.errorCode, 0);
    EXPECT_TRUE(std::filesystem::exists(kyv::paths::ToNative("c:\\zqx\\img\\E1.pgm")));
    EXPECT_TRUE(std::filesystem::exists(kyv::paths::ToNative("c:\\zqx\\img\\Raw\\E1.pgm")));

    // The folder Raw, wherever the letters R, a and w stand before it.
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\data\\Raws\\Raw"));
    older.fileName = "c:\\data\\Raws\\Raw\\E4.pgm";
    ASSERT_TRUE(inspector.InspectLocation(world.Image("E4", "pa_test", 30)));
    EXPECT_TRUE(std::filesystem::exists(kyv::paths::ToNative("c:\\data\\Raws\\E4.pgm")));
    EXPECT_TRUE(std::filesystem::exists(kyv::paths::ToNative("c:\\data\\Raws\\Raw\\E4.pgm")));

    for (const char* name : {"c:\\zqx\\img\\E2.pgm", "c:\\zqx\\draw\\E2.pgm", "c:\\zqx\\Raw.pgm"})
    {
        ClearLogHistory();
        older.fileName = name;
        ASSERT_TRUE(inspector.InspectLocation(world.Image("E2", "pa_test", 30)));
        EXPECT_NE(LogHistory().find("Didn't write error image for E2 type pa_test"),
                  std::string::npos)
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(kyv::paths::ToNative("c:\\zqx\\img\\E2.pgm")));
    EXPECT_EQ(inspector.ErrorCount(), 5);
    inspector.RunState().Leave({});
}

} // namespace

namespace
{

// With the error-text setting above 0 the display image is saved again with
// its error text composed beneath it: the wider width + 2, both heights + 3.
struct ErrorImageWithText : ErrorImageWanted
{
    std::optional<int> ErrorTextImageSetting() override { return 1; }
};

TEST(ErrorImages, CarryTheirErrorTextBeneathWhenAsked)
{
    InspectorWorld world;
    std::string limits;
    for (int i = 0; i < 95; ++i)
        limits += std::to_string(i) + " ";
    world.types.parameters["pa_test"] = limits;
    ErrorImageWithText older;
    LinkInstallation<BoxResultLink> installed = install_box_result_link(older);
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\zqy\\img\\Raw"));
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(nullptr));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
    older.fileName = "c:\\zqy\\img\\Raw\\E3.pgm";
    ASSERT_TRUE(inspector.InspectLocation(world.Image("E3", "pa_test", 30)));
    PnmImageRecord measured, display;
    ASSERT_TRUE(read_pnm_image("c:\\zqy\\img\\Raw\\E3.pgm", measured));
    ASSERT_TRUE(read_pnm_image("c:\\zqy\\img\\E3.pgm", display));
    EXPECT_EQ(display.flags & IMAGE_CHANNEL_MASK, IMAGE_RGB);
    EXPECT_GE(display.width, measured.width + 2);
    EXPECT_GT(display.height, measured.height + 3);
    inspector.RunState().Leave({});
}

} // namespace

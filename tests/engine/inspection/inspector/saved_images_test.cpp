// Location images saved on request: the include list, the report-numbered
// folders and the image-creation request of an outside viewer.

#include "InspectorFixture.h"

#include "engine/frame/registry/RootPaths.h"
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

TEST_F(SavedImages, TheImageCreationRequestWritesTheFirstLocationOnly)
{
    WriteTemp("qdvimagecreate.txt", "view c:\\viewer\\made.pgm\n");
    std::filesystem::create_directories(kyv::paths::ToNative("c:\\viewer"));
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(nullptr));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
    ASSERT_TRUE(inspector.InspectLocation(world.Image("R1")));
    const auto made = kyv::paths::ToNative("c:\\viewer\\made.pgm");
    ASSERT_TRUE(std::filesystem::exists(made));
    std::filesystem::remove(made);
    ASSERT_TRUE(inspector.InspectLocation(world.Image("R2")));
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_NE(LogHistory().find("m_bQDVImageSave is true"), std::string::npos);
    inspector.RunState().Leave({});
    std::filesystem::remove(kyv::paths::ToNative("c:\\temp\\qdvimagecreate.txt"));
}

} // namespace

// The writer of a board's scan speed and resolution, read back with
// xmlstarlet: the file named after the view file, elements found at any
// depth, missing ones appended, and a file left as it was when it cannot be
// read.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/ScanSettingsFile.h"

#include "support/RunTool.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class ScanSettingsFile : public ::testing::Test
{
protected:
    ScanSettingsFile()
    {
        SetInstallationRoot("c:\\zqx\\");
        std::filesystem::create_directories(drives.DriveC() / "zqx" / "cad");
        set_view_file_name("PANEL.A.vew");
    }
    ~ScanSettingsFile() override { set_view_file_name(""); }

    std::filesystem::path File() const { return drives.DriveC() / "zqx" / "cad" / "PANEL.pro.xml"; }
    std::string Select(const std::string& path)
    {
        std::string value;
        EXPECT_TRUE(
            kyv::testing::RunTool("xmlstarlet", {"sel", "-t", "-v", path, File().string()}, &value))
            << path;
        return value;
    }

    kyv::testing::TempDrives drives;
};

TEST_F(ScanSettingsFile, NameIsTheViewFileCutAtItsFirstDot)
{
    EXPECT_EQ(scan_settings_file_path(), "c:\\zqx\\cad\\PANEL.pro.xml");
    EXPECT_STREQ(get_view_file_name(), "PANEL.A.vew");

    // A view file name that would lead out of the cad folder names no file.
    for (const char* name : {"..\\data\\config.vew", "sub\\PANEL.vew", "c:PANEL.vew", ""})
    {
        set_view_file_name(name);
        EXPECT_EQ(scan_settings_file_path(), "") << name;
        EXPECT_TRUE(write_scan_settings_to_pro_xml(1, 2));
    }
}

TEST_F(ScanSettingsFile, ValuesReplaceTheFirstElementsAtAnyDepthOrAreAppended)
{
    kyv::testing::TempDrives::WriteFile(
        File(), "<Config><Group><ScanSpeed>1</ScanSpeed></Group><ScanSpeed>2</ScanSpeed>"
                "<Other>x</Other></Config>");
    EXPECT_TRUE(write_scan_settings_to_pro_xml(59000, 36));
    EXPECT_EQ(Select("/Config/Group/ScanSpeed"), "59000");
    EXPECT_EQ(Select("/Config/ScanSpeed"), "2");
    EXPECT_EQ(Select("/Config/*[last()]/text()"), "36");
    EXPECT_EQ(Select("name(/Config/*[last()])"), "ScanResolution");
    EXPECT_EQ(Select("/Config/Other"), "x");

    // An empty element gets the value as its text.
    kyv::testing::TempDrives::WriteFile(
        File(), "<Config><ScanResolution/><ScanSpeed></ScanSpeed></Config>");
    EXPECT_TRUE(write_scan_settings_to_pro_xml(70000, 25));
    EXPECT_EQ(Select("concat(/Config/ScanSpeed, ',', /Config/ScanResolution)"), "70000,25");
}

TEST_F(ScanSettingsFile, AFileThatCannotBeReadIsLeftAsItWas)
{
    EXPECT_FALSE(write_scan_settings_to_file(scan_settings_file_path(), 1, 2));
    EXPECT_TRUE(write_scan_settings_to_pro_xml(1, 2)); // the older callers' answer
    EXPECT_FALSE(std::filesystem::exists(File()));

    const std::string broken = "<Config><ScanSpeed>5</Scan";
    kyv::testing::TempDrives::WriteFile(File(), broken);
    EXPECT_FALSE(write_scan_settings_to_file(scan_settings_file_path(), 1, 2));
    EXPECT_EQ(kyv::testing::TempDrives::ReadFile(File()), broken);
}

} // namespace

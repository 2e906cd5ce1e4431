// Writing the settings values: the automatic-bridging file and its default,
// the board settings file and its default, refused tags, the per-file lock
// against lost updates, and the read-only clearing of a board's files.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/links/ProXmlDefaultsLink.h"
#include "engine/paste/settings/AutoBridgeValues.h"
#include "engine/paste/settings/BoardFilesReadOnly.h"
#include "engine/paste/settings/XmlValueWriter.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kyv::paste::XmlValueLists;
using kyv::testing::TempDrives;
using Texts = std::vector<std::string>;

// Tests writing settings values into XML files and reading them back. A write starts from the
// existing file or, if that is missing or broken, from a default: the automatic-bridging file has
// its own, a board's file gets one through the installed link. SmallDefaults stands in for that
// link and counts its calls, which shows which default was used. The last test leaves XML aside
// and clears the read-only state of a board's files.
std::filesystem::path Native(const std::string& path)
{
    return kyv::paths::ToNative(path);
}

// Takes xmllint if the shell finds it, else xmlstarlet, and reads exit status 0 as well-formed.
// With neither installed the result is false and the calling test fails. The path stands in single
// quotes, so it must not contain one.
bool WellFormed(const std::string& path)
{
    const std::string checker = std::system("command -v xmllint >/dev/null 2>&1") == 0
                                    ? "xmllint --noout "
                                    : "xmlstarlet val -q -w ";
    return std::system((checker + "'" + Native(path).string() + "'").c_str()) == 0;
}

// The plan generator's default stands here as a small file of its own.
struct SmallDefaults : ProXmlDefaultsLink
{
    // Counts the call before writing, so a failed write is counted too.
    bool WriteDefaultProXml(const std::string& path) override
    {
        ++written;
        std::error_code error;
        return kyv::files::WriteFileAtomic(
            Native(path),
            "<?xml version=\"1.0\" ?>\r\n<Config>\r\n\t<Active>false</Active>\r\n"
            "\t<Sampling>\r\n\t\t<SampleEveryN>2</SampleEveryN>\r\n\t</Sampling>\r\n"
            "</Config>\r\n",
            error);
    }
    int written = 0;
};

class XmlValueWriter : public ::testing::Test
{
protected:
    // The members below are built before SetUp runs, so the drives are there when the folders are
    // created. Both roots used by the tests get a cad folder.
    void SetUp() override
    {
        ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
        for (const char* folder : {"c:\\zqx\\data", "c:\\zqx\\cad", "c:\\zq.x\\cad"})
            std::filesystem::create_directories(Native(folder));
    }
    TempDrives drives_;
    SmallDefaults defaults_;
    // Must stay after defaults_: members are destroyed in reverse order, so the installation goes
    // before the object it refers to.
    LinkInstallation<ProXmlDefaultsLink> installed_ = install_pro_xml_defaults_link(defaults_);
};

TEST_F(XmlValueWriter, TheAutoBridgeFileIsMadeWithItsDefaultsAndTakesValues)
{
    // There is no file yet: the read itself supplies the four defaults.
    const XmlValueLists read = kyv::paste::ReadAutoBridgeConfig();
    EXPECT_EQ(read.tags, (Texts{"Active", "MinLongSideToShortSideRatioBy100", "MaxLongSideMicrons",
                                "MaxBGASizeMicrons", ""}));
    EXPECT_EQ(read.values, (Texts{"FALSE", "250", "3175", "750", ""}));

    ASSERT_TRUE(
        kyv::paste::WriteAutoBridgeConfig({{"MaxBGASizeMicrons", "Active"}, {"600", "TRUE"}}));
    const XmlValueLists written = kyv::paste::ReadAutoBridgeConfig();
    // The pairs were given in another order than the file's. Values go to their tags, not by
    // position, and the two tags not named keep 250 and 3175.
    EXPECT_EQ(written.values, (Texts{"TRUE", "250", "3175", "600", ""}));
    const std::string text = TempDrives::ReadFile(Native("c:\\zqx\\data\\AutoBridgeConfig.xml"));
    EXPECT_NE(text.find("<Config>"), std::string::npos);
    EXPECT_TRUE(WellFormed("c:\\zqx\\data\\AutoBridgeConfig.xml"));
    // Never the board settings' default for this file.
    EXPECT_EQ(defaults_.written, 0);
}

TEST_F(XmlValueWriter, AnAutoBridgeFileThatDoesNotParseGetsItsOwnDefaultThenTheValues)
{
    TempDrives::WriteFile(Native("c:\\zqx\\data\\AutoBridgeConfig.xml"), "<Config><Active>");
    ASSERT_TRUE(kyv::paste::WriteAutoBridgeConfig({{"Active"}, {"1"}}));
    const XmlValueLists read = kyv::paste::ReadAutoBridgeConfig();
    // The broken text is replaced by the full default before Active is set, so the other three
    // values are there again.
    EXPECT_EQ(read.values, (Texts{"1", "250", "3175", "750", ""}));
    EXPECT_EQ(defaults_.written, 0);
}

TEST_F(XmlValueWriter, TheBoardFileIsCutAtTheNamesFirstDotAndGetsMissingTagsUnderItsRoot)
{
    ASSERT_TRUE(SetInstallationRoot("c:\\zq.x\\"));
    set_view_file_name("board.rev2.vew");
    // The first dot of the name decides: board.rev2.vew gives board, not board.rev2.
    EXPECT_EQ(kyv::paste::ProXmlPathFor("board.rev2.vew"), "c:\\zq.x\\cad\\board.pro.xml");

    // Missing: the plan generator's default first, then the values.
    ASSERT_TRUE(kyv::paste::WriteProXmlValues(
        {{"SampleEveryN", "RefPlaneOverride", ""}, {"5", "vendorA", ""}}));
    EXPECT_EQ(defaults_.written, 1);
    const XmlValueLists read = kyv::paste::ReadProXmlValues();
    // SampleEveryN is changed in place inside its section, from 2 to 5. RefPlaneOverride is not in
    // the default and is added at the end. The empty pair closes the input and is not refused as a
    // bad tag.
    EXPECT_EQ(read.tags, (Texts{"Active", "SampleEveryN", "RefPlaneOverride", ""}));
    EXPECT_EQ(read.values, (Texts{"false", "5", "vendorA", ""}));
    EXPECT_TRUE(WellFormed("c:\\zq.x\\cad\\board.pro.xml"));
    ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
}

TEST_F(XmlValueWriter, TagsThatAreNoElementNamesAndUnwritableValuesAreRefused)
{
    const std::string path = "c:\\zqx\\cad\\b.pro.xml";
    // Creates the file from the link's default, which is where the value 2 further down comes
    // from.
    ASSERT_TRUE(kyv::paste::SetXmlValues(path, {{"Active"}, {"true"}}));
    const std::string before = TempDrives::ReadFile(Native(path));
    for (const std::string tag : {"a b", "1st", "x/../y", "<Active>", "a&b"})
    {
        SCOPED_TRACE(tag);
        // Active is a good tag and comes first, yet it must not be written either: one bad tag
        // refuses the whole set.
        EXPECT_FALSE(kyv::paste::SetXmlValues(path, {{"Active", tag}, {"false", "1"}}));
    }
    // XML 1.0 does not allow the control character 1, not even escaped, so this value cannot be
    // stored.
    EXPECT_FALSE(kyv::paste::SetXmlValues(path, {{"Active"}, {std::string("a\x01", 2)}}));
    EXPECT_EQ(TempDrives::ReadFile(Native(path)), before);
    // Markup in a value is text.
    ASSERT_TRUE(kyv::paste::SetXmlValues(path, {{"Note"}, {"<b>&"}}));
    EXPECT_EQ(kyv::paste::GetXmlValues(path).values, (Texts{"true", "2", "<b>&", ""}));
    EXPECT_TRUE(WellFormed(path));
}

// Each writer reads the file, adds its key and writes it all back. Without a lock two of them
// could start from the same text, and the later write would drop the other's key.
TEST_F(XmlValueWriter, ConcurrentWritersOfOneFileLoseNoValue)
{
    const std::string path = "c:\\zqx\\cad\\c.pro.xml";
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
        writers.emplace_back(
            [&, i] {
                // i is captured by value because the loop goes on changing it; path is captured by
                // reference and outlives the threads, which are joined below.
                kyv::paste::SetXmlValues(path, {{"Key" + std::to_string(i)}, {"v"}});
            });
    for (std::thread& writer : writers)
        writer.join();
    const XmlValueLists read = kyv::paste::GetXmlValues(path);
    EXPECT_EQ(read.tags.size(), 2u + 8u + 1u); // the default two, eight keys, the end
}

TEST_F(XmlValueWriter, ReadOnlyClearingTouchesTheBoardsFilesOnly)
{
    const std::filesystem::path cad = Native("c:\\zqx\\cad");
    std::error_code error;
    // boardx.plx shares the prefix of the board's name, so matching by prefix alone would touch it
    // as well.
    for (const char* name : {"board.plx", "board.pro.xml", "board.ref", "boardx.plx"})
    {
        TempDrives::WriteFile(cad / name, "x");
        // Read access for others is added so that the check below can show that clearing leaves
        // the remaining permissions as they were.
        std::filesystem::permissions(cad / name, std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
        ASSERT_TRUE(kyv::files::SetReadOnly(cad / name, true, error));
    }
    EXPECT_TRUE(kyv::paste::ClearBoardFilesReadOnly("board"));
    for (const char* name : {"board.plx", "board.pro.xml", "board.ref"})
    {
        EXPECT_EQ(kyv::files::IsReadOnly(cad / name), false) << name;
        EXPECT_NE(std::filesystem::status(cad / name).permissions() &
                      std::filesystem::perms::others_read,
                  std::filesystem::perms::none)
            << name;
    }
    EXPECT_EQ(kyv::files::IsReadOnly(cad / "boardx.plx"), true);
    // Parent folders, separators, wildcards and an empty name are refused. Taken as a pattern, b*
    // would also match boardx.plx, which the last check finds still read-only.
    for (const char* bad : {"..", "a/b", "b*", ""})
        EXPECT_FALSE(kyv::paste::ClearBoardFilesReadOnly(bad)) << bad;
    EXPECT_EQ(kyv::files::IsReadOnly(cad / "boardx.plx"), true);
}

} // namespace

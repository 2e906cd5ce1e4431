/*
 * Checks how the installation root and the registry root are chosen and put in front of relative
 * names. ReadInstallationRoots takes them from the product key or falls back to defaults, and
 * SetInstallationRoot sets one directly. The path builders then use whatever was set last, so each
 * test sets the roots first and asks for paths afterwards. The last tests cover the fixed-size
 * buffer variant and the step from a rooted path to a native one.
 */
#include "LogFixture.h"

#include "platform/paths/Paths.h"

#include <cstring>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;

class RootPathsTest : public LogFixture
{
protected:
    // The values are lines of a REGEDIT4 file, where a backslash is written twice; the C++ literal
    // doubles it again, so four in the source mean one in the value. The file must be written
    // before ReadInstallationRoots is called.
    void WriteProductKey(const std::string& values)
    {
        TempDrives::WriteFile(
            temp.Root() / "registry" / "HKEY_LOCAL_MACHINE.reg",
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessary Technologies\\QM72]\n" + values);
    }
};

TEST_F(RootPathsTest, DefaultsWithoutAProductKey)
{
    // Other roots are set first, so the defaults below can only come from ReadInstallationRoots
    // and not from what was there before.
    SetInstallationRoot("e:\\elsewhere\\");
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    ReadInstallationRoots();
    EXPECT_EQ(MakeRootedPath("log\\generalLog.log"), "c:\\zqx\\log\\generalLog.log");
    EXPECT_EQ(MakeRootFolderPath("data\\"), "\\zqx\\data\\");
    EXPECT_EQ(MakeRegistryKeyPath("KT-4\\FrameStore"), "SOFTWARE\\Kyvora\\KT-4\\FrameStore");
}

TEST_F(RootPathsTest, ProductKeyValuesSetTheRoots)
{
    // The root is given without a closing backslash, yet the path comes out with one between
    // "insp" and "log".
    WriteProductKey("\"RegRoot\"=\"SOFTWARE\\\\Line2\\\\\"\n\"ZqxRoot\"=\"d:\\\\insp\"\n");
    ReadInstallationRoots();
    EXPECT_EQ(MakeRootedPath("log\\generalLog.log"), "d:\\insp\\log\\generalLog.log");
    EXPECT_EQ(MakeRegistryKeyPath("KT-4\\PLC"), "SOFTWARE\\Line2\\KT-4\\PLC");
}

TEST_F(RootPathsTest, ARootWithoutADriveIsIgnored)
{
    WriteProductKey("\"ZqxRoot\"=\"\\\\\\\\server\\\\share\\\\zqx\\\\\"\n");
    ReadInstallationRoots();
    EXPECT_EQ(MakeRootedPath(""), "c:\\zqx\\");
    EXPECT_EQ(MakeRegistryKeyPath(""), "SOFTWARE\\Kyvora\\");
}

TEST_F(RootPathsTest, SetInstallationRootSplitsDriveAndFolder)
{
    struct Case
    {
        const char* root;
        bool taken;
        const char* rooted; // MakeRootedPath("log\x.log") afterwards
        const char* folder; // MakeRootFolderPath("data\")
    };
    const Case cases[] = {
        {"d:\\insp\\", true, "d:\\insp\\log\\x.log", "\\insp\\data\\"},
        {"d:\\insp", true, "d:\\insp\\log\\x.log", "\\insp\\data\\"},
        {"e:", true, "e:\\log\\x.log", "\\data\\"},
        {"\\\\server\\share", false, "c:\\zqx\\log\\x.log", "\\zqx\\data\\"},
    };
    for (const Case& c : cases)
    {
        // Starting each case from the same root shows that a refused one changes nothing: after
        // \\server\share the paths still begin with c:\zqx.
        SetInstallationRoot("c:\\zqx\\");
        EXPECT_EQ(SetInstallationRoot(c.root), c.taken) << c.root;
        EXPECT_EQ(MakeRootedPath("log\\x.log"), c.rooted) << c.root;
        EXPECT_EQ(MakeRootFolderPath("data\\"), c.folder) << c.root;
    }
}

TEST_F(RootPathsTest, OlderCodeBufferIsNeverOverrun)
{
    char buffer[64];
    EXPECT_STREQ(make_rooted_path(buffer, "data\\config.txt"), "c:\\zqx\\data\\config.txt");
    char small[10];
    std::memset(small, 'x', sizeof small);
    make_rooted_path(small, "data\\config.txt");
    EXPECT_STREQ(small, "c:\\zqx\\da");
}

TEST_F(RootPathsTest, RootedPathsLandOnFoldersInAnyCase)
{
    // Only the upper-case folder may remain, or the lower-case one would match exactly and the
    // search without case would not be tested. PLC.log itself does not exist, so its name is kept
    // as given.
    std::filesystem::create_directories(temp.DriveC() / "ZQX" / "log");
    std::filesystem::remove_all(temp.DriveC() / "zqx");
    EXPECT_EQ(kyv::paths::ToNative(MakeRootedPath("Log\\PLC.log")),
              temp.DriveC() / "ZQX" / "log" / "PLC.log");
    EXPECT_EQ(kyv::paths::ToNative("c:\\zqx\\Log\\PLC.log"),
              temp.DriveC() / "ZQX" / "log" / "PLC.log");
}

} // namespace

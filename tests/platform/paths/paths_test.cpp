/*
 * Checks how Windows path texts become native paths under a folder that holds one subfolder for
 * each drive, and how they map back. Parts that exist in another case are found on disk; parts
 * that do not exist keep the case they were written in. The later cases treat paths named by a
 * client: one resolver keeps them inside a given root, the other only inside the drives folder,
 * and both refuse a symbolic link that leads out. The environment decides where the drives folder
 * lies.
 */
#include "platform/paths/Paths.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using kyv::paths::ToNative;
using kyv::testing::TempDrives;

namespace
{

// The member is built before each test body and removed after it, so files and links made by one
// case do not reach the next.
class PathsTest : public ::testing::Test
{
protected:
    TempDrives temp;
};

TEST_F(PathsTest, MapsWindowsTextsOntoDriveFolders)
{
    struct Case
    {
        const char* windows;
        const char* native; // relative to the drives folder, or as it stands when relative
        bool underDrives;
    };
    // A path without a drive letter but with a leading separator belongs to drive c. Both
    // separators count, and doubled or trailing ones vanish. Going up stops at the drive, so
    // c:\zqx\..\..\..\etc gives c/etc, whereas a relative path has no such floor and keeps its
    // leading dots.
    const Case cases[] = {
        {"c:\\zqx\\data\\x.txt", "c/zqx/data/x.txt", true},
        {"C:/zqx/data", "c/zqx/data", true},
        {"c:\\zqx/data\\\\x", "c/zqx/data/x", true},
        {"\\temp", "c/temp", true},
        {"/temp", "c/temp", true},
        {"d:\\insp\\", "d/insp", true},
        {"c:\\zqx\\.\\log\\..\\data", "c/zqx/data", true},
        {"c:\\zqx\\..\\..\\..\\etc", "c/etc", true},
        {"c:", "c", true},
        {"data\\x.txt", "data/x.txt", false},
        {"..\\up\\x", "../up/x", false},
    };
    for (const Case& c : cases)
    {
        fs::path expected = c.underDrives ? temp.Drives() / c.native : fs::path(c.native);
        EXPECT_EQ(ToNative(c.windows), expected) << c.windows;
    }
    // An empty text stays an empty path and does not turn into the folder of drive c.
    EXPECT_TRUE(ToNative("").empty());
}

TEST_F(PathsTest, FallsBackToTheCaseThatExists)
{
    fs::create_directories(temp.DriveC() / "zqx" / "log");
    TempDrives::WriteFile(temp.DriveC() / "zqx" / "log" / "plc.log", "x");

    // Each part is matched on its own: Log finds log and PLC.log finds plc.log.
    EXPECT_EQ(ToNative("c:\\zqx\\Log\\PLC.log"), temp.DriveC() / "zqx" / "log" / "plc.log");
    // A new file in an existing folder keeps the folder's case and its own.
    EXPECT_EQ(ToNative("C:\\ZQX\\LOG\\New.log"), temp.DriveC() / "zqx" / "log" / "New.log");
    // Below a missing folder everything stays as written.
    EXPECT_EQ(ToNative("c:\\zqx\\Missing\\Log"), temp.DriveC() / "zqx" / "Missing" / "Log");
}

TEST_F(PathsTest, PrefersTheExactCaseWhenSeveralExist)
{
    fs::create_directories(temp.DriveC() / "Data");
    fs::create_directories(temp.DriveC() / "data");
    EXPECT_EQ(ToNative("c:\\data"), temp.DriveC() / "data");
    EXPECT_EQ(ToNative("c:\\Data"), temp.DriveC() / "Data");
    // Capital D comes before small d in byte order, so Data is the smaller of the two names. A
    // fixed choice keeps the result free of the order in which the folder is read.
    EXPECT_EQ(ToNative("c:\\DATA"), temp.DriveC() / "Data"); // the smallest name, every time
}

TEST_F(PathsTest, RelativePathsMatchCaseAgainstTheWorkingFolder)
{
    fs::path previous = fs::current_path();
    fs::create_directories(temp.Root() / "work" / "asal");
    fs::current_path(temp.Root() / "work");
    // ASAL finds the folder asal below the working folder; rc does not exist and stays as written.
    // The result remains relative.
    fs::path mapped = ToNative("ASAL\\rc");
    // The working folder belongs to the whole process, so it is put back before the check rather
    // than after it.
    fs::current_path(previous);
    EXPECT_EQ(mapped, fs::path("asal/rc"));
}

TEST_F(PathsTest, NativePathsUnderTheDrivesFolderStayAndMapBack)
{
    fs::path once = ToNative("c:\\zqx\\log\\x.log");
    // A native path also begins with a slash, which would normally mean drive c. Being under the
    // drives folder it is taken as it stands, so mapping twice gives the same as mapping once.
    EXPECT_EQ(ToNative(once.string()), once);
    // The two steps up from c would leave the drives folder; they stop there, which gives x
    // directly below it.
    EXPECT_EQ(ToNative((temp.Drives() / "c" / ".." / ".." / "x").string()), temp.Drives() / "x");

    EXPECT_EQ(kyv::paths::ToWindows(once), "c:\\zqx\\log\\x.log");
    // The drive folder itself becomes the root of the drive, with its backslash, since d: alone
    // means something else on Windows.
    EXPECT_EQ(kyv::paths::ToWindows(temp.Drives() / "d"), "d:\\");
    EXPECT_FALSE(kyv::paths::ToWindows("/usr/lib").has_value());
    // A folder under the drives folder stands for a drive only if its name is a drive letter.
    EXPECT_FALSE(kyv::paths::ToWindows(temp.Drives() / "notadrive" / "x").has_value());
}

TEST(PathsDrivesRoot, DefaultsFollowTheEnvironment)
{
    TempDrives temp;
    EXPECT_EQ(kyv::paths::DrivesRoot(), temp.Drives());
    // Taking the variables away one at a time shows their order: KYV_DRIVES names the folder
    // itself, then XDG_DATA_HOME and last HOME serve as the base for a default below them.
    unsetenv("KYV_DRIVES");
    EXPECT_EQ(kyv::paths::DrivesRoot(), temp.Root() / "xdg" / "kyvora" / "drives");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", temp.Root().c_str(), 1);
    EXPECT_EQ(kyv::paths::DrivesRoot(), temp.Root() / ".local" / "share" / "kyvora" / "drives");
    EXPECT_EQ(ToNative("e:\\x"),
              temp.Root() / ".local" / "share" / "kyvora" / "drives" / "e" / "x");
}

TEST(PathsSafeName, RefusesNamesThatCouldLeaveTheirFolder)
{
    struct Case
    {
        std::string name;
        bool safe;
    };
    // Dots are refused only when they are the whole name, so a..b passes. Separators, the colon
    // and control characters, with tab and delete among them, are refused anywhere. The name with
    // a NUL is built with its length, as a plain literal would end at the NUL and become the
    // harmless a.
    const Case cases[] = {
        {"Board01", true},    {"a..b", true},     {"part no 5.plx", true},
        {"", false},          {".", false},       {"..", false},
        {"../x", false},      {"a/b", false},     {"a\\b", false},
        {"c:x", false},       {"a\nb", false},    {std::string("a\0b", 3), false},
        {"tab\there", false}, {"del\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyv::paths::IsSafeName(c.name), c.safe) << c.name;
}

TEST_F(PathsTest, ClientPathsStayInsideTheirRoot)
{
    struct Case
    {
        const char* client;
        const char* root;
        const char* inside; // native path under the drives folder, or null when refused
    };
    // Going up is fine as long as the result is still inside: data/../cad stays in c:\zqx,
    // data\..\..\x does not. The root is compared without regard to case and by whole parts, so
    // C:\ZQX\rep is inside and c:\zqxother is not. A relative root refuses the path.
    const Case cases[] = {
        {"data\\x.txt", "c:\\zqx\\", "c/zqx/data/x.txt"},
        {"data/../cad/b.plx", "c:\\zqx", "c/zqx/cad/b.plx"},
        {"C:\\ZQX\\rep\\r.rep", "c:\\zqx\\", "c/ZQX/rep/r.rep"},
        {"\\zqx\\img", "c:\\zqx\\", "c/zqx/img"},
        {"c:\\zqx", "c:\\zqx\\", "c/zqx"},
        {"..\\secret", "c:\\zqx\\", nullptr},
        {"data\\..\\..\\x", "c:\\zqx\\", nullptr},
        {"c:\\zqx\\..\\windows", "c:\\zqx\\", nullptr},
        {"c:\\zqxother\\a", "c:\\zqx\\", nullptr},
        {"d:\\zqx\\a", "c:\\zqx\\", nullptr},
        {"x", "relative\\root", nullptr},
    };
    for (const Case& c : cases)
    {
        std::optional<fs::path> resolved = kyv::paths::ResolveInsideRoot(c.client, c.root);
        EXPECT_EQ(kyv::paths::IsInsideRoot(c.client, c.root), c.inside != nullptr) << c.client;
        if (c.inside && resolved)
        {
            EXPECT_EQ(*resolved, temp.Drives() / c.inside) << c.client;
        }
    }
}

TEST_F(PathsTest, AClientPathResolvesInsideTheDriveFoldersOrIsRefused)
{
    // A link planted inside that leads out, and a drive folder that is one.
    fs::create_directories(temp.Drives() / "c" / "zqx" / "data");
    fs::create_symlink("/etc", temp.Drives() / "c" / "zqx" / "out");
    fs::create_symlink("/", temp.Drives() / "z");
    const std::string drives = temp.Drives().string();
    struct Case
    {
        std::string client;
        const char* inside; // native path under the drives folder, or null when refused
    };
    // The root only says where a relative path starts; the result may lie outside it. From c:\zqx,
    // ../../etc/passwd climbs to drive c and stops, giving c/etc/passwd. What is refused is a path
    // that a link carries out of the drives folder, and the empty path.
    const Case cases[] = {
        {"data\\x.txt", "c/zqx/data/x.txt"},
        {"../../etc/passwd", "c/etc/passwd"}, // climbs no higher than the drive
        {"..\\..\\..\\..\\etc\\passwd", "c/etc/passwd"},
        {"data/..\\..\\cad/x", "c/cad/x"}, // mixed separators
        {"/etc/passwd", "c/etc/passwd"},   // an absolute path is drive c's
        {"d:\\host\\..\\..\\x", "d/x"},
        {drives + "/c/zqx/data/../../../../x", "x"}, // native, under the drives folder
        {"out\\passwd", nullptr},                    // through the planted link
        {"c:\\zqx\\out", nullptr},
        {"z:\\etc\\passwd", nullptr}, // a drive that maps outside
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        const std::optional<fs::path> resolved =
            kyv::paths::ResolveClientPath(c.client, "c:\\zqx\\");
        // Ends the test on a mismatch, so that inside is certainly not null when the resolved path
        // is compared with it.
        ASSERT_EQ(resolved.has_value(), c.inside != nullptr) << c.client;
        if (resolved)
            EXPECT_EQ(resolved->lexically_normal(), (temp.Drives() / c.inside).lexically_normal())
                << c.client;
    }
    EXPECT_FALSE(kyv::paths::ResolveClientPath("x", "relative"));
    // The stricter resolver refuses the planted link as well, although the text of the path stays
    // within the root.
    EXPECT_FALSE(kyv::paths::ResolveInsideRoot("out\\passwd", "c:\\zqx\\"));
}

} // namespace

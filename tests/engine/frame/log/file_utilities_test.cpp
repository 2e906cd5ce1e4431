/*
 * Checks the file helpers that take Windows paths: splitting, searching, sizes, folders, listing,
 * copying and disk space. The text tests need no files, while the others work on the fixture's
 * temporary drives. Files are mostly prepared and checked through native paths, so a mistake in
 * translating a Windows path cannot cancel itself out.
 */
#include "LogFixture.h"

#include "engine/frame/utilities/FileUtilities.h"

#include <chrono>
#include <unistd.h>

namespace
{

using kyv::testing::LogFixture;
using kyv::testing::TempDrives;
namespace fs = std::filesystem;

class FileUtilitiesTest : public LogFixture
{
};

TEST(FileUtilitiesText, SplitsAtDelimitersWithoutEmptyParts)
{
    std::vector<std::string> parts;
    // Unescaped, the input is two backslashes, a, two slashes, b and a backslash. Each character
    // of the second argument is a delimiter of its own, and leading, doubled and trailing ones
    // yield no parts.
    SplitAtDelimiters("\\\\a//b\\", "\\/", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b"}));
    parts.clear();
    SplitAtDelimiters("", ",", parts);
    EXPECT_TRUE(parts.empty());

    EXPECT_EQ(StripExtension("c:\\zqx\\cad\\board.plx"), "c:\\zqx\\cad\\board");
    // Just the part after the last dot goes.
    EXPECT_EQ(StripExtension("a.b.c"), "a.b");
    EXPECT_EQ(StripExtension("noext"), "noext");
}

TEST(FileUtilitiesText, SplitsNetworkAndDrivePathsAtTheirRoot)
{
    struct Case
    {
        const char* path;
        bool ok;
        const char* root;
        const char* rest;
    };
    // A network root takes in server, share and the closing backslash. A path with nothing behind
    // its root fails and leaves both outputs empty. The root is written with a backslash even for
    // c:/a/b, while the rest keeps its slashes.
    const Case cases[] = {
        {"\\\\server\\share\\dir\\f.txt", true, "\\\\server\\share\\", "dir\\f.txt"},
        {"\\\\server\\share", false, "", ""},
        {"\\\\server\\share\\", false, "", ""},
        {"c:\\folder", true, "c:\\", "folder"},
        {"c:/a/b", true, "c:\\", "a/b"},
        {"c:\\", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases)
    {
        std::string root, rest;
        EXPECT_EQ(SplitPathRoot(c.path, root, rest, true), c.ok) << c.path;
        EXPECT_EQ(root, c.root) << c.path;
        EXPECT_EQ(rest, c.rest) << c.path;
    }
    std::string root = "keep", rest = "keep";
    // With true as the last argument a relative path succeeds and leaves both outputs as they
    // were.
    EXPECT_TRUE(SplitPathRoot("relative\\x", root, rest, true));
    EXPECT_EQ(root + rest, "keepkeep");
}

TEST_F(FileUtilitiesTest, RelativePathsTakeTheWorkingFolder)
{
    // The working folder belongs to the whole process, so both results are collected and the
    // folder is put back before anything is checked.
    fs::path previous = fs::current_path();
    fs::current_path(Zqx());
    std::string root, rest;
    bool inside = SplitPathRoot("data\\x", root, rest, false);
    fs::current_path(temp.Root());
    bool outside = SplitPathRoot("data\\x", root, rest, false); // no Windows form
    fs::current_path(previous);
    EXPECT_TRUE(inside);
    EXPECT_EQ(root, "c:\\");
    // With false the working folder is put in front: zqx and data\x give zqx\data\x below c:\.
    EXPECT_EQ(rest, "zqx\\data\\x");
    EXPECT_FALSE(outside);
}

TEST_F(FileUtilitiesTest, FindsFilesAndFoldersWithoutRegardToCase)
{
    TempDrives::WriteFile(Zqx() / "Plc" / "PLC.log", "12345");
    EXPECT_TRUE(PathExists("c:\\zqx\\plc\\plc.LOG"));
    EXPECT_TRUE(PathExists("c:\\ZQX\\PLC\\*.log"));
    EXPECT_FALSE(PathExists("c:\\zqx\\plc\\*.txt"));
    EXPECT_TRUE(PathExists("c:\\zqx\\"));
    EXPECT_TRUE(IsDirectory("c:\\zqx\\PLC"));
    EXPECT_FALSE(IsDirectory("c:\\zqx\\plc\\plc.log"));
    EXPECT_FALSE(IsDirectory("c:\\zqx\\missing"));
    EXPECT_EQ(FileSizeInBytes("c:\\zqx\\plc\\PLC.LOG"), 5.0);
    // A missing file counts as zero bytes instead of raising an error.
    EXPECT_EQ(FileSizeInBytes("c:\\zqx\\plc\\none"), 0.0);
}

TEST_F(FileUtilitiesTest, SizesAboveFourGigabytesAreWhole)
{
    TempDrives::WriteFile(Zqx() / "big.img", "");
    // Extends the empty file to 5 GiB without writing its contents. A size cut to 32 bits would
    // come out as 1 GiB.
    ASSERT_EQ(truncate((Zqx() / "big.img").c_str(), 5ll << 30), 0);
    EXPECT_EQ(FileSizeInBytes("c:\\zqx\\big.img"), 5.0 * (1ll << 30));
}

TEST_F(FileUtilitiesTest, MakesMissingLevelsOnly)
{
    EXPECT_TRUE(MakeDirectoryTree("c:\\zqx\\rep\\2010\\02"));
    EXPECT_TRUE(fs::is_directory(Zqx() / "rep" / "2010" / "02"));
    EXPECT_TRUE(MakeDirectoryTree("C:\\ZQX\\REP\\2010")); // exists in another case
    // The call above must find the existing zqx folder; a second one spelled ZQX would mean that
    // the search had minded case.
    EXPECT_FALSE(fs::exists(temp.DriveC() / "ZQX"));

    TempDrives::WriteFile(Zqx() / "blocker", "x");
    // A plain file stands where a folder is needed, so nothing can be made below it.
    EXPECT_FALSE(MakeDirectoryTree("c:\\zqx\\blocker\\below"));
    // A bare share and a bare drive name no folder below their root, so both fail.
    EXPECT_FALSE(MakeDirectoryTree("\\\\server\\share"));
    EXPECT_FALSE(MakeDirectoryTree("c:\\"));
    // A path with a leading backslash but no drive ends up on drive c.
    EXPECT_TRUE(MakeDirectoryTree("\\temp"));
    EXPECT_TRUE(fs::is_directory(temp.DriveC() / "temp"));
}

TEST_F(FileUtilitiesTest, ListsFilesWithWindowsFileTimes)
{
    TempDrives::WriteFile(Zqx() / "rep" / "b.rep", "b");
    TempDrives::WriteFile(Zqx() / "rep" / "A.REP", "a");
    // This folder matches the pattern too, but must not be listed among the files.
    fs::create_directories(Zqx() / "rep" / "folder.rep");
    // The old entry shows that the list is replaced, not added to.
    std::vector<FileEntry> entries{{"stale", 0}};
    ASSERT_TRUE(ListFilesWithTimes("c:\\zqx\\rep\\*.rep", entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "A.REP");
    EXPECT_EQ(entries[1].name, "b.rep");
    // Windows file time: 100 ns units since 1601.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // The constant moves the start from 1970 to 1601; microseconds times 10 give units of 100 ns.
    std::uint64_t nowTicks =
        116444736000000000ull +
        std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
    // The subtraction is unsigned, so a write time later than now would wrap to a huge number and
    // fail as well. The limit is one hour.
    EXPECT_LT(nowTicks - entries[0].lastWriteTime, 3600ull * 10000000ull);

    EXPECT_FALSE(ListFilesWithTimes("c:\\zqx\\rep\\*.none", entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileUtilitiesTest, CopiesListsAndGoesOnAfterAFailure)
{
    TempDrives::WriteFile(Zqx() / "data" / "a.dat", "A");
    TempDrives::WriteFile(Zqx() / "data" / "b.dat", "B");
    // The missing first source makes the result false, yet the other two copies are still done.
    // Order counts: a.dat reaches the backup as A before the third copy overwrites it with B. The
    // folder backup\sub is made on the way.
    EXPECT_FALSE(CopyFileList(
        {"c:\\zqx\\data\\missing.dat", "c:\\zqx\\data\\a.dat", "c:\\zqx\\data\\b.dat"},
        {"c:\\backup\\m.dat", "c:\\backup\\sub\\a.dat", "c:\\zqx\\data\\a.dat"}, false, true));
    EXPECT_EQ(TempDrives::ReadFile(temp.DriveC() / "backup" / "sub" / "a.dat"), "A");
    EXPECT_EQ(TempDrives::ReadFile(Zqx() / "data" / "a.dat"), "B");

    // With true an existing target stops the copy. The next call fails because a single copy does
    // not make the missing folder.
    EXPECT_FALSE(CopyOneFile("c:\\zqx\\data\\b.dat", "c:\\zqx\\data\\a.dat", true));
    EXPECT_FALSE(CopyOneFile("c:\\zqx\\data\\b.dat", "c:\\nofolder\\a.dat", false));
    EXPECT_TRUE(RemoveFile("c:\\zqx\\data\\B.DAT"));
    EXPECT_FALSE(RemoveFile("c:\\zqx\\data\\b.dat"));
}

TEST_F(FileUtilitiesTest, ReportsDiskSpaceInMegabytes)
{
    double total = -1, used = -1;
    // The path need not exist; the figures are still those of its drive.
    double free = GetDiskSpaceMB("c:\\zqx\\not\\there", &total, &used);
    EXPECT_GT(free, 0.0);
    EXPECT_GT(total, 0.0);
    EXPECT_NEAR(used, total - free, 1e-6);
}

} // namespace

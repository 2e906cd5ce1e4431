/*
 * Checks the file helpers against real files in a temporary folder: wildcard matching, sorted
 * listing, sizes, disk space, atomic replacement, and copy, move and remove. Failures come back
 * through a false, empty or missing result, for most calls with an error code beside it, and the
 * cases check that a refused call leaves existing files alone. The atomic write gets the closest
 * look, as it must also clear away what dead writers left behind without touching the files of
 * live ones.
 */
#include "platform/paths/Files.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

namespace
{

TEST(FilesWildcard, MatchesLikeWindowsWithoutRegardToCase)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A star stands for a run of characters, even an empty one, and a question mark for exactly
    // one, so plc?.log refuses plc.log. The pattern has to reach the end of the name, so *.log
    // refuses plc.log.bak. As on Windows, *.* also matches a name without a dot.
    const Case cases[] = {
        {"*", "anything", true},
        {"*.*", "noextension", true},
        {"*.log", "PLC.LOG", true},
        {"*.log", "plc.log.bak", false},
        {"plc?.log", "PLC1.log", true},
        {"plc?.log", "plc.log", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"InternalError_*_.log", "internalerror_2010-02-02_14-05-33_.log", true},
        {"", "", true},
        {"", "x", false},
        {"**", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyv::files::WildcardMatch(c.pattern, c.name), c.match)
            << c.pattern << " vs " << c.name;
}

TEST(FilesList, ListsMatchesSortedWithSizesAndKinds)
{
    TempDrives temp;
    fs::path folder = temp.Root() / "list";
    TempDrives::WriteFile(folder / "b.LOG", "12345");
    TempDrives::WriteFile(folder / "a.log", "");
    TempDrives::WriteFile(folder / "c.txt", "x");
    // A folder whose name fits the pattern is listed like a file, so three of the four entries
    // come back and only c.txt is left out.
    fs::create_directories(folder / "sub.log");

    std::error_code error;
    std::vector<kyv::files::Entry> entries = kyv::files::List(folder, "*.log", error);
    EXPECT_FALSE(error);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.log");
    EXPECT_EQ(entries[1].name, "b.LOG");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_EQ(entries[2].name, "sub.log");
    EXPECT_TRUE(entries[2].isDirectory);

    // A missing folder gives an empty list, just as a folder without matches would; only the error
    // code tells the two apart.
    EXPECT_TRUE(kyv::files::List(folder / "missing", "*", error).empty());
    EXPECT_TRUE(error);
}

TEST(FilesSize, SizesAboveFourGigabytesDoNotWrap)
{
    TempDrives temp;
    fs::path big = temp.Root() / "big.bin";
    TempDrives::WriteFile(big, "");
    // 5 << 30 is 5368709120 bytes. Cut to 32 bits it would read as 1073741824, one gigabyte.
    const std::uint64_t fiveGB = 5ull << 30;
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(fiveGB)), 0); // sparse: takes no space
    EXPECT_EQ(kyv::files::FileSize(big), fiveGB);
    // A missing file has no size at all, which keeps it apart from an empty file of size 0.
    EXPECT_FALSE(kyv::files::FileSize(temp.Root() / "missing").has_value());
}

TEST(FilesDiskSpace, ReportsTheVolumeOfTheNearestExistingFolder)
{
    TempDrives temp;
    std::optional<kyv::files::DiskSpace> space =
        kyv::files::QueryDiskSpace(temp.Root() / "not" / "yet" / "made");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
}

TEST(FilesAtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporaries)
{
    TempDrives temp;
    fs::path target = temp.Root() / "settings.xml";
    // Longer than the new text, so a write over the old bytes without cutting the file would leave
    // a visible tail.
    TempDrives::WriteFile(target, "old content that is longer");
    std::error_code error;
    ASSERT_TRUE(kyv::files::WriteFileAtomic(target, "new", error)) << error.message();
    EXPECT_EQ(TempDrives::ReadFile(target), "new");
    int siblings = 0;
    // The target itself counts as one, so a temporary left beside it under the same leading name
    // would make two.
    for (const auto& entry : fs::directory_iterator(temp.Root()))
        siblings += entry.path().filename().string().rfind("settings.xml", 0) == 0 ? 1 : 0;
    EXPECT_EQ(siblings, 1);
}

TEST(FilesAtomicWrite, RemovesTheTemporariesOfDeadWritersOfThatFile)
{
    TempDrives temp;
    // Yields a process id that has just been in use and is now free. The waitpid matters: until it
    // is collected, an ended child still exists for the system and would pass for a live writer.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead);
    const std::string self = std::to_string(getpid());
    // A leftover goes only if the name before the suffix is the target's, the suffix has one of
    // the two known forms with a number for its process, and that process is gone. Process 1
    // always runs, so its file must stay, and so must one that carries this process's own id.
    const std::vector<std::pair<std::string, bool>> files = {
        {"settings.xml.~" + d + ".3", false},   // a killed writer of this file
        {"settings.xml.tmp." + d, false},       // the older writers' form
        {"settings.xml.~1.0", true},            // a process that still runs
        {"settings.xml.~" + self + ".7", true}, // this process may be writing it
        {"other.xml.~" + d + ".0", true},       // another file's
        {"settings.xml.~" + d, true},           // not a temporary name
        {"settings.xml.~" + d + ".x", true},
    };
    for (const auto& [name, kept] : files)
        TempDrives::WriteFile(temp.Root() / name, "half");
    std::error_code error;
    ASSERT_TRUE(kyv::files::WriteFileAtomic(temp.Root() / "settings.xml", "new", error));
    for (const auto& [name, kept] : files)
        EXPECT_EQ(fs::exists(temp.Root() / name), kept) << name;
}

TEST(FilesAtomicWrite, OwnerOnlyFilesAreReadableByTheOwnerAlone)
{
    TempDrives temp;
    std::error_code error;
    const fs::path own = temp.Root() / "own.txt";
    ASSERT_TRUE(kyv::files::WriteFileAtomic(own, "o", error, kyv::files::FileAccess::OwnerOnly))
        << error.message();
    // Compared for equality, so a single read bit for the group or for others would fail: the mode
    // must be exactly 0600.
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(TempDrives::ReadFile(own), "o");
}

TEST(FilesAtomicWrite, ReportsAMissingFolder)
{
    TempDrives temp;
    std::error_code error;
    EXPECT_FALSE(kyv::files::WriteFileAtomic(temp.Root() / "no" / "x", "y", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(FilesCopyMoveRemove, ReportErrors)
{
    TempDrives temp;
    fs::path a = temp.Root() / "a.txt", b = temp.Root() / "b.txt", c = temp.Root() / "c.txt";
    TempDrives::WriteFile(a, "A");
    TempDrives::WriteFile(b, "B");
    std::error_code error;

    // With true as the third argument an existing target is refused and keeps its text; with
    // false, below, it is replaced.
    EXPECT_FALSE(kyv::files::CopyFile(a, b, true, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(TempDrives::ReadFile(b), "B");
    EXPECT_TRUE(kyv::files::CopyFile(a, b, false, error));
    EXPECT_EQ(TempDrives::ReadFile(b), "A");

    EXPECT_TRUE(kyv::files::MoveFile(b, c, error));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(TempDrives::ReadFile(c), "A");
    // The first move took b away, so the same move now fails for want of a source.
    EXPECT_FALSE(kyv::files::MoveFile(b, c, error));
    EXPECT_TRUE(error);

    EXPECT_TRUE(kyv::files::RemoveFile(c, error));
    EXPECT_FALSE(kyv::files::RemoveFile(c, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // A folder is refused and stays where it is; this call removes files only.
    EXPECT_FALSE(kyv::files::RemoveFile(temp.Root() / "drives", error));
    EXPECT_TRUE(fs::exists(temp.Root() / "drives"));
}

} // namespace

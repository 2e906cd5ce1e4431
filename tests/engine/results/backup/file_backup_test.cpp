/*
 * Runs CFileBackup on temporary drives and checks which files are copied, what the log says and
 * how the registry status is read. Each test starts from the same small set of files; RunWith
 * writes a configuration, loads it, runs the backup and returns the log. LoadConfig has to come
 * before RunBackup, since the run works from the sets that were loaded. The status is a separate
 * query on the registry, and its test needs no configuration.
 */
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/backup/FileBackup.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

// Indented as the machine's own file is; the second set has no
// SourceDirectory and its default target folder does not exist.
constexpr const char* kIndented = R"(<?xml version="1.0"?>
<Backup>
	<FileDetails>
		<SourceDirectory>c:\work\</SourceDirectory>
		<TargetDirectory>c:\bak\</TargetDirectory>
		<FilesToSave>
			<File name="a.txt"/>
			<File name="b.txt" targetdir="c:\other\"/>
			<File name="*.pro"/>
		</FilesToSave>
	</FileDetails>
	<FileDetails>
		<TargetDirectory>c:\missing\</TargetDirectory>
		<FilesToSave>
			<File name="a.txt"/>
		</FilesToSave>
	</FileDetails>
</Backup>
)";

// Written without white space: only the second, fourth ... children count.
constexpr const char* kCompact =
    R"(<Backup><FileDetails><SourceDirectory>c:\nowhere\</SourceDirectory>)"
    R"(<SourceDirectory>c:\work\</SourceDirectory><X>c:\nowhere\</X><TargetDirectory>c:\bak\</TargetDirectory>)"
    R"(<X/><FilesToSave><File name="b.txt"/><File name="a.txt"/></FilesToSave></FileDetails></Backup>)";

// SetUp lays out the source files so that each one tests a different rule of the copy, and the
// tests then look for them in the target folders.
class FileBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
        Write("c:\\work\\a.txt", "new a");
        Write("c:\\work\\b.txt", "b");
        Write("c:\\work\\x.pro", "x");
        // The upper-case extension shows that the pattern *.pro matches without regard to case.
        Write("c:\\work\\y.PRO", "y");
        // This file matches the pattern but lies one folder down, so it would be copied only if
        // the search went into subfolders.
        Write("c:\\work\\sub\\w.pro", "w");
        // A folder whose name matches the pattern, to show that a match on the name alone is not
        // enough.
        fs::create_directories(Native("c:\\work\\z.pro"));
        Write("c:\\bak\\a.txt", "old a");
        // The target folder is made here because the backup does not create one that is missing.
        fs::create_directories(Native("c:\\other"));
        fs::create_directories(Native("c:\\zqx\\log"));
    }

    static fs::path Native(const std::string& path) { return kyv::paths::ToNative(path); }
    static void Write(const std::string& path, const std::string& text)
    {
        TempDrives::WriteFile(Native(path), text);
    }
    static std::string Read(const std::string& path) { return TempDrives::ReadFile(Native(path)); }

    std::string RunWith(const std::string& config)
    {
        // The configuration always goes to the same path, so a second call in one test would
        // replace the first one's.
        Write("c:\\zqx\\config\\BackupFiles.xml", config);
        {
            // The inner block destroys the backup object before the log is read back, so the text
            // is not taken from a log that is still in use.
            CFileBackup backup;
            EXPECT_TRUE(backup.LoadConfig(MakeRootedPath("config\\BackupFiles.xml"), true,
                                          "c:\\zqx\\log\\BackupFiles.log"));
            backup.RunBackup();
        }
        return Read("c:\\zqx\\log\\BackupFiles.log");
    }

    // With a null value name only the key is made, which gives the case of a key without its
    // value. The ASSERT macros need a function returning void, and a failure leaves this function
    // but not the calling test.
    static void SetStatus(const char* value, std::uint32_t number)
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\Backup").c_str()));
        if (value != nullptr)
        {
            ASSERT_TRUE(key.SetDWordValue(value, number));
        }
    }

    TempDrives drives;
};

TEST_F(FileBackup, CopiesEachEntryToItsFolderAndLogsEveryCopy)
{
    const std::string log = RunWith(kIndented);
    // An existing target is replaced; an entry's own folder wins.
    EXPECT_EQ(Read("c:\\bak\\a.txt"), "new a");
    EXPECT_EQ(Read("c:\\other\\b.txt"), "b");
    EXPECT_FALSE(fs::exists(Native("c:\\bak\\b.txt")));
    // The pattern copies plain files of the folder only.
    EXPECT_EQ(Read("c:\\bak\\x.pro"), "x");
    EXPECT_EQ(Read("c:\\bak\\y.PRO"), "y");
    EXPECT_FALSE(fs::exists(Native("c:\\bak\\z.pro")));
    EXPECT_FALSE(fs::exists(Native("c:\\bak\\w.pro")));
    EXPECT_FALSE(fs::exists(Native("c:\\bak\\sub")));
    // The second set copies from the first set's folder into one that is
    // missing, and does not create it.
    EXPECT_FALSE(fs::exists(Native("c:\\missing")));
    EXPECT_NE(log.find("About to open config file: c:\\zqx\\config\\BackupFiles.xml"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Copy a single file   :   c:\\work\\a.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("sSourceFile : c:\\work\\a.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("sTargetFile : c:\\bak\\a.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("copyResult  : Copy Successful"), std::string::npos) << log;
    EXPECT_NE(log.find("Copy multiple files   :   c:\\work\\*.pro"), std::string::npos) << log;
    // The second set names no source, so the file is again looked for in c:\work\; the log gives
    // the target that was tried although the copy fails.
    EXPECT_NE(log.find("sTargetFile : c:\\missing\\a.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("copyResult  : Copy Failed"), std::string::npos) << log;
    EXPECT_NE(log.find("Error Message  : The system cannot find the path specified."),
              std::string::npos)
        << log;
}

TEST_F(FileBackup, ACompactSetIsReadAtItsSecondFourthAndSixthChild)
{
    RunWith(kCompact);
    EXPECT_EQ(Read("c:\\bak\\a.txt"), "new a");
    EXPECT_FALSE(fs::exists(Native("c:\\bak\\b.txt")));
}

TEST_F(FileBackup, ARunWithoutConfigurationCopiesNothing)
{
    {
        CFileBackup backup;
        // A missing file is not a failure of LoadConfig; only HasConfiguration tells that there is
        // nothing to run.
        EXPECT_TRUE(backup.LoadConfig("c:\\zqx\\config\\none.xml", true, "c:\\zqx\\log\\b.log"));
        EXPECT_FALSE(backup.HasConfiguration());
        backup.RunBackup();
    }
    const std::string log = Read("c:\\zqx\\log\\b.log");
    EXPECT_NE(log.find("c:\\zqx\\config\\none.xml doesn't exist"), std::string::npos) << log;
    EXPECT_EQ(Read("c:\\bak\\a.txt"), "old a");
    // A file that is no XML: no configuration either.
    Write("c:\\zqx\\config\\bad.xml", "<Backup><FileDetails>");
    CFileBackup broken;
    // Unlike a missing file, one with unclosed elements makes LoadConfig return false, and running
    // afterwards must still leave the target alone.
    EXPECT_FALSE(broken.LoadConfig("c:\\zqx\\config\\bad.xml", false, ""));
    broken.RunBackup();
    EXPECT_EQ(Read("c:\\bak\\a.txt"), "old a");
}

TEST_F(FileBackup, TheStatusIsTrueOnlyForOne)
{
    CFileBackup backup;
    bool wanted = true;
    backup.GetBackupStatus(wanted);
    EXPECT_TRUE(wanted) << "no key: left as the caller set it";
    // The case without a value has to come first, because the later ones leave fileBackup in the
    // key.
    const struct
    {
        const char* value;
        std::uint32_t number;
        bool wanted;
    } cases[] = {{nullptr, 0, false}, {"fileBackup", 2, false}, {"fileBackup", 1, true}};
    for (const auto& c : cases)
    {
        SetStatus(c.value, c.number);
        // Starting from the opposite answer makes the check fail if the call leaves the variable
        // untouched.
        wanted = !c.wanted;
        backup.GetBackupStatus(wanted);
        EXPECT_EQ(wanted, c.wanted) << c.number;
    }
}

} // namespace

// The file backup started from the database object.

#include "DatabaseFixture.h"

#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/backup/FileBackup.h"

#include <chrono>
#include <thread>

namespace
{

using namespace kyv::testing;

// Completion is read from the engine's event log: a test notes how many requests have ended,
// starts its own and waits for the count to rise. The id handed out by the start call is not
// needed for that.
class DatabaseBackup : public DatabaseFixture
{
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the status checks
    // still run afterwards.
    static void SetBackupWanted(std::uint32_t value)
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\Backup").c_str()));
        ASSERT_TRUE(key.SetDWordValue("fileBackup", value));
    }

    bool BackupWanted()
    {
        VARIANT_BOOL wanted = VARIANT_FALSE;
        EXPECT_EQ(object_.GetBackupStatus(&wanted), S_OK);
        return wanted != VARIANT_FALSE;
    }

    std::size_t RequestsEnded() const
    {
        std::size_t ended = 0;
        // A match at position 0 makes this a prefix test; an event that merely mentions the word
        // further on is not counted.
        for (const std::string& event : engine_.Events())
            ended += event.rfind("AsynchRequest ", 0) == 0 ? 1 : 0;
        return ended;
    }

    // Waits until more than `count` requests have ended (EvAsynchRequest).
    bool MoreRequestsEnded(std::size_t count) const
    {
        // A thousand tries 10 ms apart give the request about ten seconds before the answer is
        // false.
        for (int i = 0; i < 1000; ++i)
        {
            if (RequestsEnded() > count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(DatabaseBackup, TheStatusFollowsTheRegistry)
{
    SetBackupWanted(1);
    EXPECT_TRUE(BackupWanted());
    // The second write goes to the same database object, so a status remembered from the first
    // call would show here.
    SetBackupWanted(0);
    EXPECT_FALSE(BackupWanted());
}

TEST_F(DatabaseBackup, ARunCopiesTheConfiguredSetAndEndsTheRequest)
{
    CFileBackup* backup = TheGlobalInfo()->GetBackup();
    ASSERT_NE(backup, nullptr);
    // An ofstream creates no folders, so the one for the configuration must exist before the file
    // is written.
    std::filesystem::create_directories(Rooted("bak"));
    std::filesystem::create_directories(Rooted("config"));
    // Indented, as the machine's own file is.
    std::ofstream(Rooted("config/BackupFiles.xml"), std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<Backup>\n\t<FileDetails>\n\t\t<SourceDirectory>"
        << MakeRootedPath("data\\") << "</SourceDirectory>\n\t\t<TargetDirectory>"
        << MakeRootedPath("bak\\")
        << "</TargetDirectory>\n\t\t<FilesToSave>\n\t\t\t<File name=\"fixture.dat\"/>\n"
           "\t\t</FilesToSave>\n\t</FileDetails>\n</Backup>\n";
    ASSERT_TRUE(backup->LoadConfig(MakeRootedPath("config\\BackupFiles.xml"), false, ""));
    ASSERT_TRUE(backup->HasConfiguration());
    // The engine's start-up request ends first.
    ASSERT_TRUE(MoreRequestsEnded(0));
    // Counted only now so that the start-up request cannot pass for the backup: with 1 ended here,
    // the wait below needs 2.
    const std::size_t ended = RequestsEnded();
    std::int32_t id = -1;
    ASSERT_EQ(object_.StartAutomaticBackup(&id), S_OK);
    ASSERT_TRUE(MoreRequestsEnded(ended));
    EXPECT_EQ(ReadRooted("bak/fixture.dat"), ReadRooted("data/fixture.dat"));
}

} // namespace

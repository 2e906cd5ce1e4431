// The file link to the CIM serial process: the pid file and the 36-byte
// exchange record in the tmp folder of drive c.

#include "ComponentsFixture.h"

#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/components/cim/CimExchange.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "platform/paths/Paths.h"

#include <cstdint>
#include <sstream>

namespace
{

// Plays the serial process's side of a file exchange: the tests write a 36-byte record, let the
// engine take it and read the bytes back. CimRecordBytes builds such a record from four 32-bit
// numbers and a 20-byte name, while the fixture supplies the pid file and turns the link on. An
// exchange returns 1 for a name taken, 0 when none waits or the link is off, and -1 for errors and
// bad records. The switch is shared state, so the fixture saves and restores it.
struct CimRecordBytes
{
    std::int32_t flag = 1;
    std::uint32_t fileErrors = 0;
    std::uint32_t memErrors = 0;
    std::uint32_t serialErrors = 0;
    std::string name = "board7.plx";
    // The name field as written: the name, then NULs to 20 bytes.
    std::string Encoded() const
    {
        // The numbers go out low byte first, whatever the host's own order: 3 becomes 03 00 00 00.
        std::string bytes;
        for (std::uint32_t v :
             {static_cast<std::uint32_t>(flag), fileErrors, memErrors, serialErrors})
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
        std::string field = name;
        // Padding gives board7.plx 10 NULs. A name of 20 characters or more would fill the field
        // and leave no NUL in it.
        field.resize(kCimNameRoom, '\0');
        return bytes + field;
    }
};

std::string CimLog()
{
    std::ostringstream history;
    WriteLogHistory(history);
    return history.str();
}

} // namespace

class CimExchangeTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        std::filesystem::create_directories(drives_.DriveC() / "tmp");
        previousSwitch_ = cim_enabled();
        // The switch has to be on before the check, which returns 0 without it.
        set_cim_enabled(1);
        Write(pid_, "4711\n");
        // A failure here skips the test body, but TearDown still runs and restores the switch.
        ASSERT_EQ(cim_check_serial_process(), 4711);
    }
    void TearDown() override
    {
        set_cim_enabled(previousSwitch_);
        // A test may have removed the file already; remove() then just returns false. The check
        // comes after it, so that it no longer finds 4711.
        std::filesystem::remove(pid_);
        cim_check_serial_process();
        ComponentsTest::TearDown();
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    int Exchange(std::string& name)
    {
        // Zeroed before the call, so that counts left by an earlier exchange cannot pass for those
        // of this one.
        fileErrors_ = memErrors_ = serialErrors_ = 0;
        return cim_exchange_file(name, fileErrors_, memErrors_, serialErrors_);
    }

    // Both paths are worked out when the fixture is constructed, after its base and so after
    // drives_, but before SetUp.
    std::filesystem::path pid_ = kyv::paths::ToNative(kCimPidFile);
    std::filesystem::path comms_ = kyv::paths::ToNative(kCimExchangeFile);
    unsigned fileErrors_ = 0, memErrors_ = 0, serialErrors_ = 0;
    int previousSwitch_ = 0;
};

TEST_F(CimExchangeTest, TheFilesLieInTheTmpFolderOfDriveC)
{
    EXPECT_EQ(comms_, drives_.DriveC() / "tmp" / "serialcomms");
    EXPECT_EQ(cim_exists(), 1);
}

TEST_F(CimExchangeTest, AWaitingNameIsTakenAndItsFlagCleared)
{
    CimRecordBytes record;
    record.serialErrors = 3; // serial errors alone do not stop the exchange
    Write(comms_, record.Encoded());
    std::string name;
    ASSERT_EQ(Exchange(name), 1);
    EXPECT_EQ(name, "board7.vew");
    // In the file the flag alone changes: the name there stays board7.plx, although the caller
    // gets board7.vew.
    CimRecordBytes taken = record;
    taken.flag = 0;
    EXPECT_EQ(ReadText(comms_), taken.Encoded());
    // Nothing waits any more.
    EXPECT_EQ(Exchange(name), 0);
    EXPECT_EQ(name, "");
}

TEST_F(CimExchangeTest, ExtensionFromTheFirstDotAtOrAfterTheThirdCharacter)
{
    // The search for the dot starts at index 2. In .a.b.plx it passes over the dot at 0 and cuts
    // at the one at 2; ab.c.plx is cut at 2 as well, and without a dot the extension is appended.
    for (const auto& [given, expected] : {std::pair<std::string, std::string>{".a.b.plx", ".a.vew"},
                                          {"noext", "noext.vew"},
                                          {"ab.c.plx", "ab.vew"}})
    {
        CimRecordBytes record;
        record.name = given;
        Write(comms_, record.Encoded());
        std::string name;
        ASSERT_EQ(Exchange(name), 1) << given;
        EXPECT_EQ(name, expected);
    }
}

TEST_F(CimExchangeTest, ErrorsAndBadRecordsLeaveTheFlagUntouched)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool countsHandedOut;
    };
    CimRecordBytes fileError;
    fileError.fileErrors = 2;
    CimRecordBytes memError;
    memError.memErrors = 1;
    memError.serialErrors = 9;
    CimRecordBytes slash;
    slash.name = "../cad/x.plx";
    CimRecordBytes noNul;
    // Keeps the 16 bytes of numbers and fills the name's 20 bytes with letters, so that no NUL
    // ends it.
    const std::string full = noNul.Encoded().substr(0, 16) + std::string(kCimNameRoom, 'a');
    const Case cases[] = {
        {"file errors", fileError.Encoded(), true},
        {"memory errors", memError.Encoded(), true},
        {"a name with a separator", slash.Encoded(), false},
        {"a name without its NUL", full, false},
        {"a short record", CimRecordBytes{}.Encoded().substr(0, 35), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Write(comms_, c.bytes);
        std::string name = "kept?";
        // The name is emptied on failure too, so a caller is not left with an old one, and the
        // flag in the unchanged file is still 1.
        EXPECT_EQ(Exchange(name), -1);
        EXPECT_EQ(name, "");
        EXPECT_EQ(ReadText(comms_), c.bytes);
        if (c.countsHandedOut)
        {
            EXPECT_EQ(fileErrors_, c.bytes == fileError.Encoded() ? 2U : 0U);
            // A memory error hands out the serial count as well: 1 + 9 = 10.
            EXPECT_EQ(memErrors_ + serialErrors_, c.bytes == memError.Encoded() ? 10U : 0U);
        }
    }
    std::filesystem::remove(comms_);
    std::string name;
    EXPECT_EQ(Exchange(name), -1);
}

TEST_F(CimExchangeTest, WithTheSwitchOffNoFileIsTouchedNorWarned)
{
    const CimRecordBytes record;
    Write(comms_, record.Encoded());
    set_cim_enabled(0);
    std::filesystem::remove(pid_);
    // Messages logged before this point would otherwise count in the searches below.
    ClearLogHistory();
    EXPECT_EQ(cim_check_serial_process(), 0);
    EXPECT_EQ(cim_exists(), 0);
    std::string name;
    EXPECT_EQ(Exchange(name), 0);
    EXPECT_EQ(ReadText(comms_), record.Encoded());
    EXPECT_EQ(CimLog().find("WARNING Serial Process PID File"), std::string::npos);
    // With the switch on the missing pid file is warned of.
    set_cim_enabled(1);
    // The same call now warns, which shows that the silence above came from the switch and not
    // from a different wording.
    cim_check_serial_process();
    EXPECT_NE(CimLog().find("CIM : WARNING Serial Process PID File doesn't exist !"),
              std::string::npos);
}

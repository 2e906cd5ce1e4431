/*
 * Tests CSerialIO over a pseudo-terminal: the test plays the device on one end, and the port opens
 * the other through the path registered for its number. A port must be initialised before it reads
 * or writes, and a kill event shared with the test can end its reads. Time-outs run on a test
 * clock, while the arrival of bytes runs in real time. Why an initialisation was refused is read
 * from the log history, and the line settings are read with the outside program stty.
 */
#include "engine/frame/log/LogFixture.h"
#include "engine/frame/serial/SerialIO.h"
#include "platform/process/Spawn.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/serial/PseudoTerminal.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{

constexpr int kPort = 7;

class SerialIOTest : public kyv::testing::LogFixture
{
protected:
    // The members are built before this body runs, so the line already has its path. The path must
    // be registered before a test initialises the port, and the history is emptied so that
    // LastInitialiseExit finds no entry of an earlier test.
    SerialIOTest()
    {
        TheGeneralLogSettings().crashArguments = true;
        ClearLogHistory();
        EXPECT_TRUE(line.IsOpen()) << line.Error();
        EXPECT_TRUE(kyv::serial::SetDevicePathForPort(kPort, line.SlavePath()));
    }

    // The numbers are codes, as the table in LineSettingsAsSttyShowsThem bears out: parity 0 to 4
    // is none, odd, even, mark and space, and stop bits 0, 1 and 2 are one, one and a half and
    // two. The defaults give 9600 baud, eight data bits, no parity and one stop bit.
    bool Open(CSerialIO& port, int parity = 0, int byteSize = 8, int stopBits = 0)
    {
        return port.Initialise(9600, parity, byteSize, stopBits, 1024);
    }

    // The text of the last exit line of CSerialIO::Initialise in the history.
    static std::string LastInitialiseExit()
    {
        // The loop runs through the whole history and keeps the last match, since a test may
        // initialise several ports. The text starts after the three tabs, and without a match the
        // result is empty.
        std::string found;
        for (const std::string& entry : History())
            if (entry.find("Exiting  CSerialIO::Initialise") != std::string::npos)
                found = entry.substr(entry.find("\t\t\t") + 3);
        return found;
    }

    // The words `stty -F` shows for the line.
    std::vector<std::string> SttyWords()
    {
        // Both outputs are captured so that a failure can show what stty said, and the ten seconds
        // keep a hanging program from blocking the test.
        kyv::process::SpawnRequest request;
        request.program = "stty";
        request.arguments = {"-F", line.SlavePath(), "-a"};
        request.output = kyv::process::Stream::Capture;
        request.errorOutput = kyv::process::Stream::Capture;
        request.timeout = 10s;
        const kyv::process::RunResult result = kyv::process::RunProgram(request);
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        // Splitting at white space lets the callers compare whole words. A search in the full text
        // would find "parenb" inside "-parenb" and take a setting that is off for one that is on.
        std::istringstream stream(result.output);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        return words;
    }

    kyv::sim::PseudoTerminal line;
    // A manual event stays set after a read has seen it, so every later read ends too. It stands
    // before port because port's initialiser uses it.
    std::shared_ptr<kyv::kernel::Event> kill =
        std::make_shared<kyv::kernel::Event>(kyv::kernel::EventReset::Manual);
    CSerialIO port{kPort, kill};
};

TEST_F(SerialIOTest, ReadCharClearsTheTopBitAndGivesZeroOnTimeOut)
{
    ASSERT_TRUE(Open(port));
    // 0xC1 is 1100 0001 in binary. Without the top bit 0x41 is left, the letter A.
    ASSERT_TRUE(line.SendToDriver("\xC1"));
    char c = 0;
    EXPECT_EQ(port.ReadChar(c, 1000), SERIAL_READ_OK);
    EXPECT_EQ(c, 'A');

    // From here on the 500 ms pass on the test clock instead of in real time.
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    c = 'x';
    EXPECT_EQ(port.ReadChar(c, 500), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(c, 0);
    // A time-out is no error: the character is zero, but the last status stays 0. A killed read,
    // in the next test, does leave its code there.
    EXPECT_EQ(port.LastStatus(), 0);
}

TEST_F(SerialIOTest, KillEventEndsAReadAtOnce)
{
    ASSERT_TRUE(Open(port));
    // The pause lets the read below start waiting first, so that the event has to wake it and is
    // not simply found set.
    std::thread killer(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            kill->Set();
        });
    char c = 'x';
    // Without the kill event this read would wait an hour.
    EXPECT_EQ(port.ReadByte(c, 3'600'000), SERIAL_READ_KILLED);
    killer.join();
    EXPECT_EQ(c, 0);
    EXPECT_EQ(port.LastStatus(), SERIAL_READ_KILLED);
    // Already set: the next read does not wait either, even with data there.
    ASSERT_TRUE(line.SendToDriver("z"));
    EXPECT_EQ(port.ReadChar(c, -1), SERIAL_READ_KILLED);
}

TEST_F(SerialIOTest, InitialiseRefusalsLeaveTheirText)
{
    ASSERT_TRUE(Open(port));
    EXPECT_FALSE(Open(port));
    EXPECT_EQ(LastInitialiseExit(), "Already initialised");
    EXPECT_TRUE(port.IsInitialised());

    // A port without a kill event is refused just as if the kill had been requested.
    CSerialIO withoutKill(kPort, nullptr);
    EXPECT_FALSE(Open(withoutKill));
    EXPECT_EQ(LastInitialiseExit(), "Received the Kill request");

    // The device is held by the first port, so a second object for the same number cannot open it.
    // The object itself is fine and gets in further down, after the first is closed.
    CSerialIO second(kPort, kill);
    EXPECT_FALSE(Open(second));
    EXPECT_EQ(LastInitialiseExit(), "m_hComPort == INVALID_HANDLE_VALUE");
    EXPECT_EQ(second.LastError(), kyv::serial::kErrorAccessDenied);

    // The first port still works; once it is closed the second gets in.
    EXPECT_TRUE(port.WriteString("ok"));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Close());
    EXPECT_TRUE(Open(second));

    // Another port number leads to the same device, so second has to be closed before the attempt.
    // Otherwise the refusal could come from the busy device and not from the baud rate.
    CSerialIO badBaud(kPort + 1, kill);
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(kPort + 1, line.SlavePath()));
    second.Close();
    EXPECT_FALSE(badBaud.Initialise(14400, 0, 8, 0, 1024));
    EXPECT_NE(LastInitialiseExit().find("baud rate 14400"), std::string::npos);
}

TEST_F(SerialIOTest, WritesWholeTextsAndAnEmptyOneIsTrue)
{
    ASSERT_TRUE(Open(port));
    EXPECT_TRUE(port.WriteString(""));
    EXPECT_TRUE(SerialWriteString(&port, "@RV*"));
    // The free function accepts a null port and reports failure.
    EXPECT_FALSE(SerialWriteString(nullptr, "x"));
    std::string arrived;
    // The bytes may arrive in pieces, so they are collected until all four are there, for at most
    // 500 rounds of about a millisecond.
    for (int i = 0; i < 500 && arrived.size() < 4; ++i)
    {
        arrived += line.ReadAvailable();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(arrived, "@RV*");
}

TEST_F(SerialIOTest, PurgeOneDiscardsOnlyTheTransmitSide)
{
    ASSERT_TRUE(Open(port));
    struct Case
    {
        int which;
        bool keepsReceived;
    };
    // Each round sends two bytes and reads one, so exactly "b" is waiting when Purge is called.
    // The second read succeeds only if the received side was kept, which holds for 1 but not for 0
    // or 2.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}})
    {
        SCOPED_TRACE(c.which);
        ASSERT_TRUE(line.SendToDriver("ab"));
        char first = 0;
        ASSERT_EQ(port.ReadByte(first, 1000), SERIAL_READ_OK); // "b" has arrived too
        EXPECT_TRUE(port.Purge(c.which));
        // Installed after the first read and gone at the end of the round, so the next "ab" again
        // arrives in real time, while a read that finds nothing times out on the test clock.
        kyv::timing::TestClock clock(0.0);
        kyv::timing::ScopedClock scoped(clock);
        char second = 0;
        EXPECT_EQ(port.ReadByte(second, 100) == SERIAL_READ_OK, c.keepsReceived);
    }
}

TEST_F(SerialIOTest, LineSettingsAsSttyShowsThem)
{
    // Stop bits and the mark/space flag stay on every line; a pseudo-terminal
    // (on newer kernels) keeps eight data bits and no parity, which the log
    // then names ("kept").
    struct Case
    {
        int parity, byteSize, stopBits;
        std::vector<std::string> kept;
        std::vector<std::string> device;
    };
    // In the third row, for example, parity 2 is even, so parenb is on and parodd off; 7 gives
    // cs7, and stop bits 2 give cstopb. Mark and space are told from odd and even by cmspar, with
    // parodd on for mark and off for space.
    const Case cases[] = {
        {0, 8, 0, {"-cstopb"}, {"cs8", "-parenb"}},
        {1, 7, 0, {"-cstopb", "-cmspar"}, {"cs7", "parenb", "parodd"}},
        {2, 7, 2, {"cstopb", "-cmspar"}, {"cs7", "parenb", "-parodd"}},
        {3, 8, 1, {"cstopb", "cmspar"}, {"cs8", "parenb", "parodd"}},
        {4, 5, 0, {"-cstopb", "cmspar"}, {"cs5", "parenb", "-parodd"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parity);
        ClearLogHistory();
        // A new object for each row, as an initialised port refuses a second Initialise. It is
        // closed at the end of the round so that the next row can open the same device.
        CSerialIO configured(kPort, kill);
        ASSERT_TRUE(Open(configured, c.parity, c.byteSize, c.stopBits));
        const std::vector<std::string> shown = SttyWords();
        const auto isShown = [&](const std::string& word)
        { return std::find(shown.begin(), shown.end(), word) != shown.end(); };
        for (const std::string& word : c.kept)
            EXPECT_TRUE(isShown(word)) << word;
        const auto history = History();
        // The log names the device together with "kept" when the line did not take a setting. Only
        // then may the words in device be missing; those in kept are required in any case.
        const bool deviceKeptItsOwn =
            std::any_of(history.begin(), history.end(),
                        [&](const std::string& entry)
                        { return entry.find(line.SlavePath() + " kept") != std::string::npos; });
        for (const std::string& word : c.device)
            EXPECT_TRUE(isShown(word) || deviceKeptItsOwn) << word;
        // These hold for every row: no flow control by characters or by signals, modem lines
        // ignored, and input passed on at once, without line editing or echo.
        for (const char* word : {"-ixon", "-ixoff", "-crtscts", "clocal", "-icanon", "-echo"})
            EXPECT_TRUE(isShown(word)) << word;
        // One and a half stop bits: two, said in one log line.
        EXPECT_EQ(
            std::count_if(history.begin(), history.end(),
                          [](const std::string& entry)
                          { return entry.find("two stop bits are used") != std::string::npos; }),
            c.stopBits == 1 ? 1 : 0);
        configured.Close();
    }
}

} // namespace

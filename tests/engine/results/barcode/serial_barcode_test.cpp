/*
 * Tests CSerialBarcode from the serial line to the board's queries, with a pseudo-terminal in
 * place of the port. A packet sent on the terminal is read on the reader's thread, split by its
 * header or separator and stored in the history of its line. The reader reports it as an engine
 * event and may call the machine, and two recorders installed as links note those calls. Because
 * all this happens on another thread, tests wait on the reader's counters or on the events before
 * they check. Start places the reader in the global information object, through which LastBarcode
 * asks for barcodes.
 */
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/LogFixture.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/results/barcode/SerialBarcode.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/links/BarcodeMachineLink.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/serial/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// Only this port number gets a device path, so kPort + 1 serves as a port that cannot be opened.
constexpr int kPort = 11;
// The fixture's event and the reader's settings must use the same name, or setting the event would
// not reach the reader.
constexpr const char* kKillName = "EvBarcodeReaderTestKill";

// Counts events by code. The mutex is needed because the reader reports from its own thread while
// the test is counting.
class EventRecorder : public ControlServicesLink
{
public:
    int SendEngineEvent(int code) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.push_back(code);
        return 0;
    }
    int Count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count(codes_.begin(), codes_.end(), code));
    }

private:
    std::mutex mutex_;
    std::vector<int> codes_;
};

// Plays the machine and notes what the reader asks of it. The mutex is public so that a test can
// hold it while it compares the lists of pulses and moves.
class MachineRecorder : public BarcodeMachineLink
{
public:
    std::optional<bool> WaitingForGoodBarcode() override { return waiting; }
    bool PulseOutput(int output, int milliseconds) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        pulses.emplace_back(output, milliseconds);
        return true;
    }
    bool ScheduleAWAMove(const std::string& barcode, int rail) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        moves.emplace_back(barcode, rail);
        // The move is noted although the answer is false, so the tests can check that it was asked
        // for.
        return false;
    }
    // As the machine's: with the barcode list found, output 27 goes on.
    bool InitialiseBarcodeTriggeredAWA() override
    {
        ++awaStarts;
        // The start-up overwrites the waiting state, so whatever a test set before starting such a
        // reader is lost.
        waiting = listFound;
        return listFound;
    }

    std::optional<bool> waiting;
    bool listFound = true;
    std::mutex mutex;
    std::vector<std::pair<int, int>> pulses;
    std::vector<std::pair<std::string, int>> moves;
    std::atomic<int> awaStarts{0};
};

// One barcode per cluster means that each barcode fills its cluster at once. Without header text a
// reader with headers goes by the first digit; with text, each letter stands for one line.
BarcodeReaderSettings ReaderSettings(int lines, bool headers, std::string headerText = "")
{
    BarcodeReaderSettings settings;
    settings.killEventName = kKillName;
    settings.lines = lines;
    settings.storedClusters = 10;
    settings.barcodesPerCluster = 1;
    settings.expectedClusterDuration = 1000;
    settings.readerKind = headers ? 1 : 0;
    settings.headers = std::move(headerText);
    return settings;
}

class SerialBarcodeTest : public kyv::testing::LogFixture
{
protected:
    SerialBarcodeTest()
    {
        EXPECT_TRUE(line.IsOpen()) << line.Error();
        // The port number has to lead to the terminal before a reader is initialised, since
        // Initialise opens the port by number.
        EXPECT_TRUE(kyv::serial::SetDevicePathForPort(kPort, line.SlavePath()));
    }
    ~SerialBarcodeTest() override
    {
        // The global pointer is cleared before the object it points to goes. The configuration is
        // reset because a test may have changed the dual-line level.
        theGlobalInfo = nullptr;
        info.reset();
        reset_older_config();
    }

    // A started reader, kept by the global information object.
    CSerialBarcode& Start(const BarcodeReaderSettings& settings, const std::string& init = "",
                          bool topBottom = false)
    {
        // The former reader is destroyed before the next one opens the same port.
        theGlobalInfo = nullptr;
        info.reset();
        auto made = std::make_unique<CSerialBarcode>(settings);
        made->SetMode(topBottom);
        std::string error;
        EXPECT_TRUE(made->Initialise(kPort, 9600, 0, 8, 0, init, error)) << error;
        // Moving the unique_ptr does not move the reader itself, so this reference stays good
        // until the next Start or until info is reset.
        CSerialBarcode& reader = *made;
        info = std::make_unique<CGlobalInfo>();
        info->SetBarcode(std::move(made));
        theGlobalInfo = info.get();
        return reader;
    }

    template <class Done> static bool WaitFor(Done done)
    {
        // Waits at most about 5 seconds, 1000 turns of 5 ms. The condition is asked once more at
        // the end, so it must allow being called again after it was true.
        for (int i = 0; i < 1000 && !done(); ++i)
            std::this_thread::sleep_for(5ms);
        return done();
    }

    // Sends the packets and waits until the reader has handled `good` good
    // and `bad` unusable ones.
    void Feed(CSerialBarcode& reader, const std::string& packets, unsigned good, unsigned bad = 0)
    {
        ASSERT_TRUE(line.SendToDriver(packets));
        // The counters run from the start of the reader, so a second Feed on the same reader has
        // to pass totals and not only its own packets.
        ASSERT_TRUE(WaitFor(
            [&] { return reader.PacketsReceived() >= good && reader.TimedOutReads() >= bad; }))
            << reader.PacketsReceived() << " " << reader.TimedOutReads();
    }

    static std::string LastBarcode(int lane)
    {
        std::string barcode;
        // The entry answers 1 even when no barcode is left and the text is a placeholder such as
        // BarCode0, so callers have to look at the text.
        EXPECT_EQ(get_last_barcode(lane, &barcode), 1);
        return barcode;
    }

    std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    kyv::sim::PseudoTerminal line;
    // A manual-reset event stays set until it is reset, so a reader started while it is set would
    // find it signalled.
    std::shared_ptr<kyv::kernel::Event> kill =
        kyv::kernel::CreateEvent(kKillName, kyv::kernel::EventReset::Manual, false).object;
    EventRecorder events;
    MachineRecorder machine;
    LinkInstallation<ControlServicesLink> eventsInstalled = install_control_services_link(events);
    LinkInstallation<BarcodeMachineLink> machineInstalled = install_barcode_machine_link(machine);
    // Declared last and so destroyed first: a reader still held here ends while the terminal, the
    // event and the recorders exist.
    std::unique_ptr<CGlobalInfo> info;
};

TEST_F(SerialBarcodeTest, DigitHeadersPickTheLineAndABadDigitIsStoredNowhere)
{
    const std::filesystem::path log = Zqx() / "log" / "Barcode.log";
    // This reader is kept outside Start because its log has to be opened before it is initialised
    // and closed before it is read.
    auto made = std::make_unique<CSerialBarcode>(ReaderSettings(2, true));
    ASSERT_TRUE(made->OpenLog(log.string(), 200000));
    std::string error;
    ASSERT_TRUE(made->Initialise(kPort, 9600, 0, 8, 0, "", error));
    // With two lines the digit 1 picks the second, but 5 is beyond them, so one packet counts as
    // good and the other as unusable.
    Feed(*made, "1ABC123\r5XYZ\r", 1, 1);
    std::string barcode;
    EXPECT_FALSE(made->GetGoodBarcode(0, 0, barcode));
    EXPECT_EQ(barcode, "BarCode0");
    EXPECT_TRUE(made->GetGoodBarcode(1, 0, barcode));
    EXPECT_EQ(barcode, "ABC123");
    EXPECT_EQ(events.Count(CSerialBarcode::kReceivedGoodBarcode), 1);
    // Destroying the reader comes before the log is read, so its last entries are in the file.
    made.reset();
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Received Bad Barcode Packet (Invalid Header) \t5XYZ"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Received Good Barcode Packet\t1\tABC123"), std::string::npos);
    EXPECT_NE(text.find("Good Barcode Enquire\t\t1\tABC123"), std::string::npos);
}

TEST_F(SerialBarcodeTest, AlternativeHeadersAndRefusedPackets)
{
    CSerialBarcode& reader = Start(ReaderSettings(2, true, "AB"));
    // A header run, a packet without header, one of headers only, a cancel
    // character second.
    Feed(reader, "AAB123\rX12\rAB\rA\x18Z\r", 1, 1);
    // Three of the four packets are unusable, but just two of them lead to a bad-barcode event.
    // The wait is needed because Feed looks at the counters and not at the events.
    ASSERT_TRUE(WaitFor([&] { return events.Count(CSerialBarcode::kReceivedBadBarcode) == 2; }));
    std::string barcode;
    EXPECT_TRUE(reader.GetGoodBarcode(1, 0, barcode));
    EXPECT_EQ(barcode, "123");
    EXPECT_FALSE(reader.GetGoodBarcode(0, 0, barcode));
}

TEST_F(SerialBarcodeTest, TheSeparatorSplitsOnePacketIntoBarcodesWithAnEventEach)
{
    BarcodeReaderSettings settings = ReaderSettings(1, false);
    settings.separator = ";";
    // Room for two barcodes keeps A and B in the same cluster, where they are then found at
    // positions 0 and 1.
    settings.barcodesPerCluster = 2;
    CSerialBarcode& reader = Start(settings);
    Feed(reader, "A;;B\r", 1);
    // The packet counts once although it gives two barcodes, so the second event has to be waited
    // for separately. The empty piece between the separators gives none.
    ASSERT_TRUE(WaitFor([&] { return events.Count(CSerialBarcode::kReceivedGoodBarcode) == 2; }));
    std::string first;
    std::string second;
    EXPECT_TRUE(reader.GetBarcode(0, 0, first, true));
    EXPECT_TRUE(reader.GetBarcode(0, 1, second, true));
    EXPECT_EQ(first + "," + second, "A,B");
}

TEST_F(SerialBarcodeTest, EightBitBarcodesAreStoredAsText)
{
    CSerialBarcode& reader = Start(ReaderSettings(1, false));
    // The byte E9 is an accented e in Latin-1 and comes back as the two UTF-8 bytes C3 A9.
    Feed(reader, "caf\xE9\r", 1);
    EXPECT_EQ(LastBarcode(0), "caf\xC3\xA9");
}

TEST_F(SerialBarcodeTest, TheInitStringIsSentDecoded)
{
    const struct
    {
        const char* init;
        std::string sent;
    } cases[] = {{"\\x1B", "\x1B"}, {"ab\\x", "abx"}};
    for (const auto& c : cases)
    {
        // Clears what is left on the line from the case before, so that only this reader's bytes
        // are compared.
        line.ReadAvailable();
        CSerialBarcode reader(ReaderSettings(1, false));
        std::string error;
        ASSERT_TRUE(reader.Initialise(kPort, 9600, 0, 8, 0, c.init, error)) << error;
        std::string sent;
        // The bytes may arrive in pieces, so each turn adds what has come until the expected
        // length is reached.
        WaitFor([&] { return (sent += line.ReadAvailable()).size() >= c.sent.size(); });
        EXPECT_EQ(sent, c.sent) << c.init;
    }
}

TEST_F(SerialBarcodeTest, InitialiseFailures)
{
    std::string error;
    CSerialBarcode fewHeaders(ReaderSettings(2, true, "A"));
    // Two lines need two header letters, and only one is given.
    EXPECT_FALSE(fewHeaders.Initialise(kPort, 9600, 0, 8, 0, "", error));
    EXPECT_EQ(error,
              "Not Enough Headers provided in Registry under the Headers Value, Can't Continue");
    CSerialBarcode noPort(ReaderSettings(1, false));
    EXPECT_FALSE(noPort.Initialise(kPort + 1, 9600, 0, 8, 0, "", error));
    EXPECT_EQ(error, "Could Not Initialise Serial Port - COM 12");
}

TEST_F(SerialBarcodeTest, HistoryAnswersThroughTheBoardEntries)
{
    struct Row
    {
        const char* name;
        BarcodeReaderSettings settings;
        bool dualLines;
        bool topBottom;
        std::string packets;
        unsigned good;
        std::vector<std::pair<int, std::string>> asked; // lane, answer
    };
    BarcodeReaderSettings delayed = ReaderSettings(1, false);
    delayed.barcodeDelay = 1;
    // With delay 0 the newest barcode B is handed out and A is not offered after it. With delay 1
    // the answer lags one behind, so after A, B and C the board gets B, then C, then the
    // placeholder. In top/bottom mode a packet with header 1 is found from lane 0.
    const Row rows[] = {
        {"delay 0",
         ReaderSettings(1, false),
         false,
         false,
         "A\rB\r",
         2,
         {{0, "B"}, {0, "BarCode0"}}},
        {"delay 1", delayed, false, false, "A\rB\rC\r", 3, {{0, "B"}, {0, "C"}, {0, "BarCode0"}}},
        {"dual lines",
         ReaderSettings(2, true),
         true,
         false,
         "0L0\r1L1\r",
         2,
         {{1, "L1"}, {0, "L0"}}},
        {"top/bottom", ReaderSettings(2, true), false, true, "1ODD\r", 1, {{0, "ODD"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The dual-line level is set before the reader starts and is written for every row, so no
        // row inherits it from the one before.
        older_config().dualLineLevel = row.dualLines ? 1 : 0;
        CSerialBarcode& reader = Start(row.settings, "", row.topBottom);
        Feed(reader, row.packets, row.good);
        for (const auto& [lane, answer] : row.asked)
            EXPECT_EQ(LastBarcode(lane), answer) << "lane " << lane;
        theGlobalInfo = nullptr;
        info.reset();
    }
}

TEST_F(SerialBarcodeTest, AGoodBarcodeSignalsTheLineWithTheLogOff)
{
    machine.waiting = false;
    {
        CSerialBarcode& reader = Start(ReaderSettings(1, false));
        Feed(reader, "PULSE\r", 1);
        std::lock_guard<std::mutex> lock(machine.mutex);
        // No board is waiting for a good barcode, so the reader pulses output 6 for 1000 ms.
        EXPECT_EQ(machine.pulses, (std::vector<std::pair<int, int>>{{6, 1000}}));
    }
    machine.waiting = true;
    {
        CSerialBarcode& reader = Start(ReaderSettings(1, false));
        Feed(reader, "HELD\r", 1);
        std::lock_guard<std::mutex> lock(machine.mutex);
        // The count includes the pulse of the first part, so 1 means that this barcode added none.
        EXPECT_EQ(machine.pulses.size(), 1u);
    }
    // The width adjustment's start-up switches output 27 on: each good
    // barcode then adjusts the width (the PLC holds the board meanwhile),
    // and the reader pulses nothing itself.
    machine.waiting = false;
    BarcodeReaderSettings awa = ReaderSettings(1, false);
    awa.triggersAwa = true;
    {
        // Starting the reader calls the width start-up once, and that sets the waiting state to
        // true since the list is found.
        CSerialBarcode& reader = Start(awa);
        EXPECT_EQ(machine.awaStarts, 1);
        Feed(reader, "WIDTH\r", 1);
        std::lock_guard<std::mutex> lock(machine.mutex);
        EXPECT_EQ(machine.moves, (std::vector<std::pair<std::string, int>>{{"WIDTH", 1}}));
        EXPECT_EQ(machine.pulses.size(), 1u);
    }
    // Without the barcode list the start-up leaves output 27 off: no board
    // is held, nothing is adjusted or pulsed.
    machine.listFound = false;
    CSerialBarcode& reader = Start(awa);
    Feed(reader, "FREE\r", 1);
    std::lock_guard<std::mutex> lock(machine.mutex);
    // Both counts are totals of the whole test. The state is again not waiting, as in the first
    // part, but a reader that triggers the width adjustment leaves out the pulse.
    EXPECT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.pulses.size(), 1u);
}

// Asks for barcodes while another thread sends 300 of them, to show that none is handed out twice.
// Some may never be handed out, because a newer barcode can overtake them, so the test does not
// ask for all 300.
TEST_F(SerialBarcodeTest, EachBarcodeGoesToOneBoardWhileThePeerSends)
{
    CSerialBarcode& reader = Start(ReaderSettings(1, false));
    constexpr int kCount = 300;
    std::thread peer(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                line.SendToDriver("B" + std::to_string(i) + "\r");
                if (i % 10 == 0)
                    std::this_thread::sleep_for(1ms);
            }
        });
    // A multiset keeps repeats, which a set would hide.
    std::multiset<std::string> handedOut;
    while (reader.PacketsReceived() < kCount)
    {
        const std::string barcode = LastBarcode(0);
        // Skips the placeholder given when nothing is stored. The sent names are B and a number,
        // such as B12, so they cannot be taken for it.
        if (barcode.rfind("BarCode", 0) != 0)
            handedOut.insert(barcode);
        if (!peer.joinable())
            break;
        if (reader.PacketsReceived() >= kCount)
            break;
    }
    peer.join();
    // The loop can end only after the count is reached, and this check then confirms that it is
    // exactly 300, with no packet split or counted twice.
    ASSERT_TRUE(WaitFor([&] { return reader.PacketsReceived() == kCount; }));
    for (const std::string& barcode : handedOut)
        EXPECT_EQ(handedOut.count(barcode), 1u) << barcode;
    EXPECT_FALSE(handedOut.empty());
}

TEST_F(SerialBarcodeTest, ReleaseAndTheKillEventEndTheThread)
{
    CSerialBarcode& reader = Start(ReaderSettings(1, false));
    EXPECT_TRUE(reader.Release());
    // Sent after the thread has ended, so the packet must not reach the history.
    line.SendToDriver("LATE\r");
    std::string barcode;
    EXPECT_FALSE(reader.GetGoodBarcode(0, 0, barcode));

    CSerialBarcode& killed = Start(ReaderSettings(1, false));
    // The event ends the thread from outside, and Release must still succeed afterwards.
    kill->Set();
    EXPECT_TRUE(killed.Release());
    kill->Reset();
}

} // namespace

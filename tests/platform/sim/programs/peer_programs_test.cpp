// The simulated devices as programs: each prints its pseudo-terminal's path
// (sim_portboard its socket's),
// speaks its device's protocol there, logs what it received, and ends on
// SIGTERM, when its standard input closes or when its owner ends; bad
// arguments are refused. sim_plc's conveyor carries the boards offered
// through the machine.

#include "platform/process/Spawn.h"
#include "platform/sim/plc/PlcText.h"
#include "platform/sim/portboard/PortBoardWire.h"
#include "platform/sim/programs/PeerProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts the simulator programs as child processes and works them from outside: over the
// pseudo-terminal or socket whose path they print first, through a control pipe, and by signals.
// PeerProcess owns the child, its pipes and its log file, while DriverSide plays the device's
// driver on the terminal. A typical test reads the first line before it opens anything, since the
// path is known only then, exchanges some frames, ends the peer, and then checks its exit code and
// log. Waits have a time limit, so a silent peer fails a check instead of hanging the run.
extern char** environ;

namespace
{

using namespace std::chrono_literals;

// Without SIM_PEER_FOLDER the programs are looked for in the current directory, so sim_plc becomes
// ./sim_plc.
std::string Program(const char* name)
{
    const char* folder = std::getenv("SIM_PEER_FOLDER");
    return std::string(folder ? folder : ".") + "/" + name;
}

// A peer program with its standard input on a pipe this test holds, its
// output read back line by line and its error output in a file.
class PeerProcess
{
public:
    // The first word is the program's path and also its argv[0]. When a pipe or the spawn fails,
    // pid_ stays 0 and FirstLine returns empty, which is how a test notices.
    explicit PeerProcess(const std::vector<std::string>& words)
    {
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // peers of one program apart.
        logFile_ = std::filesystem::temp_directory_path() /
                   ("kyv-peer-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child must not keep the test's ends: holding a copy of the write end of its own
        // input, it would not see that input close.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // posix_spawn takes pointers to writable characters, so argv points into this copy, which
        // has to live until the call returns.
        std::vector<std::string> arguments = words;
        std::vector<char*> argv;
        for (std::string& word : arguments)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        // With the child started, the test gives up the child's ends of the pipes. Otherwise
        // output_ would not reach end of file when the child ends.
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        input_ = input[1];
        output_ = output[0];
    }
    // Also cleans up after a failed assertion that left the peer running. SIGKILL cannot be
    // caught, so the wait after it returns. The log file goes too, so a test has to read the log
    // while the object lives.
    ~PeerProcess()
    {
        CloseInput();
        if (pid_ > 0)
        {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
        std::filesystem::remove(logFile_);
    }

    // The first line of its output (its device path); empty after 5 s.
    std::string FirstLine()
    {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end)
        {
            // Waits in slices of 100 ms, so that the time limit is looked at even when nothing
            // arrives.
            pollfd wait{output_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char c = 0;
            // Reads one byte at a time, so that nothing after the newline is taken from the pipe.
            // End of file stops it too, and whatever came before is returned.
            if (::read(output_, &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        return line;
    }
    // May be called again: input_ is then -1, so the destructor does not close a descriptor number
    // that has since been given to something else.
    void CloseInput()
    {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Its exit code once it has ended within 5 s; -1 when it has not.
    int WaitForEnd()
    {
        // 250 looks, 20 ms apart, make the 5 s.
        for (int i = 0; i < 250; ++i)
        {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
            {
                // The child has been reaped and its id may be reused, so the destructor must
                // neither kill nor wait for it.
                pid_ = 0;
                // A peer ended by a signal gives 128 plus the signal's number, 143 for SIGTERM
                // (15). Expecting 0 after SIGTERM therefore shows that the peer handled the signal
                // and exited by itself.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    // Reads the file anew at each call; while the peer still runs, this is only what it has
    // written so far.
    std::string Log() const
    {
        std::ifstream in(logFile_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // Shared by all peers of the test program and raised before use, so the first log file ends in
    // -1.
    static inline int count_ = 0;
    pid_t pid_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::filesystem::path logFile_;
};

// The driver's side of a pseudo-terminal, raw.
class DriverSide
{
public:
    // O_NOCTTY keeps the peer's terminal from becoming the controlling terminal of the test.
    explicit DriverSide(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        if (fd_ < 0)
            return;
        // Raw mode switches off echo, line buffering and the change of a carriage return into a
        // newline. Without it a reply such as @RV4.2*, which has no newline, would be held back.
        termios settings{};
        ::tcgetattr(fd_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
    ~DriverSide()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    // A short write counts as a failure. The assertion leaves only this method; the calling test
    // goes on.
    void Send(const std::string& text)
    {
        ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // What arrives until `end` has been read (at most 5 s).
    std::string ReadUntil(const std::string& end)
    {
        std::string text;
        const auto limit = std::chrono::steady_clock::now() + 5s;
        // Searches all the text so far, so an `end` split over two reads is still found. After the
        // time limit the text is returned without it, and the caller has to check.
        while (text.find(end) == std::string::npos && std::chrono::steady_clock::now() < limit)
        {
            pollfd wait{fd_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            // A read may bring bytes past `end`. They are returned as well, and the next call does
            // not see them again.
            char bytes[256];
            const ssize_t read = ::read(fd_, bytes, sizeof bytes);
            if (read > 0)
                text.append(bytes, static_cast<std::size_t>(read));
        }
        return text;
    }

private:
    int fd_ = -1;
};

TEST(PeerPrograms, TheLightingControllerAnswersOnItsLineAndEndsWhenItsInputCloses)
{
    PeerProcess peer({Program("sim_lighting"), "--revision", "4.2"});
    const std::string path = peer.FirstLine();
    ASSERT_FALSE(path.empty()) << peer.Log();
    // Held open across the peer's end, so that the terminal's number cannot
    // pass to another program's new terminal meanwhile.
    const int line = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(line, 0) << path;
    {
        DriverSide driver(path);
        ASSERT_TRUE(driver.IsOpen()) << path;
        driver.Send("@RV*");
        EXPECT_NE(driver.ReadUntil("*").find("@RV4.2*"), std::string::npos);
    }
    // This peer was started without --detached, so the end of its input is its sign to stop.
    peer.CloseInput();
    EXPECT_EQ(peer.WaitForEnd(), 0);
    EXPECT_NE(peer.Log().find("sim_lighting: received @RV*"), std::string::npos) << peer.Log();
    // The pseudo-terminal went with it: its line is hung up.
    pollfd hangUp{line, POLLIN, 0};
    // POLLHUP is reported without being asked for; waiting for it here allows for a hang-up that
    // comes slightly late.
    EXPECT_EQ(::poll(&hangUp, 1, 5000), 1);
    EXPECT_NE(hangUp.revents & POLLHUP, 0);
    ::close(line);
}

TEST(PeerPrograms, ThePlcSendsItsInputWordsAndEndsOnSigtermWhenDetached)
{
    PeerProcess peer(
        {Program("sim_plc"), "--detached", "--period-ms", "20", "--inputs", "16,0,1,65535"});
    const std::string path = peer.FirstLine();
    ASSERT_FALSE(path.empty()) << peer.Log();
    DriverSide driver(path);
    ASSERT_TRUE(driver.IsOpen()) << path;
    // Each word is sent as four hexadecimal digits: 16, 0, 1 and 65535 become 0010, 0000, 0001 and
    // FFFF.
    EXPECT_NE(driver.ReadUntil("\r").find("@00EX001000000001FFFF"), std::string::npos);
    // A detached peer does not end with its input.
    peer.CloseInput();
    driver.Send("@00RD0235000153*\r");
    // Input packets keep coming in between, so this waits for the start of the reply itself.
    // Sending SIGTERM earlier could end the peer before it had read and logged the frame.
    driver.ReadUntil("@00RD00");
    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.WaitForEnd(), 0);
    EXPECT_NE(peer.Log().find("sim_plc: received @00RD0235000153*\\r"), std::string::npos)
        << peer.Log();
}

TEST(PeerPrograms, ThePlcTakesNewInputWordsFromItsControlPipe)
{
    const std::filesystem::path control =
        std::filesystem::temp_directory_path() / ("kyv-plc-control-" + std::to_string(::getpid()));
    PeerProcess peer(
        {Program("sim_plc"), "--detached", "--period-ms", "20", "--control", control.string()});
    const std::string path = peer.FirstLine();
    ASSERT_FALSE(path.empty()) << peer.Log();
    DriverSide driver(path);
    ASSERT_TRUE(driver.IsOpen()) << path;
    // No --inputs was given, so the words start at zero, which sets the state that the control
    // lines change.
    EXPECT_NE(driver.ReadUntil("\r").find("@00EX0000000000000000"), std::string::npos);
    {
        // The peer has to have made the pipe by now, or this would create an ordinary file.
        // Opening a named pipe for writing waits for a reader, and leaving the block flushes both
        // lines and closes it.
        std::ofstream pipe(control);
        pipe << "0,0,0,70000\n" // out of bounds: refused, nothing changes
             << "1,0,0,1029\n"; // word 3 = 0x0405
    }
    // Packets with the old words may still be on their way, so up to 50 reads are allowed before
    // the new ones must show.
    std::string seen;
    for (int packet = 0; packet < 50 && seen.find("@00EX0001000000000405") == std::string::npos;
         ++packet)
        seen = driver.ReadUntil("\r");
    EXPECT_NE(seen.find("@00EX0001000000000405"), std::string::npos) << seen;
    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.WaitForEnd(), 0);
    EXPECT_NE(peer.Log().find("sim_plc: control line refused: 0,0,0,70000"), std::string::npos)
        << peer.Log();
    // The pipe it made goes with it.
    EXPECT_FALSE(std::filesystem::exists(control));
}

TEST(PeerPrograms, EveryPeerEndsWithItsOwner)
{
    const std::filesystem::path control =
        std::filesystem::temp_directory_path() / ("kyv-owned-" + std::to_string(::getpid()));
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    // The child only stands for an owner. It leaves by _exit, so that it runs neither the
    // remaining tests nor the exit handlers it copied from the test program.
    if (owner == 0)
    {
        ::pause();
        ::_exit(0);
    }
    const std::string ownerText = std::to_string(owner);
    // Held by pointer, since a vector that copied a PeerProcess while growing would run its
    // destructor and so kill the peer.
    std::vector<std::unique_ptr<PeerProcess>> peers;
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{Program("sim_plc"), "--control", control.string()},
          std::vector<std::string>{Program("sim_lighting")},
          std::vector<std::string>{Program("sim_barcode")},
          std::vector<std::string>{Program("sim_gem")},
          std::vector<std::string>{Program("sim_portboard"), "--socket",
                                   control.string() + ".socket"}})
    {
        std::vector<std::string> owned = words;
        // Detached peers do not follow their input, so the owner's end is what must stop them.
        owned.insert(owned.end(), {"--detached", "--owner", ownerText});
        peers.push_back(std::make_unique<PeerProcess>(owned));
        // Waiting for the first line makes sure that each peer is up before the owner is killed.
        ASSERT_FALSE(peers.back()->FirstLine().empty()) << words[0] << peers.back()->Log();
    }
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    // The owner was reaped as well as killed, because an ended child keeps its process id until
    // its parent has waited for it.
    for (const auto& peer : peers)
        EXPECT_EQ(peer->WaitForEnd(), 0) << peer->Log();
    // An owner that is already gone ends a peer at once.
    PeerProcess late({Program("sim_plc"), "--detached", "--owner", ownerText});
    // The line is not checked, because the peer may end before or after printing it.
    late.FirstLine();
    EXPECT_EQ(late.WaitForEnd(), 0);
}

// A block sent to the port board; its answer.
kyv::sim::PortIoExchange Exchange(int connection, std::uint32_t command, std::uint32_t offset,
                                  std::uint32_t value, std::uint32_t* read = nullptr)
{
    // The block goes both ways: word 2 takes the value to the board and brings back the byte read.
    PortIoBlock block{{command, offset, value}};
    const kyv::sim::PortIoExchange answer = kyv::sim::ExchangePortIoBlock(connection, block);
    if (read != nullptr)
        *read = block.word[2];
    return answer;
}

TEST(PeerPrograms, ThePortBoardServesTheDriversBlocksAndTakesInputLevelsFromItsPipe)
{
    using kyv::sim::PortIoExchange;
    const std::string base =
        std::filesystem::temp_directory_path() / ("kyv-portboard-" + std::to_string(::getpid()));
    const std::string socket = base + ".socket";
    const std::string control = base + ".inputs";
    PeerProcess peer({Program("sim_portboard"), "--detached", "--socket", socket, "--inputs",
                      "255,255,255,254", "--control", control});
    ASSERT_EQ(peer.FirstLine(), socket) << peer.Log();
    const int connection = kyv::sim::ConnectPortBoard(socket);
    ASSERT_GE(connection, 0);

    // The levels given at the start; an offset outside the board reads 0xff.
    std::uint32_t read = 0;
    // Offset 6 reads the fourth level given, here 254. Offset 4, used further down, reads the
    // third.
    EXPECT_EQ(Exchange(connection, kPortIoReadByte, 6, 0, &read), PortIoExchange::Answered);
    EXPECT_EQ(read, 254u);
    EXPECT_EQ(Exchange(connection, kPortIoReadByte, 9, 0, &read), PortIoExchange::Answered);
    EXPECT_EQ(read, 255u);
    // Writes: a data port's change is logged once, a control register's not.
    for (const auto& [offset, value] : {std::pair{1, 52}, {0, 0x10}, {0, 0x10}, {2, 0x03}})
        EXPECT_EQ(Exchange(connection, kPortIoWriteByte, static_cast<std::uint32_t>(offset),
                           static_cast<std::uint32_t>(value)),
                  PortIoExchange::Answered);
    // Another command and a short message are refused; the connection serves on.
    EXPECT_EQ(Exchange(connection, 7, 0, 0), PortIoExchange::Refused);
    // MSG_NOSIGNAL makes a lost connection an error from send; a SIGPIPE would end the whole test
    // program.
    ASSERT_EQ(::send(connection, "abc", 3, MSG_NOSIGNAL), 3);
    PortIoBlock answer;
    // Even a message too short to hold a command is answered with a full block, the refusal
    // standing in word 0.
    ASSERT_EQ(::recv(connection, &answer, sizeof answer, 0), static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(answer.word[0], kyv::sim::kPortIoRefused);

    // New levels from the pipe (a bad line changes nothing); the next read
    // after the board took them shows them.
    {
        std::ofstream pipe(control);
        pipe << "1,2,3,256\n"
             << "1,2,3,4\n";
    }
    for (int i = 0; i < 500 && read != 3; ++i)
    {
        Exchange(connection, kPortIoReadByte, 4, 0, &read);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(read, 3u);

    // The kernel port driver of a process whose environment names the
    // board works on it, not on a board of its own.
    kyv::sim::PortBoard().Reset();
    // Set before the device is opened, so that the open below goes to the peer's socket.
    ASSERT_EQ(::setenv(kyv::sim::kPortBoardSocketVariable, socket.c_str(), 1), 0);
    const PortIoHandle driver = port_io_open(kPortIoDeviceName);
    ASSERT_NE(driver.id, 0);
    PortIoBlock block{{kPortIoReadByte, 6, 0}};
    // One block serves as input and output buffer, so the answer replaces the command. The 4
    // expected in word 2 is the fourth level written to the peer's pipe, which this process's own
    // board was not given.
    EXPECT_TRUE(port_io_control(driver, kPortIoControlCode, &block, kPortIoBlockBytes, &block,
                                kPortIoBlockBytes, nullptr));
    EXPECT_EQ(block.word[2], 4u);

    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.WaitForEnd(), 0);
    // A board that has gone: the connection is lost, not left waiting, and
    // the driver's calls fail from then on.
    EXPECT_EQ(Exchange(connection, kPortIoReadByte, 0, 0), PortIoExchange::Lost);
    ::close(connection);
    // The second call comes when the loss is already known, and it must fail like the first.
    for (int call = 0; call < 2; ++call)
        EXPECT_FALSE(port_io_control(driver, kPortIoControlCode, &block, kPortIoBlockBytes, &block,
                                     kPortIoBlockBytes, nullptr));
    EXPECT_TRUE(port_io_close(driver));
    // Nothing listens there now: the device cannot be opened.
    EXPECT_EQ(port_io_open(kPortIoDeviceName).id, 0);
    ::unsetenv(kyv::sim::kPortBoardSocketVariable);
    const std::string log = peer.Log();
    // Offset 0 is logged as port 0 and offset 2 as port 1. The two lines must follow each other
    // directly, so the repeated 0x10 between those writes left no line.
    EXPECT_NE(log.find("sim_portboard: port 0 0x10\nsim_portboard: port 1 0x03\n"),
              std::string::npos)
        << log;
    // Searching from one character past the first match would find a second line for port 0.
    EXPECT_EQ(log.find("port 0 0x10", log.find("port 0 0x10") + 1), std::string::npos) << log;
    EXPECT_NE(log.find("sim_portboard: control line refused: 1,2,3,256"), std::string::npos) << log;
    EXPECT_NE(log.find("sim_portboard: inputs 1,2,3,4"), std::string::npos) << log;
    // Its socket and the pipe it made go with it; nothing answers there.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(control));
    EXPECT_LT(kyv::sim::ConnectPortBoard(socket), 0);
}

TEST(PeerPrograms, ThePlcCarriesOfferedBoardsInAndOutOfTheMachine)
{
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kyv-plc-line-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could already hold the second board,
    // which must be missing at first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "first.scene") << "first board\n";
    const fs::path table = folder / "table.scene";
    const fs::path control = folder / "control";
    // Both boards are announced at the start, though only first.scene exists yet.
    PeerProcess peer({Program("sim_plc"), "--detached", "--period-ms", "20", "--carry-ms", "20",
                      "--control", control.string(), "--boards", folder.string(), "--table",
                      table.string(), "--arrivals", "2 0 first,second"});
    const std::string path = peer.FirstLine();
    ASSERT_FALSE(path.empty()) << peer.Log();
    DriverSide driver(path);
    ASSERT_TRUE(driver.IsOpen()) << path;
    // Input word 0 of the packets, until `wanted` (all of `mask`) shows.
    const auto waitFor = [&](int mask, int wanted)
    {
        for (int packet = 0; packet < 500; ++packet)
        {
            const std::string text = driver.ReadUntil("\r");
            // One read may hold several packets, so the last is taken, being the newest. Its word
            // is complete only if nine characters are there: five of header and four digits.
            const std::size_t at = text.rfind("@00EX");
            if (at != std::string::npos && at + 9 <= text.size() &&
                (std::stoi(text.substr(at + 5, 4), nullptr, 16) & mask) == wanted)
                return true;
        }
        return false;
    };
    // Sets output word 0 and leaves the other three at zero. The check is computed over the text
    // before it, so it has to be added last.
    const auto writeOutputs = [&](int word0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "@00WD0235%04X000000000000", static_cast<unsigned>(word0));
        driver.Send(text + kyv::sim::PlcCheck(text) + "*\r");
    };
    // A missing table file reads as empty text.
    const auto tableHolds = [&]
    {
        std::ifstream in(table);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    constexpr int kPresent = 1 << 1;
    constexpr int kBusy = 1 << 11;
    // The presence bit and the busy bit must show in the same packet, so a board that is merely
    // present is not enough.
    ASSERT_TRUE(waitFor(kPresent | kBusy, kPresent | kBusy)) << peer.Log();
    EXPECT_EQ(tableHolds(), "first board\n");
    writeOutputs(1 << 1); // Good Board
    // Both bits must have fallen, after which the table file must be gone as well.
    ASSERT_TRUE(waitFor(kPresent | kBusy, 0)) << peer.Log();
    EXPECT_FALSE(fs::exists(table));
    // Takes the first verdict back before the second board comes in, so that the output does not
    // stand for that one too.
    writeOutputs(0);
    // The second board waits upstream until it has been written.
    std::ofstream(folder / "second.scene.tmp") << "second board\n";
    // Written under another name and then renamed, which happens in one step within a folder, so
    // the PLC cannot pick up a half-written scene.
    fs::rename(folder / "second.scene.tmp", folder / "second.scene");
    ASSERT_TRUE(waitFor(kPresent, kPresent)) << peer.Log();
    EXPECT_EQ(tableHolds(), "second board\n");
    writeOutputs(1 << 2); // Bad Board
    ASSERT_TRUE(waitFor(kPresent | kBusy, 0)) << peer.Log();
    peer.Signal(SIGTERM);
    EXPECT_EQ(peer.WaitForEnd(), 0);
    const std::string log = peer.Log();
    // Boards are numbered from 1 in the order of their arrival, and each is logged with the
    // verdict its output gave.
    EXPECT_NE(log.find("sim_plc: board 1 first left good"), std::string::npos) << log;
    EXPECT_NE(log.find("sim_plc: board 2 second left bad"), std::string::npos) << log;
    fs::remove_all(folder);
}

TEST(PeerPrograms, FaultArgumentsSetTheSimulatorsKnobs)
{
    // The option may be repeated, each time with one name=value pair. The reply below shows both
    // at work: the noise stands right before it, and silent=0 leaves the peer answering.
    PeerProcess peer(
        {Program("sim_lighting"), "--fault", "noise-before-reply=xy", "--fault", "silent=0"});
    const std::string path = peer.FirstLine();
    ASSERT_FALSE(path.empty()) << peer.Log();
    {
        DriverSide driver(path);
        ASSERT_TRUE(driver.IsOpen()) << path;
        driver.Send("@RV*");
        // No --revision was given, so only the start of the reply is compared.
        EXPECT_NE(driver.ReadUntil("*").find("xy@RV"), std::string::npos);
    }
    peer.CloseInput();
    EXPECT_EQ(peer.WaitForEnd(), 0);
}

TEST(PeerPrograms, BadArgumentsAreRefusedWithTheUsage)
{
    // Some cases are wrong only in what they lack: sim_portboard gets valid levels but no socket,
    // and --boards comes without --table. The board name ../a would lead out of the boards folder.
    const std::vector<std::vector<std::string>> cases = {
        {"sim_plc", "--inputs", "1,2,3"},
        {"sim_plc", "--inputs", "1,2,3,4,5"},
        {"sim_plc", "--inputs", "1,2,3,70000"},
        {"sim_plc", "--period-ms", "5"},
        {"sim_plc", "--period-ms"},
        {"sim_plc", "--bogus"},
        {"sim_lighting", "--family", "laser"},
        {"sim_lighting", "extra"},
        {"sim_plc", "--fault", "wobbly=1"},
        {"sim_plc", "--fault", "silent=maybe"},
        {"sim_lighting", "--fault"},
        {"sim_plc", "--owner", "0"},
        {"sim_plc", "--owner", "x"},
        {"sim_plc", "--arrivals", "1 0 a"},
        {"sim_plc", "--boards", "/tmp", "--table", "/tmp/t", "--arrivals", "1 0 ../a"},
        {"sim_plc", "--boards", "/tmp"},
        {"sim_plc", "--carry-ms", "1"},
        {"sim_portboard", "--inputs", "1,2,3,4"},
        {"sim_portboard", "--socket", "/tmp/b", "--inputs", "1,2,3,256"},
        {"sim_portboard", "--socket", "/tmp/b", "--fault", "driver-present=0"},
    };
    for (const auto& words : cases)
    {
        kyv::process::SpawnRequest request;
        request.program = Program(words[0].c_str());
        request.arguments.assign(words.begin() + 1, words.end());
        // A peer that wrongly took its arguments would go on running; the time limit turns that
        // into a failed case.
        request.timeout = 10s;
        request.output = kyv::process::Stream::Capture;
        request.errorOutput = kyv::process::Stream::Capture;
        const auto result = kyv::process::RunProgram(request);
        // The message reads words[1], so each case needs at least one argument after the program's
        // name.
        EXPECT_EQ(result.exitCode, 2) << words[0] << " " << words[1];
        EXPECT_NE(result.errorOutput.find("usage: "), std::string::npos) << result.errorOutput;
    }
}

TEST(PeerPrograms, FramesAreLoggedAsOnePrintableLineEach)
{
    EXPECT_EQ(kyv::sim::PrintableFrame("@00WD*\r"), "@00WD*\\r");
    // The seven bytes are a, newline, b, tab, backslash, 0x01 and 0xff. The backslash comes out
    // doubled, so that a real one can be told from an escape.
    EXPECT_EQ(kyv::sim::PrintableFrame(std::string("a\nb\t\\\x01\xff", 7)),
              "a\\nb\\t\\\\\\x01\\xFF");
}

} // namespace

// sim_gem: the GEM server stand-in as a program.
//
//   sim_gem [--record FILE] [--commands FILE] [--detached]
//
// Listens on 127.0.0.1 at an ephemeral port and prints the port as its first
// line. Every frame the host library sends is logged on standard error
// ("sim_gem: <frame>") and, with --record, appended to FILE as one line
// (line ends in texts escaped). With --commands it follows FILE (made empty
// when missing) and sends each new line to the connected library:
// "COMMAND <name> [<parameter>=<value>]..." or "CONSTANT <name> <value>";
// "DROP" closes the library's connection. Each injection is recorded as
// "INJECT <id> <line>", each acknowledgement as "ACK <id> <text>". Serves
// until SIGTERM, SIGINT or SIGHUP, or until its standard input closes (not
// with --detached).

#include "platform/sim/gem/GemServerStandIn.h"
#include "platform/sim/programs/PeerProgram.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

constexpr const char* kUsage =
    "usage: sim_gem [--record FILE] [--commands FILE] [--detached]\n"
    "  Serves a GEM server stand-in on 127.0.0.1 and prints its port.\n"
    "  --record    append every frame received to FILE, one line each\n"
    "  --commands  follow FILE; each new line is injected: COMMAND <name>\n"
    "              [<parameter>=<value>]..., CONSTANT <name> <value>, or DROP\n";

class GemRecordFile
{
public:
    bool Open(const std::string& path)
    {
        file_.open(path, std::ios::app);
        return file_.is_open();
    }
    void Write(const std::string& line)
    {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "sim_gem: %s\n", kyv::gem::EscapeLineText(line).c_str());
        if (file_.is_open())
            file_ << kyv::gem::EscapeLineText(line) << '\n' << std::flush;
    }

private:
    std::mutex mutex_;
    std::ofstream file_;
};

// The lines appended to the commands file since the last look; the file is
// watched (inotify), so the serving loop wakes when it is written.
class CommandFollower
{
public:
    explicit CommandFollower(std::string path)
        : path_(std::move(path)), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        std::ofstream(path_, std::ios::app);
        if (watch_ >= 0)
            ::inotify_add_watch(watch_, path_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    }
    ~CommandFollower()
    {
        if (watch_ >= 0)
            ::close(watch_);
    }
    CommandFollower(const CommandFollower&) = delete;
    CommandFollower& operator=(const CommandFollower&) = delete;

    int Descriptor() const { return watch_; }

    template <class F> void NewLines(F&& each)
    {
        char events[4096];
        while (watch_ >= 0 && ::read(watch_, events, sizeof events) > 0)
        {
        }
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string line;
        while (std::getline(in, line) && !in.eof())
        {
            offset_ += line.size() + 1;
            each(line);
        }
    }

private:
    std::string path_;
    int watch_ = -1;
    std::size_t offset_ = 0;
};

void InjectLine(kyv::gem::GemServerStandIn& server, GemRecordFile& record, const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    std::string name;
    words >> verb >> name;
    std::optional<long> id;
    if (verb == "DROP")
    {
        server.DropClient();
        record.Write("INJECT DROP");
        return;
    }
    if (verb == "COMMAND" && !name.empty())
    {
        std::vector<kyv::gem::CommandParameter> parameters;
        std::string pair;
        while (words >> pair)
        {
            const std::size_t equals = pair.find('=');
            parameters.push_back({pair.substr(0, equals),
                                  equals == std::string::npos ? "" : pair.substr(equals + 1)});
        }
        id = server.InjectCommand(name, parameters);
    }
    else if (verb == "CONSTANT" && !name.empty())
    {
        std::string value;
        words >> value;
        id = server.InjectConstant(name, value);
    }
    record.Write(id ? "INJECT " + std::to_string(*id) + " " + line : "NOT INJECTED " + line);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"record", "commands"}, error);
    if (!arguments || !arguments->faults.empty())
    {
        std::fprintf(stderr, "sim_gem: %s\n%s", arguments ? "no fault knobs" : error.c_str(),
                     kUsage);
        return 2;
    }
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    GemRecordFile record;
    if (const auto found = arguments->values.find("record");
        found != arguments->values.end() && !record.Open(found->second))
    {
        std::fprintf(stderr, "sim_gem: cannot open %s\n", found->second.c_str());
        return 1;
    }
    kyv::gem::GemServerStandIn server;
    server.onRecord = [&](const std::string& line) { record.Write(line); };
    if (!server.Start())
    {
        std::fprintf(stderr, "sim_gem: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::optional<CommandFollower> commands;
    if (const auto found = arguments->values.find("commands"); found != arguments->values.end())
        commands.emplace(found->second);
    const auto injectNewLines = [&]
    {
        if (commands)
            commands->NewLines([&](const std::string& line) { InjectLine(server, record, line); });
        std::fflush(stderr);
    };
    return ServePeer(std::to_string(server.Port()), *arguments,
                     {{commands ? commands->Descriptor() : -1, injectNewLines}}, injectNewLines);
}

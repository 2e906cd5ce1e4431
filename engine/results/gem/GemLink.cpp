/*
 * Runs the connection to the GEM server: it connects, announces the machine, registers the two
 * host callbacks and passes text messages on. Outgoing messages go through gem_send_text, which
 * sends only while the link is up and takes it down when a send fails. Host requests travel the
 * other way: the callbacks store them in the atomics of gem_command_state, where the engine reads
 * them. The services should be set before init_gem_link, which asks them for the software version
 * to announce.
 */
#include "engine/results/gem/GemLink.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "platform/paths/Files.h"
#include "platform/time/Clock.h"

#include <charconv>
#include <chrono>

namespace
{

constexpr int kGemStartupTimeoutMs = 2000;
// The loopback host the link connects to.
constexpr const char* kGemServerHost = "localhost";
constexpr std::size_t kCadListEntryRoom = 25;

// Up after a successful init_gem_link; down at close or after a failed send.
std::atomic<bool> gemLinkUp{false};

GemLinkServices& StoredGemServices()
{
    static GemLinkServices services;
    return services;
}

// The exchange lets just one caller see the change from up to down, so several failing sends log a
// single line.
void TakeGemLinkDown(const char* why)
{
    if (gemLinkUp.exchange(false))
        log_printf("[GEM] ERROR: %s: the link is off for this run", why);
}

const char* MachineNameForGem()
{
    // An empty configured name falls back to "KT-4", so the MDLN message carries a name either
    // way.
    const char* name = older_config().machineName;
    return name[0] != '\0' ? name : "KT-4";
}

} // namespace

void set_gem_link_services(GemLinkServices services)
{
    StoredGemServices() = std::move(services);
}

const GemLinkServices& gem_link_services()
{
    return StoredGemServices();
}

GemCommandState& gem_command_state()
{
    static GemCommandState state;
    return state;
}

bool gem_link_up()
{
    return gem_link_installed() && gemLinkUp.load();
}

int gem_send_text(int kind, const std::string& text, int timeoutMs)
{
    if (!gem_link_up())
        return 0;
    // The library answers 0 for success, the reverse of this function's own result.
    if (kyv::gem::gem_send(kind, text, timeoutMs) != 0)
    {
        TakeGemLinkDown("a message could not be sent to the GEMServer");
        return 0;
    }
    return 1;
}

int init_gem_link()
{
    const OlderConfigSettings& config = older_config();
    // The callbacks' state outlives the library's reader thread, which
    // may still run while the process exits.
    gem_command_state();
    ConsolePrintf("GEM Initializing ...\n");
    log_printf("GEM: Security Host set to %s", config.securityHost);
    kyv::gem::gem_set_security_host(config.securityHost);
    if (!kyv::gem::gem_connect(-1, kGemServerHost))
    {
        log_printf("[GEM] ERROR: Could not connect to the GEMServer");
        ConsolePrintf("ERROR: Could not connect to the GEMServer.\n\nCheck security manager and "
                      "Gemserver are running\n\n");
        gemLinkUp = false;
        return -1;
    }
    // Raised before the first announcement, because gem_send_text drops everything while the flag
    // is down.
    gemLinkUp = true;
    ConsolePrintf("Connection to GEMServer successfully established.\n");
    gem_send_text(kGemKindText, "ProcessState INIT", kGemStartupTimeoutMs);
    kyv::gem::gem_register_callback(kyv::gem::kRemoteCommandCallback, &gem_remote_command);
    kyv::gem::gem_register_callback(kyv::gem::kEquipmentConstantCallback, &gem_equipment_constant);
    gem_send_text(kGemKindCommands, "ABORT STOP START PP-SELECT", kGemStartupTimeoutMs);
    kyv::gem::gem_start();
    // The run starts with no command pending: a flag raised before this point is dropped.
    clear_gem_command_flags();
    UpDateCadList();
    const GemLinkServices& services = gem_link_services();
    // Calling an empty std::function would throw, so an unset service gives an empty version
    // instead.
    const std::string version = services.softwareVersion ? services.softwareVersion() : "";
    gem_send_text(kGemKindText, "SOFTREV " + version, kGemStartupTimeoutMs);
    gem_send_text(kGemKindText, std::string("MDLN ") + MachineNameForGem(), kGemStartupTimeoutMs);
    // A failed announcement may have taken the link down since the connect, so the flag decides
    // the result.
    return gemLinkUp ? 1 : -1;
}

void close_gem_link()
{
    ConsolePrintf("\n\nClosing Communications with GEM Server..\n");
    // Must go out before the disconnect. With the link already down it is skipped, and the
    // disconnect still runs.
    gem_send_text(kGemKindText, "ProcessState SHUTDOWN", kGemStartupTimeoutMs);
    kyv::gem::gem_disconnect();
    gemLinkUp = false;
}

void clear_gem_command_flags()
{
    // Only the four command flags are reset; the two equipment constants keep their values.
    GemCommandState& state = gem_command_state();
    state.start = 0;
    state.stop = 0;
    state.abort = 0;
    state.programSelect = 0;
}

int gem_abort_requested()
{
    // Reading does not reset the flag, so the answer stays 1 until clear_gem_command_flags runs.
    return gem_command_state().abort.load() == 1 ? 1 : 0;
}

int gem_stop_requested()
{
    return gem_command_state().stop.load() == 1 ? 1 : 0;
}

int UpDateCadList()
{
    std::error_code error;
    const std::vector<kyv::files::Entry> files =
        kyv::files::List(kyv::results::ResultPath("cad"), "*.plx", error);
    if (error)
    {
        log_printf("[GEM] UpDateCadList: Couldn't open pipe");
        gem_send_text(kGemKindError, "UpDateCadList: Couldn't open pipe", kGemStartupTimeoutMs);
        return -1;
    }
    std::string text = "CadList {";
    for (const kyv::files::Entry& file : files)
    {
        if (file.isDirectory)
            continue;
        // The name before its first '.', as a word of at most 25 characters
        // that keeps the list's braces balanced.
        std::string name = file.name.substr(0, file.name.find('.'));
        for (char& c : name)
            if (c == '{' || c == '}' || c == '"')
                c = '_';
        // The space ends the entry: "A1.plx" and "B2.plx" give "CadList {A1 B2 }".
        name += ' ';
        text += name.substr(0, kCadListEntryRoom);
    }
    text += "}";
    gem_send_text(kGemKindText, text, kGemStartupTimeoutMs);
    return 1;
}

int strip_extension(std::string& text)
{
    if (text.empty())
        return 0;
    // A name with several dots loses just its last part: "a.b.plx" becomes "a.b". A text without a
    // dot stays as it is and still returns 1.
    if (const std::size_t dot = text.rfind('.'); dot != std::string::npos)
        text.resize(dot);
    return 1;
}

int send_board_type_to_gem(const std::string& name)
{
    if (!gem_link_installed())
        return 0;
    std::string board = name;
    strip_extension(board);
    gem_send_text(kGemKindText, "BoardType " + board, kGemStartupTimeoutMs);
    // Tells that the switch is on, not that the message went out.
    return 1;
}

void gem_serviced_sleep_ms(int milliseconds)
{
    if (gem_link_up())
        kyv::gem::gem_serviced_wait(milliseconds);
    else
        kyv::timing::SleepFor(std::chrono::milliseconds(std::max(milliseconds, 0)));
}

// Answers the host at once and leaves the work to the code that reads the flags. Under local
// control a command is refused with "5" before any flag is touched. Names must match exactly, case
// included; an unknown one gets "1" and sets nothing.
std::string gem_remote_command(const kyv::gem::HostRequest& request)
{
    if (older_config().remoteHostControl == 0)
    {
        gem_send_text(kGemKindError, "Command Rejected: KT-4 under local control",
                      kGemStartupTimeoutMs);
        return "5";
    }
    GemCommandState& state = gem_command_state();
    if (request.name == "START")
    {
        state.start = 1;
        return "4";
    }
    if (request.name == "PP-SELECT")
    {
        state.programSelect = 1;
        return "4";
    }
    if (request.name == "STOP")
    {
        state.stop = 1;
        return "4";
    }
    if (request.name == "ABORT")
    {
        // The flag is raised whatever the parameters say; they choose only the answer. The first
        // abort level parameter decides: value "1" gives "4", another value or no such parameter
        // gives "3".
        state.abort = 1;
        for (const kyv::gem::CommandParameter& parameter : request.parameters)
            if (parameter.name == "AbortLevel" || parameter.name == "abortlevel" ||
                parameter.name == "ABORTLEVEL")
                return parameter.value == "1" ? "4" : "3";
        return "3";
    }
    return "1";
}

std::string gem_equipment_constant(const kyv::gem::HostRequest& request)
{
    std::atomic<std::uint32_t>* target = nullptr;
    GemCommandState& state = gem_command_state();
    if (request.name == "EConstantA")
        target = &state.constantA;
    else if (request.name == "EConstantB")
        target = &state.constantB;
    // An unknown constant name is answered "0" and changes nothing.
    if (target == nullptr)
        return "0";
    const std::string value = request.parameters.empty() ? "" : request.parameters[0].value;
    std::uint32_t number = 0;
    // Parsing stops at the first character that is not a digit, so "12x" stores 12. With no
    // leading digit, or a value beyond 32 bits, number keeps its 0.
    std::from_chars(value.data(), value.data() + value.size(), number);
    *target = number;
    return "1";
}

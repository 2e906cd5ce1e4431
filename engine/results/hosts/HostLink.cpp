/*
 * Asks a customer host over a socket whether a board may be inspected, and reports the completed
 * board to it. LoadSettings reads the host, service and time-out and connects; ValidateBarcode
 * then sends the barcode, reads the verdict and may load the program the host names. The panel
 * code from that answer is kept, because the later Exchange sends it back. Failures of the socket
 * end in Disconnect, and the free functions at the end check Connected before they use the link.
 */
#include "engine/results/hosts/HostLink.h"

#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/hosts/HostMessages.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

// Constructed during static initialisation. Its default services are only wrappers, so no engine
// function runs until the link is used.
CHostLink theHostLink;

namespace
{

constexpr std::uint64_t kHostLogLimit = 50000;

// The settings file's text, at most one character beyond the limit (so that
// a longer file is recognised); nothing when it cannot be read.
std::optional<std::string> ReadSettingsText()
{
    std::ifstream file(kyv::paths::ToNative(MakeRootedPath("data\\Morvath.txt")), std::ios::binary);
    if (!file)
        return std::nullopt;
    // The extra character is what lets ParseHostSettings tell a file that is too long from one
    // that just fits.
    std::string text(kyv::hosts::kHostSettingsMaxChars + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// What a two-character panel code means: the log text and whether the board is inspected.
struct PanelVerdict
{
    const char* text;
    bool inspect;
};

// The first character stands for panel one, the second for panel two: 0 good, 1 bad, 2 InkDot. A
// board is inspected when at least one panel is good, so "02" is inspected and "21" is not.
const std::map<std::string, PanelVerdict>& PanelVerdicts()
{
    static const std::map<std::string, PanelVerdict> verdicts{
        {"00", {":Barcode valid, both panels are good. Inpsection perfromed", true}},
        {"01", {":Barcode valid, panel one is good, panel two is bad", true}},
        {"11", {":Barcode valid, both panels are bad", false}},
        {"10", {":Barcode valid, panel one is bad, panel two is good", true}},
        {"20", {":Barcode valid, panel one is InkDot, panel two is good", true}},
        {"02", {":Barcode valid, panel one is good, panel two is InkDot", true}},
        {"21", {":Barcode valid, panel one is InkDot, panel two is bad", false}},
        {"12", {":Barcode valid, panel one is bad, panel two is InkDot", false}},
        {"22", {":Barcode valid, both panels show InkDot Fail", false}}};
    return verdicts;
}

bool IsKnownVerdict(const std::string& verdict)
{
    return verdict == "0" || verdict == "1" || verdict == "2";
}

} // namespace

HostLinkServices EngineHostLinkServices()
{
    return {[](int error) { post_system_error(error); }, [] { return get_current_barcode(); },
            []
            {
                const char* name = get_plx_file_name();
                return std::string(name != nullptr ? name : "");
            },
            [](const std::string& program)
            {
                // check_and_load takes a writable character pointer, so the name is copied into a
                // buffer with its own terminator.
                std::vector<char> name(program.begin(), program.end());
                name.push_back('\0');
                check_and_load(name.data());
            }};
}

CHostLink::CHostLink(HostLinkServices services) : services_(std::move(services)) {}

void CHostLink::LoadSettings()
{
    const std::optional<std::string> text = ReadSettingsText();
    // An unreadable file and a malformed one take the same path: kMorvathFile is posted and no
    // connection is tried.
    const std::optional<kyv::hosts::HostSettings> settings =
        text ? kyv::hosts::ParseHostSettings(*text) : std::nullopt;
    if (!settings)
    {
        services_.postSystemError(kMorvathFile);
        return;
    }
    host_ = settings->host;
    service_ = settings->service;
    timeoutMs_ = settings->timeoutMs;
    Connect();
}

void CHostLink::Connect()
{
    // Each connection attempt starts its log afresh.
    log_.Close();
    // Opened before the connection attempt, so that a failure to connect can be logged.
    log_.Open(MakeRootedPath("log\\Morvath.log"), kHostLogLimit, false);
    connected_ = socket_.CreateSocket() && socket_.Connect(host_, service_);
    if (!connected_)
    {
        socket_.Close();
        services_.postSystemError(kMorvathHost);
        Log("Failed to Connect to Server");
    }
}

void CHostLink::Disconnect()
{
    connected_ = false;
    socket_.Disconnect();
}

std::string CHostLink::BuildMessage(const std::string& barcode, char kind, int number) const
{
    return kyv::hosts::HostFrame(barcode, kind, number, panelCode_);
}

void CHostLink::Log(const std::string& line)
{
    log_.Write(line, true);
}

// Callers rely on the disconnect at the end: ValidateBarcode tests connected_ after a call to see
// whether it may go on.
void CHostLink::Fail(int error, const std::string& line)
{
    services_.postSystemError(error);
    Log(line);
    Disconnect();
}

bool CHostLink::ReadAnswer(std::string& answer)
{
    answer.clear();
    // One deadline covers the whole answer, not each read. With a time-out of 1000 ms and a first
    // piece after 700 ms, the next read gets about 300 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (answer.size() < kyv::hosts::kHostAnswerMaxBytes && !kyv::hosts::EndsHostAnswer(answer))
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        std::string piece;
        if (left <= 0 || !socket_.Read(piece, static_cast<int>(left)) || piece.empty())
            break; // time-out, error or the host closed its side
        answer += piece;
    }
    if (answer.size() > kyv::hosts::kHostAnswerMaxBytes)
        answer.resize(kyv::hosts::kHostAnswerMaxBytes);
    // True also for an answer cut short by the time-out, so callers must check the number of
    // fields.
    return !answer.empty();
}

std::string CHostLink::HandleBarcodeAnswer(const std::vector<std::string>& fields,
                                           std::string& program)
{
    const std::string& verdict = fields[4];
    std::string note;
    if (IsKnownVerdict(verdict))
    {
        // Kept beyond this call, since the "BCMP" frames built later carry it.
        panelCode_ = fields[5];
        program = fields[6];
    }
    else
        note = fields[5];
    if (verdict == "0")
        Log("Host responded with a valid Barcode.Inspect ");
    else if (verdict == "1")
        Log("Host responded with an invalid Barcode.Dont Insepct ");
    else if (verdict == "2")
        Log("Host responded with an invalid Barcode.Remove/Reject  ");
    else
        Log(verdict + note);
    return verdict;
}

// Sends "BREQ" and turns the host's verdict into 1 (inspect) or 0. A failed write or read gives 0
// for this board; afterwards the link is down, and ValidateBoard answers 1 for the following ones
// without asking.
int CHostLink::ValidateBarcode()
{
    const std::string barcode = services_.currentBarcode();
    if (!socket_.Write(BuildMessage(barcode, 'B', 0), timeoutMs_))
        Fail(kMorvathHost, "Failed to Write to Server");
    std::string answer;
    std::vector<std::string> fields;
    if (connected_)
    {
        // An answer too short for the positions read counts as a failed read.
        if (ReadAnswer(answer))
            fields = kyv::hosts::HostAnswerFields(answer);
        const bool whole = fields.size() >= 5 && (!IsKnownVerdict(fields[4]) || fields.size() >= 7);
        if (!whole)
            Fail(kMorvathHost, "Failed to Read to Server");
    }
    // Reached with the link down after a failed write as well as after a failed read; both have
    // already been posted and logged by Fail.
    if (!connected_)
        return 0;

    std::string program;
    const std::string verdict = HandleBarcodeAnswer(fields, program);
    if (verdict == "0")
    {
        const auto found = PanelVerdicts().find(panelCode_);
        if (found != PanelVerdicts().end())
        {
            Log(answer + found->second.text);
            // Both panels are unusable. The reason is in the log, and no system error is posted.
            if (!found->second.inspect)
                return 0;
            LoadHostProgram(program);
            return 1;
        }
    }
    else if (verdict == "1")
    {
        services_.postSystemError(kInvalidBarcode);
        // Tells the host that the board is finished without an inspection; the frame has no
        // number.
        if (!socket_.Write(BuildMessage(barcode, 'I', 0), timeoutMs_))
            Fail(kInvalidBarcode, answer + ":Failed to Write to Server");
        return 0;
    }
    else if (verdict == "2")
    {
        Log(answer + ":Board Removed ");
        services_.postSystemError(kRemoveBoard);
        return 0;
    }
    // Reached by an unknown verdict and by verdict "0" with a panel code that is not in the table,
    // such as "33". Neither is inspected.
    Log(answer + "Dont inspect");
    services_.postSystemError(kInvalidBarcode);
    return 0;
}

// Returns 1 on every path, so a failure shows only in Connected(). The panel code sent is the one
// stored by the last barcode answer that had a known verdict.
int CHostLink::Exchange(const std::string& barcode, int number)
{
    if (!socket_.Write(BuildMessage(barcode, 'C', number), timeoutMs_))
    {
        Fail(kInvalidBarcode, "Failed to Write to Server");
        return 1;
    }
    std::string answer;
    std::vector<std::string> fields;
    if (ReadAnswer(answer))
        fields = kyv::hosts::HostAnswerFields(answer);
    // An answer without its result field counts as a failed read.
    if (fields.size() < 4)
    {
        Fail(kInvalidBarcode, "Failed to Read from Server");
        return 1;
    }
    // An unexpected result is only logged; the link stays up.
    if (fields[3] != "0" && fields[3] != "1")
        Log(fields[3] + "Error in BACK message from host");
    return 1;
}

// Loads the host's program if its name is plain and the file exists in the cad folder, else
// reloads the current one. With "A.plx" loaded, an empty name or a missing "B.plx" reloads
// "A.plx". Returns 0 only when there is neither a current nor a requested program.
int CHostLink::LoadHostProgram(const std::string& program)
{
    const std::string current = services_.placementFile();
    if (current.empty() && program.empty())
        return 0;
    const bool plain = kyv::paths::IsSafeName(program);
    if (!program.empty() && !plain)
        Log(program + ": not a board program name, reloading " + current);
    // The name is checked first, so a name that is not plain is not joined to the cad path.
    const bool exists = plain && std::filesystem::is_regular_file(
                                     kyv::paths::ToNative(MakeRootedPath("cad\\" + program)));
    services_.loadProgram(exists ? program : current);
    return 1;
}

int init_host_link()
{
    theHostLink.LoadSettings();
    return theHostLink.Connected() ? 1 : 0;
}

int ValidateBoard()
{
    // Without a connection the board is inspected, so production goes on when the host cannot be
    // reached.
    return theHostLink.Connected() ? theHostLink.ValidateBarcode() : 1;
}

void Circuit_map(const std::string& barcode, int number)
{
    if (theHostLink.Connected())
        theHostLink.Exchange(barcode, number);
}

/*
 * Carries port I/O command blocks over a local packet socket and runs them on a simulated board.
 * The calling side connects with ConnectPortBoard, then trades one block for one answer at a time
 * through ExchangePortIoBlock. RunPortIoBlock does the board's part and leaves a read byte in the
 * block it was given.
 */
#include "platform/sim/portboard/PortBoardWire.h"

#include "platform/sim/knobs/KnobValues.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kyv::sim
{

namespace
{

// A board that has not answered by then is taken for gone.
constexpr timeval kAnswerLimit{5, 0};

} // namespace

bool RunPortIoBlock(PortBoardSimulator& board, PortIoBlock& block)
{
    // An offset outside the board reads 0xff and writes nothing.
    const int offset = block.word[1] < kPortBoardRegisters ? static_cast<int>(block.word[1]) : -1;
    if (block.word[0] == kPortIoWriteByte)
        board.Write(offset, static_cast<int>(block.word[2] & 0xff));
    else if (block.word[0] == kPortIoReadByte)
        block.word[2] = board.Read(offset);
    else
        return false;
    return true;
}

std::optional<std::array<std::uint8_t, kPortBoardPorts>> ParsePortBoardInputs(std::string_view text)
{
    // Parsed as int with 0xff as the upper limit, so the narrowing below loses nothing:
    // "254,255,255,255" gives 0xfe for port 0, its lowest line active.
    std::array<int, kPortBoardPorts> values{};
    if (!ParseDecimalList(text, values, 0xff))
        return std::nullopt;
    std::array<std::uint8_t, kPortBoardPorts> levels{};
    for (std::size_t port = 0; port < levels.size(); ++port)
        levels[port] = static_cast<std::uint8_t>(values[port]);
    return levels;
}

int ConnectPortBoard(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, so that the zeroed address still ends it with a
    // null byte.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int connection = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return -1;
    // Both limits are set before connecting, since the send limit also bounds a connect that has
    // to wait for the listener.
    if (::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &kAnswerLimit, sizeof kAnswerLimit) !=
            0 ||
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &kAnswerLimit, sizeof kAnswerLimit) !=
            0 ||
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(connection);
        return -1;
    }
    return connection;
}

PortIoExchange ExchangePortIoBlock(int connection, PortIoBlock& block)
{
    // MSG_NOSIGNAL makes a vanished board an error return instead of a SIGPIPE.
    if (::send(connection, &block, sizeof block, MSG_NOSIGNAL) != sizeof block)
        return PortIoExchange::Lost;
    PortIoBlock answer;
    ssize_t received = -1;
    // Only an interrupted wait is repeated; running into the time limit gives another error and
    // counts as Lost.
    do
        received = ::recv(connection, &answer, sizeof answer, 0);
    while (received < 0 && errno == EINTR);
    if (received != sizeof answer)
        return PortIoExchange::Lost;
    if (answer.word[0] == kPortIoRefused)
        return PortIoExchange::Refused;
    // The caller's block changes only here, so after Refused or Lost it still holds the command as
    // sent.
    block = answer;
    return PortIoExchange::Answered;
}

} // namespace kyv::sim

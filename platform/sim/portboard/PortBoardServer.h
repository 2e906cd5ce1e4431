#pragma once
// The board's side of the socket the kernel port driver reaches it through
// (PortBoardWire.h): a listening socket at a path and the connections it
// has taken, all watched by one descriptor that a serving loop waits on.
// Each command block that arrives is run on the board and answered at
// once; a connection that closes is let go.

#include "platform/sim/portboard/PortBoardSimulator.h"

#include <functional>
#include <string>
#include <vector>

namespace kyv::sim
{

class PortBoardServer
{
public:
    PortBoardServer() = default;
    PortBoardServer(const PortBoardServer&) = delete;
    PortBoardServer& operator=(const PortBoardServer&) = delete;
    // Closes every connection and removes the socket it made.
    ~PortBoardServer();

    // Listens at `path`; false, with `error`, when something other than a
    // socket is there, the path is too long, or the socket cannot be made.
    // A socket left there by a board that has gone is replaced.
    bool Listen(const std::string& path, std::string& error);
    // Readable when a connection or a block has come (-1 before Listen).
    int Descriptor() const { return watch_; }
    // Takes new connections and answers every block that has come;
    // `written` hears each register write (offset, value).
    void Serve(PortBoardSimulator& board, const std::function<void(int, int)>& written);
    // The connections taken and not yet closed.
    std::size_t Connections() const { return connections_.size(); }

private:
    void Accept();
    void Drop(int connection);
    // False when the connection is to be let go.
    bool Answer(int connection, PortBoardSimulator& board,
                const std::function<void(int, int)>& written);

    int listener_ = -1;
    int watch_ = -1;
    std::string made_;
    std::vector<int> connections_;
};

} // namespace kyv::sim

#pragma once
// A named pipe through which a peer program takes lines from outside while
// it serves (barcode packets, new PLC input words): made when missing (and
// removed again with the pipe), read without blocking. The pipe keeps a
// writing end of its own open, so that its descriptor is readable only when
// a line has come (not for ever once a writer has closed): the serving loop
// waits on it.

#include <string>
#include <vector>

namespace kyv::sim
{

class LinePipe
{
public:
    LinePipe() = default;
    LinePipe(const LinePipe&) = delete;
    LinePipe& operator=(const LinePipe&) = delete;
    ~LinePipe();

    // False, with `error`, when the path is something else than a named
    // pipe or cannot be made or opened.
    bool Open(const std::string& path, std::string& error);
    // The descriptor to wait on (-1 before Open).
    int Descriptor() const { return descriptor_; }
    // Every complete line that has arrived, without its CR LF or LF; a line
    // longer than `maximumLine` is handed over as it stands.
    std::vector<std::string> TakeLines(std::size_t maximumLine);

private:
    int descriptor_ = -1;
    int keptWriter_ = -1;
    std::string made_;
    std::string pending_;
};

} // namespace kyv::sim

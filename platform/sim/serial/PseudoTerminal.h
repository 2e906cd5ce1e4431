#pragma once
// A pseudo-terminal for a simulated serial device: the device works on the
// master side, the driver under test opens the slave side (SlavePath()) as
// its serial port.
//
// The terminal keeps a descriptor of the slave side open for its whole life,
// so the line stays up (and keeps the driver's settings) while the driver
// closes and reopens its port, and so that `stty -F` can look at it.

#include <string>
#include <string_view>

namespace kyv::sim
{

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False when no pseudo-terminal could be made; Error() says why.
    bool IsOpen() const { return master_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Descriptors for waits; the master side is non-blocking.
    int MasterDescriptor() const { return master_; }

    // Bytes the driver wrote that have arrived, at most `limit`; empty when
    // none has.
    std::string ReadAvailable(std::size_t limit = 4096);
    // Sends bytes to the driver; false when the line refuses them or is
    // full (what did not fit is dropped).
    bool SendToDriver(std::string_view bytes);
    // Puts bytes into the stream the driver writes, behind everything the
    // driver has written so far (through the kept slave descriptor).
    bool InjectFromDriverSide(std::string_view bytes);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string error_;
};

} // namespace kyv::sim

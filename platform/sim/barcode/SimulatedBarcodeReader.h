#pragma once
// A simulated serial barcode reader on a pseudo-terminal: it sends each
// barcode packet it is given, ended by a carriage return, and keeps every
// byte the engine sends it (the init string).

#include "platform/sim/serial/PseudoTerminal.h"

#include <string>
#include <string_view>

namespace kyv::sim
{

class SimulatedBarcodeReader
{
public:
    bool IsOpen() const { return line_.IsOpen(); }
    const std::string& Error() const { return line_.Error(); }
    // The port the engine opens.
    const std::string& DevicePath() const { return line_.SlavePath(); }

    // The packet as read by the reader, then CR; false when the line refuses
    // it.
    bool SendPacket(std::string_view packet);
    // Everything received so far (collected from the line on each call).
    const std::string& Received();
    // The line's descriptor, readable when the engine has sent bytes.
    int LineDescriptor() const { return line_.MasterDescriptor(); }

private:
    PseudoTerminal line_;
    std::string received_;
};

} // namespace kyv::sim

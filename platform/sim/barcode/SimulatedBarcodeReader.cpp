/*
 * Sends each packet and its carriage return in one call, and drains the line until a read comes
 * back empty, adding to text that is not cleared between calls.
 */
#include "platform/sim/barcode/SimulatedBarcodeReader.h"

namespace kyv::sim
{

bool SimulatedBarcodeReader::SendPacket(std::string_view packet)
{
    std::string framed(packet);
    framed.push_back('\r');
    return line_.SendToDriver(framed);
}

const std::string& SimulatedBarcodeReader::Received()
{
    for (std::string more = line_.ReadAvailable(); !more.empty(); more = line_.ReadAvailable())
        received_ += more;
    return received_;
}

} // namespace kyv::sim

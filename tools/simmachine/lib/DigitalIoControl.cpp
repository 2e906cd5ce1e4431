/*
 * Turns level text into numbers and back into one line for WriteControlLine, so text that does not
 * parse never reaches the pipe.
 */
#include "tools/simmachine/lib/DigitalIoControl.h"

#include "platform/sim/portboard/PortBoardWire.h"
#include "tools/simmachine/lib/ControlPipe.h"

namespace kyv::simmachine
{

bool SendDigitalInputs(const std::filesystem::path& folder, const std::string& levels,
                       std::string& error)
{
    const auto parsed = kyv::sim::ParsePortBoardInputs(levels);
    if (!parsed)
    {
        error = "bad input levels " + levels + " (four, 0 to 255 each)";
        return false;
    }
    std::string line;
    // The comma goes before each number but the first: 255, 0, 1 and 2 give "255,0,1,2".
    for (std::size_t i = 0; i < parsed->size(); ++i)
        line += (i ? "," : "") + std::to_string((*parsed)[i]);
    return WriteControlLine(folder, kPortBoardControl, "sim_portboard", line, error);
}

} // namespace kyv::simmachine

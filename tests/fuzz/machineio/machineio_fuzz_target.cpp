// Feeds one input as each outside file of the machine I/O: the process
// states' status table, the saved PLC output states and a placement file's
// board width record. None may crash, hang or keep more than its bound.

#include "engine/frame/xml/XmlLibrary.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/plc/PLCMachineIO.h"
#include "engine/machineio/status/ProcessStates.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

constexpr std::size_t kLongestStatusName = 39;

void StatusTable(const std::string& input)
{
    WriteFuzzFile("data/status_bits.txt", input);
    reset_process_states();
    if (load_status_bits() > 10)
        std::abort();
    for (int state = 0; state < 10; ++state)
        if (status_name(state).size() > kLongestStatusName || status_lamp_bits(state) > 255)
            std::abort();
}

void SavedOutputs(const std::string& input)
{
    WriteFuzzFile("data/PLCInputOutputStatus.xml", input);
    const XmlLibraryUse library;
    CPLCMachineIO machineIO("no kill event");
    machineIO.GetInputOutputStatusFromFile();
}

void BoardWidth(const std::string& input)
{
    WriteFuzzFile("data/board.plx", input);
    GetBoardWidthFromFile("data/board.plx");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    const std::string input(reinterpret_cast<const char*>(data), size);
    StatusTable(input);
    SavedOutputs(input);
    BoardWidth(input);
    return 0;
}

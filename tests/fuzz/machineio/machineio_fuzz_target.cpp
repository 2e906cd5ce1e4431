// Feeds one input as each outside format of the machine I/O: the PLC link's
// character stream, the process states' status table, the saved PLC output
// states and a placement file's board width record. None may crash, hang or
// keep more than its bound.

#include "engine/frame/xml/XmlLibrary.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/plc/FrameReceiver.h"
#include "engine/machineio/plc/PLCMachineIO.h"
#include "engine/machineio/status/ProcessStates.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

constexpr std::size_t kLongestStatusName = 39;

void LinkStream(const std::string& input)
{
    plc::FrameReceiver receiver;
    std::size_t at = 0;
    auto read = [&](char& c)
    {
        if (at >= input.size())
            return false;
        c = input[at++];
        return true;
    };
    // The first byte picks the queried length; every call reads on.
    const int queryLength = input.empty() ? 0 : static_cast<unsigned char>(input[0]) * 4;
    for (std::size_t frames = 0; frames <= input.size(); ++frames)
    {
        const plc::ReceivedFrame frame = receiver.Receive(read, queryLength);
        if (frame.kind == plc::FrameKind::LinkEnded)
            return;
        if (frame.data.size() > plc::FrameReceiver::kLongestQueryData + 5)
            std::abort();
    }
    std::abort(); // more frames than characters: the receiver did not read on
}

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
    LinkStream(input);
    StatusTable(input);
    SavedOutputs(input);
    BoardWidth(input);
    return 0;
}

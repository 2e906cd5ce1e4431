// ICalibration's PLC data-memory queries and the conveyor width.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/frame/log/Log.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <cctype>

namespace
{

// The query whose first word is the conveyor's current width, in tenths of
// a millimetre as four decimal digits.
constexpr int kQueryConveyorWidth = 4;
constexpr std::size_t kDigitsPerWord = 4;

// The first word of a width answer in whole millimetres; 0 when the answer
// is short or not decimal.
int WholeMillimetresOfFirstWord(const std::string& answer)
{
    if (answer.size() < kDigitsPerWord)
        return 0;
    int tenths = 0;
    for (std::size_t i = 0; i < kDigitsPerWord; ++i)
    {
        const unsigned char digit = static_cast<unsigned char>(answer[i]);
        if (std::isdigit(digit) == 0)
            return 0;
        tenths = tenths * 10 + (digit - '0');
    }
    return tenths / 10;
}

} // namespace

int CICalibration::GetPLCQueryResponse(int EPLCQuery_, std::string* sPLCResponse)
{
    if (sPLCResponse == nullptr)
        return 0;
    CBaseMachineIO* io = engine_machine_io();
    *sPLCResponse = io == nullptr ? std::string() : io->QueryOutputs(EPLCQuery_);
    return 0;
}

int CICalibration::SetAWAWidth(int EPLCQuery_, double dWidth, double dOptionalWidth)
{
    LogMessage("ICalibration::SetAWAWidth", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Sending new width top PLC %f, %f", dWidth, dOptionalWidth);
    if (CBaseMachineIO* io = engine_machine_io())
        io->QueryAWAOutputs(EPLCQuery_, dWidth, dOptionalWidth);
    return 0;
}

int CICalibration::GetAWAMinMaxWidth(int* iMinWidth, int* iMaxWidth)
{
    CBaseMachineIO* io = engine_machine_io();
    if (io == nullptr || iMinWidth == nullptr || iMaxWidth == nullptr)
        return 0;
    io->GetAWAWidthLimits(*iMinWidth, *iMaxWidth);
    return 0;
}

int CICalibration::GetCurrentAWAConveyorWidth(int* iConveyorWidth)
{
    if (iConveyorWidth == nullptr)
        return 0;
    CBaseMachineIO* io = engine_machine_io();
    *iConveyorWidth =
        io == nullptr ? 0 : WholeMillimetresOfFirstWord(io->QueryOutputs(kQueryConveyorWidth));
    return 0;
}

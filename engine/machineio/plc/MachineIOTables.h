#pragma once
// The PLC machine I/O's 16 named inputs and 53 named outputs with their bit
// numbers: bit b is bit b mod 32 of word b / 32.

#include <array>
#include <string_view>

namespace plc
{

struct SignalRow
{
    std::string_view name;
    int bit;
};

inline constexpr int kInputCount = 16;
inline constexpr int kOutputCount = 53;

extern const std::array<SignalRow, kInputCount> kInputTable;
extern const std::array<SignalRow, kOutputCount> kOutputTable;

// Row index of a name (compared exactly), or -1.
int FindInput(std::string_view name);
int FindOutput(std::string_view name);

// Inputs by index.
enum Input : int
{
    inEmergencyStop = 0,
    inBoardPresentRail1 = 1,
    inBoardPresentRail2 = 2,
    inAirPressure = 4,
    inMaintenance = 6,
    inAWAMoving = 7,
    inConveyorInUse = 8,
    inRail1Busy = 11,
    inRail2Busy = 12,
    inBoardStagingOff = 15,
};

// Outputs by index.
enum Output : int
{
    outStrobe = 0,
    outGoodBoard = 1,
    outBadBoard = 2,
    outEmergencyStopReset = 3,
    outPassthruRail1 = 4,
    outPassthruRail2 = 5,
    outGoodBarcode = 6,
    outDunselUnclamp = 12,
    outGreenLight = 16,
    outAmberLight = 17,
    outRedLight = 18,
    outAlarm = 19,
    outFlashGreen = 20,
    outFlashAmber = 21,
    outFlashRed = 22,
    outPulseAlarm = 23,
    outWaitingForGoodBC = 27,
    outStopBoardsLoading = 28,
    outGoodBarcodeRail2 = 29,
    outBoardStaging = 30,
    outEnableAWA = 31,
    outMoveAWA = 42,
};

// The conveyor-width outputs (bits 64-75) go out with the next input packet.
inline constexpr bool IsWidthOutputBit(int bit)
{
    return bit >= 64 && bit <= 75;
}

} // namespace plc

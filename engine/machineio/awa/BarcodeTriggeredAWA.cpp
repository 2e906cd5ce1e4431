// The barcode-triggered width adjustment: a good barcode names, through the
// barcode list, the placement file of the arriving board; a board of the
// loaded program comes in at once, another only after the width change, with
// the operator asked to retry or cancel after each failure.

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/awa/AWATrace.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{

constexpr int kEmptyTimeoutMs = 300000;
constexpr int kBeforeLettingInMs = 300;
constexpr int kGoodBarcodePulseMs = 1000;
// The interface's message values.
constexpr int kMsgOK = 0;
constexpr int kMsgRetryCancel = 4;
constexpr int kMsgCritical = 1;
constexpr int kMsgExclamation = 2;
constexpr int kMsgRespRetry = 2;

// A board name cut at its first "." from the third character on, in lower
// case: the loaded view file and a placement file of one board compare equal.
std::string BoardKey(const std::string& name)
{
    // The older function edits a character array in place, so the name is copied into a buffer of
    // its own and given the terminating zero.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    replace_extension(buffer.data(), "");
    std::string key(buffer.data());
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // letters outside ASCII can have. "Board7.VUE" and "board7.cad" both end as "board7".
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

} // namespace

// The presence of the list file alone decides, and its content is not read here. The waiting
// output is set in both cases, so a level left from before does not survive. False means either no
// list or no machine I/O.
bool InitialiseBarcodeTriggeredAWA()
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    if (PathExists("data/barcode_list.txt"))
    {
        plc::SwitchOutput(*io, plc::outWaitingForGoodBC, true);
        return true;
    }
    awa::Fail("No barcode_list.txt file found, disabling the Barcode Triggered AWA "
              "functionality...");
    awa::Info("Seting PLC output 'OutWaitingforGoodBCsignal' low");
    plc::SwitchOutput(*io, plc::outWaitingForGoodBC, false);
    return false;
}

// Decides in a fixed order: no list entries, no match, same board, different board. The result
// does not tell whether the board came in: with an empty list it is let in and the answer is still
// false, while without a match it stays out and the operator is told.
bool ScheduleAWAMove(const std::string& barcode, int rail)
{
    awa::Info("------> About check Barcode Triggered AWA for Barcode - " + barcode);
    if (barcode_list_entry_count() <= 0)
    {
        awa::Fail("There are no barcode entries for PLX switching, will not invoke AWA.  Missing "
                  "barcode_list.txt file?");
        AllowBoardOnRail(rail);
        return false;
    }
    std::string found;
    if (search_barcode_list(barcode, found) < 0)
    {
        awa::Info("No barcode match found, will not invoke AWA");
        InformOperator("No Barcode Match Found in barcode_list.txt");
        return false;
    }
    awa::Info("Found a match - " + found);
    const std::string existing = BoardKey(older_board_access().ViewFileName().value_or(""));
    const std::string next = BoardKey(found);
    if (existing == next)
    {
        awa::Info("New CAD is the same as the existing CAD (" + existing +
                  "), will not invoke AWA");
        AllowBoardOnRail(rail);
        return true;
    }
    awa::Info("New CAD is is different from the existing CAD, " + next + " vs. " + existing);
    awa::Info("Attempting to schedule an AWA move...");
    // The name from the list is passed on, not the shortened key, because the width change opens
    // "cad/" plus this exact name.
    return MoveAWAForBoardOnRail(found, rail);
}

// The rail is checked before anything moves, so no width change runs for a rail that has no signal
// of its own. The board is let in only after a change that succeeded or was not needed.
bool MoveAWAForBoardOnRail(const std::string& name, int rail)
{
    if (rail != 1 && rail != 2)
    {
        awa::Fail("Invalid rail - " + std::to_string(rail));
        return false;
    }
    // The operator may retry as often as they like.
    while (!ChangeConveyorWidthForBoard(name))
    {
        if (!AskOperatorToRetryAWA("Automatic conveyor width adjust for " + name + " Failed"))
        {
            awa::Info("The User has chosen to cancel the AWA move");
            awa::Info("AWA move was not successful, will not let board on rail " +
                      std::to_string(rail) + " into the machine");
            return false;
        }
        awa::Info("The User has chosen to retry the AWA move");
    }
    AllowBoardOnRail(rail);
    return true;
}

// Signals the PLC to take the board in. Neither a timeout nor an interrupted pause holds the pulse
// back; both only write an error line. False means there is no machine I/O.
bool AllowBoardOnRail(int rail)
{
    CBaseMachineIO* io = engine_machine_io();
    if (!io)
        return false;
    awa::Info("About to wait for idle machine before setting 'GoodBarcode', will now see some out "
              "of place log messages");
    if (!WaitForEmptyIdleMachine(kEmptyTimeoutMs))
        awa::Error("Error while waiting for empty machine, will try letting the board in anyway - "
                   "this is a !!Problem!!...");
    if (!AWASleep(kBeforeLettingInMs))
        awa::Error("Error while sleeping");
    awa::Info("Allowing board on rail " + std::to_string(rail) + " into the machine");
    // The two rails have separate outputs. Any other rail number gets no pulse and still returns
    // true, and ScheduleAWAMove passes its rail on unchecked when no width change is needed.
    if (rail == 1)
        io->PulseOutput(plc::outGoodBarcode, kGoodBarcodePulseMs);
    else if (rail == 2)
        io->PulseOutput(plc::outGoodBarcodeRail2, kGoodBarcodePulseMs);
    return true;
}

// Adds the last AWA error to the question. Each failing return of ChangeConveyorWidthForBoard
// calls Fail last, so the text belongs to the attempt that just failed.
bool AskOperatorToRetryAWA(const std::string& failure)
{
    CEngineMessagePipe* pipe = TheMessagePipe();
    if (!pipe)
        return false;
    const std::string text =
        failure + " - " + GetLastAWAError() + ".  Please see log/awa.log for more details.";
    // Any answer other than retry counts as a cancel.
    return pipe->Ask(text, kMsgRetryCancel, kMsgCritical, -1) == kMsgRespRetry;
}

// The answer to the message is ignored; true only means there was a pipe to send it through.
bool InformOperator(const std::string& text)
{
    CEngineMessagePipe* pipe = TheMessagePipe();
    if (!pipe)
        return false;
    pipe->Ask(text, kMsgOK, kMsgExclamation, 1);
    return true;
}

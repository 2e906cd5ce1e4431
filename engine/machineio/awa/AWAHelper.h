#pragma once
// The automatic width adjustment (AWA): moves the conveyor's width axis to
// the width of the next board through the PLC's AWA handshake, and, when a
// barcode announces a board, decides whether the width must change before
// the board may come in. Free functions on the caller's thread (the barcode
// reader's), on the engine's machine I/O; every step writes an "AWAHelper"
// trace line and every failure leaves its reason in the last AWA error.
// Widths are in micrometres. Waits run on the engine's clock; the kill
// request and the emergency stop cut the interruptible ones short.

#include <string>

// The reason of the latest failure (empty at start; a success leaves it).
const std::string& GetLastAWAError();
void ClearLastAWAError();

// False when the kill request cut the pause short or the machine is in the
// emergency stop.
bool AWASleep(int milliseconds);
bool IsMachineEmpty(bool quiet);
bool WaitForEmptyIdleMachine(int timeoutMs);
// The conveyor's width, or -1 when the PLC does not tell it.
int GetCurrentConveyorWidth();
bool IsConveyorWidthValid(int width);
bool EnterAWAMode();
bool LeaveAWAMode();
bool SendBoardWidthToPLC(int width);
bool PulseAWAMove();
bool WaitForAWAMoveToStart(int timeoutMs);
bool WaitForAWAMoveToComplete(int timeoutMs);
bool ChangeConveyorWidth(int width);
// The "w" record's width of a placement file; -1 (or the negative width
// read) when there is none.
int GetBoardWidthFromFile(const std::string& path);
// The width change for the board of placement file "cad/<name>".
bool ChangeConveyorWidthForBoard(const std::string& name);

// Barcode-triggered width adjustment.
bool InitialiseBarcodeTriggeredAWA();
bool ScheduleAWAMove(const std::string& barcode, int rail);
bool MoveAWAForBoardOnRail(const std::string& name, int rail);
bool AllowBoardOnRail(int rail);
bool AskOperatorToRetryAWA(const std::string& failure);
bool InformOperator(const std::string& text);

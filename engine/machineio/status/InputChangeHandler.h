#pragma once
// CInputChangeHandler: the engine's answer to a change of the PLC inputs.
// It raises or clears the critical machine alarms and, with a board ready
// on a rail, no alarm, the system waiting for a board and no soft stop,
// starts the board's inspection through the IKT4 object. A refused start
// asks to be called again with the next packet.

#include "engine/machineio/devices/BaseMachineIO.h"

class CInputChangeHandler final : public MachineInputChangeHandler
{
public:
    bool OnInputChange(CBaseMachineIO& machineIO) override;
};

// Gives the machine I/O its input change handler; false when it has one.
bool install_input_change_handler(CBaseMachineIO& machineIO);

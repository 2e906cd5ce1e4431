#pragma once
// The one place where on and off meet the machine I/O's values. A value is
// the complement of the signal's PLC bit: GetInput answers 0 while the
// input's bit is set (the input is on, "active") and 1 while it is clear;
// SetOutput with false sets the output's bit (on) and with true clears it.
// Any other answer (2: not started, unknown) counts as off.

#include "engine/machineio/devices/BaseMachineIO.h"

namespace plc
{

inline constexpr int kValueOn = 0;
inline constexpr int kValueOff = 1;

inline bool InputIsOn(CBaseMachineIO& io, int index)
{
    return io.GetInput(index) == kValueOn;
}

// The value SetOutput takes for on or off.
inline bool OutputValue(bool on)
{
    return !on;
}

inline int SwitchOutput(CBaseMachineIO& io, int index, bool on)
{
    return io.SetOutput(index, OutputValue(on));
}

} // namespace plc

#pragma once
// Whether the machine's 3-D lasers are on, for a camera in the same process
// that must paint the laser line a 2-D snap shows (the simulated grabber; a
// real camera sees the line itself). The engine's machine I/O records the
// laser outputs each time it sends its outputs to the machine.

namespace kyv::lightline
{

void RecordLasersOn(bool on);
// False until the lasers are recorded on.
bool LasersOn();

} // namespace kyv::lightline

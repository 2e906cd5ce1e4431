#pragma once
// The light a 2-D snap is taken under, for a camera in the same process that
// must paint what that light shows (the simulated grabber; a real camera sees
// the light itself). The engine's lighting records the sub-mode of each light
// it switches on (0 the primary, 1 the secondary, 2 the tertiary light of the
// application); the camera reads the last one at the start of a snap. The
// engine switches the light before it snaps, so the last light recorded is
// the snap's.

namespace kyv::lightline
{

inline constexpr int kNoLightRecorded = -1;

void RecordLightSubMode(int subMode);
// kNoLightRecorded until a light is recorded (and after ForgetLight).
int LastLightSubMode();
void ForgetLight();

} // namespace kyv::lightline

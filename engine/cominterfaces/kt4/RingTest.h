#pragma once
// The start-up's look at each ring of an "RU101" lighting controller: every
// ring is lit alone for one grabbed frame, then the controller's values are
// sent back.

class CBaseFS;
namespace kyv::lighting
{
class LightingControllerInterface;
}

// The controller's value list holds seven values with the rings from
// position 3; a controller that reports more rings than fit there has the
// others left untested (logged).
inline constexpr int kRingTestValues = 7;
inline constexpr int kRingTestFirstRing = 3;

// Runs the test when the controller's type is "RU101"; `frameStore` may be
// null (no frames grabbed).
void RunRu101RingTest(kyv::lighting::LightingControllerInterface& controller, CBaseFS* frameStore);

// Up to three snaps, 1000 ms apart, until one takes an image; true when one did.
bool GrabOneFrame(CBaseFS& frameStore);

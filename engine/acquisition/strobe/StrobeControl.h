#pragma once
// The position-synchronised pulse output of the motion controller: while the
// stage scans it pulses once every fixed length of travel, one pulse per
// scan line. The acquisition control creates one variant by the "Type" of
// its "StrobeControl" section; the loop switches it on before each scan and
// off after it.

#include "engine/frame/config/ConfigSection.h"

class StrobeControl
{
public:
    virtual ~StrobeControl() = default;

    virtual bool Initialise(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    // spacing: microns of travel per pulse (-1: the MEI strobe keeps the
    // loaded spacing).
    virtual bool On(int spacing) = 0;
    virtual bool Off() = 0;
    virtual int GetPulseEvery() = 0;
};

// The strobe of type "Dummy": nothing pulses, every operation succeeds.
class DummyStrobeControl : public StrobeControl
{
public:
    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    bool On(int) override { return true; }
    bool Off() override { return true; }
    int GetPulseEvery() override { return -1; }
};

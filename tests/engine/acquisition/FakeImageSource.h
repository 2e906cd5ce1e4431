#pragma once
// The device-independent part of an image source for tests: the device
// operations do nothing; the width and the surfaces processed are what the
// test sets.

#include "engine/acquisition/ImageSource.h"

class FakeImageSource : public ImageSource
{
public:
    bool Initialise(ConfigSectionPtr) override
    {
        FillModeTable();
        return true;
    }
    bool Release() override { return true; }
    bool SetMode(int mode) override { return mode == 0 || mode == 1; }
    bool ValidateAcquire(Channel*, AcquisitionPoint*, int&, int) override { return true; }
    bool StartAcquire(Channel* channel, AcquisitionPoint* swath, int, int) override
    {
        RememberAcquire(channel, swath);
        return true;
    }
    bool WaitForAcquireEnd(int) override { return true; }
    bool IsAcquiring() override { return false; }
    bool StopAcquire() override { return true; }
    int GetWidth() override { return width; }
    int GetSurfacesProcessed() override { return surfaces; }
    void SetSurfacesProcessed(int count) override { surfaces = count; }
    bool HasExactLength() override { return false; }
    void SetCameraAlgorithm(ConfigSectionPtr) override {}
    int GetLaserNominalY() override { return 0; }

    int width = 0;
    int surfaces = 0;
};

#pragma once
// The road fixture with a third (blue) plane of the test's own, colour on,
// and boxes painted in red, green and blue.

#include "RoadFixture.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"

class ColourPlanesFixture : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        third_.assign(image_.size(), 40);
        savedThird_ = vram3;
        vram3 = third_.data();
        savedColour_ = do_colour;
        do_colour = 1;
    }
    void TearDown() override
    {
        do_colour = savedColour_;
        vram3 = savedThird_;
        RoadFixture::TearDown();
    }
    void Paint(int x1, int y1, int x2, int y2, int r, int g, int b)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
            {
                const auto i = static_cast<std::size_t>(y * kW + x);
                image_[i] = static_cast<unsigned char>(r);
                second_[i] = static_cast<unsigned char>(g);
                third_[i] = static_cast<unsigned char>(b);
            }
    }
    std::vector<unsigned char> third_;
    unsigned char* savedThird_ = nullptr;
    int savedColour_ = 0;
};

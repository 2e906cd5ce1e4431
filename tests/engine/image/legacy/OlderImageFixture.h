#pragma once
// A small set of older image planes (XS x YS, rows padded to a wider pitch so
// that pitch faults show), a private drive folder as the working folder, and
// the planes' globals put back afterwards.

#include <gtest/gtest.h>

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "support/installation/TempDrives.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

class OlderImageTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    static constexpr int kPitch = 72;

    void SetUp() override
    {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::create_directories(drives_.DriveC() / "img" / "Raw");
        std::filesystem::current_path(drives_.DriveC());
        for (auto* plane : {&plane1_, &plane2_, &plane3_, &graphics_})
            plane->assign(static_cast<std::size_t>(kPitch) * (kHeight + 2), 0);
        XS = kWidth;
        YS = kHeight;
        image_pitch = kPitch;
        gram_pitch = kPitch;
        pixel_step = 1;
        vram = plane1_.data();
        vram2 = plane2_.data();
        vram3 = nullptr;
        gram = graphics_.data();
        third_image_present = 0;
    }

    void TearDown() override
    {
        vram = vram2 = vram3 = gram = nullptr;
        XS = YS = image_pitch = gram_pitch = 0;
        std::filesystem::current_path(previousFolder_);
    }

    void UseThirdPlane() { vram3 = plane3_.data(); }

    static unsigned char& At(unsigned char* plane, int x, int y)
    {
        return plane[static_cast<std::ptrdiff_t>(y) * kPitch + x];
    }

    // Fills the visible part of a plane with f(x, y).
    static void Fill(unsigned char* plane, const std::function<int(int, int)>& f)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                At(plane, x, y) = static_cast<unsigned char>(f(x, y));
    }

    std::filesystem::path Native(const std::string& name) const { return drives_.DriveC() / name; }

    kyv::testing::TempDrives drives_;
    std::filesystem::path previousFolder_;
    std::vector<unsigned char> plane1_, plane2_, plane3_, graphics_;
};

#pragma once
// The paste board world with a painted camera image as the older code's
// image buffer (a nominal deposit at rows 45-54, columns 50-69) and the
// installation folder as the working folder, where the older image writers
// and readers name their files.

#include "BoardRunWorld.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

class SavedImageWorld : public ::testing::Test
{
protected:
    static constexpr int kPitch = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        made_ = boardrun::MakePasteBoardWorld();
        ASSERT_TRUE(made_);
        made_->unit->PrepareResults();
        for (const char* location : {"1:r1", "2:r1"})
            made_->inspector.types.storedPadSizes[location] = {4950, 4950};
        pixels_.assign(kPitch * kHeight, 20);
        for (int y = 45; y <= 54; ++y)
            std::fill_n(pixels_.begin() + y * kPitch + 50, 20, 70);
        // The older image writers name files from the working folder.
        previousFolder_ = std::filesystem::current_path();
        const std::filesystem::path folder = kyv::paths::ToNative("c:\\zqx");
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        saved_ = {vram, XS, YS, image_pitch};
        vram = pixels_.data();
        XS = kPitch;
        YS = kHeight;
        image_pitch = kPitch;
    }

    void TearDown() override
    {
        forget_current_database();
        for (ImageContainer* left : take_pending_images().containers)
            left->Pool->Return(left);
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        std::filesystem::current_path(previousFolder_);
    }

    // A library to make the images' types in (the older loader rebuilds
    // the type from the parameters the header carries).
    void LoadPasteLibrary()
    {
        const std::filesystem::path data = kyv::paths::ToNative("c:\\zqx\\data");
        std::filesystem::create_directories(data);
        std::ofstream(data / "batch.dat") << "DEVICE pasyn\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n"
                                             "THRESH 10 20 30 40 50 60 70 80 90 95 11 12\n";
        forget_current_database();
        ASSERT_EQ(load_library_file("data/batch.dat"), 1);
    }

    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<boardrun::BoardWorld> made_;
    std::filesystem::path previousFolder_;
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
};

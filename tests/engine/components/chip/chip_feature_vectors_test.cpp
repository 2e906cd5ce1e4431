// The chip classifier's feature vectors: the chip lines vector and its
// width ruler on a painted chip, the box lines vector on a hand-made
// profile, and the compact vectors from the chip locator runs.

#include "ChipTypeLibrary.h"

#include "engine/components/chip/locator/ChipLocatorRun.h"
#include "engine/components/chip/vectors/BoxLinesVector.h"
#include "engine/components/chip/vectors/ChipLinesVector.h"
#include "engine/components/chip/vectors/CompactChipVectors.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

class ChipFeatureVectors : public ChipTypeTest
{
protected:
    void TearDown() override
    {
        scan_context().road.dispatch = DispatchState{};
        chip_feature_block() = FeatureBlock{};
        set_mvc_new_feature_set(1);
        ChipTypeTest::TearDown();
    }
    // A chip along x from 40 to 100 on board grey 60 (rows 50..69): its
    // terminations (230) 12 long at both ends, a dark body (30) between.
    // The profile along row 60 from x = 20.
    std::vector<int> PaintRowChip(int size = 100)
    {
        Rect(0, 0, width_ - 1, height_ - 1, 60);
        Rect(40, 50, 99, 69, 230);
        Rect(52, 50, 87, 69, 30);
        std::vector<int> profile(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            profile[static_cast<std::size_t>(i)] =
                std::min<int>(Grey(std::min(20 + i, width_ - 1), 60), 255);
        return profile;
    }
    std::array<int, kChipLinesFeatures> Lines(const std::vector<int>& profile,
                                              const std::string& name, const std::string& type,
                                              int expectedLength, int* returned = nullptr,
                                              int chipMode = 0)
    {
        std::array<int, kChipLinesFeatures> v{};
        const int r = chip_lines_vector(profile.data(), static_cast<int>(profile.size()), 10, 80,
                                        20, 45, 75, true, name, type, expectedLength, 20, 100,
                                        ChipLinesContext{0, chipMode, 0}, v.data());
        if (returned != nullptr)
            *returned = r;
        return v;
    }
};

TEST_F(ChipFeatureVectors, WidthRulerAcrossATermination)
{
    PaintRowChip();
    int offset = 0;
    // Rising between 4 and 5, falling between 24 and 25 (the first of a tie).
    EXPECT_EQ(chip_width_measure(45, 45, 30, true, 3, 0, &offset), 2400 - 400);
    EXPECT_EQ(offset, (400 + 2400) / 2 - 50 * 30);
}

TEST_F(ChipFeatureVectors, LinesVectorOfAPaintedResistor)
{
    const std::vector<int> profile = PaintRowChip();
    int returned = 0;
    const auto v = Lines(profile, "r1", "r0805", 60, &returned);
    // Edges (profile x100): 1900 rising, 3100 falling, 6700 rising, 7900 falling.
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], (3100 - 1900) * 10 / 60);
    EXPECT_EQ(v[2], (6700 - 3100) * 10 / 60);
    EXPECT_EQ(v[3], (7900 - 6700) * 10 / 60);
    EXPECT_EQ(v[19], 1000);
    EXPECT_EQ(v[4], 1000);
    EXPECT_EQ(v[5], 1000) << "with a gap the body width is the contacts' mean";
    EXPECT_EQ(v[6], 1000);
    EXPECT_EQ(v[11], (230 + 35 * 30) / 36);
    EXPECT_EQ(v[15], 30);
    EXPECT_EQ(v[16], (60 + 230) / 2);
    EXPECT_EQ(v[17], 60);
    // Not classifying: the provisional presence comes back.
    EXPECT_EQ(returned, (v[9] + v[13] - v[11] - v[12]) / 2);
}

TEST_F(ChipFeatureVectors, LinesVectorGapRuleAndPresenceLimits)
{
    const std::vector<int> profile = PaintRowChip();
    struct Case
    {
        const char* name;
        const char* type;
        int contact1;
    };
    // Without a gap the contacts are a quarter of the chip each.
    for (const Case& c : {Case{"c1", "r0805", 200}, Case{"1-r12", "c0603", 200},
                          Case{"l5", "c0603", 200}, Case{"c12", "c0603", 250}})
        EXPECT_EQ(Lines(profile, c.name, c.type, 60)[1], c.contact1) << c.name << ' ' << c.type;

    int returned = 0;
    Lines(profile, "r1", "r0805", 100, &returned); // TLen 600
    EXPECT_EQ(returned, 10);
    Lines(profile, "r1", "r0805", 50, &returned); // TLen 1200
    EXPECT_EQ(returned, 11);
    Lines(profile, "r1", "r0805", 60, &returned, 6);
    EXPECT_EQ(returned, 0) << "chip mode 6 builds without classifying";

    EXPECT_EQ(chip_lines_vector(profile.data(), 100, 10, 0, 20, 45, 75, true, "r1", "r0805", 60, 20,
                                100, {}, nullptr),
              -1);
}

// PROCS 2 bit 8 puts the profile's moments over the expected length centred
// in the box in place of values 16 to 18; bit 16 adds the calibration to the
// grey values 9, 11, 13 and 16.
TEST_F(ChipFeatureVectors, LinesVectorProcsTakeTheMomentsAndTheCalibration)
{
    const std::vector<int> profile = PaintRowChip();
    const auto plain = Lines(profile, "r1", "r0805", 60);
    int& procs2 = scan_context().road.dispatch.geometry.camdata[1];
    const int saved = procs2;
    const auto lines = [&profile]
    {
        std::array<int, kChipLinesFeatures> v{};
        chip_lines_vector(profile.data(), static_cast<int>(profile.size()), 10, 80, 20, 45, 75,
                          true, "r1", "r0805", 60, 20, 100, ChipLinesContext{0, 0, 7}, v.data());
        return v;
    };

    procs2 = 16;
    const auto calibrated = lines();
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(calibrated[i], plain[i] + (i == 9 || i == 11 || i == 13 || i == 16 ? 7 : 0))
            << "value " << i;

    // The box 100 long, 60 expected: the 64 values from 18.
    procs2 = 8;
    const auto moments = lines();
    double mean = 0, second = 0, third = 0;
    for (int i = 18; i < 18 + 64; ++i)
        mean += profile[static_cast<std::size_t>(i)] / 64.0;
    for (int i = 18; i < 18 + 64; ++i)
    {
        const double d = profile[static_cast<std::size_t>(i)] - mean;
        second += d * d / 64.0;
        third += d * d * d / 64.0;
    }
    EXPECT_EQ(moments[16], static_cast<int>(mean));
    EXPECT_EQ(moments[17], static_cast<int>(10 * std::sqrt(second)));
    EXPECT_EQ(moments[18], static_cast<int>(10 * std::cbrt(third)));
    EXPECT_EQ(moments[15], plain[15]);
    procs2 = saved;
}

TEST_F(ChipFeatureVectors, LinesVectorMeasuresAtMost300Values)
{
    // Falling edges at 250 and 350: only the first lies in the 300 measured.
    std::vector<int> profile(450, 60);
    std::fill(profile.begin() + 20, profile.begin() + 250, 200);
    std::fill(profile.begin() + 300, profile.begin() + 350, 220);
    std::array<int, kChipLinesFeatures> v{};
    chip_lines_vector(profile.data(), 450, 0, 400, 0, 0, 20, true, "c1", "c0603", 230, 20, 400, {},
                      v.data());
    EXPECT_EQ(v[19], (249 - 19) * 100 * 10 / 230);
    // A length past the profile's end is held to it.
    chip_lines_vector(profile.data(), 100, 50, 300, 0, 0, 20, true, "c1", "c0603", 230, 20, 400, {},
                      v.data());
}

TEST_F(ChipFeatureVectors, BoxLinesSections)
{
    std::vector<int> profile(40, 50);
    std::fill(profile.begin(), profile.begin() + 10, 100);
    std::fill(profile.begin() + 30, profile.end(), 200);
    std::array<int, kBoxLinesFeatures> v{};
    // Quarter 10, half 20: sections [0, 10), [9, 29) and [31, 40).
    EXPECT_EQ(
        mvc_box_lines(profile.data(), 40, 0, 40, 10, 20, 30, true, "b1", "b0805", 0, v.data()), 52);
    EXPECT_EQ(v, (std::array<int, kBoxLinesFeatures>{0, 100, 0, 52, 10, 200, 0, 50}));
    // At 180 degrees the end sections change places.
    mvc_box_lines(profile.data(), 40, 0, 40, 10, 20, 30, true, "b1", "b0805", 180, v.data());
    EXPECT_EQ(v[1], 200);
    EXPECT_EQ(v[5], 100);
    EXPECT_EQ(mvc_box_lines(profile.data(), 40, 0, 0, 10, 20, 30, true, "b1", "b0805", 0, nullptr),
              -1);
    // A box past the profile's end reads only the profile.
    EXPECT_NE(
        mvc_box_lines(profile.data(), 40, 10, 300, 10, 20, 30, false, "b1", "b0805", 0, v.data()),
        -1);
}

TEST_F(ChipFeatureVectors, CompactVectorsOfAPaintedCapacitor)
{
    LoadChipType({0, 0, 0, 0});
    scan_context().road.dispatch.geometry.presenceLimit = 33;
    scan_context().road.dispatch.pcbDevName = "c7";
    kyv::sim::PartPainter painter(width_, height_);
    painter.AddChip({100.3, 120.6, 60, 30, 12, 10, 26});
    painter.Paint(red_.data(), width_);
    std::copy(red_.begin(), red_.end(), green_.begin());

    AlgResults results{};
    CompactChipVector vector{};
    vector.fill(-5);
    collect_new_chip_feature_vector(results, 70, 70, 130, 170, 100, 120, 0, vector, {}, 0);
    // The ruler across the centre lies on the body.
    EXPECT_EQ(vector[0], 30);
    // The follow-up run on the second image leaves its block: measures 2
    // and 3 of the new set.
    const ChipFeatureValues second = new_chip_feature_values(chip_feature_block());
    EXPECT_EQ(vector[3], second[1]);
    EXPECT_EQ(vector[4], second[2]);
    EXPECT_EQ(vector[5], 0);
    EXPECT_EQ(vector[7], 0);
    EXPECT_EQ(results[kResultPresence], 33) << "no database: the type's presence value";

    collect_old_chip_feature_vector(results, 70, 70, 130, 170, 100, 120, 0, vector, {}, 0);
    const ChipFeatureValues old = old_chip_feature_values(chip_feature_block());
    EXPECT_EQ(vector[3], 30);
    EXPECT_EQ(vector[4], old[1]);
    EXPECT_EQ(vector[5], old[2]);
    EXPECT_EQ(vector[6], old[9]);
    EXPECT_EQ(vector[7], 0);

    // Another letter builds nothing: the presence stays the type's.
    set_mvc_new_feature_set(0);
    EXPECT_EQ(collect_chip_feature_vector(results, 70, 70, 130, 170, 0, 100, 120, 0), 1);
}

} // namespace

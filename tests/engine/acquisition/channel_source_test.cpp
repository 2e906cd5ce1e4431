/*
 * Pins down what copying shares and what it drops for channels and acquisition methods, and the
 * starting state and mode lookup of an image source. A channel copy keeps its settings but loses
 * its image slots, while a method copy points at the same channels as the original.
 */
#include "engine/acquisition/Channel.h"
#include "engine/acquisition/FakeImageSource.h"
#include "engine/acquisition/ImageSource.h"

#include <gtest/gtest.h>

namespace
{

TEST(Channel, ACopyKeepsTheSettingsButNotTheImageSlots)
{
    // Made-up addresses are enough here, as the test only compares them.
    auto* scenario = reinterpret_cast<LightingScenario*>(0x1000);
    auto* sensor = reinterpret_cast<Sensor*>(0x2000);
    ScanImage image;
    Channel original("3D", scenario, sensor, true);
    original.ImageSlot = &image;
    original.SinkImageSlot = &image;
    original.SinkImageValid = 1;

    const Channel copy(original);
    EXPECT_EQ(copy.GetName(), "3D");
    EXPECT_EQ(copy.GetLightingScenario(), scenario);
    EXPECT_EQ(copy.GetSensor(), sensor);
    EXPECT_TRUE(copy.IsScanChannel());
    // The flag is copied although the slot is not, so a set flag does not prove that a slot is
    // present.
    EXPECT_EQ(copy.SinkImageValid, 1);
    EXPECT_EQ(copy.ImageSlot, nullptr);
    EXPECT_EQ(copy.SinkImageSlot, nullptr);

    Channel assigned;
    // A slot set beforehand shows that assignment clears it and does not merely leave it alone.
    assigned.ImageSlot = &image;
    assigned = original;
    EXPECT_EQ(assigned.ImageSlot, nullptr);
    EXPECT_EQ(assigned.GetName(), "3D");
}

TEST(AcquisitionMethod, ACopySharesTheChannels)
{
    Channel scan("3D", nullptr, nullptr, true);
    Channel frame("2D", nullptr, nullptr, false);
    const AcquisitionMethod method("3DPaste", {&scan, &frame});
    const AcquisitionMethod copy(method);
    EXPECT_EQ(copy.GetName(), "3DPaste");
    ASSERT_EQ(copy.GetChannels().size(), 2u);
    EXPECT_EQ(copy.GetChannels()[0], &scan);
    EXPECT_EQ(copy.GetChannels()[1], &frame);
}

using BareSource = FakeImageSource;

TEST(ImageSource, FindsItsTwoModesByName)
{
    BareSource source;
    source.Initialise(nullptr);
    // The result is the mode's index, or -1 for an unknown name; case matters.
    EXPECT_EQ(source.FindMode("2D"), 0);
    EXPECT_EQ(source.FindMode("3D"), 1);
    EXPECT_EQ(source.FindMode(""), -1);
    EXPECT_EQ(source.FindMode("3d"), -1);
}

TEST(ImageSource, StartsWithoutModeChannelOrSwath)
{
    BareSource source;
    EXPECT_EQ(source.GetMode(), -1);
    EXPECT_EQ(source.GetChannel(), nullptr);
    EXPECT_EQ(source.GetSwath(), nullptr);
    source.SetModeValue(1);
    EXPECT_EQ(source.GetMode(), 1);
    Channel channel("3D", nullptr, nullptr, true);
    source.StartAcquire(&channel, nullptr, 2500, 1000);
    EXPECT_EQ(source.GetChannel(), &channel);
}

} // namespace

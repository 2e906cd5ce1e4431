/*
 * Exercises the buffer handling of the frame store base class through a small subclass that needs
 * no hardware. Its snap writes the running snap number into the selected buffer and notes the
 * buffer's index, so tests can tell both where an image went and which snap made it. A recording
 * link stands in for the lighting and keeps the requested masks and sub modes. Buffer 1 serves as
 * the display buffer, which explains much of the expected snap order.
 */
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/links/FrameStoreLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A frame store whose snap fills the acquire buffer with the number of the
// snap and records where it went.
class CountingFS : public CBaseFS
{
public:
    CountingFS(int width, int height, int displayBits) : CBaseFS(width, height, 0, displayBits) {}
    int Initialise(int) override { return AllocateBuffers(); }
    int Snap() override
    {
        // Counting before filling gives the first image the value 1, distinct from the 0 of a
        // fresh buffer.
        ++snaps;
        snapBuffers.push_back(GetCurrentBuffer());
        std::fill(GetAcquirePointer(), GetAcquirePointer() + GetAcquireBytes(),
                  static_cast<unsigned char>(snaps));
        return 1;
    }
    int snaps = 0;
    std::vector<int> snapBuffers;
};

class RecordingLink : public FrameStoreLink
{
public:
    int CurrentLightModeMask() override { return 0x21; }
    void SetRingLights(int mask) override { masks.push_back(mask); }
    void SetApplicationLighting(int subMode) override { subModes.push_back(subMode); }
    std::vector<int> masks;
    std::vector<int> subModes;
};

TEST(CBaseFS, SizesItsBuffersForTheDisplayDepth)
{
    CountingFS store(1280, 1024, 24);
    // 1280 * 1024 * 3 bytes at 24 bits; the image size below stays at one byte per pixel, 1310720.
    EXPECT_EQ(store.GetDisplayBytes(), 3932160);
    EXPECT_EQ(store.GetImageBytes(), 1310720);
    EXPECT_EQ(store.GetCurrentBuffer(), 1);
    ASSERT_EQ(store.Initialise(1), 1);
    for (int i = 0; i < CBaseFS::kBufferCount; ++i)
        EXPECT_NE(store.GetBuffer(i), nullptr) << i;
    EXPECT_EQ(store.GetAcquirePointer(), store.GetBuffer(1));
    store.GetBuffer(1)[3932159] = 1; // the display buffer holds all three bytes
    EXPECT_EQ(store.Release(), 1);
    EXPECT_EQ(store.GetBuffer(0), nullptr);

    // A zero width leaves nothing to allocate and must be reported as a failure.
    CountingFS empty(0, 1024, 8);
    EXPECT_EQ(empty.AllocateBuffers(), 0);
}

TEST(CBaseFS, CopiesLinesOnlyInsideTheImage)
{
    CountingFS store(8, 32, 8);
    store.Initialise(1);
    // Each row is filled with its own number, so a copied byte tells which row it came from.
    for (int i = 0; i < 8 * 32; ++i)
        store.GetBuffer(0)[i] = static_cast<unsigned char>(i / 8);
    std::vector<unsigned char> rows(8 * 32, 0xEE);
    struct Case
    {
        int first, last, result;
    };
    // Both ends are inclusive and must lie in 0..31. A reversed range is refused, and so is 0..0.
    for (const Case c : {Case{0, 0, 0}, Case{5, 4, 0}, Case{-1, 4, 0}, Case{0, 32, 0},
                         Case{10, 20, 1}, Case{0, 31, 1}})
        EXPECT_EQ(store.GetLines(c.first, c.last, rows.data()), c.result)
            << c.first << ".." << c.last;
    EXPECT_EQ(store.GetLines(10, 20, nullptr), 0);
    // The accepted cases above have written into rows, so the marker value is restored before
    // checking where the copy stops.
    std::fill(rows.begin(), rows.end(), 0xEE);
    store.GetLines(10, 20, rows.data());
    EXPECT_EQ(rows[0], 10);
    // Rows 10 to 20 are 11 rows of 8 bytes, so index 87 is the last byte written and 88 must keep
    // its marker.
    EXPECT_EQ(rows[8 * 11 - 1], 20);
    EXPECT_EQ(rows[8 * 11], 0xEE); // 11 rows, no more
}

TEST(CBaseFS, MultiSnapLeavesTheLastImageInTheBufferSelectedBefore)
{
    struct Case
    {
        int selected, count;
        std::vector<int> expected;
    };
    // Snaps before the last go to buffer 1, and the last goes to the selected buffer. If buffer 1
    // itself was selected, the last goes to buffer 0 instead: selected 1 with count 3 gives 1, 1,
    // 0. Afterwards buffer 1 is current, whatever was selected.
    for (const Case& c :
         {Case{1, 1, {0}}, Case{1, 3, {1, 1, 0}}, Case{2, 3, {1, 1, 2}}, Case{0, 2, {1, 0}}})
    {
        CountingFS store(4, 4, 8);
        store.Initialise(1);
        store.SelectAcquireBuffer(c.selected);
        EXPECT_EQ(store.MultiSnap(c.count), 1);
        EXPECT_EQ(store.snapBuffers, c.expected)
            << "selected " << c.selected << ", count " << c.count;
        EXPECT_EQ(store.GetCurrentBuffer(), 1);
    }
}

TEST(CBaseFS, LoadsAndShowsImagesOnlyFromRealSources)
{
    CountingFS store(4, 4, 8);
    EXPECT_EQ(store.UpdateDisplayBuffer(), 0); // no buffers yet
    store.Initialise(1);
    EXPECT_EQ(store.LoadImage(nullptr), 0);
    EXPECT_EQ(store.GetBuffer(1)[0], 0);
    const std::vector<unsigned char> image(16, 42);
    EXPECT_EQ(store.LoadImage(image.data()), 1);
    EXPECT_EQ(store.GetBuffer(1)[15], 42);
    store.SelectAcquireBuffer(0);
    store.Snap();
    EXPECT_EQ(store.UpdateDisplayBuffer(), 1);
    // The loaded 42 has been replaced by 1, the number of the snap taken into buffer 0.
    EXPECT_EQ(store.GetBuffer(1)[15], 1);
}

TEST(CBaseFS, ColourSnapTakesThreePlanesUnderTheirLighting)
{
    RecordingLink link;
    // Declared after the link, so it is destroyed first, while the link still exists.
    const LinkInstallation installed = install_frame_store_link(link);
    CountingFS colour(4, 4, 24);
    colour.Initialise(1);
    colour.SelectAcquireBuffer(4);
    EXPECT_EQ(colour.ColourSnap(0), 1);
    // The planes skip buffer 1, and the earlier selection, 4, is back afterwards.
    EXPECT_EQ(colour.snapBuffers, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(link.subModes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(colour.GetCurrentBuffer(), 4);

    CountingFS grey(4, 4, 8);
    grey.Initialise(1);
    EXPECT_EQ(grey.ColourSnap(0), 1);
    EXPECT_EQ(grey.snapBuffers, (std::vector<int>{0}));
    EXPECT_EQ(grey.GetBuffer(1)[0], 1); // shown in the display buffer
}

TEST(CameraControl, SwitchesTheCurrentModesLightsOnAndAllOff)
{
    RecordingLink link;
    const LinkInstallation installed = install_frame_store_link(link);
    CameraControl control(0);
    EXPECT_TRUE(control.On());
    EXPECT_TRUE(control.Off());
    // On passes the link's current mask through, and Off sends an empty one.
    EXPECT_EQ(link.masks, (std::vector<int>{0x21, 0}));
}

TEST(CBaseFS, DefaultsAcceptSettingsAndReportNoCamera)
{
    CountingFS store(4, 4, 8);
    // Starting from 0 shows that GetWOI really writes the -1 values.
    int start = 0;
    int height = 0;
    store.GetWOI(start, height);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(store.SetContrast(5), 1);
    EXPECT_FALSE(store.SetAlgThreshold(15));
    EXPECT_EQ(store.GetCameraType(), -1);
    EXPECT_EQ(store.GetIntegrationTime2D(), -1);
    EXPECT_EQ(store.SetCameraMode(1), 1);
    EXPECT_EQ(store.GetCameraMode(), 1);
    store.SetUsePlanDirection(1);
    EXPECT_EQ(store.GetUsePlanDirection(), 1);
    EXPECT_EQ(store.IsPresent(), 1);
    EXPECT_EQ(store.IsFileSource(), 0);
}

} // namespace

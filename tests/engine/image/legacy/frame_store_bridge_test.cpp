// The older code's frame-store bridge against a recording frame store: no
// answer but -1 before ip_init, the buffers by parity, three failed
// asynchronous starts, the "screen" command's table, and a snap on a colour
// display.

#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{

// Takes the place of the frame store: it keeps each operation with its value, in order, and
// answers 1 for success or 0 for a refused start. Tests read the list to see what the bridge
// really asked for.
struct RecordingFrameStore final : AcquisitionLink
{
    unsigned char first[4]{};
    unsigned char second[4]{};
    std::vector<std::pair<FrameStoreOperation, int>> operations;
    // Number of StartSnap requests still to be refused. It counts down, so a value of 2 gives two
    // failures followed by a success.
    int failStarts = 0;
    bool colourDisplay = false;
    bool FrameStorePresent() const override { return true; }
    bool ColourDisplay() const override { return colourDisplay; }
    unsigned char* ImageBuffer(int index) const override
    {
        // The method is const, which makes both arrays const here, but the interface hands out a
        // writable pointer. Index 0 is the first array and any other index the second.
        return const_cast<unsigned char*>(index == 0 ? first : second);
    }
    std::optional<int> Operate(FrameStoreOperation operation, int value) override
    {
        // Recording comes before the refusal is decided, so failed starts are counted too.
        operations.emplace_back(operation, value);
        if (operation == FrameStoreOperation::StartSnap && failStarts > 0)
        {
            --failStarts;
            return 0;
        }
        return 1;
    }
    std::optional<int> CurrentAcquireBuffer() const override { return 0; }
    int Count(FrameStoreOperation operation) const
    {
        int n = 0;
        for (const auto& [op, value] : operations)
            n += op == operation ? 1 : 0;
        return n;
    }
};

class FrameStoreBridgeTest : public ::testing::Test
{
protected:
    RecordingFrameStore store;
    // The link refers to store and so must be declared after it. Destruction runs the other way:
    // ip_release in the destructor body still finds the link installed, and the link goes before
    // the store.
    LinkInstallation<AcquisitionLink> installed = install_acquisition_link(store);
    unsigned char* savedVram = vram;
    ~FrameStoreBridgeTest() override
    {
        ip_release();
        // Selecting an image buffer points the global vram into store's arrays, which die with the
        // fixture, so the old pointer has to be put back.
        vram = savedVram;
    }
};

// Builds the argument vector of a command line, with "screen" as word 0 and a closing null that
// the count leaves out: {"contrast", "55"} is passed as three words.
int Screen(std::vector<const char*> words)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("screen"));
    for (const char* word : words)
        argv.push_back(const_cast<char*>(word));
    argv.push_back(nullptr);
    return screen_command(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST_F(FrameStoreBridgeTest, EveryCallAnswersMinusOneBeforeIpInit)
{
    const std::vector<std::function<int()>> calls = {
        [] { return snap(); },
        [] { return ip_multi_snap(2); },
        [] { return ip_set_contrast(1); },
        [] { return ip_set_brightness(1); },
        [] { return ip_set_gain(1); },
        [] { return ip_select_camera(1); },
        [] { return ip_select_acquisition_buffer(1); },
        [] { return ip_select_image_buffer(1); },
        [] { return ip_frame_store_missing(0); },
        [] { return ip_check_frame_store(0); },
        [] { return frame_store_present(); },
        [] { return ip_asynch_snap_start(); },
        [] { return ip_asynch_snap_end(); },
        [] { return ip_snap_update(1); },
        [] { return ip_live(LiveViewEnd{}); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), -1) << "call " << i;
    // The store is already installed here, so the -1 answers come from the missing ip_init and no
    // request slipped through to it.
    EXPECT_TRUE(store.operations.empty());

    ASSERT_EQ(ip_init(), 0);
    EXPECT_EQ(frame_store_present(), 1);
    EXPECT_EQ(ip_frame_store_missing(0), 0);
    EXPECT_EQ(ip_set_brightness(40), 0);
    EXPECT_EQ(store.operations.back(), std::pair(FrameStoreOperation::SetBrightness, 40));
}

TEST_F(FrameStoreBridgeTest, ImageBuffersFollowTheParityOfTheirNumber)
{
    ASSERT_EQ(ip_init(), 0);
    // 3 is odd and selects the second array; 4 is even and selects the first.
    EXPECT_EQ(ip_select_image_buffer(3), 0);
    EXPECT_EQ(vram, store.second);
    EXPECT_EQ(ip_select_image_buffer(4), 0);
    EXPECT_EQ(vram, store.first);
}

TEST_F(FrameStoreBridgeTest, ThreeFailedStartsAreAFailureAndEachResetsTheCamera)
{
    ASSERT_EQ(ip_init(), 0);
    // Three refusals use up all the attempts of one call. With two, below, the third attempt
    // succeeds and the call returns 0.
    store.failStarts = 3;
    EXPECT_EQ(ip_asynch_snap_start(), -1);
    EXPECT_EQ(store.Count(FrameStoreOperation::StartSnap), 3);
    EXPECT_EQ(store.Count(FrameStoreOperation::ResetCamera), 3);
    store.failStarts = 2;
    EXPECT_EQ(ip_asynch_snap_start(), 0);
    EXPECT_EQ(ip_asynch_snap_end(), 0);
    EXPECT_EQ(store.operations.back(), std::pair(FrameStoreOperation::WaitSnap, 10000));
}

TEST_F(FrameStoreBridgeTest, TheScreenCommandReachesTheBridge)
{
    EXPECT_EQ(Screen({"focus"}), -1);
    EXPECT_EQ(Screen({"init", "x"}), 0);
    EXPECT_EQ(Screen({"focus"}), 1);
    EXPECT_EQ(Screen({"contrast", "55"}), 0);
    // The number is read up to the first character that is not a digit, so "12abc" sets 12.
    EXPECT_EQ(Screen({"brightness", "12abc"}), 0);
    EXPECT_EQ(Screen({"camera", "2"}), 0);
    EXPECT_EQ(Screen({"setsnaploc", "1"}), 0);
    EXPECT_EQ(Screen({"snap"}), 0);
    // "driver" and "overlay" are accepted but send nothing to the store, which is why the expected
    // list has no entry for them.
    EXPECT_EQ(Screen({"driver", "dt3155"}), 0);
    EXPECT_EQ(Screen({"overlay", "1"}), 0);
    EXPECT_EQ(Screen({"contrast"}), -1) << "too few words";
    const std::vector<std::pair<FrameStoreOperation, int>> expected = {
        {FrameStoreOperation::SetContrast, 55}, {FrameStoreOperation::SetBrightness, 12},
        {FrameStoreOperation::SelectCamera, 2}, {FrameStoreOperation::SelectAcquireBuffer, 1},
        {FrameStoreOperation::Snap, 0},
    };
    // Comparing the whole list also proves the order and that the refused commands added nothing.
    EXPECT_EQ(store.operations, expected);
}

TEST_F(FrameStoreBridgeTest, TheLiveViewEndsOnAKeyOrAStop)
{
    ASSERT_EQ(ip_init(), 0);
    int polls = 0;
    LiveViewEnd end;
    end.periodMs = 1;
    // The key is asked for before each snap: polls 1 to 3 say no and are each followed by a snap,
    // and poll 4 ends the view, leaving three snaps.
    end.keyPressed = [&polls] { return ++polls > 3; };
    EXPECT_EQ(ip_live(end), 0);
    EXPECT_EQ(store.Count(FrameStoreOperation::Snap), 3);
    EXPECT_EQ(store.operations.back(), std::pair(FrameStoreOperation::SelectAcquireBuffer, 0));
    LiveViewEnd stopped;
    stopped.stopped = [] { return true; };
    EXPECT_EQ(ip_live(stopped), 0);
    // The stop is checked before the first snap, so the count stays at the three of the previous
    // view.
    EXPECT_EQ(store.Count(FrameStoreOperation::Snap), 3);
}

} // namespace

// The colour acquisition snaps the tertiary and secondary lights into the
// green and blue planes before the primary: a snap on a colour display shows
// its grey image in the display's three channels and leaves those planes as
// they were snapped.
TEST_F(FrameStoreBridgeTest, ASnapOnAColourDisplayShowsItsGreyAndKeepsTheColourPlanes)
{
    // The test points these globals at local arrays and a local display, so they must be restored
    // before the function returns. The fixture restores vram.
    const int keptXs = XS, keptYs = YS, keptPitch = image_pitch;
    unsigned char* const keptPlanes[] = {vram2, vram3};
    CBaseDisplay* const keptDisplay = theCurrentDisplay;
    unsigned char green[4] = {21, 22, 23, 24};
    // The plane values differ from the grey values 11 to 14, so an overwritten plane would show.
    unsigned char blue[4] = {31, 32, 33, 34};
    std::vector<unsigned char> bgr(2 * 2 * 3, 0);
    CColourDisplay display(2, 2, 2, 2, 0, bgr.data(), 3);
    XS = YS = image_pitch = 2;
    vram = store.first;
    std::copy_n("\x0b\x0c\x0d\x0e", 4, store.first);
    vram2 = green;
    vram3 = blue;
    theCurrentDisplay = &display;
    store.colourDisplay = true;

    ASSERT_EQ(ip_init(), 0);
    EXPECT_EQ(ip_multi_snap(1), 0);
    EXPECT_EQ(std::vector<unsigned char>(green, green + 4),
              (std::vector<unsigned char>{21, 22, 23, 24}));
    EXPECT_EQ(std::vector<unsigned char>(blue, blue + 4),
              (std::vector<unsigned char>{31, 32, 33, 34}));
    // Each grey value fills the three bytes of its pixel, so 11 becomes 11, 11, 11, and nothing
    // from the green or blue plane is mixed in.
    EXPECT_EQ(bgr, (std::vector<unsigned char>{11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14}));

    theCurrentDisplay = keptDisplay;
    vram2 = keptPlanes[0];
    vram3 = keptPlanes[1];
    XS = keptXs;
    YS = keptYs;
    image_pitch = keptPitch;
}

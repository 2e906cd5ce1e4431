// The rectifying sink between a source and the ready control: its sink
// image, the conversion of each block, and the events it passes on also when
// the conversion has switched itself off.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/rectify/RawProcess.h"

#include "engine/acquisition/FakeImageSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int kRawWidth = 64;

struct RawRecordingSink : ProgressSink
{
    int ProgressEvent(ImageSource*, int linesDone, int totalLines) override
    {
        events.push_back({linesDone, totalLines});
        sinkValid.push_back(channel ? channel->SinkImageValid : -1);
        return 7;
    }
    Channel* channel = nullptr;
    std::vector<std::pair<int, int>> events;
    std::vector<int> sinkValid;
};

class RawProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.width = kRawWidth;
        sensor.Width = kRawWidth;
        sensor.Height = 100;
        next.channel = &channel;
        RectifierSettings settings;
        settings.columnCount = kRawWidth;
        settings.greyToHeight = 0.5;
        process.PrepareScan(20, settings); // margin 21 rows
    }
    // A raw scan of `lines` rows of grey 248 (it does not move) in the
    // channel, started on the source.
    void Scan(int lines)
    {
        raw.assign(std::size_t(kRawWidth) * lines, 248);
        rawImage = {raw.data(), kRawWidth, lines};
        channel.ImageSlot = &rawImage;
        source.StartAcquire(&channel, nullptr, lines, 1000);
    }

    Sensor sensor;
    Channel channel{"Scan", nullptr, &sensor, true};
    FakeImageSource source;
    RawRecordingSink next;
    RawProcess process{kRawWidth};
    std::vector<unsigned char> raw;
    ScanImage rawImage;
};

TEST_F(RawProcessTest, InitialiseSizesTheSinkWithItsMargins)
{
    ASSERT_TRUE(process.Initialise(nullptr, &channel, &next));
    ASSERT_NE(channel.SinkImageSlot, nullptr);
    EXPECT_EQ(channel.SinkImageSlot, process.GetSinkImage());
    EXPECT_EQ(channel.SinkImageSlot->width, kRawWidth);
    EXPECT_EQ(channel.SinkImageSlot->lines, 100 + 2 * 21);
    EXPECT_EQ(channel.SinkImageSlot->buffer[0], 9);

    sensor.Height = 60000; // beyond the row buffer with its margins
    Channel other{"Scan", nullptr, &sensor, true};
    EXPECT_FALSE(process.Initialise(nullptr, &other, &next));
    EXPECT_EQ(other.SinkImageSlot, nullptr);
}

// An event's lines done are the rows that have arrived (the scan's start
// brings none): each event converts the block that ended with it.
TEST_F(RawProcessTest, ConvertsEachBlockIntoTheSinkAndPassesTheEventOn)
{
    ASSERT_TRUE(process.Initialise(nullptr, &channel, &next));
    process.SetActive(true);
    process.StartScan(0, true);
    Scan(1500);
    source.surfaces = 0;
    EXPECT_EQ(process.ProgressEvent(&source, 0, 1500), 7);
    const ScanImage* sink = channel.SinkImageSlot;
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->buffer[0 * kRawWidth + 5], 9) << "nothing has arrived";
    source.surfaces = 1;
    EXPECT_EQ(process.ProgressEvent(&source, 1000, 1500), 7);
    // The sink grew to the scan with its margins and holds the first block.
    ASSERT_EQ(channel.SinkImageSlot, process.GetSinkImage());
    sink = channel.SinkImageSlot;
    EXPECT_EQ(sink->lines, 1500 + 2 * 21);
    EXPECT_EQ(channel.SinkImageValid, 1);
    EXPECT_EQ(sink->buffer[999 * kRawWidth + 5], 248);
    EXPECT_EQ(sink->buffer[1000 * kRawWidth + 5], 9);
    source.surfaces = 2;
    EXPECT_EQ(process.ProgressEvent(&source, 1500, 1500), 7);
    EXPECT_EQ(sink->buffer[1499 * kRawWidth + 5], 248);
    EXPECT_EQ(next.events,
              (std::vector<std::pair<int, int>>{{0, 1500}, {1000, 1500}, {1500, 1500}}));
    EXPECT_EQ(next.sinkValid, (std::vector<int>{1, 1, 1}));
}

TEST_F(RawProcessTest, WithoutASinkImageTheEventsStillReachTheReadyControl)
{
    sensor.Height = 60000; // no sink image can be made
    EXPECT_FALSE(process.Initialise(nullptr, &channel, &next));
    process.SetActive(true);
    Scan(500);
    source.surfaces = 1;
    EXPECT_EQ(process.ProgressEvent(&source, 0, 500), 7);
    EXPECT_FALSE(process.IsActive());
    EXPECT_EQ(raw[0], 248); // the raw scan is left as it was
    EXPECT_EQ(next.events.size(), 1u);
}

TEST_F(RawProcessTest, AScanBeyondTheRowBufferSwitchesTheConversionOff)
{
    ASSERT_TRUE(process.Initialise(nullptr, &channel, &next));
    process.SetActive(true);
    Scan(60000);
    channel.SinkImageValid = 1;
    source.surfaces = 1;
    EXPECT_EQ(process.ProgressEvent(&source, 0, 60000), 7);
    EXPECT_FALSE(process.IsActive());
    EXPECT_EQ(channel.SinkImageValid, 0);
    EXPECT_EQ(next.sinkValid, (std::vector<int>{0}));
}

} // namespace

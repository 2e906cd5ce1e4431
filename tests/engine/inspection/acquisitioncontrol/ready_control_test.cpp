// The ready control on its own: its settings, the markers of activation, and
// the cutting of blocks handed in by a scripted source.

#include "AcquisitionFixture.h"
#include "support/scans/BufferedImageSource.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/inspection/readycontrol/ReadyControl.h"
#include "engine/paste/calibration/Scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace
{

using namespace kyv::testing;

// Hands the blocks of one scan in memory to the ready control.
class ScriptedSource : public BufferedImageSource
{
public:
    ScriptedSource(int width, int lines) : BufferedImageSource(width, lines)
    {
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = AcquisitionFixture::Pixel(x, y);
    }
    // The scan shown to another channel (one with a sensor, for a sink
    // between this source and the ready control).
    void StartOn(Channel& other, AcquisitionPoint& point) { RememberAcquire(&other, &point); }
};

// A saved scan's header and rows.
struct SavedScan
{
    std::string header;
    std::vector<unsigned char> rows;
};

SavedScan ReadSavedScan(const std::filesystem::path& file, std::size_t headerSize)
{
    std::ifstream pgm(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(pgm)), {});
    SavedScan scan;
    scan.header = content.substr(0, headerSize);
    if (content.size() > headerSize)
        scan.rows.assign(content.begin() + static_cast<std::ptrdiff_t>(headerSize), content.end());
    return scan;
}

class ReadyControlTest : public ::testing::Test, protected AcquisitionFixture
{
protected:
    bool Initialise(const std::string& readyControl = "<DynamicAlign>false</DynamicAlign>")
    {
        ready.SetOwners(&unit, nullptr);
        return ready.Initialise(
            &queue,
            Section(AcquisitionXml("Dummy", "Dummy", readyControl))->GetSection("ReadyControl"));
    }
    // A scan in Y of `lines` lines at X 10000: a positive one from Y 0, a
    // negative one back to it.
    void PreparePoint(int lines, bool last,
                      AcquisitionPoint::ScanSenseType sense = AcquisitionPoint::Positive)
    {
        const bool positive = sense == AcquisitionPoint::Positive;
        point.SetType(AcquisitionPoint::Scan);
        point.SetScanDirection(AcquisitionPoint::ScanInY);
        point.SetScanSense(sense);
        point.SetPosition(0, 10000, positive ? 0 : lines * 20);
        point.SetPosition(1, 10000, positive ? lines * 20 : 0);
        point.ScanLineLength = static_cast<std::uint32_t>(lines);
        point.SetLastAcquisitionPoint(last);
        point.NextLocationIndex = 0;
        point.GetLocations().clear();
        for (Location& location : locations)
            point.GetLocations().push_back(&location);
        source.Start(point);
    }
    // A location whose ROI spans scan rows first..last (pixels 10 to 50).
    static Location Rows(const std::string& name, int first, int last, bool inspect = true)
    {
        Location location;
        location.name = name;
        location.Inspect = inspect;
        location.DeviceType = "c0603";
        location.X1 = 9200;
        location.X2 = 10000;
        location.Y1 = first * 20;
        location.Y2 = last * 20;
        location.XPosition = 9600;
        location.YPosition = (location.Y1 + location.Y2) / 2;
        return location;
    }
    std::vector<std::string> Names(const std::vector<QueueEntry>& entries)
    {
        std::vector<std::string> names;
        for (const QueueEntry& entry : entries)
            names.push_back(entry.type == LocationImage ? entry.name
                                                        : "#" + std::to_string(entry.type));
        return names;
    }

    ReadyControl ready;
    ScriptedSource source{kWidth, 2500};
    std::deque<Location> locations;
    AcquisitionPoint point;
};

TEST_F(ReadyControlTest, SettingsFromTheSection)
{
    struct Case
    {
        const char* xml;
        bool dynamicAlign;
        const char* method;
        double mask;
        double warpDegrees;
    };
    const Case cases[] = {
        {"<X>1</X>", true, "Histogram", 0.75, 3.0},
        {"<DynamicAlignMethod>SortingMethod</DynamicAlignMethod>", true, "SortingMethod", 0.75,
         3.0},
        {"<DynamicAlignMethod>Other</DynamicAlignMethod><MaskLevelPercentage>50"
         "</MaskLevelPercentage><MaxWarpAngleDegBy100>150</MaxWarpAngleDegBy100>",
         true, "Histogram", 0.5, 1.5},
        {"<MaskLevelPercentage>80</MaskLevelPercentage>", true, "Histogram", 0.75, 3.0},
        {"<MaskLevelPercentage>0</MaskLevelPercentage>", true, "Histogram", 0.75, 3.0},
        {"<DynamicAlign>false</DynamicAlign><MaskLevelPercentage>50</MaskLevelPercentage>", false,
         "SortingMethod", 0.75, 3.0},
    };
    for (const Case& c : cases)
    {
        ReadyControl control;
        control.SetOwners(&unit, nullptr);
        EXPECT_TRUE(control.Initialise(
            &queue, Section(AcquisitionXml("Dummy", "Dummy", c.xml))->GetSection("ReadyControl")))
            << c.xml;
        EXPECT_EQ(control.IsDynamicAlign(), c.dynamicAlign) << c.xml;
        EXPECT_EQ(control.GetAlignmentMethod(), c.method) << c.xml;
        EXPECT_DOUBLE_EQ(control.GetMaskLevel(), c.mask) << c.xml;
        EXPECT_NEAR(control.GetMaxWarpAngle(), c.warpDegrees * std::numbers::pi / 180, 1e-12);
    }
    // Without a section, or without the unit's oracle.
    ReadyControl control;
    EXPECT_FALSE(control.Initialise(&queue, nullptr));
    unit.hasOracle = false;
    control.SetOwners(&unit, nullptr);
    EXPECT_FALSE(control.Initialise(&queue, Section(AcquisitionXml())->GetSection("ReadyControl")));
}

TEST_F(ReadyControlTest, ActivationQueuesTheStartAndEndsOnceWithTheNullEntry)
{
    ASSERT_TRUE(Initialise());
    EXPECT_TRUE(ready.SetActive(true));
    EXPECT_TRUE(ready.SetActive(false));
    EXPECT_TRUE(ready.IsEndQueued());
    EXPECT_TRUE(ready.SetActive(false)); // ended already: nothing more
    EXPECT_EQ(Types(Drain()), (std::vector<int>{AcquisitionStartMarker, AcquisitionEndMarker, -1}));
    int mode = -1, count = -1;
    ready.SetScanSave(true, 2, 0);
    EXPECT_FALSE(ready.GetScanSave(mode, count)); // no inspections to save
    ready.SetScanSave(true, 2, 3);
    EXPECT_TRUE(ready.GetScanSave(mode, count));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(count, 3);
}

TEST_F(ReadyControlTest, CutsEachLocationOnceItsRowsHaveArrived)
{
    ASSERT_TRUE(Initialise());
    locations = {Rows("A", 100, 150), Rows("Off", 160, 200, false), Rows("B", 900, 1100),
                 Rows("C", 1200, 1300), Rows("D", 2300, 2499)};
    PreparePoint(2500, true);
    ready.SetActive(true);
    struct Step
    {
        int linesDone;
        std::vector<std::string> queued;
        int resume;
    };
    const Step steps[] = {
        {0, {"#2"}, 0},                     // the point's first data: only the start marker
        {1000, {"A"}, 2},                   // B's last row is in the next block: it waits there
        {2000, {"B", "C"}, 4},              // the inspect flag off never gives an image
        {2500, {"D", "#3", "#4", "#0"}, 5}, // the last point's final event ends the run
    };
    Drain(); // the start marker
    for (const Step& step : steps)
    {
        EXPECT_EQ(ready.ProgressEvent(&source, step.linesDone, 2500), 1);
        std::vector<std::string> queued = Names(Drain());
        if (!queued.empty() && queued.back() == "#-1")
            queued.back() = "#0";
        EXPECT_EQ(queued, step.queued) << step.linesDone;
        EXPECT_EQ(point.NextLocationIndex, step.resume) << step.linesDone;
    }
}

// A location is cut in the event whose arrived rows hold its last row, and
// not one event earlier: on both sides of a block's edge, with the scan's
// rows as acquired and mirrored (scan camera view, positive sense).
TEST_F(ReadyControlTest, ALocationEndingOnABlocksLastRowIsCutWithThatBlock)
{
    struct Case
    {
        bool cameraView;
        AcquisitionPoint::ScanSenseType sense;
        // The rows (as the scan runs) of the location ending on the first
        // block's last arrived row and of the one ending a row later.
        int onEdge;
        int pastEdge;
    };
    // As acquired, rows 0 .. L - 1 have arrived at L = 1000. Mirrored, scan
    // row x lies at T - 1 - x and a location is complete when its first
    // mirrored row is above T - L: the last arrived row, 999, gives 1500.
    const Case cases[] = {
        {false, AcquisitionPoint::Positive, 999, 1000},
        {true, AcquisitionPoint::Negative, 999, 1000},
        {true, AcquisitionPoint::Positive, 998, 999},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.cameraView ? "scan camera view, " : "") +
                                 (c.sense == AcquisitionPoint::Positive ? "positive" : "negative");
        ReadyControl control;
        control.SetOwners(&unit, nullptr);
        ASSERT_TRUE(
            control.Initialise(&queue, Section(AcquisitionXml())->GetSection("ReadyControl")));
        unit.view = {c.cameraView, false};
        const bool positive = c.sense == AcquisitionPoint::Positive;
        // Rows counted from the scan's start: a negative scan starts at Y
        // 50000, its row r at Y 50000 - 20 r.
        const auto rows = [&](const char* name, int first, int last)
        { return positive ? Rows(name, first, last) : Rows(name, 2500 - last, 2500 - first); };
        locations = {rows("Edge", c.onEdge - 40, c.onEdge),
                     rows("Past", c.onEdge - 30, c.pastEdge)};
        PreparePoint(2500, false, c.sense);
        queue.Reset();
        queue.SetActive(true);
        control.SetActive(true);
        Drain();
        EXPECT_EQ(control.ProgressEvent(&source, 0, 2500), 1);
        EXPECT_EQ(control.ProgressEvent(&source, 1000, 2500), 1);
        EXPECT_EQ(Names(Drain()), (std::vector<std::string>{"#2", "Edge"})) << what;
        EXPECT_EQ(control.ProgressEvent(&source, 2000, 2500), 1);
        EXPECT_EQ(Names(Drain()), std::vector<std::string>{"Past"}) << what;
    }
    unit.view = {};
}

TEST_F(ReadyControlTest, ValidRoisAndClippedOutlines)
{
    struct Case
    {
        int x1, y1, x2, y2;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 99, 10, true},   {-1, 0, 10, 10, false}, {0, -1, 10, 10, false},
        {0, 0, 100, 10, false}, {5, 5, 5, 5, false},    {5, 5, 5, 6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadyControl::IsValidRoi(100, c.x1, c.y1, c.x2, c.y2), c.valid)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;

    // An outline reaching past the image is drawn only where it lies inside.
    std::vector<unsigned char> image(10 * 8, 0);
    ReadyControl::DrawRoi(image.data(), 10, 8, {-3, 2, 20, 40}, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image[static_cast<std::size_t>(y) * 10 + x], y == 2 ? 255 : 0)
                << x << "," << y;
    ReadyControl::DrawRoi(image.data(), 10, 8, {50, 50, 60, 60}, 255); // wholly outside
}

TEST_F(ReadyControlTest, SavedScanIsAPgmWithItsLocationList)
{
    ASSERT_TRUE(Initialise("<DynamicAlign>false</DynamicAlign><ImageSave><Active>true</Active>"
                           "<Path>c:\\saved</Path></ImageSave>"));
    EXPECT_TRUE(ready.IsImageSaveActive());
    unit.panelBoard = true;
    unit.panel = "3";
    locations = {Rows("A", 100, 150), Rows("B", 900, 1100)};
    PreparePoint(2500, false);
    ready.SetActive(true);
    for (int done : {0, 1000, 2000, 2500})
        ready.ProgressEvent(&source, done, 2500);
    const std::filesystem::path folder = devices.temp.DriveC() / "saved" / "BRD1" / "BRD1#0@S";
    const std::filesystem::path scan = folder / "BRD1#0_Panel3_rep0@S.pgm";
    ASSERT_TRUE(std::filesystem::exists(scan)) << scan;
    const std::string command = "pamfile '" + scan.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char text[512] = "";
    const std::size_t read = std::fread(text, 1, sizeof text - 1, pipe);
    pclose(pipe);
    EXPECT_NE(std::string(text, read).find("100 by 2500"), std::string::npos) << text;
    std::ifstream list(folder / "BRD1#0_Panel3_rep0@S.txt");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(list, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("0 A c0603 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" 100 900"), std::string::npos) << lines[0];
    // The rows are the scan's own.
    std::ifstream pgm(scan, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(pgm)), {});
    const std::size_t header = std::string("P5 # \n100\n2500\n255\n").size();
    ASSERT_EQ(content.size(), header + 100u * 2500u);
    EXPECT_EQ(content.substr(0, header), "P5 # \n100\n2500\n255\n");
    EXPECT_EQ(static_cast<unsigned char>(content[header + 100 * 2499 + 7]), Pixel(7, 2499));
}

// In scan camera view the save mode 2 saves the converted scan, which the
// rectifier between the source and the ready control fills block by block:
// read back, each saved scan is the converted image whole, its margin rows
// included, whether the swath was mirrored (positive sense) or not; another
// mode saves the scan as acquired.
TEST_F(ReadyControlTest, SavedScansAreTheConvertedImageOrTheScanWhole)
{
    GlobalGrabber grabber("CAMERA_A501K");
    grabber.FrameStore().SetWOI(496, 32);
    ASSERT_TRUE(Initialise("<DynamicAlign>false</DynamicAlign><ImageSave><Active>true</Active>"
                           "<Path>c:\\saved</Path></ImageSave>"));
    unit.view = {true, false};
    Sensor sensor;
    sensor.Width = kWidth;
    sensor.Height = 2500;
    Channel channel{"3D", nullptr, &sensor, true};
    channel.ImageSlot = &source.image;
    RectifierSettings settings;
    settings.columnCount = kWidth;
    settings.greysPerPixel = 4;
    settings.greyToHeight = 4;
    settings.lineRatio = pixels_to_microns_y(1) / scan_lines_to_microns(1);
    RawProcess rectifier(kWidth);
    rectifier.PrepareScan(32, settings);
    ASSERT_TRUE(rectifier.Initialise(nullptr, &channel, &ready));
    rectifier.SetActive(true);
    const int margin = RawProcess::MarginRows(settings.lineRatio, 32);
    ASSERT_GT(margin, 1);
    const std::filesystem::path file =
        devices.temp.DriveC() / "saved" / "BRD1" / "BRD1#0@S" / "BRD1#0_rep0@S.pgm";

    struct Case
    {
        int mode;
        AcquisitionPoint::ScanSenseType sense;
    };
    for (const Case& c : {Case{2, AcquisitionPoint::Positive}, Case{2, AcquisitionPoint::Negative},
                          Case{0, AcquisitionPoint::Positive}})
    {
        const bool converted = c.mode == 2;
        const std::string what = std::string(converted ? "converted, " : "raw, ") +
                                 (c.sense == AcquisitionPoint::Positive ? "mirrored" : "as run");
        ready.SetScanSave(true, c.mode, 1);
        ready.SetActive(true);
        PreparePoint(2500, false, c.sense);
        source.StartOn(channel, point);
        rectifier.StartScan(2500, c.sense != AcquisitionPoint::Positive);
        for (int done : {0, 1000, 2000, 2500})
            rectifier.ProgressEvent(&source, done, 2500);
        Drain();

        const ScanImage& image = converted ? *channel.SinkImageSlot : source.image;
        const int rows = converted ? 2500 + 2 * margin : 2500;
        ASSERT_EQ(image.lines, rows) << what;
        const std::string header = "P5 # \n100\n" + std::to_string(rows) + "\n255\n";
        const SavedScan saved = ReadSavedScan(file, header.size());
        EXPECT_EQ(saved.header, header) << what;
        ASSERT_EQ(saved.rows.size(), std::size_t(kWidth) * rows) << what;
        int differing = 0;
        for (std::size_t i = 0; i < saved.rows.size(); ++i)
            differing += saved.rows[i] != image.buffer[i];
        EXPECT_EQ(differing, 0) << what;
    }
    unit.view = {};
}

TEST_F(ReadyControlTest, UnsafeNamesSaveNoScanAndOddPanelsAreLeftOut)
{
    ASSERT_TRUE(Initialise("<DynamicAlign>false</DynamicAlign><ImageSave><Active>true</Active>"
                           "<Path>c:\\saved</Path></ImageSave>"));
    locations = {Rows("A", 100, 150)};
    unit.board = "cad\\..";
    PreparePoint(1500, false);
    ready.SetActive(true);
    for (int done : {0, 1000, 1500})
        EXPECT_EQ(ready.ProgressEvent(&source, done, 1500), 1);
    EXPECT_TRUE(LogHas("No scan saved: the board name \"..\" cannot be part of a file name"));
    EXPECT_FALSE(std::filesystem::exists(devices.temp.DriveC() / "saved"));
    // The images are still cut.
    EXPECT_EQ(Names(Drain()), (std::vector<std::string>{"#1", "#2", "A", "#3"}));

    unit.board = "BRD1";
    unit.panelBoard = true;
    unit.panel = "A";
    for (int done : {0, 1000, 1500})
        ready.ProgressEvent(&source, done, 1500);
    EXPECT_TRUE(LogHas("The current panel \"A\" is not a whole number"));
    EXPECT_TRUE(std::filesystem::exists(devices.temp.DriveC() / "saved" / "BRD1" / "BRD1#0@S" /
                                        "BRD1#0_rep0@S.pgm"));
}

} // namespace

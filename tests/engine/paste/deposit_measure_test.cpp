// Synthetic height images through measure_location against closed forms.

#include "PasteFixture.h"

#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"

#include <cmath>
#include <numbers>

using namespace pastetest;
namespace col = PasteColumn;

namespace
{
struct Expected
{
    int height, area, volume, x, y, errors;
};

void ExpectResult(const ResultRecord& r, const Expected& e)
{
    EXPECT_EQ(r.Int(col::Height), e.height);
    EXPECT_EQ(r.Int(col::Area), e.area);
    EXPECT_EQ(r.Int(col::Volume), e.volume);
    EXPECT_EQ(r.Int(col::OffsetX), e.x);
    EXPECT_EQ(r.Int(col::OffsetXBeforePas), e.x);
    EXPECT_EQ(r.Int(col::OffsetY), e.y);
    EXPECT_EQ(r.Int(col::ErrorBits), e.errors);
}

class DepositTest : public ::testing::Test
{
protected:
    // Measures the image at the nominal location with the type's values.
    ResultRecord Measure(CImage& image, PasteTypeValues type,
                         InspectionLocation loc = NominalLocation(), PasteSettings settings = {})
    {
        world.types.SetType(loc.type, type);
        PasteMeasureSet measures(world.services, settings);
        ResultRecord out;
        returned = measure_location(measures, &image, nullptr, loc, out, true, 0, 0);
        values = measures.Deposit().Values();
        return out;
    }

    PasteWorld world{4.0};
    int returned = -1;
    DepositValues values;
};

struct ImageCase
{
    friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int width, height; // 100 pads the stride to 104, 96 does not
    int margin;        // region of interest inset
    int mode;          // segmentation
    int shiftX, shiftY;
};

class WorkedExample : public DepositTest, public ::testing::WithParamInterface<ImageCase>
{
};

// hs 1, BL 20, G 4, PT 40: a 20 x 10 deposit at grey 70 on a 20 x 10 pad,
// fill 100, nominal height 200: height 200, area 1000, volume 1000; moved
// by (+3, +2) the X offset is 300 and the Y offset -200 (rows run against Y).
TEST_P(WorkedExample, ReproducesTheClosedForm)
{
    const ImageCase& c = GetParam();
    auto image = MakeImage(c.width, c.height, 20);
    Fill(*image, 40 + c.shiftX, 45 + c.shiftY, 59 + c.shiftX, 54 + c.shiftY, 70);
    if (c.margin > 0)
        image->SetROI(c.margin, c.margin, c.width - 2 * c.margin, c.height - 2 * c.margin);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = c.mode;
    const ResultRecord r = Measure(*image, type);
    ExpectResult(r, {200, 1000, 1000, 100 * c.shiftX, -100 * c.shiftY, 0});
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(values.threshold, 3000);
    EXPECT_EQ(values.fullLevel, 3100);
    EXPECT_EQ(r.String(col::ResultName), "R1 pad 1");
    EXPECT_EQ(r.String(col::FailureTexts), "  ");
}

INSTANTIATE_TEST_SUITE_P(Images, WorkedExample,
                         ::testing::Values(ImageCase{"OneBlobPadded", 100, 100, 0, 0, 0, 0},
                                           ImageCase{"OneBlobUnpadded", 96, 96, 0, 0, 0, 0},
                                           ImageCase{"OneBlobRoi", 100, 100, 12, 0, 0, 0},
                                           ImageCase{"AllBlobsPadded", 100, 100, 0, 1, 0, 0},
                                           ImageCase{"AllBlobsUnpadded", 96, 96, 0, 1, 0, 0},
                                           ImageCase{"AllBlobsRoi", 100, 100, 12, 1, 0, 0},
                                           ImageCase{"LabelerPadded", 100, 100, 0, 2, 0, 0},
                                           ImageCase{"LabelerUnpadded", 96, 96, 0, 2, 0, 0},
                                           ImageCase{"LabelerRoi", 100, 100, 12, 2, 0, 0},
                                           ImageCase{"OneBlobShifted", 100, 100, 0, 0, 3, 2},
                                           ImageCase{"AllBlobsShifted", 100, 100, 12, 1, 3, 2},
                                           ImageCase{"LabelerShifted", 96, 96, 0, 2, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The worked example on copper: the thickness comes off the height and so
// off the volume; area and offsets stay.
TEST_F(DepositTest, CopperThicknessComesOffTheHeight)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 43, 47, 62, 56, 70);
    const struct
    {
        int copper;
        Expected expected;
    } cases[] = {
        {0, {200, 1000, 1000, 300, -200, 0}},
        {50, {150, 1000, 750, 300, -200, 0}},
        {1, {199, 1000, 995, 300, -200, 0}},
        {250, {0, 1000, 0, 300, -200, kPasteLowHeight | kPasteLowVolume}},
    };
    for (const auto& c : cases)
    {
        PasteTypeValues type = NominalPasteType();
        type.copperThickness = c.copper;
        SCOPED_TRACE(c.copper);
        ExpectResult(Measure(*image, type), c.expected);
    }
}

// Without the camera view: G 10 (tan of the laser angle 2), a deposit of
// 21 x 10 pixels at grey 40 on the 20 x 10 pad: H = 200, Am = 210. Shadow
// C = (H - PT) w / (20 tan) = 80 for the nominal width 20; corrected
// H = (2 Am H - PT C) / (2 Am - C) = 80800 / 340 = 237.647; second shadow
// over the blob's 20 columns C = 197.647 x 20 / 40 = 98.824; area
// (210 - 98.824) / 200 = 555.9 per mille, volume 111.18 x 237.647 / 40000 =
// 660.5 per mille; parallax s = -(237.647 + 40) / (2 x 2 x 20) = -3.47 lines,
// so the Y offset is +3.47; the X offset 50 - 49.5.
TEST_F(DepositTest, ShadowAndParallaxWithoutCameraView)
{
    PasteWorld local(10.0);
    local.unit.SetUseCameraViewRepresentation(false);
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 60, 54, 40);
    PasteTypeValues type = NominalPasteType();
    local.types.SetType("pa_test", type);
    PasteMeasureSet measures(local.services, {});
    InspectionLocation loc = NominalLocation();
    ResultRecord out;
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    ExpectResult(out, {238, 555, 660, 50, 347, 0});
}

TEST_F(DepositTest, NoiseBlobBySegmentation)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    Fill(*image, 10, 10, 12, 12, 70); // 9 pixels around (11, 11)
    PasteTypeValues type = NominalPasteType();
    // All Blobs counts the noise: 209 pixels, centroid pulled towards it by
    // (200 x 49.5 + 9 x 11) / 209 - 49.5 = -1.6578.
    type.segmentationMode = 1;
    ExpectResult(Measure(*image, type), {200, 1045, 1045, -165, 165, 0});
    // The labeller keeps the largest region; One Blob traces the deposit.
    type.segmentationMode = 2;
    ExpectResult(Measure(*image, type), {200, 1000, 1000, 0, 0, 0});
    type.segmentationMode = 0;
    ExpectResult(Measure(*image, type), {200, 1000, 1000, 0, 0, 0});
}

// One Blob tries the rows at 8, 9, 7 ... sixteenths and stops at the first
// blob larger than a quarter of the nominal area (50 pixels).
TEST_F(DepositTest, OneBlobNeedsMoreThanAQuarterOfNominal)
{
    PasteTypeValues type = NominalPasteType();
    type.lowerArea = 0;
    type.lowerVolume = 0;
    InspectionLocation loc = NominalLocation();
    loc.centreY = 57.5;
    {
        auto image = MakeImage(100, 100, 20);
        Fill(*image, 40, 53, 59, 62, 70); // row 56 (9/16) crosses it
        Fill(*image, 49, 49, 51, 51, 70); // 9 pixels on row 50 (8/16)
        ExpectResult(Measure(*image, type, loc), {200, 1000, 1000, 0, 0, 0});
    }
    {
        auto image = MakeImage(100, 100, 20);
        Fill(*image, 40, 53, 59, 62, 70);
        Fill(*image, 46, 44, 53, 51, 70); // 64 pixels on row 50 win
        const ResultRecord r = Measure(*image, type, loc);
        EXPECT_EQ(r.Int(col::Area), 320);
        EXPECT_EQ(r.Int(col::OffsetY), 1000); // centroid row 47.5
    }
    {
        auto image = MakeImage(100, 100, 20);
        Fill(*image, 40, 53, 59, 62, 70);
        Fill(*image, 45, 46, 54, 50, 70); // exactly a quarter on row 50: not enough
        ExpectResult(Measure(*image, type, loc), {200, 1000, 1000, 0, 0, 0});
    }
    {
        auto image = MakeImage(100, 100, 20);
        Fill(*image, 40, 53, 59, 62, 70);
        Fill(*image, 42, 48, 58, 50, 70); // 51 pixels on row 50 win
        EXPECT_EQ(Measure(*image, type, loc).Int(col::Area), 255);
    }
}

// 120 pixels at grey 50, 60 at 80, 20 at 90: mean 63, height (63 - 20) x 4 =
// 172. The peak band (60 % to 95 % of the counts) keeps bins 50 to 90 with
// the partial corrections 79 x (0.6 - 0.9) and 91 x (0.05 - 0.1):
// mean (12600 - 28) / 200 = 62.86, peak (62.86 - 20) x 4 = 171.44.
TEST_F(DepositTest, PeakHeightFromTheUpperBandOfCounts)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 50, 50);
    Fill(*image, 40, 51, 59, 53, 80);
    Fill(*image, 40, 54, 59, 54, 90);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    type.upperVolume = 200;
    // Volume uses the mean height: 200 x 172 / 40000 = 860 per mille.
    const ResultRecord mean = Measure(*image, type);
    EXPECT_EQ(mean.Int(col::Height), 172);
    EXPECT_EQ(mean.Int(col::Volume), 860);
    EXPECT_NEAR(values.peakHeight, 171.44, 1e-9);
    type.reportPeakHeight = 1;
    const ResultRecord peak = Measure(*image, type);
    EXPECT_EQ(peak.Int(col::Height), 171);
    EXPECT_EQ(peak.Int(col::Volume), 860);
    PasteSettings settings;
    settings.computePeakHeight = ComputePeakHeightSettings{true, 60, 95};
    type.reportPeakHeight = 0;
    EXPECT_EQ(Measure(*image, type, NominalLocation(), settings).Int(col::Height), 171);
}

TEST_F(DepositTest, AreaFillOf79IsARoundPad)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    PasteTypeValues type = NominalPasteType();
    type.upperArea = 200;
    type.upperVolume = 200;
    const struct
    {
        int fill;
        int area;
    } cases[] = {{79, 1273}, {78, 1282}, {80, 1250}};
    for (const auto& c : cases)
    {
        type.areaFill = c.fill;
        EXPECT_EQ(Measure(*image, type).Int(col::Area), c.area) << "fill " << c.fill;
    }
    type.areaFill = 79;
    Measure(*image, type);
    EXPECT_DOUBLE_EQ(values.areaFill, 25 * std::numbers::pi);
}

TEST_F(DepositTest, ThresholdIsClampedToTheGreyRange)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 255);
    PasteTypeValues type = NominalPasteType();
    type.pasteThreshold = 4000; // 1000 grey levels above the board
    const ResultRecord high = Measure(*image, type);
    EXPECT_EQ(values.threshold, 25500);
    ExpectResult(high, {0, 0, 0, 0, 0, kPasteLowArea | kPasteLowHeight | kPasteLowVolume});
    type.pasteThreshold = -400;
    Measure(*image, type);
    EXPECT_EQ(values.threshold, 0);
}

// Grey 255 never counts for the sub-pixel area, though the blob has area.
TEST_F(DepositTest, SaturatedDepositHasNoSubPixelArea)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 255);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    type.upperHeight = 1000;
    type.upperVolume = 1000;
    const ResultRecord r = Measure(*image, type);
    EXPECT_DOUBLE_EQ(values.subPixelArea, 0.0);
    EXPECT_EQ(r.Int(col::Area), 0);
    PasteSettings whole;
    whole.subPixelArea = false;
    EXPECT_EQ(Measure(*image, type, NominalLocation(), whole).Int(col::Area), 1000);
}

// With height scale 2 the fuzzy band is two grey levels wide: threshold
// 3000, full level 3200. A column at grey 31 right of the deposit weighs 0.5
// and its X estimate is 60 - 0.5: area (200 + 5) / 200 = 1025 per mille,
// centroid X (9900 + 595) / 210 = 49.976, Y (9900 + 491) / 210 = 49.481.
TEST_F(DepositTest, SubPixelAreaWeighsTheFuzzyEdge)
{
    PasteWorld local(8.0);
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    Fill(*image, 60, 45, 60, 54, 31);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    type.upperHeight = 1000;
    type.upperVolume = 1000;
    local.types.SetType("pa_test", type);
    PasteMeasureSet measures(local.services, {});
    InspectionLocation loc = NominalLocation();
    loc.heightScale = 2.0;
    ResultRecord out;
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    EXPECT_EQ(measures.Deposit().Values().threshold, 3000);
    EXPECT_EQ(measures.Deposit().Values().fullLevel, 3200);
    EXPECT_DOUBLE_EQ(measures.Deposit().Values().subPixelArea, 205.0);
    EXPECT_EQ(out.Int(col::Area), 1025);
    EXPECT_EQ(out.Int(col::OffsetX), 47);
    EXPECT_EQ(out.Int(col::OffsetY), 1);
}

TEST_F(DepositTest, OffsetsOfAPartAt45DegreesAreRotated)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 43, 45, 62, 54, 70); // 3 pixels right
    InspectionLocation loc = NominalLocation();
    loc.centreX = 49.6; // rounded to 50
    loc.centreY = 49.6; // rounded to 50
    loc.orientation = 45;
    loc.offsetRotation = 90;
    PasteTypeValues type = NominalPasteType();
    type.upperXOffsetUm = 400;
    type.upperYOffsetUm = 400;
    type.lowerXOffsetUm = -400;
    type.lowerYOffsetUm = -400;
    // Before rotation X = 52.5 - 50 = 2.5, Y = -(49.5 - 50) = 0.5; rotated
    // by -90 degrees: X' = Y = 0.5, Y' = -X = -2.5.
    const ResultRecord r = Measure(*image, type, loc);
    EXPECT_EQ(r.Int(col::OffsetX), 50);
    EXPECT_EQ(r.Int(col::OffsetY), -250);
}

// The registry value "AbsoluteMeasurements" of "KT-4\InspectionReports"
// switches the absolute values on when it reads exactly "1".
TEST_F(DepositTest, AbsoluteMeasurementsInMicrons)
{
    EXPECT_FALSE(read_inspection_report_settings()); // no key
    for (const char* text : {"true", "01", "1"})
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\InspectionReports").c_str()));
        ASSERT_TRUE(key.SetStringValue("AbsoluteMeasurements", text));
        EXPECT_EQ(read_inspection_report_settings(), std::string(text) == "1") << text;
    }
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    const ResultRecord r = Measure(*image, NominalPasteType());
    // 20 x 20 um per pixel x 1000 per mille x 200 pixels x 0.001.
    EXPECT_DOUBLE_EQ(r.Real(col::AbsoluteArea), 400.0 * 1000 * 200 * 0.001);
    EXPECT_DOUBLE_EQ(r.Real(col::AbsoluteVolume), 400.0 * 1000 * 40000 * 0.001);
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\InspectionReports").c_str()));
    ASSERT_TRUE(key.SetStringValue("AbsoluteMeasurements", "0"));
    EXPECT_DOUBLE_EQ(Measure(*image, NominalPasteType()).Real(col::AbsoluteArea), 0.0);
}

class HalvingPas : public PasCorrection
{
public:
    bool IsOn() const override { return true; }
    void Apply(const std::string&, int, int, PasValues& v) const override
    {
        v.x /= 2;
        v.y /= 2;
        v.height = 1;
    }
};

// The corrected offsets replace integers 5 and 7; integer 6 keeps the X
// offset from before; height, area and volume are not written back.
TEST_F(DepositTest, PasCorrectionWritesBackOnlyTheOffsets)
{
    HalvingPas pas;
    world.services.pasCorrection = &pas;
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 44, 47, 63, 56, 70); // (+4, +2)
    const ResultRecord r = Measure(*image, NominalPasteType());
    EXPECT_EQ(r.Int(col::OffsetXBeforePas), 400);
    EXPECT_EQ(r.Int(col::OffsetX), 200);
    EXPECT_EQ(r.Int(col::OffsetY), -100);
    EXPECT_EQ(r.Int(col::Height), 200);
}

// Shifts both offsets by 10 um.
class ShiftingPas : public PasCorrection
{
public:
    bool IsOn() const override { return true; }
    void Apply(const std::string&, int, int, PasValues& v) const override
    {
        v.x += 1000;
        v.y += 1000;
    }
};

// Offsets go to microns and back each in its own axis' scale: X in 20 um
// pixels, Y in 10 um scan lines. (+4, +2): X 400 -> 8000 + 1000 -> 450;
// Y -200 -> -2000 + 1000 -> -100.
TEST_F(DepositTest, PasCorrectionTakesEachAxisInItsOwnScale)
{
    set_scan_resolution(10);
    ShiftingPas pas;
    world.services.pasCorrection = &pas;
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 44, 47, 63, 56, 70);
    const ResultRecord r = Measure(*image, NominalPasteType());
    EXPECT_EQ(r.Int(col::OffsetXBeforePas), 400);
    EXPECT_EQ(r.Int(col::OffsetX), 450);
    EXPECT_EQ(r.Int(col::OffsetY), -100);
}

TEST_F(DepositTest, DrawsOnTheDisplayOnlyWhenShown)
{
    RecordingDisplay display;
    world.services.display = &display;
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    world.types.SetType("pa_test", NominalPasteType());
    PasteMeasureSet measures(world.services, {});
    InspectionLocation loc = NominalLocation();
    ResultRecord out;
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    EXPECT_TRUE(display.calls.empty());
    measure_location(measures, image.get(), nullptr, loc, out, false, 100, 200);
    ASSERT_GE(display.calls.size(), 6u);
    // The region, then the nominal pad around the measured centre and the
    // cross through it.
    EXPECT_EQ(display.calls[display.calls.size() - 6], "box 100,200 200,300");
    EXPECT_EQ(display.calls[display.calls.size() - 5], "colour 3");
    EXPECT_EQ(display.calls[display.calls.size() - 4], "box 140,245 160,255");
    EXPECT_EQ(display.calls[display.calls.size() - 3], "colour 1");
    EXPECT_EQ(display.calls[display.calls.size() - 2], "line 138,250 162,250");
    EXPECT_EQ(display.calls[display.calls.size() - 1], "line 150,238 150,262");
}

// While the device editor inspects the current type, the deposit's histogram
// (the labelled deposit's box: 200 pixels at 70) is drawn at (500, 20).
TEST_F(DepositTest, HistogramIsDrawnWhileTheDeviceTypeIsInspected)
{
    RecordingDisplay display;
    world.services.display = &display;
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    world.types.SetType("pa_test", type);
    PasteMeasureSet measures(world.services, {});
    const auto histograms = [&]
    {
        std::vector<std::string> found;
        for (const std::string& call : display.calls)
            if (call.rfind("histogram", 0) == 0)
                found.push_back(call);
        display.calls.clear();
        return found;
    };
    for (bool inspectingType : {false, true})
        for (bool noDisplay : {true, false})
        {
            world.unit.SetDeviceTypeInspection(inspectingType);
            InspectionLocation loc = NominalLocation();
            ResultRecord out;
            measure_location(measures, image.get(), nullptr, loc, out, noDisplay, 100, 200);
            const std::vector<std::string> expected =
                inspectingType && !noDisplay
                    ? std::vector<std::string>{"histogram 500,20 count 200 mean 70.000000"}
                    : std::vector<std::string>{};
            EXPECT_EQ(histograms(), expected) << inspectingType << " " << noDisplay;
        }
}

// Every measured deposit hands its box to the board's lighting slope. On a
// turned board the box of the 20 x 10 deposit is sampled in X thirds: its
// right columns at 80 against its left ones at 70 give the sample 20.
TEST_F(DepositTest, EachMeasuredDepositGivesASlopeSample)
{
    ASSERT_EQ(read_slope_config("slope 1 0 0 0"), 4);
    init_slope("board_90.plx");
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    Fill(*image, 52, 45, 59, 54, 80);
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    type.upperHeight = 1000;
    type.upperVolume = 1000;
    Measure(*image, type);
    const std::vector<SlopeSample> samples = slope_samples();
    read_slope_config("slope 0 0 0 0");
    init_slope("");
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].value, 20);
    EXPECT_EQ(samples[0].method, kSlopeXThirds);
    EXPECT_EQ(samples[0].firstName, "R1-1");
    EXPECT_EQ(samples[0].secondName, "test");
}

TEST_F(DepositTest, DepositInfoIsDrawnIntoTheImage)
{
    auto image = MakeImage(100, 100, 20);
    Fill(*image, 40, 45, 59, 54, 70);
    PasteSettings settings;
    settings.saveDepositImage = true;
    settings.drawInfoOnImage = true;
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 2;
    Measure(*image, type, NominalLocation(), settings);
    EXPECT_EQ(*image->PixelPtr(0, 0), 255);   // region outline
    EXPECT_EQ(*image->PixelPtr(40, 45), 255); // boundary point
    EXPECT_EQ(*image->PixelPtr(50, 50), 70);  // inside the deposit
    EXPECT_EQ(*image->PixelPtr(49, 37), 255); // cross, 12 above the centroid
    EXPECT_EQ(*image->PixelPtr(49, 36), 20);
}
} // namespace

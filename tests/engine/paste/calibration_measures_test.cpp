// The bare-board measure (pad step over the missing-data rules) and the
// height-calibration measure (levels, known height, parallax, image file) on
// synthetic height images.

#include "PasteFixture.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/image/PnmFile.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/measure/BareBoardMeasure.h"
#include "engine/paste/measure/HeightCalibrationMeasure.h"
#include "engine/paste/measure/PadStep.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <filesystem>

using namespace pastetest;

namespace
{

namespace bcol = BareBoardColumn;

// A 41 x 41 image (working region 40 x 40, columns and rows 1-40) with a
// nominal 10 x 10 pad at (20, 20): pad rectangle 15-25, interior 18-22.
InspectionLocation PadLocation()
{
    InspectionLocation loc = NominalLocation("pa_test");
    loc.nominalWidth = 10;
    loc.nominalHeight = 10;
    loc.searchWidth = 40;
    loc.searchHeight = 40;
    loc.centreX = 20;
    loc.centreY = 20;
    return loc;
}

struct BareBoardRun
{
    PasteWorld world{4.0};
    BareBoardMeasure measure{world.services};
    InspectionLocation loc = PadLocation();

    const ResultRecord& Run(CImage& image)
    {
        measure.SetImage(&image);
        measure.SetLocation(&loc);
        measure.Measure();
        return *measure.GetResult();
    }
};

TEST(BareBoardMeasure, StepOfAPadAgainstTheTrimmedBackground)
{
    auto image = MakeImage(41, 41, 50);
    Fill(*image, 15, 15, 25, 25, 150);
    BareBoardRun run;
    const ResultRecord& r = run.Run(*image);
    // Oracle: 1600 pixels, 80 trimmed from each end (all 50s below, all 150s
    // above): 1399 x 50 and 41 x 150 kept.
    const double background = (1399.0 * 50 + 41.0 * 150) / 1440;
    EXPECT_EQ(r.Int(bcol::PadGrey), 150);
    EXPECT_EQ(r.Int(bcol::BackgroundGrey), static_cast<int>(background + 0.5));
    EXPECT_EQ(r.Int(bcol::GreyStep), static_cast<int>(150 - background + 0.5));
    EXPECT_EQ(r.Int(bcol::BandLow), 50);
    EXPECT_EQ(r.Int(bcol::BandHigh), 150);
    EXPECT_EQ(r.Int(bcol::PadStep), static_cast<int>(4.0 * (150 - background) + 0.5));
    EXPECT_EQ(r.Int(bcol::Spread), static_cast<int>(4.0 * 101 + 0.5));

    // A search area under twice the pad measures nothing.
    run.loc.searchWidth = 14;
    run.loc.searchHeight = 14;
    EXPECT_EQ(run.Run(*image).Int(bcol::PadStep), 0);
    EXPECT_EQ(run.Run(*image).Int(bcol::PadGrey), 0);
}

TEST(BareBoardMeasure, AnInteriorWithoutCountableGreyLeavesTheColumnsAtZero)
{
    auto image = MakeImage(41, 41, 50);
    Fill(*image, 15, 15, 25, 25, 5); // 18-22 hold nothing from 10 to 250
    BareBoardRun run;
    const ResultRecord& r = run.Run(*image);
    for (int column : {bcol::PadGrey, bcol::BackgroundGrey, bcol::GreyStep, bcol::BandLow,
                       bcol::BandHigh, bcol::PadStep, bcol::Spread})
        EXPECT_EQ(r.Int(column), 0) << column;
}

struct RowCase
{
    std::vector<int> row;
    double backgroundSum; // of the row's counted greys
    int counted;
};

// Everything 5 (neither counted nor missing) but three pad pixels of 200,
// which the background counts as well, and one row away from the borders.
TEST(PadStep, DataAfterMissingDataCountsAsMissing)
{
    for (const RowCase& c :
         {RowCase{{50, 0, 60, 70, 0, 80}, 130, 2}, RowCase{{50, 0, 0, 60, 70}, 120, 2},
          RowCase{{50, 60, 0}, 110, 2}, RowCase{{0, 60, 70, 80}, 0, 0}})
    {
        auto image = MakeImage(21, 21, 5);
        Fill(*image, 5, 5, 6, 5, 200);
        Fill(*image, 5, 6, 5, 6, 200);
        for (std::size_t i = 0; i < c.row.size(); ++i)
            Fill(*image, 4 + static_cast<int>(i), 15, 4 + static_cast<int>(i), 15, c.row[i]);
        const auto v = MeasurePadStepOf(ViewOfImage(image.get()), 2, 2, 9, 9);
        ASSERT_TRUE(v);
        EXPECT_DOUBLE_EQ(v->padMean, 200);
        EXPECT_DOUBLE_EQ(v->backgroundMean, (c.backgroundSum + 600) / (c.counted + 3))
            << c.row.size();
    }
}

TEST(PadStep, BorderWalksMarkWhatLiesBetweenMissingStretches)
{
    // The top row of the region (image row 1): 0 at columns 3 and 8 with
    // data between. The walk makes 3-8 missing; the row's pass then also
    // passes over column 9, the first pixel after that run.
    auto image = MakeImage(21, 21, 5);
    Fill(*image, 5, 5, 7, 7, 200);
    Fill(*image, 1, 1, 20, 1, 100);
    Fill(*image, 3, 1, 3, 1, 0);
    Fill(*image, 8, 1, 8, 1, 0);
    const auto v = MeasurePadStepOf(ViewOfImage(image.get()), 2, 2, 9, 9);
    ASSERT_TRUE(v);
    // 13 of 100 and 9 of 200 counted; one trimmed from each end.
    EXPECT_DOUBLE_EQ(v->backgroundMean, (12.0 * 100 + 8 * 200) / 20);
    EXPECT_EQ(v->bandLow, 100);
    EXPECT_EQ(v->bandHigh, 200);
}

struct CalibrationRun
{
    PasteWorld world{4.0};
    HeightCalibrationMeasure measure{world.services};
    InspectionLocation loc = NominalLocation("ca_abcdefghijklm9123");
    std::unique_ptr<CImage> image = MakeImage(40, 40, 0);

    CalibrationRun()
    {
        loc.name = "PIN1";
        loc.nominalWidth = 20;
        loc.nominalHeight = 20;
        loc.centreX = 20;
        loc.centreY = 20;
        loc.positiveScanSense = true;
        world.calibration.ResetStatistics();
        world.calibration.SetReportFolder(MakeRootedPath("rep\\heightcal\\"));
        measure.SetImage(image.get());
        measure.SetLocation(&loc);
    }
};

TEST(HeightCalibrationMeasure, BoardLevelFromTheCornersAboveZero)
{
    CalibrationRun run;
    Fill(*run.image, 12, 12, 27, 27, 200);
    Fill(*run.image, 30, 30, 39, 39, 40);
    run.measure.MeasureLevels(20, 20, 100);
    EXPECT_DOUBLE_EQ(run.measure.DepositLevel(), 200);
    EXPECT_DOUBLE_EQ(run.measure.BoardLevel(), 40);
}

TEST(HeightCalibrationMeasure, KnownHeightFromIndexSeventeen)
{
    EXPECT_EQ(HeightCalibrationMeasure::KnownHeight("ca_abcdefghijklm9123"), 123);
    EXPECT_EQ(HeightCalibrationMeasure::KnownHeight("ca_abcdefghijklm9"), 0);
    EXPECT_EQ(HeightCalibrationMeasure::KnownHeight("ca_short"), 0);
    EXPECT_EQ(HeightCalibrationMeasure::KnownHeight("ca_abcdefghijklm9x"), 0);
}

struct ViewCase
{
    bool cameraView;
    bool applyToRoi;
    const char* file;
};

TEST(HeightCalibrationMeasure, PinReachesTheCalibrationWithItsOffsetAndImage)
{
    for (const ViewCase& c : {ViewCase{false, false, "Height_Cal_PIN1.pgm"},
                              ViewCase{true, false, "Height_Cal_PIN1_Scan.pgm"},
                              ViewCase{true, true, "Height_Cal_PIN1_ROI.pgm"}})
    {
        CalibrationRun run;
        run.world.unit.SetUseCameraViewRepresentation(c.cameraView);
        run.world.unit.SetApplyCamViewToROI(c.applyToRoi);
        // Board 20 all round, a pin of 120 whose centroid lies 2 lines below
        // the location centre.
        Fill(*run.image, 0, 0, 39, 39, 20);
        Fill(*run.image, 14, 16, 25, 27, 120);
        run.measure.Measure();
        const std::vector<CalPastePin> pins = run.world.calibration.GetPins();
        ASSERT_EQ(pins.size(), 1u);
        EXPECT_EQ(pins[0].referenceDesignator, "PIN1");
        EXPECT_DOUBLE_EQ(pins[0].heightSum, 123);
        EXPECT_DOUBLE_EQ(pins[0].greySum, 100);
        // Y offset: centre - centroid - parallax shift, the shift
        // -(100 x G) / (2 tan(angle) x 20) without the camera view.
        const double g = run.world.calibration.GetGreyToHeight();
        const double shift =
            c.cameraView ? 0.0
                         : -(100 * g) / (2 * std::tan(run.world.calibration.GetLaserAngle()) * 20);
        run.world.calibration.FinishCalibration();
        EXPECT_NEAR(run.world.calibration.GetYCorrectionGlobal(), -(20 - 21.5 - shift), 1e-9);
        const std::string path = MakeRootedPath("rep\\heightcal\\") + c.file;
        CImage saved;
        EXPECT_EQ(load_image_file(path, saved), 0) << c.file;
        EXPECT_EQ(saved.Width(), 40);
    }
}

TEST(HeightCalibrationMeasure, ALocationNameThatIsNoFileNameSavesNoImage)
{
    CalibrationRun run;
    Fill(*run.image, 14, 14, 25, 25, 120);
    run.loc.name = "..\\..\\evil";
    run.measure.Measure();
    EXPECT_EQ(run.world.calibration.GetPinCount(), 1); // measured all the same
    EXPECT_FALSE(run.measure.SaveCalibrationImage());
}

} // namespace

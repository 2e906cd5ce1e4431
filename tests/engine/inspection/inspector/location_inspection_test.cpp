/*
 * Passes single locations through InspectLocation on a prepared run and checks what that leaves
 * behind: the stored record, the inspected count, the log, the unit's abort count and the time
 * spent pausing. The fixture prepares a run before each of its tests, and a test that needs other
 * parameters prepares another before its first location. Two plain tests call the rotation and
 * image-header functions without an inspector. The last test builds its own inspector, because the
 * setting it needs goes in through Initialise, which the fixture calls with null.
 */
#include "InspectorFixture.h"

#include "engine/acquisition/RunMarks.h"
#include "engine/inspection/inspector/LocationImageOps.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

using namespace inspectortest;

namespace
{

// Locations handed to the inspector directly, on a prepared run.
class LocationInspection : public ::testing::Test
{
protected:
    // Declared before the inspector, which is given pointers to its queue and results: members are
    // built in this order and destroyed in reverse.
    InspectorWorld world;
    ActiveInspector inspector{&world.queue, &world.results, 2, world.services};

    void SetUp() override
    {
        ASSERT_TRUE(inspector.Initialise(nullptr));
        Prepare(world.Parameters());
    }
    // Ends the prepared run (nobody took part in it) and prepares another.
    void Prepare(RunParameters p)
    {
        // SetUp has already prepared a run when a test calls this with its own parameters, so that
        // one is ended first.
        if (!inspector.RunState().HasEnded())
            inspector.RunState().Leave({});
        ASSERT_TRUE(inspector.PrepareRun(p));
    }
    ResultRecord Stored(int index)
    {
        // Only committed records can be read back, so the commit comes first. If there is no
        // record at the index, the test is marked failed but goes on with a default record.
        world.store.Commit();
        ResultRecord r;
        EXPECT_TRUE(world.store.CommittedRecord(index, r));
        return r;
    }
};

TEST_F(LocationInspection, TheWorkedDepositIsMeasuredAndStoredWithMaskAndLocationValue)
{
    ImageContainer* c = world.Image("R1");
    world.locations.back().SpareInt = 77;
    ASSERT_TRUE(inspector.InspectLocation(c));
    const ResultRecord r = Stored(0);
    // The deposit's grey 70 less the board's 20 is 50 levels, at 4 microns each 200.
    EXPECT_EQ(r.Int(PasteColumn::Height), 200);
    EXPECT_EQ(r.Int(PasteColumn::Area), 1000);
    EXPECT_EQ(r.Int(PasteColumn::Volume), 1000);
    EXPECT_EQ(r.Int(PasteColumn::MaskLevel), 20000);
    EXPECT_EQ(r.Int(PasteColumn::LocationValue), 77);
    EXPECT_EQ(r.location, &world.locations.back());
    EXPECT_EQ(inspector.InspectedCount(), 1);
}

TEST_F(LocationInspection, AMissingTypeLeavesNoRecord)
{
    // An unknown type is not a refusal: the call still returns true, and only the log tells that
    // the location was skipped.
    ASSERT_TRUE(inspector.InspectLocation(world.Image("R9", "pa_missing")));
    EXPECT_EQ(world.store.Written(), 0);
    EXPECT_EQ(inspector.InspectedCount(), 0);
    EXPECT_NE(LogHistory().find("Could not place DB data for devType=pa_missingon refDes=R9"),
              std::string::npos);
}

TEST_F(LocationInspection, ACalibrationTypeTakesItsPadFromItsName)
{
    // The digits in the name give the pad: 0500 by 0300 microns, at 20 microns per pixel 25 by 15
    // pixels, and f080 the 80 percent. The shape number comes from the parent shape's name.
    ImageContainer* c = world.Image("T1", "c2_0500x0300f080");
    Shape shape("7");
    world.locations.back().ParentShape = &shape;
    ASSERT_TRUE(inspector.InspectLocation(c));
    const InspectionLocation& m = inspector.Measure();
    EXPECT_EQ(m.shapeNumber, 7);
    EXPECT_DOUBLE_EQ(m.nominalWidth, 25.0) << "500 um at 20 um per pixel";
    EXPECT_DOUBLE_EQ(m.nominalHeight, 15.0);
    EXPECT_EQ(m.sizePercent, 80);
}

TEST_F(LocationInspection, UnusableContainersAreRefused)
{
    EXPECT_FALSE(inspector.InspectLocation(nullptr));
    ImageContainer* empty = world.Marker(LocationImage);
    Location loc;
    // With a location set, the missing image is the one thing left to refuse.
    empty->Location = &loc;
    EXPECT_FALSE(inspector.InspectLocation(empty)) << "no image";
}

TEST_F(LocationInspection, TooManyFailuresAbortThroughTheUnit)
{
    RunParameters p = world.Parameters();
    p.abortOnNErrors = 3;
    Prepare(p);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(inspector.InspectLocation(world.Image("F" + std::to_string(i), "pa_test", 30)));
    // The limit must be passed, not just reached: three failures against 3 do nothing, the fourth
    // aborts. The call that triggers the abort still returns true.
    EXPECT_EQ(world.unit.aborts, 0);
    ASSERT_TRUE(inspector.InspectLocation(world.Image("F3", "pa_test", 30)));
    EXPECT_EQ(world.unit.aborts, 1);
    EXPECT_NE(LogHistory().find("InspectErrorCount > AbortOnNErrors, Aborting inspection (4 > 3)"),
              std::string::npos);
}

TEST_F(LocationInspection, PacesItselfOnlyWhileTheCameraScans)
{
    kyv::timing::TestClock clock;
    kyv::timing::ThisThreadsClock scoped(clock);
    RunParameters p = world.Parameters();
    p.inspectorSleep = 20;
    p.sleepFrequency = 5;
    for (const bool scanning : {true, false})
    {
        Prepare(p);
        world.queue.Marks().scanActive.store(scanning);
        const auto start = clock.SteadyNow();
        for (int i = 0; i < 11; ++i)
            ASSERT_TRUE(inspector.InspectLocation(world.Image("S" + std::to_string(i))));
        // 60 ms is three pauses of 20 ms over 11 locations, which fits a pause at numbers 0, 5 and
        // 10. Pausing only after each full five would give 40.
        EXPECT_EQ(clock.SteadyNow() - start,
                  scanning ? std::chrono::milliseconds(60) : std::chrono::milliseconds(0));
        world.store.Commit();
    }
    world.queue.Marks().scanActive.store(false);
}

TEST(ResidualRotation, TurnsToTheNearestQuarter)
{
    // Orientation plus residual gives a quarter turn: 60 + 30 = 90. Halfway angles go to 0 or 180,
    // not to 90 or 270: 45 - 45 = 0, 135 + 45 = 180 and 225 - 45 = 180.
    const std::pair<int, int> table[] = {{30, -30},  {60, 30},  {45, -45}, {135, 45},
                                         {225, -45}, {-30, 30}, {-45, 45}};
    for (const auto& [orientation, residual] : table)
        EXPECT_EQ(ComputeResidualRotation(orientation), residual) << orientation;
}

TEST(LocationImageHeader, ReadsBackWhatWasWritten)
{
    CImage image;
    image.Create(40, 5, IMAGE_GRAY_8U);
    ASSERT_TRUE(WriteLocationImageHeader(image, {3, 21.37, 1.0}));
    // The header takes the last four pixels of the top row, each value raised by 10: factor 3 as
    // 13, then mask level 21.37 as 31 and 47, then gain 1 as 11.
    EXPECT_EQ(*image.PixelPtr(36, 0), 13);
    EXPECT_EQ(*image.PixelPtr(37, 0), 31);
    EXPECT_EQ(*image.PixelPtr(38, 0), 47);
    EXPECT_EQ(*image.PixelPtr(39, 0), 11);
    EXPECT_EQ(ReadStoredDecimationFactor(image), 3);
    const auto header = ReadLocationImageHeader(image);
    ASSERT_TRUE(header);
    EXPECT_NEAR(header->maskLevel, 21.37, 1e-9);
    EXPECT_EQ(header->contrastGain, 1.0);
}

} // namespace

namespace
{

// With odd angles processed, a turned location is rotated by its residual
// and cut out round its centre, and still measured and stored.
TEST(OddAngles, ATurnedLocationIsRotatedCutAndStored)
{
    InspectorWorld world;
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(UnitSection(
        "<ImageProcessing><ProcessOddAngles>true</ProcessOddAngles></ImageProcessing>")));
    ASSERT_TRUE(inspector.PrepareRun(world.Parameters()));
    for (const auto& [orientation, residual] : {std::pair{30, -30}, std::pair{135, 45}})
    {
        ImageContainer* c = world.Image("T" + std::to_string(orientation));
        world.locations.back().Orientation = orientation;
        world.locations.back().BridgingExtraY = 100;
        ASSERT_TRUE(inspector.InspectLocation(c)) << orientation;
        // Measure shows the location inspected last, so it is checked inside the loop before the
        // next one replaces it.
        EXPECT_EQ(inspector.Measure().offsetRotation, residual);
    }
    EXPECT_EQ(world.store.Written(), 2);
    inspector.RunState().Leave({});
}

} // namespace

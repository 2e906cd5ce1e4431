// The paste values of types in the real component type library reach
// measure_location, in image units by the part's quarter-turn flag.

#include "engine/board/wiring/LegacyLibraryFolder.h"
#include "engine/paste/PasteFixture.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/paste/LegacyPasteTypeLibrary.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"

#include <cstring>
#include <thread>
#include <vector>

namespace
{

// Runs paste measurements against a type library loaded from disk. Measure puts a type name and a
// turn flag into a location, and the tests read back the paste values measure_location filled in.
// The scales set in SetUp are process-wide, so every expected image unit below depends on them.
class PasteWiringTest : public wiring::LegacyLibraryFolder
{
protected:
    void SetUp() override
    {
        LegacyLibraryFolder::SetUp();
        InstallLibrary();
        // The load follows InstallLibrary because it reads what that call put in place. If it
        // fails, the assertion leaves SetUp and gtest skips the test body, so no test runs against
        // an empty library.
        ASSERT_TRUE(LegacyTypeLibrary().load_board_database());
        pastetest::CalibrateTo(calibration, 4.0);
        // 10 microns a pixel in X, 25 microns a scan line: the two
        // conversions differ, so a swapped one shows.
        older_paste_scales().SetXScale({1000, 100});
        set_scan_resolution(25);
    }

    // The location as measure_location leaves it.
    InspectionLocation Measure(const std::string& type, bool quarterTurn,
                               InspectionLocation location = pastetest::NominalLocation())
    {
        // The location is taken by value, so the caller's copy stays as it was and only the
        // returned one carries what the measurement wrote. The measure set is built anew on each
        // call, while the services behind it are shared for the whole test.
        PasteMeasureSet measures(services, {});
        auto image = pastetest::MakeImage(100, 100, 20);
        location.type = type;
        location.quarterTurn = quarterTurn;
        ResultRecord out;
        measure_location(measures, image.get(), nullptr, location, out, true, 0, 0);
        return location;
    }

    pastetest::ScaleGuard scales;
    CCalPaste calibration;
    UnitAreaCalibration area;
    InMemoryInspectionUnit unit;
    CResultsSummary summary;
    LegacyPasteTypeLibrary types;
    // Declared last because members are built in declaration order and this initialiser takes the
    // five objects above it. Moving it up would hand over objects not yet constructed.
    PasteServices services{calibration, area, unit, summary, types, older_paste_scales()};
};

TEST_F(PasteWiringTest, KnownTypeReachesTheMeasureInImageUnits)
{
    struct Case
    {
        bool quarterTurn;
        std::array<int, 8> boxAdjustments; // p123-p130: 100 .. 800 microns
    };
    // The adjustments alternate between the two axes, and a quarter turn swaps which scale each
    // one gets. Unturned, 100 microns / 10 gives 10 and 200 / 25 gives 8; turned, 100 / 25 gives 4
    // and 200 / 10 gives 20.
    for (const Case& c : {Case{false, {10, 8, 30, 16, 50, 24, 70, 32}},
                          Case{true, {4, 20, 12, 40, 20, 60, 28, 80}}})
    {
        const PasteParameters p = Measure("pwire", c.quarterTurn).paste;
        EXPECT_EQ(p.boxAdjustments, c.boxAdjustments) << "quarter turn " << c.quarterTurn;
        // The offsets keep their axis whatever the turn, so they are checked alike in both cases.
        // They also keep their fraction: -190 microns / 25 is -7.6, which an integer division
        // would cut to -7.
        EXPECT_DOUBLE_EQ(p.lowerXOffset, -21.0);
        EXPECT_DOUBLE_EQ(p.upperXOffset, 22.0);
        EXPECT_DOUBLE_EQ(p.lowerYOffset, -7.6);
        EXPECT_DOUBLE_EQ(p.upperYOffset, 9.2);
    }
    const PasteParameters p = Measure("pwire", false).paste;
    EXPECT_EQ(p.segmentationMode, 2);
    EXPECT_EQ(p.areaFill, 79);
    EXPECT_EQ(p.outlierThreshold, 600);
    EXPECT_EQ(p.bridgeThickness, 70);
    EXPECT_EQ(p.parameter94, 11);
    EXPECT_EQ(p.nominalHeight, 180);
    EXPECT_EQ(p.volumeFill, 95);
    EXPECT_EQ(p.pasteThreshold, 45);
    EXPECT_EQ(p.bridgingMode, 3);
    EXPECT_EQ(p.bridgeThreshold, 25);
    EXPECT_EQ(p.nominalPasteFactor, 90);
    EXPECT_EQ(p.lowerArea, 55);
    EXPECT_EQ(p.lowerHeight, 110);
    EXPECT_EQ(p.lowerVolume, 60);
    EXPECT_EQ(p.upperArea, 150);
    EXPECT_EQ(p.upperHeight, 280);
    EXPECT_EQ(p.upperVolume, 145);
    EXPECT_EQ(p.copperThickness, 35);
    EXPECT_TRUE(p.reportPeakHeight);
    EXPECT_EQ(GetCurDevType(), std::string("pwire")) << "the measured type becomes current";
}

TEST_F(PasteWiringTest, SyntheticPasteTypeValuesComeFromItsRecord)
{
    int index = -1;
    // Stops at the first match, since the condition also requires index to be still negative. The
    // assertion after the loop keeps -1 from being used as a subscript.
    for (int i = 0; i < n_dev_types && index < 0; ++i)
        if (std::strncmp(dev_types[i].name, "pa_", 3) == 0)
            index = i;
    ASSERT_GE(index, 0) << "the synthetic library holds automatic paste types";
    const std::string name = dev_types[index].name;
    const int* params = dev_types[index].params;

    const PasteParameters p = Measure(name, false).paste;
    // Expected values are read from the record itself, so the test holds whichever type the search
    // found.
    EXPECT_EQ(p.areaFill, params[91]);
    EXPECT_EQ(p.nominalHeight, params[95]);
    EXPECT_EQ(p.lowerHeight, params[98]);
    EXPECT_EQ(p.upperHeight, params[101]);
    EXPECT_EQ(p.pasteThreshold, params[37]);
    EXPECT_EQ(p.copperThickness, params[33]);
    // Divides by the X and Y scales of SetUp, as doubles to keep the fraction. A change to those
    // scales must be repeated here.
    EXPECT_DOUBLE_EQ(p.lowerXOffset, params[28] / 10.0);
    EXPECT_DOUBLE_EQ(p.lowerYOffset, params[29] / 25.0);
}

TEST_F(PasteWiringTest, TypeNamesCompareWithoutRegardToCase)
{
    EXPECT_EQ(Measure("PWire", false).paste.nominalHeight, 180);
}

TEST_F(PasteWiringTest, UnknownTypeIsReportedAndLeavesTheParameters)
{
    // Makes a known type current first, so the last check can tell that a failed lookup leaves the
    // selection alone.
    ASSERT_GE(select_type("rwire"), 0);
    InspectionLocation before = pastetest::NominalLocation();
    // Values set by hand, so that overwriting them with defaults or with those of rwire (lower
    // height 90) would show.
    before.paste.areaFill = 123;
    before.paste.lowerHeight = 77;
    const PasteParameters p = Measure("pnosuch", false, before).paste;
    EXPECT_EQ(p.areaFill, 123);
    EXPECT_EQ(p.lowerHeight, 77);
    EXPECT_NE(console.find("Device Type (pnosuch) NOT found in Library"), std::string::npos);
    EXPECT_EQ(GetCurDevType(), std::string("rwire"));
}

TEST_F(PasteWiringTest, InspectorThreadsReadTheirOwnTypes)
{
    // Each read makes its type current: without one lock around the
    // selection and the reads, a thread would pick up another's values.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it while the thread runs.
        // mismatches is shared by reference without a lock, as each thread writes only its own
        // element.
        threads.emplace_back(
            [this, t, &mismatches]
            {
                for (int i = 0; i < 300; ++i)
                {
                    // Neighbouring threads ask for different types at the same step: at i = 0
                    // threads 0 and 2 read pwire while 1 and 3 read rwire.
                    const bool paste = (i + t) % 2 == 0;
                    PasteTypeValues v;
                    types.GetPasteValues(paste ? "pwire" : "rwire", false, v);
                    // pwire: 180, 110, 45; rwire: 95, 90, 40.
                    const bool own = paste ? (v.nominalHeight == 180 && v.lowerHeight == 110 &&
                                              v.pasteThreshold == 45)
                                           : (v.nominalHeight == 95 && v.lowerHeight == 90 &&
                                              v.pasteThreshold == 40);
                    mismatches[static_cast<std::size_t>(t)] += own ? 0 : 1;
                }
            });
    }
    // All threads must have ended before the counts are read and before the fixture's types object
    // goes away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace

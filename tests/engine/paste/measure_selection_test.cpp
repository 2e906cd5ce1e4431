// Choice of measure by device type, the copy of the result, the parameter
// block, the settings' limits, and one set of measures per thread.

#include "PasteFixture.h"
#include "engine/board/BoardElements.h"

#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/measure/HeightCalibrationMeasure.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"

#include <thread>

using namespace pastetest;
namespace col = PasteColumn;

namespace
{
// The first two characters of the type decide which measure runs, and the training flag matters
// only for paste types: pa becomes BareBoard during training, while cx stays HeightCalibration.
// Being a calibration target is a separate answer, since c2 uses the same Deposit measure as paste
// but its result is treated differently. Types that match nothing, the empty one included, get the
// Default measure.
TEST(MeasureChoice, ByTheTypesFirstCharacters)
{
    const struct
    {
        const char* type;
        bool training;
        PasteMeasureKind kind;
        bool calibration;
    } cases[] = {
        {"c2_area", false, PasteMeasureKind::Deposit, true},
        {"ca_pin", false, PasteMeasureKind::HeightCalibration, true},
        {"cx", true, PasteMeasureKind::HeightCalibration, true},
        {"pa_20x10f100", false, PasteMeasureKind::Deposit, false},
        {"pa_20x10f100", true, PasteMeasureKind::BareBoard, false},
        {"r0603", false, PasteMeasureKind::Default, false},
        {"", false, PasteMeasureKind::Default, false},
    };
    for (const auto& c : cases)
    {
        const PasteMeasureChoice choice = ChoosePasteMeasure(c.type, c.training);
        EXPECT_EQ(choice.kind, c.kind) << c.type;
        EXPECT_EQ(choice.calibrationTarget, c.calibration) << c.type;
    }
}

// The paste measures as registered algorithms: one primary algorithm for the
// clients, the engine's own for the calibration targets and the rest.
TEST(PasteAlgorithms, TheTableRegistersEachMeasureOnce)
{
    const PasteAlgorithmRegistry& table = PasteAlgorithms();
    std::vector<std::string> names;
    for (const auto& r : table.All())
        names.push_back(r.description.name);
    // The order counts too: it is the order of registration.
    EXPECT_EQ(names, (std::vector<std::string>{"Paste", "Area calibration", "Height calibration",
                                               "Default"}));
    const auto* paste = table.Find("Paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->description.keyLetters, "pa");
    EXPECT_EQ(paste->description.helpResourceId, 10900);
    // Compares addresses, so it holds only for the very entry that Find returned and not for a
    // copy with the same name.
    for (const auto& r : table.All())
        EXPECT_EQ(r.description.primary, &r == paste) << r.description.name;
    EXPECT_EQ(table.ForDeviceType("pa_20x10f100"), paste);
    EXPECT_TRUE(PasteAlgorithmFor("c2_0500x0300f080").calibrationTarget);
    EXPECT_FALSE(PasteAlgorithmFor("e_cap").calibrationTarget);

    // A registry that holds one of them already refuses the table.
    PasteAlgorithmRegistry taken;
    ASSERT_TRUE(taken.Register(paste->description, {"x"}, {}));
    // One clash is enough for the whole call to report failure, so a caller learns that the table
    // is not complete.
    EXPECT_FALSE(RegisterPasteMeasures(taken));
}

// Records what it was given and hands back a record with error bits 5.
class ScriptedMeasure : public PasteMeasure
{
public:
    void Measure() override { ++measured; }
    // The record belongs to the measure and is handed out by pointer, so it lives no longer than
    // the measure does. Column 30 is set besides the error bits so a test can tell a copy of the
    // whole record from one of a few chosen fields.
    const ResultRecord* GetResult() override
    {
        record.Int(col::ErrorBits) = 5;
        record.Int(30) = 77;
        return &record;
    }
    int measured = 0;
    ResultRecord record;
};

// Measures one bright deposit on a darker board: 20 columns by 10 rows of value 70 on 100 x 100
// pixels of 20. The measure set is built from the world's services, so the world must stay
// declared before it: members are constructed in that order and destroyed in reverse.
class Selection : public ::testing::Test
{
protected:
    Selection() : image(MakeImage(100, 100, 20)), measures(world.services, {})
    {
        Fill(*image, 40, 45, 59, 54, 70);
        world.types.SetType("pa_test", NominalPasteType());
        world.types.SetType("c2_test", NominalPasteType());
        // No measurement gives an area of -9, so finding it afterwards proves that the output was
        // not written.
        sentinel.Int(col::Area) = -9;
    }

    // Starts from a new nominal location each time. It is kept as a member so a test can look at
    // the parameter block that measure_location filled in. The CAD record is attached to show that
    // its address reaches the result.
    int Run(const std::string& type, ResultRecord& out)
    {
        loc = NominalLocation(type);
        loc.cadLocation = &cadRecord;
        return measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    }

    PasteWorld world;
    std::unique_ptr<CImage> image;
    PasteMeasureSet measures;
    InspectionLocation loc;
    ResultRecord sentinel;
    Location cadRecord;
};

TEST_F(Selection, PasteLocationResultIsCopiedOut)
{
    ResultRecord out = sentinel;
    // A leftover value that must be gone afterwards: the result replaces the whole record and is
    // not merged into it.
    out.Int(col::Cleared) = 3;
    EXPECT_EQ(Run("pa_test", out), 0);
    EXPECT_EQ(out.Int(col::Area), 1000);
    EXPECT_EQ(out.Int(col::Cleared), 0);
    EXPECT_EQ(out.String(col::ResultName), "R1 pad 1");
    EXPECT_EQ(out.location, &cadRecord);
    EXPECT_EQ(measures.CurrentMeasure(), &measures.Deposit());
    EXPECT_FALSE(measures.CurrentIsCalibration());
}

// Calibration targets are measured like any other location, but their numbers must not enter the
// inspection results. They stay in the measure's own record, where the area of 1000 is found,
// while the output still equals the sentinel.
TEST_F(Selection, CalibrationTargetsLeaveTheOutputUntouched)
{
    ResultRecord out = sentinel;
    EXPECT_EQ(Run("c2_test", out), 0);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(measures.Deposit().Result().Int(col::Area), 1000); // measured all the same
    EXPECT_TRUE(measures.CurrentIsCalibration());

    // The set's own height-calibration measure.
    EXPECT_EQ(Run("ca_pin", out), 0);
    EXPECT_NE(dynamic_cast<HeightCalibrationMeasure*>(measures.CurrentMeasure()), nullptr);
    EXPECT_EQ(out, sentinel);
    auto pin = std::make_unique<ScriptedMeasure>();
    // The set takes ownership in the next line, so the plain pointer is kept to read the counter.
    // It is valid as long as the set holds this measure.
    ScriptedMeasure* pinMeasure = pin.get();
    measures.SetHeightCalibrationMeasure(std::move(pin));
    EXPECT_EQ(Run("ca_pin", out), 0);
    EXPECT_EQ(pinMeasure->measured, 1);
    EXPECT_EQ(out, sentinel);
}

// The record with its error bits of 5 reaches the caller, but the return value stays 0: during
// training a deviation is reported as data and not as a failed location.
TEST_F(Selection, BareBoardTrainingCopiesButReturnsZero)
{
    world.unit.SetBareBoardTraining(true);
    auto bare = std::make_unique<ScriptedMeasure>();
    measures.SetBareBoardMeasure(std::move(bare));
    ResultRecord out;
    EXPECT_EQ(Run("pa_test", out), 0);
    EXPECT_EQ(out.Int(col::ErrorBits), 5);
    EXPECT_EQ(out.Int(30), 77);
}

TEST_F(Selection, OtherTypesGetTheDefaultRecord)
{
    ResultRecord out = sentinel;
    // Error bits of 4 and the area of -9 are both set beforehand; the default record must clear
    // them and still carry the location's name.
    out.Int(col::ErrorBits) = 4;
    EXPECT_EQ(Run("", out), 0);
    EXPECT_EQ(out.Int(col::Area), 0);
    EXPECT_EQ(out.Int(col::ErrorBits), 0);
    EXPECT_EQ(out.String(col::ResultName), "R1 pad 1");
}

// The type library works in micrometres and the measure in pixels and lines, 20 um each: 100
// becomes 5, -60 becomes -3, and the eight box adjustments of 20 to 160 become 1 to 8. The type is
// stored as PA_Mixed and found as pa_mixed, so the lookup ignores case.
TEST_F(Selection, ParameterBlockComesFromTheTypeLibrary)
{
    PasteTypeValues type = NominalPasteType();
    type.segmentationMode = 7; // unknown modes become One Blob
    type.upperXOffsetUm = 100; // 5 pixels
    type.lowerYOffsetUm = -60; // -3 lines
    type.boxAdjustments = {20, 40, 60, 80, 100, 120, 140, 160};
    type.reportPeakHeight = 2; // only 1 means yes
    type.copperThickness = 18;
    world.types.SetType("PA_Mixed", type);
    ResultRecord out;
    Run("pa_mixed", out);
    EXPECT_EQ(loc.paste.segmentationMode, 0);
    EXPECT_DOUBLE_EQ(loc.paste.upperXOffset, 5.0);
    EXPECT_DOUBLE_EQ(loc.paste.lowerYOffset, -3.0);
    EXPECT_EQ(loc.paste.boxAdjustments, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(loc.paste.reportPeakHeight);
    EXPECT_EQ(loc.paste.copperThickness, 18);

    // An unknown type leaves the block as it was and is still measured.
    loc = NominalLocation("pa_unknown");
    loc.paste.pasteThreshold = 40;
    loc.paste.nominalHeight = 200;
    // Called directly because Run would replace the location and with it the threshold and height
    // set here. The reported height of 200 shows that the measurement used this block.
    measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
    EXPECT_EQ(loc.paste.pasteThreshold, 40);
    EXPECT_EQ(out.Int(col::Height), 200);
}

TEST(PasteSettingsLimits, OutOfRangeValuesAreReplaced)
{
    const struct
    {
        int reduction, expected;
    } reductions[] = {{101, 25}, {-1, 25}, {0, 0}, {100, 100}};
    // Both ends of 0 to 100 are valid. A value outside is replaced by 25 and not moved to the
    // nearer end, so 101 does not become 100.
    for (const auto& r : reductions)
    {
        PasteSettings s;
        s.bridgeBoxReductionPercent = r.reduction;
        EXPECT_EQ(s.Normalised().bridgeBoxReductionPercent, r.expected) << r.reduction;
    }
    PasteSettings s;
    // A start above the end is pulled down to it, 80 to 70, so the range never runs backwards.
    // Unlike the reduction above, limits outside 0 to 100 go to the nearer end: -5 to 0 and 130 to
    // 100. Unknown names fall back to Mean and SortingMethod.
    s.computePeakHeight = ComputePeakHeightSettings{true, 80, 70};
    s.heightReported = "Average";
    s.maskLevelMode = "Other";
    const PasteSettings n = s.Normalised();
    EXPECT_EQ(n.computePeakHeight->histogramStartRangePercent, 70);
    EXPECT_EQ(n.computePeakHeight->histogramEndRangePercent, 70);
    EXPECT_EQ(n.heightReported, "Mean");
    EXPECT_EQ(n.maskLevelMode, "SortingMethod");
    s.computePeakHeight = ComputePeakHeightSettings{true, -5, 130};
    EXPECT_EQ(s.Normalised().computePeakHeight->histogramStartRangePercent, 0);
    EXPECT_EQ(s.Normalised().computePeakHeight->histogramEndRangePercent, 100);
}

// The text must be exactly 1. Nothing is trimmed or read as a number, so 01 and a 1 with a leading
// blank both count as off, and so does a missing key.
TEST(PasteSettingsLimits, AbsoluteMeasurementsOnlyForExactlyOne)
{
    EXPECT_FALSE(load_inspection_report_settings()); // no key, no value
    EXPECT_FALSE(get_absolute_measurements());
    EXPECT_TRUE(AbsoluteMeasurementsFromText("1"));
    for (const char* text : {"true", "01", "", " 1"})
        EXPECT_FALSE(AbsoluteMeasurementsFromText(text)) << text;
}

TEST(PasteSettingsLimits, LabelerSegmentationTypeFromConfiguration)
{
    PasteWorld world;
    DepositMeasure measure(world.services);
    PasteSettings s;
    s.pasteSegmentationType = "Labeler";
    measure.Initialise(s);
    EXPECT_EQ(measure.SegmentationType(), 2);
    // The name is case-sensitive, and a second Initialise on the same measure sets the type back
    // from 2 to 0 instead of keeping the earlier choice.
    s.pasteSegmentationType = "labeler";
    measure.Initialise(s);
    EXPECT_EQ(measure.SegmentationType(), 0);
}

// Every inspector thread measures with its own set; the results equal those
// of one thread measuring alone.
TEST(MeasureThreads, EachThreadHasItsOwnSet)
{
    PasteWorld world;
    world.types.SetType("pa_test", NominalPasteType());
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<CImage>> images;
    for (int t = 0; t < kThreads; ++t)
    {
        images.push_back(MakeImage(100, 100, 20));
        // Each thread gets its deposit one column further right, so its expected offset is its
        // own: 0, 100, 200 and 300. Equal images would hide results mixed up between threads.
        Fill(*images.back(), 40 + t, 45, 59 + t, 54, 70);
    }
    // Sized before the threads start and never resized. Each thread touches only its own element,
    // so no lock is needed, and the main thread reads them only after the joins.
    std::vector<int> offsets(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Built inside the thread, because a set keeps its current measure and result
                // between calls. The world's services and summary are shared by all four.
                PasteMeasureSet measures(world.services, {});
                for (int i = 0; i < 50; ++i)
                {
                    InspectionLocation loc = NominalLocation();
                    ResultRecord out;
                    measure_location(measures, images[static_cast<std::size_t>(t)].get(), nullptr,
                                     loc, out, true, 0, 0);
                    // The first round stores the offset and the later ones must repeat it. A
                    // mismatch leaves -12345, which the following rounds do not match either, so a
                    // single wrong round is still visible at the end.
                    if (i == 0 || offsets[static_cast<std::size_t>(t)] == out.Int(col::OffsetX))
                        offsets[static_cast<std::size_t>(t)] = out.Int(col::OffsetX);
                    else
                        offsets[static_cast<std::size_t>(t)] = -12345;
                }
            });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(offsets[static_cast<std::size_t>(t)], 100 * t);
    // 4 threads x 50 rounds make 200 passes. The counter is shared, so an update lost between two
    // threads would show as a smaller number.
    EXPECT_EQ(world.summary.Get(CResultsSummary::Passed), kThreads * 50);
}
} // namespace

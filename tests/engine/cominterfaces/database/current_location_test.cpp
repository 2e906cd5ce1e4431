// The database object's current location and the results it reads: a
// location made current by name, its data, and its results on the last board
// (planted in the engine's store) with the failed checks as text.

#include "DatabaseFixture.h"

#include "engine/board/BoardElements.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <array>
#include <deque>

namespace
{

using kyv::com::Bstr;
using kyv::results::ResultsModuleState;
using namespace kyv::testing;

// The five texts of GetCurrentData. Equality covers every member, so one comparison checks a whole
// answer, and Data{} is the answer when no location is current.
struct Data
{
    std::string name, partNumber, shape, type, feeder;
    bool operator==(const Data&) const = default;
};

// The numbers start at -1 and are passed to the interface directly, so an output the call never
// wrote stays different from the 0 that stands for no result.
struct Results
{
    std::string name, partNumber, algorithm, shape, feeder;
    int presence = -1, top = -1, bottom = -1, x = -1, y = -1;
    std::string error = "untouched";
    bool operator==(const Results&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the fields in a failed comparison,
// where it would otherwise show raw bytes.
void PrintTo(const Results& r, std::ostream* os)
{
    *os << r.name << "|" << r.partNumber << "|" << r.algorithm << "|" << r.shape << "|" << r.feeder
        << "|" << r.presence << " " << r.top << " " << r.bottom << " " << r.x << " " << r.y << "|"
        << r.error;
}

// Declare it before the LinkInstallation that takes it: locals are destroyed in reverse order, so
// the installation goes while the unit still exists.
struct ActiveUnit : InspectionUnitLink
{
    bool IsInspectionUnitActive() const override { return true; }
};

// A test plants results with AddResult, may choose a location with MakeCurrent, then reads through
// the database object. Planting fills both the results store and the older module's row count,
// because the reads depend on the two agreeing.
class DatabaseCurrentLocation : public DatabaseFixture
{
protected:
    DatabaseCurrentLocation()
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        // Initialised through the global accessor, so the new store has to be set first.
        init_results_store(*TheResultsStore(), 400);
    }
    ~DatabaseCurrentLocation() override
    {
        // The store is released in the body, before the members are destroyed, because its records
        // were given pointers into locations_.
        SetResultsStore({});
        // The older module is shared state that outlives the test; a row count left standing would
        // describe rows of a store that is gone.
        older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 0; });
    }

    // A measured record of the location: area and volume per mille, height
    // in microns, the paste error bits; the inspection unit's records leave
    // the name text empty (`nameText` false).
    void AddResult(const std::string& name, int area, int height, int volume, int errorBits,
                   bool nameText = true)
    {
        // The record below keeps a pointer to this element, so the element must not move when
        // further results are added.
        Location& location = locations_.emplace_back();
        location.name = name;
        location.DeviceType = "pa_1000x1000f100";
        location.ShapeName = "SH_0805";
        location.MachineFeederHead = "F7";
        ResultRecord r;
        r.location = &location;
        r.Int(PasteColumn::Area) = area;
        r.Int(PasteColumn::Height) = height;
        r.Int(PasteColumn::Volume) = volume;
        r.Int(PasteColumn::ErrorBits) = errorBits;
        r.Int(OlderColumn::Counted) = 1;
        if (nameText)
            r.String(0) = name;
        // The row count is taken after the commit, so the older module is told of exactly the rows
        // that the store has committed.
        TheResultsStore()->AddRecord(r);
        TheResultsStore()->Commit();
        const int rows = TheResultsStore()->Committed();
        older_results_module().With([&](ResultsModuleState& s) { s.locations.rowCount = rows; });
    }

    // The interface answers S_OK for an unknown name too, so success here does not prove that the
    // location changed; check Current() where that matters.
    void MakeCurrent(const std::string& name)
    {
        Bstr text(name);
        ASSERT_EQ(object_.SetCurrentComponent(text, kyvLocation), S_OK);
    }

    Data Current()
    {
        // The name goes in filled so that a call which leaves its outputs alone cannot pass for
        // one that empties them.
        Bstr name("stale"), part, shape, type, feeder;
        EXPECT_EQ(object_.GetCurrentData(&name, &part, &shape, &type, &feeder), S_OK);
        return {name.str(), part.str(), shape.str(), type.str(), feeder.str()};
    }

    Results ResultsOf(const std::string& name, bool wholeBoard)
    {
        Results r;
        // The name is both input and output: an empty one asks for the current location, and what
        // comes back is stored in the result.
        Bstr n(name), part, algorithm, shape, feeder, error("untouched");
        EXPECT_EQ(object_.GetComponentResults(&n, &part, &algorithm, &shape, &feeder, &r.presence,
                                              &r.top, &r.bottom, &r.x, &r.y, &error,
                                              wholeBoard ? VARIANT_TRUE : VARIANT_FALSE),
                  S_OK);
        r.name = n.str();
        r.partNumber = part.str();
        r.algorithm = algorithm.str();
        r.shape = shape.str();
        r.feeder = feeder.str();
        r.error = error.str();
        return r;
    }

    // A deque, because emplace_back leaves existing elements where they are; a vector could
    // reallocate and leave the planted records with dangling pointers.
    std::deque<Location> locations_;
};

TEST_F(DatabaseCurrentLocation, ALocationMadeCurrentGivesItsDataAndAnUnknownNameChangesNothing)
{
    // Must come before the first MakeCurrent, as it checks the answer without a current location.
    EXPECT_EQ(Current(), Data{});
    MakeCurrent("c4");
    const Data c4{"c4", "PN_TRAINED", "SH_0805", "pa_1000x1000f100", ""};
    EXPECT_EQ(Current(), c4);
    MakeCurrent("nowhere");
    EXPECT_EQ(Current(), c4);
    MakeCurrent("c5");
    EXPECT_EQ(Current(), (Data{"c5", "PN_UNTRAINED", "SH_BLANK", "n0000", ""}));
}

TEST_F(DatabaseCurrentLocation, TheSearchBoxAnswersEachOfItsFourEdges)
{
    MakeCurrent("c4");
    // The box is planted straight into the scan context under the current location's name, so no
    // inspection has to run. The four edges are all different, which makes an exchanged pair
    // visible.
    CurrentComponent& component = scan_context().road.component;
    component.name = "c4";
    component.x1 = 11;
    component.y1 = 23;
    component.x2 = 57;
    component.y2 = 89;
    const CBaseDisplay* display = TheGlobalInfo()->GetDisplay();
    ASSERT_NE(display, nullptr);
    // The expected values go through the display's own conversion, which changes its arguments in
    // place, so the test holds for whatever scaling the display has.
    int x1 = 11, y1 = 23, x2 = 57, y2 = 89;
    display->ImageToView(x1, y1);
    display->ImageToView(x2, y2);
    int bx1 = -1, bx2 = -1, by1 = -1, by2 = -1;
    // The outputs are ordered x1, x2, y1, y2, not corner by corner; the expected array below
    // follows the same order.
    ASSERT_EQ(object_.GetSearchBoxCoordinates(&bx1, &bx2, &by1, &by2), S_OK);
    EXPECT_EQ((std::array{bx1, bx2, by1, by2}), (std::array{x1, x2, y1, y2}));
    // If the conversion folded both edges onto one value, the comparison above would pass even
    // with the edges exchanged.
    EXPECT_NE(bx1, bx2);
    EXPECT_NE(by1, by2);
}

TEST_F(DatabaseCurrentLocation, BoardResultsGiveTheMeasurementsAndEachFailedCheckEndedByAPoint)
{
    AddResult("c2", 1000, 120, 950, 0);
    AddResult("c4", 400, 260, 1300, kPasteLowArea | kPasteHighHeight | kPasteHighVolume);
    // Area and volume come back in percent: 400 per mille reads 40 and 1300 reads 130, while the
    // height of 260 microns is unchanged. In the error text "<" marks a low value and ">" a high
    // one.
    EXPECT_EQ(ResultsOf("c4", true), (Results{"c4", "PN_TRAINED", "pa_1000x1000f100", "SH_0805",
                                              "F7", 40, 260, 130, 0, 0, "<Area.>Height.>Volume."}));
    EXPECT_EQ(ResultsOf("c2", true).error, "OK.");
    // An empty name is the current location's.
    MakeCurrent("c4");
    // 40 is the presence of c4; the other record, c2, would give 100.
    EXPECT_EQ(ResultsOf("", true).presence, 40);
}

TEST_F(DatabaseCurrentLocation, TheInspectionUnitsRecordsAreFoundByTheirLocation)
{
    // Both records lack the name text, so only the location pointer can tell them apart, and c6 is
    // placed second so that taking the first row would fail.
    AddResult("c2", 1000, 120, 950, 0, false);
    AddResult("c6", 500, 180, 700, kPasteLowArea, false);
    ActiveUnit unit;
    const LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(unit);
    EXPECT_EQ(ResultsOf("c6", true).top, 180);
    EXPECT_EQ(ResultsOf("c6", true).error, "<Area.");
    // c2 was added first and so has row 0, a valid index that must not be read as "not found".
    EXPECT_EQ(FindComponentIndexAnyMode("c2"), 0);
}

TEST_F(DatabaseCurrentLocation, ALocationWithoutResultsOrNoSingleInspectionFillsNothing)
{
    // One result is planted so that the empty answers come from looking for c9 and not from an
    // empty store.
    AddResult("c2", 1000, 120, 950, 0);
    // The interface hands out its outputs empty: nothing filled reads so.
    const Results nothing{"c9", "", "", "", "", 0, 0, 0, 0, 0, ""};
    EXPECT_EQ(ResultsOf("c9", true), nothing);
    EXPECT_EQ(ResultsOf("c9", false), nothing);
}

TEST_F(DatabaseCurrentLocation, AFalseFailLogsOneLineAndTakesOneFailureOffTheBoard)
{
    // The log is removed first because the test counts its lines and expects exactly one at the
    // end.
    std::filesystem::remove(Rooted("log/false.log"));
    AddResult("c4", 400, 120, 950, kPasteLowArea);
    older_results_module().With([](ResultsModuleState& s) { s.verdict.failures = 3; });
    auto failures = [] {
        return older_results_module().With([](ResultsModuleState& s)
                                           { return s.verdict.failures; });
    };
    // Marked while the inspection unit is active (the board's names are the
    // older model's, read before).
    auto markWithUnit = [this]
    {
        // The unit is active only within this call; it is gone again before the next MakeCurrent.
        ActiveUnit unit;
        const LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(unit);
        // The line break in the remark would split the log entry in two; it has to arrive as a
        // blank, giving "(ok x)".
        ASSERT_EQ(object_.MarkCurrentLocationAsFalseFail(Bstr("ok\nx")), S_OK);
    };

    // Not among the results: nothing.
    MakeCurrent("c6");
    markWithUnit();
    EXPECT_EQ(failures(), 3);
    EXPECT_EQ(ReadRooted("log/false.log"), "");

    MakeCurrent("c4");
    markWithUnit();
    // Three failures were planted and c6 took none off, so marking c4 alone brings the count to 2.
    EXPECT_EQ(failures(), 2);
    const std::string log = ReadRooted("log/false.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("(ok x)"), std::string::npos) << log;
}

// An empty variant receives a new array of 32 zeros. A longer array is reused: of forty sevens the
// first 32 become 0 and the last eight stay 7.
TEST_F(DatabaseCurrentLocation, ResultsArrayIsThirtyTwoLongAndALongerOneKeepsItsTail)
{
    kyv::com::Variant fresh;
    ASSERT_EQ(object_.GetResultsFromInspection(&fresh), S_OK);
    EXPECT_EQ(ToInts(fresh), std::vector<std::int32_t>(32, 0));

    kyv::com::Variant longer;
    VariantFromIntVector(std::vector<std::int32_t>(40, 7), &longer);
    ASSERT_EQ(object_.GetResultsFromInspection(&longer), S_OK);
    std::vector<std::int32_t> expected(32, 0);
    expected.resize(40, 7);
    EXPECT_EQ(ToInts(longer), expected);
}

TEST_F(DatabaseCurrentLocation, BlankReportHoldsItsTwoHeaderLinesAndTheSummaryNamesIt)
{
    ASSERT_EQ(object_.WriteBlankRepFile(), S_OK);
    Bstr report, barcode;
    int boards = -1;
    ASSERT_EQ(object_.GetSummaryDataOnInspections(&report, &barcode, &boards), S_OK);
    // Only the length and the two ends of the name are fixed; the three characters between "zqx"
    // and ".rep" may vary.
    ASSERT_EQ(report.str().size(), std::string("zqx000.rep").size()) << report.str();
    EXPECT_EQ(report.str().rfind("zqx", 0), 0u);
    const std::string text = ReadRooted("rep/" + report.str());
    EXPECT_EQ(text.rfind("Board: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nRefDes   Feeder  Type    Pres Angle   X      Y   Theta  ErrCode\n\n"),
              std::string::npos)
        << text;
    // The three line ends are those of the board line, the column titles and the blank line after
    // them, so a blank report has no result rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    // Started at -1, so this also shows that the count was written.
    EXPECT_GE(boards, 0);
}

TEST_F(DatabaseCurrentLocation, ClassifiedTypeFollowsTheWorkingTypesFlag)
{
    // "e1206" without the classifier's flag (CAMDATA 3), the others with it (7).
    std::string library = FixtureLibraryText();
    // The search for the flag starts at the type's own entry, otherwise the first type in the
    // library would be changed. Old and new text are both nine characters long.
    const std::size_t e1206 = library.find("DEVICE e1206");
    library.replace(library.find("CAMDATA 7", e1206), 9, "CAMDATA 3");
    LoadLibrary("data/fixture.dat", library);
    auto enabled = [this]
    {
        // Starts as true so that a false answer must have been written by the call.
        VARIANT_BOOL on = VARIANT_TRUE;
        EXPECT_EQ(object_.IsMvcForCurrentTypeEnabled(&on), S_OK);
        return on != VARIANT_FALSE;
    };
    // No location is current yet, and this must answer false as well.
    EXPECT_FALSE(enabled());
    MakeCurrent("c4");
    EXPECT_TRUE(enabled());
    MakeCurrent("c1");
    EXPECT_FALSE(enabled());
    MakeCurrent("c10"); // no type
    EXPECT_FALSE(enabled());
}

// Takes the place of the real operator edits and only notes the argument of each request, so no
// inspection runs and the calls can be counted.
struct RecordedReinspection : OperatorEditsLink
{
    void ReinspectCurrentComponent(int whole) override { wholes.push_back(whole); }
    std::vector<int> wholes;
};

TEST_F(DatabaseCurrentLocation, ColourAnswerFollowsTheSwitchAfterTheComponentIsInspectedAgain)
{
    RecordedReinspection edits;
    const LinkInstallation<OperatorEditsLink> installed = install_operator_edits_link(edits);
    // The switch is a global, so its value is kept and put back for the tests that follow.
    const int saved = do_colour;
    for (const int colour : {1, 0})
    {
        do_colour = colour;
        // Preset to the opposite of the expected answer, so an output left unwritten fails in both
        // rounds.
        VARIANT_BOOL on = colour != 0 ? VARIANT_FALSE : VARIANT_TRUE;
        ASSERT_EQ(object_.IsUsingColor(&on), S_OK);
        EXPECT_EQ(on != VARIANT_FALSE, colour != 0);
    }
    do_colour = saved;
    // Each of the two IsUsingColor calls asked for exactly one reinspection, with 1 as its
    // argument.
    EXPECT_EQ(edits.wholes, (std::vector<int>{1, 1}));
}

TEST_F(DatabaseCurrentLocation, ConfirmedVerdictEntersTheLastClassifiedVectorAsASample)
{
    // The sample store and the last classified vector are shared by the whole process. Both are
    // reset before and after, since the test expects exact counts and relies on nothing having
    // been classified.
    chip_classifier_store().Reset();
    reset_mvc_classification_state();
    auto samples = []
    {
        return chip_classifier_store().Read(
            [](const MvcDatabase* db) {
                // The store may hold no database at all, which counts as no samples.
                return db == nullptr ? std::pair{0, 0} : std::pair{db->goodSamples, db->badSamples};
            });
    };
    // Without a current location nothing is entered.
    ASSERT_EQ(object_.ConfirmMvcResult(VARIANT_TRUE), S_OK);
    EXPECT_EQ(samples(), (std::pair{0, 0}));

    // The location is inspected again first unless it was classified last.
    MakeCurrent("c4");
    ASSERT_EQ(object_.ConfirmMvcResult(VARIANT_TRUE), S_OK);
    ASSERT_EQ(object_.ConfirmMvcResult(VARIANT_FALSE), S_OK);
    // The same location is confirmed once as good and once as bad, so each list gains one sample.
    EXPECT_EQ(samples(), (std::pair{1, 1}));
    chip_classifier_store().Read(
        [](const MvcDatabase* db)
        {
            // The lambda returns on a null database, before the pointer is used below.
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(mvc_field_text(db->good[0].name), "c4");
            EXPECT_EQ(mvc_field_text(db->good[0].type), "pa_1000x1000f100");
            EXPECT_EQ(mvc_field_text(db->bad[0].name), "c4");
        });
    chip_classifier_store().Reset();
    reset_mvc_classification_state();
}

} // namespace

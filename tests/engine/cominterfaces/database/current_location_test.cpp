// The database object's current location and the results it reads: a
// location made current by name, its data, and its results on the last board
// (planted in the engine's store) with the failed checks as text.

#include "DatabaseFixture.h"

#include "engine/board/BoardElements.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <deque>

namespace
{

using kyv::com::Bstr;
using kyv::results::ResultsModuleState;
using namespace kyv::testing;

struct Data
{
    std::string name, partNumber, shape, type, feeder;
    bool operator==(const Data&) const = default;
};

struct Results
{
    std::string name, partNumber, algorithm, shape, feeder;
    int presence = -1, top = -1, bottom = -1, x = -1, y = -1;
    std::string error = "untouched";
    bool operator==(const Results&) const = default;
};

void PrintTo(const Results& r, std::ostream* os)
{
    *os << r.name << "|" << r.partNumber << "|" << r.algorithm << "|" << r.shape << "|" << r.feeder
        << "|" << r.presence << " " << r.top << " " << r.bottom << " " << r.x << " " << r.y << "|"
        << r.error;
}

class DatabaseCurrentLocation : public DatabaseFixture
{
protected:
    DatabaseCurrentLocation()
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 400);
    }
    ~DatabaseCurrentLocation() override
    {
        SetResultsStore({});
        older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 0; });
    }

    // A measured record of the location: area and volume per mille, height
    // in microns, the paste error bits.
    void AddResult(const std::string& name, int area, int height, int volume, int errorBits)
    {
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
        r.String(0) = name;
        TheResultsStore()->AddRecord(r);
        TheResultsStore()->Commit();
        const int rows = TheResultsStore()->Committed();
        older_results_module().With([&](ResultsModuleState& s) { s.locations.rowCount = rows; });
    }

    void MakeCurrent(const std::string& name)
    {
        Bstr text(name);
        ASSERT_EQ(object_.SetCurrentComponent(text, kyvLocation), S_OK);
    }

    Data Current()
    {
        Bstr name("stale"), part, shape, type, feeder;
        EXPECT_EQ(object_.GetCurrentData(&name, &part, &shape, &type, &feeder), S_OK);
        return {name.str(), part.str(), shape.str(), type.str(), feeder.str()};
    }

    Results ResultsOf(const std::string& name, bool wholeBoard)
    {
        Results r;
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

    std::deque<Location> locations_;
};

TEST_F(DatabaseCurrentLocation, ALocationMadeCurrentGivesItsDataAndAnUnknownNameChangesNothing)
{
    EXPECT_EQ(Current(), Data{});
    MakeCurrent("c4");
    const Data c4{"c4", "PN_TRAINED", "SH_0805", "pa_1000x1000f100", ""};
    EXPECT_EQ(Current(), c4);
    MakeCurrent("nowhere");
    EXPECT_EQ(Current(), c4);
    MakeCurrent("c5");
    EXPECT_EQ(Current(), (Data{"c5", "PN_UNTRAINED", "SH_BLANK", "n0000", ""}));
}

TEST_F(DatabaseCurrentLocation, BoardResultsGiveTheMeasurementsAndEachFailedCheckEndedByAPoint)
{
    AddResult("c2", 1000, 120, 950, 0);
    AddResult("c4", 400, 260, 1300, kPasteLowArea | kPasteHighHeight | kPasteHighVolume);
    EXPECT_EQ(ResultsOf("c4", true), (Results{"c4", "PN_TRAINED", "pa_1000x1000f100", "SH_0805",
                                              "F7", 40, 260, 130, 0, 0, "<Area.>Height.>Volume."}));
    EXPECT_EQ(ResultsOf("c2", true).error, "OK.");
    // An empty name is the current location's.
    MakeCurrent("c4");
    EXPECT_EQ(ResultsOf("", true).presence, 40);
}

TEST_F(DatabaseCurrentLocation, ALocationWithoutResultsOrNoSingleInspectionFillsNothing)
{
    AddResult("c2", 1000, 120, 950, 0);
    // The interface hands out its outputs empty: nothing filled reads so.
    const Results nothing{"c9", "", "", "", "", 0, 0, 0, 0, 0, ""};
    EXPECT_EQ(ResultsOf("c9", true), nothing);
    EXPECT_EQ(ResultsOf("c9", false), nothing);
}

} // namespace

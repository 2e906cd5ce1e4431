// Find, the board lists and the library lists of the database object,
// against answers worked out from the fixture's board and library.

#include "DatabaseFixture.h"

#include <algorithm>
#include <cctype>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using namespace kyv::testing;

// Works out, from the fixture's rows and type names, what the database object should answer, and
// compares that with what its calls return. The free functions hold the rules for matching,
// trained status and duplicates. The fixture class wraps the calls, checks for S_OK and turns the
// returned arrays into text lists. Two tests sweep combinations of arguments against computed
// answers, and the others use literal values taken from the same fixture data. Lists are compared
// element by element, so order counts as much as content.
constexpr int kTrained = 0, kUntrained = 1, kAll = 2;

// Works on its own copy of the text. The cast to unsigned char is needed because toupper is
// undefined for negative char values other than EOF.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A row counts as untrained when it has no type at all or carries the type "n0000"; any other text
// counts as trained.
bool Untrained(const std::string& type)
{
    return type.empty() || type == "n0000";
}

// Compares two yes/no answers, so one line serves both statuses. "e1206" with kTrained gives false
// == false and is kept; "" with kTrained gives true == false and is dropped. kAll keeps a row
// before its type is looked at.
bool Keeps(const std::string& type, int status)
{
    return status == kAll || Untrained(type) == (status == kUntrained);
}

// Any designator other than 1 or 2 falls through to the name, which is how 0 is served.
// ExpectedFind handles 3 before it gets here. The result refers into the row, so the row must
// outlive it.
const std::string& Field(const FixtureRow& row, int designator)
{
    return designator == 1 ? row.partNumber : designator == 2 ? row.shape : row.name;
}

// Keeps the order of first appearance, which the comparisons rely on; a sorted set would lose it.
void AddOnce(std::vector<std::string>& list, const std::string& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// What Find should answer, from the fixture alone.
std::vector<std::string> ExpectedFind(const std::string& target, int designator, int flags)
{
    // Designator 3 searches the library's type names, the others one column of the board rows.
    // Duplicates are still present here and go out as matches are added.
    std::vector<std::string> candidates;
    if (designator == 3)
        candidates = FixtureTypeNames();
    else
        for (const FixtureRow& row : FixtureRows())
            candidates.push_back(Field(row, designator));
    std::vector<std::string> found;
    for (const std::string& c : candidates)
    {
        // Bit 2 of the flags makes the search case-sensitive. Without it both sides are raised to
        // upper case for the comparison, but the list receives the candidate in its own spelling.
        const std::string a = (flags & 2) ? c : Upper(c);
        const std::string t = (flags & 2) ? target : Upper(target);
        // Bit 1 asks for a whole match, otherwise any substring will do. An empty target is
        // therefore found in each candidate without bit 1, and equals only empty candidates with
        // it.
        if ((flags & 1) ? a == t : a.find(t) != std::string::npos)
            AddOnce(found, c);
        // The size is tested after adding, so the 51st distinct name is still kept and the search
        // ends there. Repeated names do not count towards the limit.
        if (designator != 3 && found.size() > 50)
            break;
    }
    return found;
}

class DatabaseLookups : public DatabaseFixture
{
protected:
    // Uses EXPECT and not ASSERT because a fatal assertion can only stand in a function returning
    // void. After a failed call the test goes on with whatever the variant holds.
    std::vector<std::string> Find(const std::string& target, int designator, int flags)
    {
        Variant results;
        EXPECT_EQ(object_.Find(Bstr(target), static_cast<::Designator>(designator),
                               static_cast<::SearchFlags>(flags), &results),
                  S_OK);
        return ToTexts(results);
    }

    // Takes a pointer to a member function, so the location, part number, shape and view lists,
    // which share one signature, all go through the same call and check.
    template <class Method> std::vector<std::string> List(Method method, int status)
    {
        Variant out;
        EXPECT_EQ((object_.*method)(static_cast<::TrainedStatus>(status), &out), S_OK);
        return ToTexts(out);
    }

    // The meaning of the descriptor depends on relatedTo: a part number, a shape, a type or a
    // view, and for 0 it is ignored.
    std::vector<std::string> Associated(const std::string& descriptor, int relatedTo, int status)
    {
        Variant out;
        EXPECT_EQ(object_.GetAssociatedLocations(Bstr(descriptor),
                                                 static_cast<::Designator>(relatedTo),
                                                 static_cast<::TrainedStatus>(status), &out),
                  S_OK);
        return ToTexts(out);
    }
};

// Runs 4 designators by 4 flag values by 13 targets, 208 searches, each against ExpectedFind.
TEST_F(DatabaseLookups, FindOverEveryDesignatorAndFlag)
{
    // Several targets differ only in case, such as "c1" and "C1", so the case flag has something
    // to tell apart. The empty target exercises the limit and the match on empty fields.
    const std::vector<std::string> targets = {
        "",        "c1",    "C1", "pn_trained", "PN_TRAINED",      "SH", "sh_0", "e1206",
        "PA_1000", "n0000", "x",  "zz",         "pa_9999x9999f999"};
    for (int designator = 0; designator <= 3; ++designator)
        for (int flags = 0; flags <= 3; ++flags)
            for (const std::string& target : targets)
                EXPECT_EQ(Find(target, designator, flags), ExpectedFind(target, designator, flags))
                    << "designator " << designator << ", flags " << flags << ", target \"" << target
                    << "\"";

    // The board search stops at 51 names; the library search has no limit.
    EXPECT_EQ(Find("", 0, 0).size(), 51u);
    EXPECT_EQ(Find("", 3, 0), FixtureTypeNames());
    // A designator past the last one is no error: the wrapper still expects S_OK, with an empty
    // list.
    EXPECT_TRUE(Find("", 4, 0).empty());
}

TEST_F(DatabaseLookups, BoardListsByTrainedStatus)
{
    const std::vector<FixtureRow> rows = FixtureRows();
    for (int status : {kTrained, kUntrained, kAll})
    {
        // Two part number lists are kept because the calls differ: GetPartNumbers leaves out names
        // shorter than two characters, AdvancedFind does not.
        std::vector<std::string> locations, partNumbers, foundPartNumbers, shapes;
        for (const FixtureRow& row : rows)
        {
            // Location names shorter than two characters are left out of the lists. Names are not
            // checked for duplicates here, unlike part numbers and shapes.
            if (row.name.size() >= 2 && Keeps(row.type, status))
                locations.push_back(row.name);
            // Only PN_TRAINED has a trained type in the library.
            if (!Keeps(row.partNumber == "PN_TRAINED" ? "t" : "", status))
                continue;
            // Added before the length test, so that short part numbers reach this list but not the
            // next one.
            AddOnce(foundPartNumbers, row.partNumber);
            if (row.partNumber.size() >= 2)
                AddOnce(partNumbers, row.partNumber);
        }
        for (const FixtureRow& row : rows)
        {
            // One untrained row makes its whole shape untrained. A shape used by one row of type
            // "e1206" and one row without a type is listed under kUntrained and kAll, but not
            // under kTrained.
            const bool anyUntrained = std::any_of(
                rows.begin(), rows.end(),
                [&](const FixtureRow& r) { return r.shape == row.shape && Untrained(r.type); });
            // The verdict on the shape is passed to Keeps as a type text: "" reads as untrained
            // and "t" as trained.
            if (Keeps(anyUntrained ? "" : "t", status))
                AddOnce(shapes, row.shape);
        }
        EXPECT_EQ(List(&CComKT4::GetLocations, status), locations) << status;
        EXPECT_EQ(List(&CComKT4::GetPartNumbers, status), partNumbers) << status;
        EXPECT_EQ(List(&CComKT4::GetShapes, status), shapes) << status;
        // One view holding every row, some untrained.
        EXPECT_EQ(List(&CComKT4::GetViews, status),
                  status == kTrained ? std::vector<std::string>{} : std::vector<std::string>{"0"});

        for (int relatedTo : {0, 1, 2, 3, 4})
            for (const std::string& descriptor :
                 {std::string("PN_TRAINED"), std::string("SH_BLANK"), std::string("n0000"),
                  std::string(""), std::string("0"), std::string("pa_1000x1000f100")})
            {
                std::vector<std::string> expected;
                for (const FixtureRow& row : rows)
                {
                    // Part number and shape refuse an empty descriptor, even if a row's field is
                    // empty too. A type has no such guard: "" finds the rows without a type. A
                    // type query also finds nothing under kTrained, so "pa_1000x1000f100" gives
                    // rows under kAll alone, since kUntrained drops them in the next condition.
                    const bool matches =
                        relatedTo == 0 || (relatedTo == 4 && descriptor == "0") ||
                        (relatedTo == 1 && !descriptor.empty() && row.partNumber == descriptor) ||
                        (relatedTo == 2 && !descriptor.empty() && row.shape == descriptor) ||
                        (relatedTo == 3 && status != kTrained && row.type == descriptor);
                    if (matches && row.name.size() >= 2 && Keeps(row.type, status))
                        expected.push_back(row.name);
                }
                EXPECT_EQ(Associated(descriptor, relatedTo, status), expected)
                    << descriptor << " related " << relatedTo << " status " << status;
            }

        // An empty target matches every part number, which leaves the trained status as the only
        // filter at work.
        Bstr target("");
        Variant found;
        ASSERT_EQ(object_.AdvancedFind(&target, kyvPartNumber, static_cast<::TrainedStatus>(status),
                                       kyvNormal, &found),
                  S_OK);
        EXPECT_EQ(ToTexts(found), foundPartNumbers) << status;
    }
}

TEST_F(DatabaseLookups, OutputArraysKeepTheCallersSurplus)
{
    // Asked with an empty variant first, to get the plain answer the prefilled arrays are measured
    // against.
    const std::vector<std::string> typeLocations =
        Associated("pa_1000x1000f100", kyvDeviceType, kAll);
    // Fatal on failure, because the rest needs an answer longer than 1 entry and shorter than 30.
    ASSERT_EQ(typeLocations.size(), 24u);

    // An array too short for the answer grows from 1 entry to 24, and "old" is overwritten.
    Variant shorter = TextArray({"old"});
    ASSERT_EQ(
        object_.GetAssociatedLocations(Bstr("pa_1000x1000f100"), kyvDeviceType, kyvAll, &shorter),
        S_OK);
    EXPECT_EQ(ToTexts(shorter), typeLocations);

    std::vector<std::string> longList(30, "keep");
    Variant longer = TextArray(longList);
    ASSERT_EQ(
        object_.GetAssociatedLocations(Bstr("pa_1000x1000f100"), kyvDeviceType, kyvAll, &longer),
        S_OK);
    std::vector<std::string> expected = typeLocations;
    // The first 24 entries are the answer and the last 6 of the caller's 30 stay "keep". A caller
    // reusing an array must not take its length for the number of results.
    expected.resize(30, "keep");
    EXPECT_EQ(ToTexts(longer), expected);

    // Nothing found: a one-entry array keeps its entry.
    Variant one = TextArray({""});
    ASSERT_EQ(object_.Find(Bstr("nowhere"), kyvLocation, kyvNormal, &one), S_OK);
    EXPECT_EQ(ToTexts(one), std::vector<std::string>{""});
}

TEST_F(DatabaseLookups, SingleLookupsAnswerFromTheBoard)
{
    // The outputs start with a marker text, so a call that writes nothing can be told from one
    // that writes an empty string.
    Bstr type("kept"), c2("c2"), upperC2("C2"), c3("c3"), nowhere("nowhere");
    ASSERT_EQ(object_.GetTypeAssociatedWithLocation(&c2, &type), S_OK);
    EXPECT_EQ(type.str(), "pa_1000x1000f100");
    type = Bstr("kept");
    // Locations are matched with their case: "C2" is not "c2". The miss still returns S_OK and
    // leaves the output as it was.
    ASSERT_EQ(object_.GetTypeAssociatedWithLocation(&upperC2, &type), S_OK);
    EXPECT_EQ(type.str(), "kept");

    Bstr partNumber("old");
    ASSERT_EQ(object_.GetPartNumberAssociatedWithLocation(&c3, &partNumber), S_OK);
    EXPECT_EQ(partNumber.str(), "PN_ODD");
    // Here a miss clears the output, unlike the type lookup above: the variable still held
    // "PN_ODD" from the call before.
    ASSERT_EQ(object_.GetPartNumberAssociatedWithLocation(&nowhere, &partNumber), S_OK);
    EXPECT_EQ(partNumber.str(), "");

    Bstr component("PN_ODD"), assigned("none");
    ASSERT_EQ(object_.GetAssignedDeviceType(&component, &assigned), S_OK);
    EXPECT_EQ(assigned.str(), "e1206");
    component = Bstr("SH_1206"); // a shape finds nothing
    assigned = Bstr("none");
    ASSERT_EQ(object_.GetAssignedDeviceType(&component, &assigned), S_OK);
    EXPECT_EQ(assigned.str(), "none");

    Variant locations, partNumbers;
    // Both the shape and the part number are given, and twelve rows of the board answer to the
    // pair.
    ASSERT_EQ(object_.FindLocationsGivenData(Bstr("SH_BLANK"), Bstr("PN_UNTRAINED"), &locations),
              S_OK);
    EXPECT_EQ(ToTexts(locations).size(), 12u);
    ASSERT_EQ(object_.FindPartNumsGivenShape(Bstr("SH_0805"), &partNumbers), S_OK);
    EXPECT_EQ(ToTexts(partNumbers), std::vector<std::string>{"PN_TRAINED"});

    Bstr database;
    ASSERT_EQ(object_.GetCurrentDatabaseName(&database), S_OK);
    EXPECT_NE(database.str().find("fixture.dat"), std::string::npos) << database.str();
    std::int32_t current = 0, most = 0;
    ASSERT_EQ(object_.QueryDatabaseSizeInfo(&current, &most), S_OK);
    EXPECT_EQ(current, static_cast<int>(FixtureTypeNames().size()));
    EXPECT_EQ(most, 3399);
}

TEST_F(DatabaseLookups, LibraryListsFollowTheTypeNames)
{
    Variant unique;
    // The expected order is part of the check, as in the other lists of this test.
    ASSERT_EQ(object_.GetDeviceTypes(kyvUniqueTypes, &unique), S_OK);
    EXPECT_EQ(ToTexts(unique),
              (std::vector<std::string>{"e1206", "pa_1000x1000f100", "pa_2000x1000f100",
                                        "pa_1000x1000f100a1", "pa_2000x1000f100a1"}));
    Variant letters;
    ASSERT_EQ(object_.GetDeviceTypes(kyvAlgChip, &letters), S_OK);
    EXPECT_EQ(ToTexts(letters), std::vector<std::string>{"c0603"});
    Variant none;
    // A kind with no type in the library gives S_OK and an empty list, not an error.
    ASSERT_EQ(object_.GetDeviceTypes(kyvAlgOddpart, &none), S_OK);
    EXPECT_TRUE(ToTexts(none).empty());

    Variant stencil, thickness, packages, packaged, ofPackage;
    ASSERT_EQ(object_.GetStencilThicknessGlobals(&stencil), S_OK);
    EXPECT_EQ(ToTexts(stencil),
              (std::vector<std::string>{"pa_9999x9999f999x120", "pa_9999x9999f999x999"}));
    // The thickness is the number after the last x of the name, so "120" finds both the
    // pa_9999x9999f999 form and an ordinary type, while the x999 name stays out.
    ASSERT_EQ(object_.GetTypesWithStencilThickness(&thickness, Bstr("120"), VARIANT_FALSE), S_OK);
    EXPECT_EQ(ToTexts(thickness),
              (std::vector<std::string>{"pa_9999x9999f999x120", "pa_1000x1000f100x120"}));
    ASSERT_EQ(object_.GetPackageAlgorithms(&packages), S_OK);
    EXPECT_EQ(ToTexts(packages), std::vector<std::string>{"pa_9999_qfp44"});
    ASSERT_EQ(object_.GetPackagePartNumAlgs(&packaged), S_OK);
    EXPECT_EQ(ToTexts(packaged), std::vector<std::string>{"pa_1000x1000f100_qfp44"});
    // Returns the type made for a part size, not the pa_9999_qfp44 entry that GetPackageAlgorithms
    // lists for the same package.
    ASSERT_EQ(object_.GetAlgsGivenPackage(Bstr("qfp44"), &ofPackage), S_OK);
    EXPECT_EQ(ToTexts(ofPackage), std::vector<std::string>{"pa_1000x1000f100_qfp44"});

    Variant globals;
    // Only the plain name comes back; the forms with a thickness behind it belong to the stencil
    // list above.
    ASSERT_EQ(object_.CreateGlobalTypes(&globals), S_OK);
    EXPECT_EQ(ToTexts(globals), std::vector<std::string>{"pa_9999x9999f999"});
}

TEST_F(DatabaseLookups, BridgeBoxLimitsComeFromTheBodyLengths)
{
    std::int32_t a[16];
    // 99 is in neither expected result, so an output the call failed to write would show up.
    std::fill(std::begin(a), std::end(a), 99);
    // Captures the array by reference, so each call writes over the sixteen values of the one
    // before.
    auto ask = [&](const char* type)
    {
        return object_.GetMinMaxBridgeBoxAdjustments(Bstr(type), &a[0], &a[1], &a[2], &a[3], &a[4],
                                                     &a[5], &a[6], &a[7], &a[8], &a[9], &a[10],
                                                     &a[11], &a[12], &a[13], &a[14], &a[15]);
    };
    // The type is found although the library spells it "e1206". The sixteen values come as pairs,
    // lower limit before upper, starting with -1500 and 1000.
    ASSERT_EQ(ask("E1206"), S_OK);
    EXPECT_EQ(std::vector<int>(a, a + 16),
              (std::vector<int>{-1500, 1000, -500, 500, -1000, 1000, -500, 500, -1000, 1000, -750,
                                500, -1000, 1000, -500, 500}));
    // An unknown type sets all sixteen values to zero and returns S_OK. The array still held the
    // nonzero limits of E1206, so the zeros must come from this call.
    ASSERT_EQ(ask("unknown"), S_OK);
    EXPECT_EQ(std::vector<int>(a, a + 16), std::vector<int>(16, 0));
}

} // namespace

// The alternative-types table edited through the database object and saved
// to the library's own file.

#include "DatabaseFixture.h"

#include "engine/inspection/legacy/views/AlternativeTypes.h"

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using namespace kyv::testing;

std::string Golden(const std::string& name)
{
    std::ifstream in(std::string(DATABASE_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts each test from one primary, e1206, with one alternative, c0603. The base constructor has
// loaded the library by the time this one runs, and the table's file is written before
// LoadAlternativeTypes reads it.
class DatabaseAlternatives : public DatabaseFixture
{
protected:
    DatabaseAlternatives()
    {
        // The fixture's library is data/fixture.dat: its table is data/fixture.alt.
        std::ofstream(Rooted("data/fixture.alt"), std::ios::binary) << "a e1206 c0603\nm 0 3\n";
        EXPECT_EQ(object_.LoadAlternativeTypes(), S_OK);
    }

    // S_OK does not mean that the entry was stored: a fifth alternative and an unknown primary
    // return it too. Tests have to read the table back.
    void Insert(const std::string& primary, const std::string& alternative, int mode)
    {
        ASSERT_EQ(object_.InsertAlternativeType(Bstr(primary), Bstr(alternative),
                                                static_cast<::AlternativeModes>(mode)),
                  S_OK);
    }

    std::vector<std::string> Primaries()
    {
        Variant list;
        EXPECT_EQ(object_.GetListOfPrimaryTypes(&list), S_OK);
        return ToTexts(list);
    }
};

TEST_F(DatabaseAlternatives, EditsRoundTripThroughTheFile)
{
    EXPECT_EQ(Primaries(), std::vector<std::string>{"e1206"});
    ASSERT_EQ(object_.InsertPrimaryAlternativeType(Bstr("pa_1000x1000f100")), S_OK);
    Insert("pa_1000x1000f100", "pa_1000x1000f100a1", 9); // mode limited to 7
    Insert("pa_1000x1000f100", "pa_2000x1000f100", 2);
    Insert("pa_1000x1000f100", "pa_2000x1000f100", 4); // its own place, new mode
    Insert("e1206", "pa_2000x1000f100a1", 1);
    Insert("e1206", "pa_0500x0500f100", 5);
    Insert("e1206", "n0000", 6);
    // e1206 holds c0603 and the three inserted above by now, which fills its four places.
    Insert("e1206", "pa_9999_qfp44", 2); // a fifth alternative is not stored
    Insert("no_entry", "c0603", 1);
    // The alternative comes first here and the primary second, the reverse of the insert. c0603
    // goes and the later three move up with their modes 1, 5 and 6; the refused fifth does not
    // take the freed place.
    ASSERT_EQ(object_.DeleteAlternativeType(Bstr("c0603"), Bstr("e1206")), S_OK);

    Variant names, modes;
    ASSERT_EQ(object_.GetSecondaryTypes(Bstr("e1206"), &names, &modes), S_OK);
    EXPECT_EQ(ToTexts(names),
              (std::vector<std::string>{"pa_2000x1000f100a1", "pa_0500x0500f100", "n0000"}));
    EXPECT_EQ(ToInts(modes), (std::vector<std::int32_t>{1, 5, 6}));
    EXPECT_NE(Console().find("Alternative type        c0603 deleted at  1 3 for PT        e1206"),
              std::string::npos);

    ASSERT_EQ(object_.SaveAlternativeTypes(), S_OK);
    const std::string golden = Golden("alternative_types.alt");
    EXPECT_EQ(ReadRooted("data/fixture.alt"), golden);
    // Emptying the table in memory makes the load rebuild it from the saved file; otherwise the
    // old records could satisfy the checks below.
    alternative_types().records.clear();
    ASSERT_EQ(object_.LoadAlternativeTypes(), S_OK);
    EXPECT_EQ(alternative_types_text(), golden);
    EXPECT_EQ(Primaries(), (std::vector<std::string>{"e1206", "pa_1000x1000f100"}));
}

TEST_F(DatabaseAlternatives, PrimariesAreDeletedAndHeldToSixtyFive)
{
    ASSERT_EQ(object_.DeletePrimaryAlternativeType(Bstr("e1206")), S_OK);
    EXPECT_EQ(Primaries(), std::vector<std::string>{});
    Variant names, modes;
    ASSERT_EQ(object_.GetSecondaryTypes(Bstr("e1206"), &names, &modes), S_OK);
    EXPECT_EQ(ToTexts(names), std::vector<std::string>{});
    // With e1206 gone the table is empty, so t0 to t64 fill its 65 places. The last five inserts,
    // t65 to t69, still return S_OK but are dropped.
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(object_.InsertPrimaryAlternativeType(Bstr("t" + std::to_string(i))), S_OK);
    const std::vector<std::string> primaries = Primaries();
    ASSERT_EQ(primaries.size(), 65u);
    EXPECT_EQ(primaries.back(), "t64");
}

} // namespace

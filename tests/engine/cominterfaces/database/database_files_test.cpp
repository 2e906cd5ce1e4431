// The component database files: the board's map, the program's own
// database and types exported into another, with the names a client may give.

#include "DatabaseFixture.h"

#include "engine/inspection/legacy/views/AlternativeTypes.h"

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using namespace kyv::testing;

// Tests lay out small files below the rooted folders, call the database object with a client's
// path and compare the files afterwards, mostly byte for byte.
class DatabaseFiles : public DatabaseFixture
{
protected:
    // The view file gives the current board its name, so "demo" is the board whose map line is
    // written and read below.
    DatabaseFiles() { set_view_file_name("demo.vew"); }

    static void Write(const std::string& relative, const std::string& text)
    {
        // Binary mode keeps each line end a single character, which the exact comparisons rely on.
        std::ofstream(Rooted(relative), std::ios::binary) << text;
    }

    void Map(const std::string& database)
    {
        ASSERT_EQ(object_.MapCurrentTemplateToDatabase(Bstr(database)), S_OK);
    }

    std::string Mapped(const std::string& board)
    {
        // Starts as "unset" so that an answer left unwritten matches none of the expected paths.
        Bstr database("unset");
        EXPECT_EQ(object_.GetMappedDatabaseFromFile(Bstr(board), &database), S_OK);
        return database.str();
    }

    static bool Loaded(const std::string& type)
    {
        // The type table is shared with the engine, so the lookup is made under the library's
        // lock. A negative index means that the type is not loaded.
        std::lock_guard lock(legacy_type_library_mutex());
        return find_type_index_exact(type.c_str()) >= 0;
    }
};

TEST_F(DatabaseFiles, MappingRewritesTheMapLoadsTheDatabaseAndAnswersIt)
{
    // The comment and the other board's line must survive unchanged; only the line for "demo" goes
    // from old.dat to x.dat.
    const std::string head = "! map of boards to databases\nm other                data/o.dat\n";
    Write("data/database_map.txt", head + "m demo                 data/old.dat\n");
    Write("data/x.dat", LibraryType("e9999") + LibraryType("n0000"));
    Map("data/x.dat");
    EXPECT_EQ(ReadRooted("data/database_map.txt"), head + "m demo                 data/x.dat\n");
    EXPECT_TRUE(Loaded("e9999"));
    // This type belonged to the library loaded before, so mapping replaces the loaded types and
    // does not add to them.
    EXPECT_FALSE(Loaded("c0603"));
    EXPECT_EQ(ReadRooted("log/current_database.txt"), "d data/x.dat\n");

    // Names that would leave the two folders, and a database that is not
    // there, are refused as such: nothing changes.
    for (const char* name : {"data/../x.dat", "data/sub/x.dat", "x.dat", "data/x.txt", "/x.dat",
                             "cad/x\n.dat", "data/missing.dat"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(object_.MapCurrentTemplateToDatabase(Bstr(name)), E_INVALIDARG);
        EXPECT_TRUE(Loaded("e9999"));
        EXPECT_EQ(ReadRooted("data/database_map.txt"),
                  head + "m demo                 data/x.dat\n");
    }

    Write("data/indata.dat", "");
    Write("data/both.dat", "");
    Write("cad/both.dat", "");
    Write("cad/incad.dat", "");
    // The map is asked first, then data, then cad, and data/dizovid.dat is the last resort. "both"
    // exists in the two folders and gets data/both.dat; "../data/x" gets the last resort although
    // data/x.dat exists.
    const std::pair<const char*, const char*> cases[] = {
        {"demo", "data/x.dat"},           {"other", "data/o.dat"},
        {"indata", "data/indata.dat"},    {"both", "data/both.dat"},
        {"incad", "cad/incad.dat"},       {"nowhere", "data/dizovid.dat"},
        {"../data/x", "data/dizovid.dat"}};
    for (const auto& [board, expected] : cases)
        EXPECT_EQ(Mapped(board), expected) << board;

    // In this state even a mapped board is answered with "temp". The state is set back afterwards
    // so that the fixture ends in a normal one.
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    EXPECT_EQ(Mapped("demo"), "temp");
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
}

TEST_F(DatabaseFiles, ExportedTypesAndTheirAlternativesAreAppended)
{
    // The first line ties c0603 to e1206 as its alternative, which is why exporting e1206 alone
    // must bring both types along.
    Write("data/fixture.alt", "a e1206 c0603\nm 0 3\n");
    ASSERT_EQ(object_.LoadAlternativeTypes(), S_OK);
    Write("data/dest.dat", "# destination\n");
    Write("data/dest.alt", "");
    Variant types = TextArray({"e1206"});
    ASSERT_EQ(object_.ExportDeviceTypes(Bstr("data/fixture.dat"), Bstr("data/dest.dat"), &types),
              S_OK);
    const std::string dest = ReadRooted("data/dest.dat");
    // The old first line is still in front, so the export appends and does not overwrite.
    EXPECT_EQ(dest.rfind("# destination\n", 0), 0u);
    EXPECT_NE(dest.find("DEVICE    e1206\n"), std::string::npos);
    EXPECT_NE(dest.find("DEVICE    c0603\n"), std::string::npos); // its secondary type
    EXPECT_EQ(dest.find("DEVICE    pa_"), std::string::npos);
    const std::string alternatives = ReadRooted("data/dest.alt");
    EXPECT_EQ(alternatives.rfind("a ", 0), 0u);
    EXPECT_NE(alternatives.find("\nm "), std::string::npos);

    // Unlike the mapping call, a refused path still answers S_OK here, so only the unchanged
    // destination shows the refusal.
    ASSERT_EQ(object_.ExportDeviceTypes(Bstr("data/fixture.dat"), Bstr("data/../dest.dat"), &types),
              S_OK);
    EXPECT_EQ(ReadRooted("data/dest.dat"), dest);
}

TEST_F(DatabaseFiles, TheSingleTemplateDatabaseHoldsTheProgramsTypes)
{
    Write("data/fixture.alt", "a e1206 c0603\nm 0 3\n");
    ASSERT_EQ(
        object_.CreateSingleTemplateDatabase(Bstr("data/single.dat"), Bstr("data/fixture.dat")),
        S_OK);
    const std::string single = ReadRooted("data/single.dat");
    EXPECT_NE(single.find("DEVICE    e1206\n"), std::string::npos);
    // A type of the source library that must not be carried over; without this check, a copy of
    // the whole library would pass.
    EXPECT_EQ(single.find("DEVICE    pa_0500x0500f100\n"), std::string::npos);
    EXPECT_NE(ReadRooted("data/single.alt").find("e1206"), std::string::npos);
    ASSERT_EQ(
        object_.CreateSingleTemplateDatabase(Bstr("data/../single.dat"), Bstr("data/fixture.dat")),
        S_OK);
    // The path would resolve to this place outside the data folder, so the absence of the file
    // shows the refusal.
    EXPECT_FALSE(std::filesystem::exists(Rooted("single.dat")));
}

} // namespace

/*
 * These tests cover the map file that ties a board to its component database, the fallback used
 * when no line matches, and the small type-name helpers beside it. A lookup returns the number of
 * the matching map line, or 0 when the path came from the fallback. A rewrite replaces the map as
 * a whole, keeps the previous text in a second file and must never leave a reader without a map.
 */
#include "ProgramFilesFixture.h"

#include "engine/board/legacy/cad/DatabaseMap.h"

namespace
{

class DatabaseMapTest : public ProgramFilesTest
{
protected:
    static constexpr const char* kMap = "!\n! a comment kept\n!\n"
                                        "m board1               data/first.dat\n"
                                        "m other                data/other.dat\n"
                                        "m board1               data/second.dat\n";
};

TEST_F(DatabaseMapTest, FirstMapLineWinsAndRewriteKeepsOneLine)
{
    Write("data/database_map.txt", kMap);
    std::string path;
    EXPECT_EQ(find_board_database("board1", path), 4);
    EXPECT_EQ(path, "data/first.dat");
    EXPECT_EQ(adml("board1", "data/new.dat"), 6);
    EXPECT_EQ(Read("data/database_map.txt"), "!\n! a comment kept\n!\n"
                                             "m other                data/other.dat\n"
                                             "m board1               data/new.dat\n");
    EXPECT_EQ(Read("data/database_map.old"), kMap);
    EXPECT_EQ(find_board_database("board1", path), 5);
    EXPECT_EQ(path, "data/new.dat");
}

TEST_F(DatabaseMapTest, NewMapStartsWithItsHeader)
{
    EXPECT_EQ(adml("board1", "data/b.dat"), 0);
    const std::string map = Read("data/database_map.txt");
    // The search is pinned to position 0, so the file must begin with this header. What follows
    // the word created is not compared.
    EXPECT_EQ(map.rfind("!\n! KT-4 File to database map File created ", 0), 0u);
    EXPECT_NE(map.find("!\nm board1               data/b.dat\n"), std::string::npos);
}

TEST_F(DatabaseMapTest, UnmappedBoardTakesItsOwnFileDataFolderFirst)
{
    std::string path;
    // The files are created from the lowest priority to the highest, so each new one must displace
    // the last answer: the common database, then the cad folder, then the data folder.
    EXPECT_EQ(find_board_database("board1", path), 0);
    EXPECT_EQ(path, "data/dizovid.dat");
    Write("cad/board1.dat", "DEVICE a\n");
    find_board_database("board1", path);
    EXPECT_EQ(path, "cad/board1.dat");
    Write("data/board1.dat", "DEVICE a\n");
    find_board_database("board1", path);
    EXPECT_EQ(path, "data/board1.dat");
}

TEST_F(DatabaseMapTest, UnsafeNamesAreRefusedAndNothingWritten)
{
    EXPECT_EQ(adml("../board1", "data/b.dat"), -1);
    EXPECT_EQ(adml("board1", "data/b c.dat"), -1);
    EXPECT_FALSE(Exists("data/database_map.txt"));
    std::string path;
    // A refused name gives the same result as an unmapped board: 0 and the common database.
    EXPECT_EQ(find_board_database("../x", path), 0);
    EXPECT_EQ(path, "data/dizovid.dat");
}

TEST_F(DatabaseMapTest, MapIsPresentWheneverAWriterIsKilled)
{
    Write("data/database_map.txt", kMap);
    // Alternating the target makes successive writes differ. The first path stays acceptable
    // because a writer may be killed before its first rewrite takes effect.
    int flip = 0;
    KillWriterRepeatedly(
        [&] { adml("board1", (++flip % 2) != 0 ? "data/a.dat" : "data/b.dat"); },
        [&]
        {
            std::string path;
            ASSERT_TRUE(Exists("data/database_map.txt"));
            EXPECT_GT(find_board_database("board1", path), 0);
            EXPECT_TRUE(path == "data/first.dat" || path == "data/a.dat" || path == "data/b.dat")
                << path;
        });
}

TEST_F(DatabaseMapTest, DesignatorLettersFollowTheComponentName)
{
    // The letter follows the start of the component name, so q gives t and u gives s. In 2:q1 the
    // part up to the colon is skipped.
    const std::pair<const char*, const char*> cases[] = {{"q17", "t"}, {"c4", "c"}, {"r12", "r"},
                                                         {"u3", "s"},  {"x9", "b"}, {"2:q1", "t"}};
    for (const auto& [name, letter] : cases)
    {
        fidRun_.currentComponent = name;
        EXPECT_EQ(designator_type_letter(), letter) << name;
    }
    // The override wins although the current component is still 2:q1, which would give t.
    set_designator_type_override("z");
    EXPECT_EQ(designator_type_letter(), "z");
    set_designator_type_override("");
}

TEST_F(DatabaseMapTest, RenamedTypesAreHeldToThirtyTwo)
{
    // The names differ only after their 22nd character and are cut to 19, so all of them end up
    // equal. The list still reaches 32, which shows that duplicates are kept.
    for (int i = 0; i < 33; ++i)
        remember_renamed_type("type_with_a_long_name_" + std::to_string(i));
    EXPECT_EQ(renamed_types().size(), 32u);
    EXPECT_EQ(renamed_types().front(), "type_with_a_long_na");
}

TEST_F(DatabaseMapTest, DatabaseFilesAreListedWithTheirTypeCounts)
{
    Write("data/dizovid.dat", "DEVICE r0603\nSEARCH 1 2\nDEVICE c0402\n");
    // A file without a DEVICE line is not listed, so two of the three files remain.
    Write("data/empty.dat", "! no types\n");
    Write("cad/board1.dat", "DEVICE q1\n");
    EXPECT_EQ(count_file_records("data/dizovid.dat", 0, "DEVICE"), 2);
    std::vector<std::string> list;
    EXPECT_EQ(find_databases(list, 1), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].substr(0, 17), "data/dizovid.dat ");
    std::string path;
    EXPECT_EQ(get_database_file(path, 0), 0);
    EXPECT_EQ(path, "data/dizovid.dat");
    // Indexes start at 0 with the data folder ahead of the cad folder. Index 2 is just past the
    // end.
    EXPECT_EQ(get_database_file(path, 1), 0);
    EXPECT_EQ(path, "cad/board1.dat");
    EXPECT_EQ(get_database_file(path, 2), -1);
    EXPECT_EQ(get_database_file(path, 501), -1);
}

} // namespace

// Type lookup, current type, part-number hash and loading fallbacks.

#include "LegacyFixture.h"

#include <cstring>
#include <map>

namespace
{

// Checks how type names and part numbers are resolved: a type name leads to an index in dev_types,
// and a part number goes through a hash table to its type. The tests load small libraries and then
// change the tables, by calls or directly, to see that remembered indices and probe chains still
// give the right answer. Later tests cover error pauses and the order in which database files are
// tried. The library, the current type and the error counts are shared globals, so the order of
// calls within a test matters.
class Lookup : public LegacyFixture
{
};

// Part numbers sharing one home slot, found by trying names.
std::vector<std::string> CollidingPartNumbers(std::size_t count)
{
    std::map<unsigned int, std::vector<std::string>> bySlot;
    // The loop needs no end condition: the slots are finite, so one of them must collect count
    // names in the end. count must be at least 1, because the size is tested after a name has been
    // added.
    for (int i = 0;; ++i)
    {
        std::string name = "PN" + std::to_string(i);
        auto& names = bySlot[part_number_hash(name.c_str()) % kPartNumberSlots];
        names.push_back(name);
        if (names.size() == count)
            return names;
    }
}

TEST_F(Lookup, FindDevTypeReturnsTheFirstOfDuplicateNamesAndFollowsChanges)
{
    LoadLibrary(TypeText("r1") + TypeText("c1") + TypeText("r1") + TypeText("n0000"));
    EXPECT_EQ(find_dev_type("r1"), 0);
    EXPECT_EQ(find_dev_type("c1"), 1);
    EXPECT_EQ(find_dev_type(nullptr), 1) << "a null name gives the last index found";
    EXPECT_EQ(find_dev_type("zz"), kLibraryNotFound);
    EXPECT_EQ(find_dev_type("R1"), kLibraryNotFound) << "names compare exactly";

    // The name is cleared without telling the library, so the index 0 found earlier is stale. The
    // lookup has to notice this and go on to the second r1, at index 2.
    dev_types[0].name[0] = '\0'; // deleted behind the library's back
    EXPECT_EQ(find_dev_type("r1"), 2);
    // The answer is the index of the renamed type, which keeps its place.
    EXPECT_EQ(rename_type("c1", "c2", nullptr), 1);
    EXPECT_EQ(find_dev_type("c1"), kLibraryNotFound);
    EXPECT_EQ(find_dev_type("c2"), 1);
}

TEST_F(Lookup, LookupCountsMatchAFrontToBackScan)
{
    LoadLibrary(TypeText("a1") + TypeText("b1") + TypeText("c1"));
    const TypeLookupCounts before = type_lookup_counts();
    find_dev_type("c1");
    find_dev_type("c1"); // cached
    find_dev_type("zz");
    const TypeLookupCounts after = type_lookup_counts();
    EXPECT_EQ(after.lookups - before.lookups, 3);
    // Finding c1 at index 2 takes three comparisons, the cached repeat takes none, and the miss
    // goes through the whole table. With the added default type that makes 3 + 4 = 7.
    EXPECT_EQ(after.comparisons - before.comparisons, 3 + n_dev_types);
}

TEST_F(Lookup, SelectDevTypeCachesLimitsAndReportsMissingTypes)
{
    // The numbers differ from each other, so a limit taken from the wrong position shows up.
    LoadLibrary(TypeText("r1", "THRESH 11 0 0 44 0 0 0 0 0 0 22 33\nLEADS 0 0 0 0 0 66\n"));
    EXPECT_EQ(select_dev_type("r1", "u1"), 1);
    EXPECT_EQ(cur_dev_limits.presence, 11);
    EXPECT_EQ(cur_dev_limits.vertical, 22);
    EXPECT_EQ(cur_dev_limits.horizontal, 33);
    EXPECT_EQ(cur_dev_limits.skew, 44);
    EXPECT_EQ(cur_dev_limits.param16, 66);
    EXPECT_STREQ(cur_dev_comp_name, "u1");
    EXPECT_STREQ(GetCurDevType(), "r1");

    EXPECT_EQ(select_dev_type("nope", "u2"), kLibraryNotFound);
    EXPECT_NE(console.find("Device Type (nope) NOT found in Library"), std::string::npos);
}

TEST_F(Lookup, ReloadThatMovesTheCurrentTypeResynchronisesOnce)
{
    LoadLibrary(TypeText("a1") + TypeText("r1"));
    select_type("r1");
    ASSERT_EQ(cur_dev_addr, 1);
    // r1 moves from index 1 to 2 while the current type still points at 1, where y1 now stands.
    LoadLibrary(TypeText("x1") + TypeText("y1") + TypeText("r1"));
    console.clear();
    int w = 0, h = 0;
    EXPECT_EQ(get_cur_dev_search_raw(&w, &h), 2);
    EXPECT_EQ(get_cur_dev_search_raw(&w, &h), 2);
    // The console is compared whole: the first call reports the old address and corrects it, and
    // the second must add nothing.
    EXPECT_EQ(console, "database missmatch type=r1 addr=1");
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);
}

// The three names share a home slot, so the later two are reached only by probing past the first.
// If deletion emptied that slot, a search would stop there and lose them.
TEST_F(Lookup, DeletedPartNumberIsGoneButChainsThroughItStillWork)
{
    LoadLibrary(TypeText("r1"));
    const std::vector<std::string> names = CollidingPartNumbers(3);
    for (const std::string& name : names)
        ASSERT_GE(link_part_number(name.c_str(), "r1", 1), 0) << name;
    const int middle = find_part_number(names[1].c_str(), 1);
    ASSERT_GE(middle, 0);

    EXPECT_EQ(delete_part_number(names[0].c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(find_part_number(names[0].c_str(), 1), kLibraryNotFound);
    // A part number without an entry resolves to the default type.
    EXPECT_EQ(type_of_part_number(names[0].c_str()), "n0000");
    EXPECT_EQ(find_part_number(names[1].c_str(), 1), middle);
    EXPECT_EQ(type_of_part_number(names[2].c_str()), "r1");

    // The tombstone keeps its slot: a new name does not take it.
    const int home = static_cast<int>(part_number_hash(names[0].c_str()) % kPartNumberSlots);
    // The deleted entry keeps a name of one character, which marks the slot as used.
    EXPECT_EQ(std::strlen(part_number_table[home].name), 1u);
    EXPECT_NE(find_part_number(names[0].c_str(), 0), home);
}

TEST_F(Lookup, DuplicatePartNumberIsError5WithoutAPause)
{
    LoadLibrary("USER PX1\n" + TypeText("r1") + "USER PX1\n" + TypeText("r2"));
    EXPECT_EQ(type_of_part_number("PX1"), "r1");
    EXPECT_NE(console.find("HASH Table Component Duplicates (PX1)"), std::string::npos);
    EXPECT_EQ(console_.keyWaits, 0);
    // With 0 the search wants a slot for a new name, so a name already present counts as a
    // failure.
    EXPECT_EQ(find_part_number("PX1", 0), kLibraryNotFound);
}

TEST_F(Lookup, OnlyTheFirstTenErrorsPauseForAKey)
{
    LoadLibrary(TypeText("r1"));
    for (int i = 0; i < 12; ++i)
        library_error(LIBERR_TYPE_NOT_FOUND, "x");
    // Twelve errors give ten waits. After the reset the next error pauses again, which makes
    // eleven.
    EXPECT_EQ(console_.keyWaits, 10);
    reset_library_error_counts();
    library_error(LIBERR_READ, "y");
    EXPECT_EQ(console_.keyWaits, 11);
}

TEST_F(Lookup, FullPartNumberTableIsError6)
{
    LoadLibrary(TypeText("r1"));
    // The slots are filled directly, without regard to hash order, so that probing for NEWPART
    // meets neither a free slot nor its own name.
    for (int slot = 0; slot < kPartNumberSlots; ++slot)
    {
        std::snprintf(part_number_table[slot].name, sizeof part_number_table[slot].name, "F%d",
                      slot);
        part_number_table[slot].type_index = 0;
    }
    EXPECT_EQ(find_part_number("NEWPART", 0), kLibraryNotFound);
    EXPECT_NE(console.find("HASH Table FULL (Part Number) 99 Iterations"), std::string::npos);
    EXPECT_EQ(link_part_number("NEWPART", "r1", 1), -1);
}

TEST_F(Lookup, SecondLoadOfTheSameFileIsSkippedUntilForgotten)
{
    LoadLibrary(TypeText("r1"));
    Write("data/dizovid.dat", TypeText("r1") + TypeText("r2"));
    // The skipped load still answers 1, and only the missing r2 shows that the new text was not
    // read.
    EXPECT_EQ(load_library_file("data/dizovid.dat"), 1);
    EXPECT_EQ(find_dev_type("r2"), kLibraryNotFound);
    forget_current_database();
    EXPECT_EQ(load_library_file("data/dizovid.dat"), 1);
    EXPECT_GE(find_dev_type("r2"), 0);
    EXPECT_EQ(load_library_file("data/absent.dat"), 0);
}

TEST_F(Lookup, BoardDatabaseFallsBackInOrder)
{
    Write("cad/board1.dat", TypeText("fromboard"));
    Write("data/dizovid.dat", TypeText("fromdefault"));
    Write("data/other.dat", TypeText("fromother"));
    ASSERT_EQ(load_library(), 1);
    EXPECT_EQ(database_name, "cad/board1.dat");

    std::filesystem::remove(root_ / "cad/board1.dat");
    // data/dizovid.dat still exists at this point, so the result shows that the database named in
    // this file is tried ahead of it.
    Write("data/default_database.txt", "d data/other.dat\n");
    ASSERT_EQ(load_library(), 1);
    EXPECT_EQ(database_name, "data/other.dat");
    EXPECT_GE(find_dev_type("fromother"), 0);
}

TEST_F(Lookup, NoDatabaseAnywhereIsAFatalErrorForTheCaller)
{
    // No library has been written in this test, so each fallback fails and the caller gets -1.
    EXPECT_EQ(load_board_database(), -1);
    EXPECT_EQ(load_library(), -1);
    EXPECT_NE(console.find("FATAL ERROR:   no Component Database found at all on the disk"),
              std::string::npos);
}

} // namespace

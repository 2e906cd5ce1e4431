// The rotation (0/90) tables: the file's records and their bounds, the
// global records per orientation group, reloading, the calibration flag and
// the limits line.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/paste/calibration/RotationTables.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A "t" line; v11, v12 are the eleventh and twelfth values, the last five
// start at v10.
std::string TypeLine(const std::string& type, int orientation, int v10, int v11, int v12, int v13,
                     int v14)
{
    // A record has fourteen values after the orientation. The first nine are fixed at 1 to 9, and
    // the arguments land in values[9] to values[13].
    std::string line = "t " + type + " " + std::to_string(orientation);
    for (int i = 0; i < 9; ++i)
        line += " " + std::to_string(i + 1);
    for (int v : {v10, v11, v12, v13, v14})
        line += " " + std::to_string(v);
    return line + "\n";
}

// Gives each test its own folder for the tables file. The loaded table is global, so a test that
// checks its size first loads a file with force.
class RotationTablesFile : public kyv::testing::OlderCodeFolder
{
protected:
    void WriteTables(const std::string& text) { Write(kRotationTablesFile, text); }
    // Picks out the records of type "*", which hold for a whole orientation group, in table order.
    static std::vector<RotationRecord> Globals()
    {
        std::vector<RotationRecord> globals;
        for (const RotationRecord& record : rotation_table_records())
            if (record.type == "*")
                globals.push_back(record);
        return globals;
    }
};

TEST_F(RotationTablesFile, EachOrientationGroupGetsTheMeanOfItsCalibratedRecords)
{
    // Orientations 0 and 180 form one group, 90 and 270 the other. A record counts as calibrated
    // when its eleventh or twelfth value is not zero, so pa_a and pa_b both count with one of them
    // set.
    WriteTables(
        "s 7\n" + TypeLine("pa_a", 0, 10, 1, 0, 30, 40) + TypeLine("pa_b", 180, 21, 0, 5, 31, 41) +
        TypeLine("pa_c", 0, 999, 0, 0, 999, 999) + // neither value set: not averaged
        TypeLine("pa_d", 90, 100, 2, 2, 300, 400) + TypeLine("pa_e", 270, 200, 4, 4, 500, 600) +
        TypeLine("pa_f", -90, 7777, 7, 7, 7777, 7777) + "! a comment\n");
    EXPECT_EQ(load_090_tables(kRotationTablesFile, 1), 6); // the global records are not counted
    EXPECT_TRUE(console_->Saw("Loaded 6 Type+Oris from data/0_90_types_big.txt"));
    const std::vector<RotationRecord> globals = Globals();
    ASSERT_EQ(globals.size(), 2u);
    EXPECT_EQ(globals[0].orientation, 0);
    EXPECT_EQ(globals[0].values[9], 15); // (10 + 21) / 2, truncated
    // Each value is averaged and truncated by itself: (1 + 0) / 2 is 0, (0 + 5) / 2 is 2 and (30 +
    // 31) / 2 is 30.
    EXPECT_EQ(globals[0].values[10], 0);
    EXPECT_EQ(globals[0].values[11], 2);
    EXPECT_EQ(globals[0].values[12], 30);
    EXPECT_EQ(globals[0].values[13], 40);
    EXPECT_EQ(globals[1].orientation, 90);
    EXPECT_EQ(globals[1].values[9], 150); // -90 counts with neither group
    EXPECT_EQ(globals[1].values[13], 500);
    // Six records from the file plus one global record per group; the return value above leaves
    // out those two.
    EXPECT_EQ(rotation_table_records().size(), 8u);
    EXPECT_TRUE(console_->Saw("Added Global Table at  0 degrees->    15    0  MT= 7"));
    EXPECT_TRUE(console_->Saw("Added Global Table at 90 degrees->   150    3  MT= 8"));

    // A second load of the same file gives the same table.
    EXPECT_EQ(load_090_tables(kRotationTablesFile, 1), 6);
    EXPECT_EQ(rotation_table_records().size(), 8u);
    EXPECT_EQ(Globals()[1].values[9], 150);
    // Without force the same file is not read again.
    WriteTables("");
    EXPECT_EQ(load_090_tables(kRotationTablesFile, 0), 1);
    EXPECT_EQ(rotation_table_records().size(), 8u);
}

TEST_F(RotationTablesFile, AFileWithAGlobalRecordGetsNoneAdded)
{
    // The file's "*" record is for 90 only, yet the 0 group gets none either: one global record
    // stops the averaging for both groups. Being read from the file, it is counted in the 2.
    WriteTables(TypeLine("pa_a", 0, 10, 1, 1, 30, 40) + TypeLine("*", 90, 1, 1, 1, 1, 1));
    EXPECT_EQ(load_090_tables(kRotationTablesFile, 1), 2);
    EXPECT_EQ(rotation_table_records().size(), 2u);
    EXPECT_FALSE(console_->Saw("Added Global Table"));
}

TEST_F(RotationTablesFile, AMissingFileKeepsTheTable)
{
    // Both groups have their own "*" record here, so nothing is added and the size equals the
    // count read.
    WriteTables(TypeLine("*", 0, 1, 1, 1, 1, 1) + TypeLine("*", 90, 1, 1, 1, 1, 1));
    ASSERT_EQ(load_090_tables(kRotationTablesFile, 1), 2);
    // The 0 comes back and is announced, but the records loaded before remain in force.
    EXPECT_EQ(load_090_tables("data/none.txt", 1), 0);
    EXPECT_EQ(rotation_table_records().size(), 2u);
    EXPECT_TRUE(console_->Saw("Loaded 0 Type+Oris from data/none.txt"));
}

TEST(RotationTablesText, ReadsAtMostFiveHundredRecordsAndRefusesWhatItCannotHold)
{
    std::string text;
    // One record more than the limit: the first 500 are kept and pa_500 is dropped.
    for (int i = 0; i < 501; ++i)
        text += TypeLine("pa_" + std::to_string(i), 0, i, 0, 0, 0, 0);
    RotationFileRead read = ParseRotationTables(text);
    ASSERT_EQ(read.records.size(), 500u);
    EXPECT_EQ(read.records.back().type, "pa_499");

    // 39 characters is the longest type name accepted; the same name with one more is refused.
    const std::string name39(39, 'n');
    read = ParseRotationTables(TypeLine(name39, 0, 1, 1, 1, 1, 1) +
                               TypeLine(name39 + "x", 0, 1, 1, 1, 1, 1) + "t pa_short 0 1 2 3\n" +
                               "t pa_big 0 99999999999 1 1 1 1 1 1 1 1 1 1 1 1 1\n" + "t " +
                               std::string(200, 'y') + "\n" + "s 12\n");
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].type, name39);
    // One note for each refused line: the name of 40 characters, the record with too few values,
    // the number too large for an int and the overlong line. The "s" line after them is still
    // read.
    EXPECT_EQ(read.notes.size(), 4u);
    EXPECT_TRUE(read.hasSetting);
    EXPECT_EQ(read.setting, 12);
}

TEST_F(RotationTablesFile, TheCalibrationFlagKeepsItsLowBitAndIsAnnounced)
{
    // 3 has its low bit set and becomes 1, while 2 has it clear and becomes 0.
    set_090_calibration(3);
    EXPECT_EQ(get_090_calibration(), 1);
    EXPECT_TRUE(console_->Saw("Set 090 calibration to 1"));
    set_090_calibration(2);
    EXPECT_EQ(get_090_calibration(), 0);
}

TEST(RotationLimits, OnlyValuesWithinThirtyToAHundredAreTaken)
{
    // The leading 9 is not a limit. This line puts all three limits at 50, because they are global
    // and a refused or absent value keeps the earlier one.
    parse_090_limits_line("9 50 50 50");
    // 25 is too low and 101 too high, so those two stay at 50 and only 60 is taken.
    parse_090_limits_line("9 25 60 101");
    EXPECT_EQ(get_090_limits(), (std::array<int, 3>{50, 60, 50}));
    // Both ends of the range are allowed, and the third limit, absent here, stays at 50.
    parse_090_limits_line("9 30 100");
    EXPECT_EQ(get_090_limits(), (std::array<int, 3>{30, 100, 50}));
}

} // namespace

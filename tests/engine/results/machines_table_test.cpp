// The machines' process widths from "machines.pws": its bounded reading and
// the look-up by name.

#include "engine/results/charts/MachinesTable.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using kyv::results::MachineProcessWidths;
using kyv::results::ParseMachinesTable;

// The table is kept once it has been read, across tests in one process, so each test starts and
// ends by forgetting it. Without that, a test could be answered from the file another test wrote.
class MachinesTable : public ::testing::Test
{
protected:
    // The constructor's body runs after drives_ is built, so the temporary drives are already in
    // place for the first look-up.
    MachinesTable() { kyv::results::ForgetMachinesTable(); }
    ~MachinesTable() override { kyv::results::ForgetMachinesTable(); }
    void Write(const std::string& text)
    {
        std::filesystem::create_directories(drives_.DriveC() / "zqx");
        std::ofstream(drives_.DriveC() / "zqx" / "machines.pws", std::ios::binary) << text;
    }
    kyv::testing::TempDrives drives_;
};

// The -1 means the name was not found, and both widths are still set, to 400. That differs from
// the 200 given to a line that is found but lacks a number.
TEST_F(MachinesTable, AMissingFileGivesEveryName400)
{
    int x = 0, y = 0;
    EXPECT_EQ(get_machine_pws_values("stA", x, y), -1);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 400);
}

TEST_F(MachinesTable, NamesAreFoundInTableOrderWithTheirWidths)
{
    // The index returned counts the entries kept, not the file's lines. The comment and the "x
    // stD" line take no index, but "m stA 1 1" takes 3, so stE is 4. That second stA also shows
    // that the first match wins, as stA still gives 160 and 120.
    Write("# process widths\n"
          "machine stA 160 120 1 2 3 4 5 6\n"
          "machine stB 90\n"
          "machine stC\n"
          "m stA 1 1\n"
          "x stD 5 5\n"
          "machine stE 70 x 80\n");
    int x = 0, y = 0;
    EXPECT_EQ(get_machine_pws_values("stA", x, y), 0);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(get_machine_pws_values("stB", x, y), 1);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 200) << "a line with one number";
    EXPECT_EQ(get_machine_pws_values("stC", x, y), 2);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(get_machine_pws_values("stD", x, y), -1) << "only lines beginning with m";
    EXPECT_EQ(get_machine_pws_values("stE", x, y), 4);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 200) << "the numbers end at the first word that is none";
}

TEST_F(MachinesTable, TheTableIsReadOnce)
{
    Write("machine stA 160 120\n");
    int x = 0, y = 0;
    EXPECT_EQ(get_machine_pws_values("stA", x, y), 0);
    // This replaces the file's whole text, so only a table kept from the first look-up can explain
    // why stZ is not found.
    Write("machine stZ 1 1\n");
    EXPECT_EQ(get_machine_pws_values("stZ", x, y), -1);
}

TEST(MachinesTableLines, EntriesAndNamesAreBounded)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back("machine n" + std::to_string(i) + " 10 20");
    // Each insertion goes to the front, so the parser sees "m", big, the long name, then n0
    // onwards. The "m" line has no name and makes no entry, which leaves 98 of the 100 places for
    // n0 to n97.
    lines.insert(lines.begin(), "machine averyveryverylongstencilname 1 2");
    lines.insert(lines.begin(), "machine big 99999999999 -2147483648");
    lines.insert(lines.begin(), "m");
    const std::vector<MachineProcessWidths> table = ParseMachinesTable(lines);
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table[0].name, "big");
    EXPECT_EQ(table[0].widthX, 200) << "a number that does not fit ends the line's numbers";
    // The second number, -2147483648, would fit an int, but it comes after the one that does not
    // and so is never taken.
    EXPECT_EQ(table[0].widthY, 200);
    EXPECT_EQ(table[1].name, "averyveryverylongst");
    EXPECT_EQ(table[1].name.size(), 19u);
    EXPECT_EQ(table[99].name, "n97");
}

} // namespace

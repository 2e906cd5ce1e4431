// Report numbers of the older results module: restored once per process
// from "log/last_rep_file.txt" (else the newest report on disk), then
// counter modulo maximum + 1, the previous number wrapping to the maximum.

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace
{

using kyv::results::LastReportNumberFromLines;
using kyv::results::ResultsModuleState;

// Configuration and module state belong to the process, and the module remembers that its counter
// was restored. Without the resets on both sides a test would go on with the counter of the one
// before it and not look at the disk.
class ReportNumbering : public ::testing::Test
{
protected:
    ReportNumbering()
    {
        reset_older_config();
        older_results_module().Reset();
    }
    ~ReportNumbering() override
    {
        reset_older_config();
        older_results_module().Reset();
    }
    // Setting restored along with the counter makes the next request use this number as it is,
    // instead of replacing it from the files.
    static void SetCounter(int counter)
    {
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                s.numbering.counter = counter;
                s.numbering.restored = true;
            });
    }
    // Writes a small report and sets its modification time back, so that a larger secondsAgo means
    // an older file. The tests can then choose an age order that differs from the order of the
    // numbers.
    static void WriteReport(const std::string& name, int secondsAgo)
    {
        const std::filesystem::path file = kyv::paths::ToNative("c:\\zqx\\rep\\" + name);
        kyv::testing::TempDrives::WriteFile(file, "Board:\n");
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(secondsAgo));
    }
    kyv::testing::TempDrives drives_;
};

// The higher number of the lines wins, as 41 over 40, except when 1 stands beside the maximum: the
// numbering has just wrapped, so 1 is the later one, in whichever order the lines come. The same
// holds for 1000 when that is the maximum. Empty or unreadable lines are passed over, and a number
// too large for an int counts as 0.
TEST_F(ReportNumbering, TheLastReportFileNamesTheLastNumberUsed)
{
    const struct
    {
        std::vector<std::string> lines;
        int maximum;
        int last;
    } cases[] = {
        {{}, 512, 0},
        {{"rep/zqx007.rep 0 Mon Dec 14 10:00:00 2026"}, 512, 7},
        {{"rep/zqx512.rep 0 date", "rep/zqx001.rep 1 date"}, 512, 1},
        {{"rep/zqx001.rep 0 date", "rep/zqx512.rep 1 date"}, 512, 1},
        {{"rep/zqx001.rep 0 date", "rep/zqx1000.rep 1 date"}, 1000, 1},
        {{"rep/zqx040.rep 0 date", "rep/zqx041.rep 1 date"}, 512, 41},
        {{"", "rep/zqx009.rep 1 date"}, 512, 9},
        {{"rep/x.rep", "garbage"}, 512, 0},
        {{"rep/zqx99999999999999.rep"}, 512, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lines.empty() ? std::string("no lines") : c.lines.front());
        EXPECT_EQ(LastReportNumberFromLines(c.lines, c.maximum), c.last);
    }
}

// The last case shows the lower bound at work: a maximum of 100 is taken as 512, so counter 600
// gives 600 % 512 + 1 = 89, and the previous number is 88. For report 1 the previous number is the
// maximum, not 0.
TEST_F(ReportNumbering, NumbersRunOneToTheMaximumAndWrap)
{
    const struct
    {
        int maximum;
        int counter;
        int report;
        int previous;
    } cases[] = {
        {512, 0, 1, 512},       {512, 1, 2, 1},        {512, 511, 512, 511}, {512, 512, 1, 512},
        {1000, 999, 1000, 999}, {1000, 1000, 1, 1000}, {100, 600, 89, 88}, // a maximum below 512 is
                                                                           // taken as 512
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.maximum << " " << c.counter);
        older_config().maxReportFiles = c.maximum;
        SetCounter(c.counter);
        EXPECT_EQ(get_rep_file_number(), c.report);
        EXPECT_EQ(get_previous_rep_file_number(), c.previous);
    }
}

TEST_F(ReportNumbering, TheCounterIsRestoredOnceFromTheLastReportFile)
{
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\log\\last_rep_file.txt"),
                                        "rep/zqx512.rep 0 date\nrep/zqx001.rep 1 date\n");
    WriteReport("zqx300.rep", 0); // the file wins over the listing
    // The file ends on 1 after a wrap, so the next number is 2; the report on disk would have led
    // to 301. Asking for the number does not advance the counter, which still holds 1 below.
    EXPECT_EQ(get_rep_file_number(), 2);
    EXPECT_EQ(
        older_results_module().With([](ResultsModuleState& s) { return s.numbering.counter; }), 1);
    // Not restored again, even with the counter back at 0.
    SetCounter(0);
    // A second restoration would give 2 here.
    EXPECT_EQ(get_rep_file_number(), 1);
}

// Newest goes by modification time, not by number: report 3 is ten seconds old, so the next is 4.
// The highest number would have led to 8.
TEST_F(ReportNumbering, WithoutALastReportFileTheNewestReportOnDiskCounts)
{
    WriteReport("zqx007.rep", 100);
    WriteReport("zqx003.rep", 10);
    WriteReport("zqx005.rep", 50);
    EXPECT_EQ(get_rep_file_number(), 4);
}

TEST_F(ReportNumbering, NothingOnDiskStartsAtOne)
{
    EXPECT_EQ(get_rep_file_number(), 1);
    EXPECT_EQ(read_last_rep_file(), 0);
}

TEST_F(ReportNumbering, TheRestoringOptionBitOffIgnoresTheFile)
{
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\log\\last_rep_file.txt"),
                                        "rep/zqx077.rep 0 date\n");
    // The values 1 and 3 differ only in the bit worth 2, so that bit decides whether the file is
    // read. The second call finds 77, so the earlier 0 was not remembered.
    older_config().reportLines = 1;
    EXPECT_EQ(read_last_rep_file(), 0);
    older_config().reportLines = 3;
    EXPECT_EQ(read_last_rep_file(), 77);
}

} // namespace

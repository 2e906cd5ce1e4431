// Report files in absolute units: the conversions of the two types, the
// "abs" folder beside the report, the lines from the records' real values,
// and a report that is never written over when absolute units are off.

#include "engine/board/BoardElements.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/reports/QueuedRepFile.h"
#include "support/installation/TempDrives.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace
{

namespace col = OlderColumn;
using kyv::results::SetInt;
using kyv::results::SetText;
using kyv::testing::TempDrives;

TEST(AbsoluteUnits, ConversionsOfEachType)
{
    // One million square microns divided by 645.16, the square of 25.4, is about 1550.003 square
    // mils, so the result is rounded before it is compared.
    EXPECT_EQ(std::lround(AbsoluteArea(1000000.0, 2)), 1550);
    EXPECT_EQ(AbsoluteArea(12.4, 1), 12.0);
    // Type 1 gives whole numbers and takes a half upwards: 12.5 becomes 13, where rounding to even
    // would give 12.
    EXPECT_EQ(AbsoluteArea(12.5, 1), 13.0);
    // 16387.064 is 25.4 cubed, so the product is about one cubic mil. The expected value repeats
    // the multiplication because EXPECT_EQ compares doubles exactly.
    EXPECT_EQ(AbsoluteVolume(16387.064, 2), 16387.064 * 6.1023744094732284e-05);
    EXPECT_EQ(AbsoluteVolume(99.5, 1), 100.0);
    EXPECT_DOUBLE_EQ(AbsoluteLength(254.0, 2), 10.0);
    EXPECT_EQ(AbsoluteLength(254.0, 1), 254.0);
    for (int other : {0, 3, -1})
        EXPECT_EQ(AbsoluteArea(5.0, other) + AbsoluteVolume(5.0, other) +
                      AbsoluteLength(5.0, other),
                  0.0);
}

class AbsoluteRepFileTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the temporary drives exist when the root is
    // set.
    AbsoluteRepFileTest() { SetInstallationRoot("c:\\zqx\\"); }

    // The record holds only a pointer to its location. The deque keeps earlier elements in place
    // when it grows, so records made before stay valid.
    ResultRecord Record(const char* name, double area, double volume, int height)
    {
        Location& location = locations_.emplace_back();
        location.name = name;
        location.DeviceType = "c0603";
        location.MachineFeederHead = "mc1-2";
        ResultRecord record;
        record.location = &location;
        // Area and volume go in as real values in microns, while the height below is an integer
        // field.
        record.Real(0) = area;
        record.Real(1) = volume;
        SetInt(record, col::Height, height);
        SetInt(record, col::TopOffset, 5080); // 50.8 pixels of 2 microns: 101 microns
        SetText(record, 2, " Ok");
        return record;
    }

    TempDrives drives_;
    kyv::testing::FixedScales scales_{2.0, 2.0, 2.0};
    std::deque<Location> locations_;
};

TEST_F(AbsoluteRepFileTest, WritesBesideTheReportInTheAbsFolder)
{
    EXPECT_EQ(AbsoluteReportName("rep/zqx001.rep"), "c:\\zqx\\rep\\abs\\zqx001.rep");
    EXPECT_EQ(AbsoluteReportName("c:\\zqx\\rep\\zqx002.rep"), "c:\\zqx\\rep\\abs\\zqx002.rep");

    // In type 2 the volume 16387064 / 16387.064 gives 1000, the height 254 / 25.4 gives 10, and
    // the offset of about 101 microns gives 4.
    const QueuedRepFile file("rep/zqx001.rep", "Board: demo\n", "footer\n",
                             {Record("1:r1", 1000000.0, 16387064.0, 254)});
    ASSERT_TRUE(file.Write(true, 2));
    EXPECT_EQ(TempDrives::ReadFile(drives_.DriveC() / "zqx" / "rep" / "abs" / "zqx001.rep"),
              "Board: demo\n"
              "1:r1     mc1-2    c0603     1550  1000     4     0    10   0 Ok\n"
              "footer\n");
}

TEST_F(AbsoluteRepFileTest, MetricRoundsAreasAndKeepsLengths)
{
    const QueuedRepFile file("rep/zqx003.rep", "", "", {Record("1:r2", 12.5, 12.4, 80)});
    // Text builds the lines without writing a file. The area 12.5 shows as 13 and the volume 12.4
    // as 12, while the offset 101 and the height 80 stay in microns.
    EXPECT_EQ(file.Text(true, 1),
              "1:r2     mc1-2    c0603       13    12   101     0    80   0 Ok\n");
}

TEST_F(AbsoluteRepFileTest, NothingIsWrittenWhenAbsoluteUnitsAreOff)
{
    const QueuedRepFile file("rep/zqx004.rep", "h\n", "", {Record("1:r3", 1.0, 1.0, 1)});
    EXPECT_FALSE(file.Write(false, 2));
    // Even the report folder must be absent, so a refused write leaves no empty folders behind.
    EXPECT_FALSE(std::filesystem::exists(drives_.DriveC() / "zqx" / "rep"));
}

} // namespace

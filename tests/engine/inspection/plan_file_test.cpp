/*
 * Checks the XML text of an acquisition plan, both as written to a stream and as a file on disk.
 * The stream tests compare the output with literal text, so element order, line breaks and number
 * format are all fixed by them. The file tests write through Windows-style paths that TempDrives
 * maps to a temporary folder, then look at the result there. One file is judged by xmllint and
 * also loaded through XMLConfig, which shows that escaped names and signed numbers survive the
 * round trip. The last tests cover refused writes, which must return false and leave the disk as
 * it was.
 */
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/inspection/PlanFile.h"
#include "platform/process/Spawn.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using kyv::testing::TempDrives;

// The exact text of a point nobody has changed. The literals are joined without separators, so
// each line break is spelled out, and LocationsCount and Locations share a line. There is no
// AcquisitionMethod element because no method is set. Several defaults are not zero, such as
// LaserBottomOffset 200 and ReferenceAP -1, so a changed default in AcquisitionPoint breaks this
// text.
const char* const kDefaultPoint = "<AcquisitionPoint>\n"
                                  "<Type>Unknown</Type>\n"
                                  "<ScanDirection>NotAScan</ScanDirection>\n"
                                  "<ScanSense>NoSense</ScanSense>\n"
                                  "<Positions>\n"
                                  "<Position>\n<X>0</X>\n<Y>0</Y>\n</Position>\n"
                                  "<Position>\n<X>0</X>\n<Y>0</Y>\n</Position>\n"
                                  "</Positions>\n"
                                  "<Speed>0</Speed>\n"
                                  "<Lighting>\n</Lighting>\n"
                                  "<LocationsCount>0</LocationsCount><Locations>\n"
                                  "</Locations>\n"
                                  "<HasComputedProfile>True</HasComputedProfile>\n"
                                  "<LastAcquisitionPoint>False</LastAcquisitionPoint>\n"
                                  "<LastProfilePoint>False</LastProfilePoint>\n"
                                  "<HasProcessor>False</HasProcessor>\n"
                                  "<LaserBottomOffset>200</LaserBottomOffset>\n"
                                  "<ScanProfileOffset>0</ScanProfileOffset>\n"
                                  "<ReferenceAP>-1</ReferenceAP>\n"
                                  "<YResolution>1</YResolution>\n"
                                  "<NominalLineMeanModeDiff>300</NominalLineMeanModeDiff>\n"
                                  "<ScanRunOut>0</ScanRunOut>\n"
                                  "<ScanLineLength>1</ScanLineLength>\n"
                                  "<PointMoveXAccel>3</PointMoveXAccel>\n"
                                  "<PointMoveYAccel>2</PointMoveYAccel>\n"
                                  "<InspectionIndex>0</InspectionIndex>\n"
                                  "</AcquisitionPoint>\n";

// What follows the last point, starting with the end of the list. The opening part is left to the
// test because it contains the point count.
const char* const kPlanTail = "</AcquisitionPoints>\n"
                              "<ExtentX1>0</ExtentX1>\n<ExtentX2>0</ExtentX2>\n"
                              "<ExtentY1>0</ExtentY1>\n<ExtentY2>0</ExtentY2>\n"
                              "<ProfilingEnabled>False</ProfilingEnabled>\n"
                              "<SaveProfilePoints>False</SaveProfilePoints>\n"
                              "<SaveProfileImages>False</SaveProfileImages>\n"
                              "<PlanDirection>LeftToRight</PlanDirection>\n"
                              "<ProfileGuardDistance>0</ProfileGuardDistance>\n"
                              "<ProfileGuardBias>0</ProfileGuardBias>\n"
                              "<AlgThreshold>15</AlgThreshold>\n"
                              "</AcquisitionPlan>\n";

// Asks the external xmllint program whether the file parses. With --noout it prints no document,
// so the exit code is the answer. A program that cannot be started or does not finish counts as a
// refusal, so the test needs xmllint installed.
bool XmllintAccepts(const std::string& file)
{
    kyv::process::SpawnRequest request;
    request.program = "xmllint";
    request.arguments = {"--noout", file};
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    return result.started && result.finished && result.exitCode == 0;
}

TEST(PlanFile, WritesADefaultPointExactly)
{
    AcquisitionPlan plan;
    plan.AddPoint(std::make_unique<AcquisitionPoint>());
    std::ostringstream text;
    WriteAcquisitionPlan(text, plan);
    EXPECT_EQ(text.str(),
              std::string("<AcquisitionPlan>\n<AcquisitionPointCount>1</AcquisitionPointCount>"
                          "<AcquisitionPoints>\n") +
                  kDefaultPoint + kPlanTail);
}

// The flag is on the middle of three points: that point is still written and the third is not,
// while the count element says 3.
TEST(PlanFile, StopsAfterTheLastAcquisitionPointButCountsThemAll)
{
    AcquisitionPlan plan;
    for (int i = 0; i < 3; ++i)
    {
        auto point = std::make_unique<AcquisitionPoint>();
        point->LastAcquisitionPoint = i == 1;
        point->PointMoveXAccel = 1.5;
        // Shows the number format: six significant digits give 1.23457e+06, where the stream's own
        // precision of 2 would give 1.2e+06. The 1.5 above looks the same under both.
        point->PointMoveYAccel = 1234567.0;
        plan.AddPoint(std::move(point));
    }
    // A number without a direction name. The element must still appear, with nothing in it.
    plan.PlanDirection = static_cast<AcquisitionPlan::PlanDirectionType>(7);
    std::ostringstream text;
    text.precision(2); // the caller's stream settings do not change the numbers
    WriteAcquisitionPlan(text, plan);
    const std::string written = text.str();
    EXPECT_NE(written.find("<AcquisitionPointCount>3</AcquisitionPointCount>"), std::string::npos);
    std::size_t points = 0;
    // The closing bracket in the search text matters: without it AcquisitionPoints and
    // AcquisitionPointCount would be counted too.
    for (std::size_t at = written.find("<AcquisitionPoint>"); at != std::string::npos;
         at = written.find("<AcquisitionPoint>", at + 1))
        ++points;
    EXPECT_EQ(points, 2u);
    EXPECT_NE(written.find("<PointMoveXAccel>1.5</PointMoveXAccel>"), std::string::npos);
    EXPECT_NE(written.find("<PointMoveYAccel>1.23457e+06</PointMoveYAccel>"), std::string::npos);
    EXPECT_NE(written.find("<PlanDirection></PlanDirection>"), std::string::npos);
}

TEST(PlanFile, AFileIsWellFormedAndReadsBackEqual)
{
    TempDrives drives;
    Channel channel("3D", nullptr, nullptr, true);
    // Declared before the plan, like the channel and the location, and so destroyed after it: the
    // scan is given their addresses.
    const AcquisitionMethod method("3D&Paste", {&channel});
    Location odd;
    // Holds all five characters that XML has predefined entities for, so a missing escape shows up
    // in xmllint or in the name read back.
    odd.name = "1<&>\"R'7";
    odd.XPosition = 1500;
    odd.YPosition = -250;
    odd.X1 = 1000;
    odd.Y1 = -500;
    odd.X2 = 2000;
    odd.Y2 = 0;

    AcquisitionPlan plan;
    plan.AddPoint(std::make_unique<AcquisitionPoint>());
    auto scan = std::make_unique<AcquisitionPoint>();
    scan->SetType(AcquisitionPoint::Scan);
    scan->SetScanDirection(AcquisitionPoint::ScanInY);
    scan->SetScanSense(AcquisitionPoint::Negative);
    scan->SetAcquisitionMethod(&method);
    scan->SetPosition(0, 12000, 34000);
    scan->SetPosition(1, 12000, 94000);
    scan->SetLighting({"laser", "ring<30>"});
    scan->Locations.push_back(&odd);
    plan.AddPoint(std::move(scan));

    // Created by hand because WritePlanFile fails when the folder is missing.
    std::filesystem::create_directories(drives.DriveC() / "temp");
    ASSERT_TRUE(WritePlanFile("c:\\temp\\spi_plan_1.xml", &plan));
    const std::filesystem::path file = drives.DriveC() / "temp" / "spi_plan_1.xml";
    EXPECT_TRUE(XmllintAccepts(file.string()));

    ConfigSectionPtr root = XMLConfig::Load("c:\\temp\\spi_plan_1.xml");
    // Stops here if the load failed, since root is dereferenced from the next statement on.
    ASSERT_TRUE(root && root->IsValid());
    const ConfigSectionList points =
        root->GetSections("/AcquisitionPlan/AcquisitionPoints/AcquisitionPoint");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->GetStringValue("Type"), "Unknown");
    // The fallback of 0 differs from the expected 200, so a missing element fails the check
    // instead of passing by default. The same holds for ReferenceAP and AlgThreshold.
    EXPECT_EQ(points[0]->GetIntValue("LaserBottomOffset", 0), 200);
    EXPECT_EQ(points[0]->GetIntValue("ReferenceAP", 0), -1);
    EXPECT_EQ(points[0]->GetStringValue("PointMoveYAccel"), "2");
    // A point without a method has no such element at all, as opposed to an empty one.
    EXPECT_FALSE(points[0]->HasValueElement("AcquisitionMethod"));

    ConfigSectionPtr second = points[1];
    EXPECT_EQ(second->GetStringValue("Type"), "Scan");
    EXPECT_EQ(second->GetStringValue("ScanDirection"), "ScanInY");
    EXPECT_EQ(second->GetStringValue("ScanSense"), "Negative");
    EXPECT_EQ(second->GetStringValue("AcquisitionMethod"), "3D&Paste");
    // Paths without a leading slash are looked up from the point's own section, so this finds the
    // second point's positions and not those of the whole plan.
    const ConfigSectionList positions = second->GetSections("Positions/Position");
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0]->GetIntValue("X", 0), 12000);
    EXPECT_EQ(positions[1]->GetIntValue("Y", 0), 94000);
    const ConfigSectionList lights = second->GetSections("Lighting/Light");
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1]->GetText(), "ring<30>");
    const ConfigSectionList locations = second->GetSections("Locations/Location");
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->GetStringValue("Name"), odd.name);
    // Both numbers share one element, separated by a space, and the element name is spelled this
    // way in the file.
    EXPECT_EQ(locations[0]->GetStringValue("Centeroid"), "1500 -250");
    // The order is X1 Y1 X2 Y2.
    EXPECT_EQ(locations[0]->GetStringValue("ROI"), "1000 -500 2000 0");
    EXPECT_EQ(root->GetIntValue("AlgThreshold", 0), 15);
}

TEST(PlanFile, ANameXmlCannotHoldLeavesTheFileAsItWas)
{
    TempDrives drives;
    std::filesystem::create_directories(drives.DriveC() / "temp");
    AcquisitionPlan plan;
    auto point = std::make_unique<AcquisitionPoint>();
    point->SetLighting({"ring"});
    // Kept because the unique_ptr is moved into the plan next; the point itself lives on there and
    // is changed again below.
    AcquisitionPoint* lit = point.get();
    plan.AddPoint(std::move(point));
    ASSERT_TRUE(WritePlanFile("c:\\temp\\plan.xml", &plan));
    const std::string good = TempDrives::ReadFile(drives.DriveC() / "temp" / "plan.xml");
    // XML 1.0 does not allow the escape character 0x1b, not even as a character reference, so no
    // escaping can save this name.
    lit->SetLighting({"ring\x1b"});
    EXPECT_FALSE(WritePlanFile("c:\\temp\\plan.xml", &plan));
    // The failed write must not truncate or replace the earlier file, so the old text has to be
    // there byte for byte.
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "temp" / "plan.xml"), good);
}

TEST(PlanFile, ReportsAFileThatCannotBeWritten)
{
    TempDrives drives;
    AcquisitionPlan plan;
    EXPECT_FALSE(WritePlanFile("c:\\temp\\x.xml", nullptr));
    // The folder does not exist.
    EXPECT_FALSE(WritePlanFile("c:\\missing\\spi_plan_1.xml", &plan));
    // A failed write must not create the folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(drives.DriveC() / "missing"));
}

} // namespace

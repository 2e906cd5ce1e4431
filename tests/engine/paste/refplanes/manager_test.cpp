// The reference-plane manager over a board's files: what the ".pro.xml"
// switches, offsets per vendor, training written and read back, deletion,
// status written and read, and names refused before they become paths.

#include "RefPlaneFixture.h"

#include "engine/paste/refplanes/FiducialGreyStatistics.h"

#include <fstream>

namespace
{

// Drives one manager over a temporary board: the files are written first, LoadForBoard reads them,
// and the getters are then checked. Opening a training empties the vendor list and closing it
// builds the list again from the files, so a trained vendor lasts only if WriteRefFile ran in
// between. Vendors are numbered in name order, so a vendor's number can change when the list is
// rebuilt or another vendor is deleted.
class RefPlaneManagerTest : public RefPlaneFixture, public ::testing::Test
{
};

const std::string kEnabled = "\t<RefPlaneEnabled>True</RefPlaneEnabled>\r\n";

TEST_F(RefPlaneManagerTest, TheBoardSettingsDecideWhetherPlanesAreInForce)
{
    WriteRef("acme", {"d R1 pad -20 3"});
    WriteProXml("\t<RefPlaneEnabled>false</RefPlaneEnabled>\r\n");
    // 10001 locations is one more than the smallest table serves, so the size becomes 20011 and
    // not 10007; loading the board afterwards keeps it.
    manager_.SizeOffsetTable(10001);
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    EXPECT_EQ(manager_.GetOffsetTableSize(), 20011);
    // The vendor's file is read even with planes off, but no vendor is selected (-1), so R1
    // answers 0 and not its -20.
    EXPECT_EQ(manager_.GetVendorCount(), 1);
    EXPECT_EQ(manager_.GetVendor(), -1);
    EXPECT_EQ(manager_.GetLocationOffset("R1", "pad"), 0);
    EXPECT_EQ(ref_plane_enabled(), 0); // no global manager

    // No ".pro.xml": the files read whole switch them on.
    std::filesystem::remove(Native(std::string(kBoard) + ".pro.xml"));
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    EXPECT_TRUE(manager_.IsEnabled());
    EXPECT_EQ(manager_.GetVendor(), 0);
    // 10 is the threshold when no settings file gives one.
    EXPECT_EQ(manager_.GetRefThreshold(), 10);

    // -20 stays with RefFromPAD and becomes 0 without it.
    for (const auto& [pad, expected] : {std::pair{"True", -20}, std::pair{"False", 0}})
    {
        WriteProXml(kEnabled + "\t<RefFromPAD>" + pad + "</RefFromPAD>\r\n");
        ASSERT_TRUE(manager_.LoadForBoard(kBoard));
        EXPECT_EQ(manager_.GetLocationOffset("R1", "pad"), expected) << pad;
    }
}

TEST_F(RefPlaneManagerTest, ATrainedVendorIsWrittenReadBackAndAnswersItsOwnOffsets)
{
    // An earlier vendor's file lacks R2.
    WriteRef("alpha", {"d R1 pad 100 0"});
    WriteProXml(kEnabled + "\t<RefFromPAD>True</RefFromPAD>\r\n");
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));

    EXPECT_EQ(manager_.CreateVendor("zeta"), -1); // not training
    EXPECT_TRUE(manager_.SetBareBoardTraining(true));
    EXPECT_FALSE(manager_.IsEnabled());
    EXPECT_EQ(manager_.GetVendorCount(), 0);
    // The list was emptied when training opened, so zeta is number 0 here and becomes 1 once alpha
    // is read back.
    EXPECT_EQ(manager_.CreateVendor("zeta"), 0);
    // Two samples of one name are averaged and cut toward zero: (10 + 13) / 2 gives 11 and (-7 -
    // 9) / 2 gives -8.
    for (const auto& [name, offsets] :
         {std::pair<std::string, std::vector<int>>{"R1", {10, 13}}, {"R2", {-7, -9}}})
        for (const int offset : offsets)
            EXPECT_TRUE(manager_.AddTrainingOffset(name, "pad", offset, 4));
    EXPECT_TRUE(manager_.AddTrainingMean(120, 0));
    EXPECT_FALSE(manager_.AddTrainingMean(120, 7));
    // Has to run before the training is closed, because closing drops what was not written.
    ASSERT_TRUE(manager_.WriteRefFile(0));
    EXPECT_FALSE(manager_.WriteRefFile(3));
    // The call gives true on opening and false on closing, so false is no failure here.
    EXPECT_FALSE(manager_.SetBareBoardTraining(false));
    EXPECT_FALSE(manager_.AddTrainingOffset("R1", "pad", 1, 1));

    ASSERT_EQ(manager_.GetVendorCount(), 2); // alpha, zeta by name
    EXPECT_EQ(manager_.FindVendorByName("zeta"), 1);
    EXPECT_EQ(manager_.GetVendorMean(1, 0), 120);
    EXPECT_TRUE(manager_.IsEnabled());
    manager_.SetVendor(1, true);
    EXPECT_EQ(manager_.GetLocationOffset("R1", "pad"), 11);
    EXPECT_EQ(manager_.GetLocationOffset("R2", "pad"), -8);
    manager_.SetVendor(0, true);
    EXPECT_EQ(manager_.GetLocationOffset("R1", "pad"), 100);
    // alpha has no R2, so the answer is 0 and not zeta's -8.
    EXPECT_EQ(manager_.GetLocationOffset("R2", "pad"), 0);
    EXPECT_EQ(manager_.GetRefFileName(1), std::string(kBoard) + ".zeta.ref");
    EXPECT_EQ(manager_.GetRefFileName(5), "No ref plane adjustments");
}

TEST_F(RefPlaneManagerTest, DeletingAVendorKeepsTheSelectedPlane)
{
    for (const char* vendor : {"a", "b", "c"})
        WriteRef(vendor, {std::string("d R1 pad ") + (vendor[0] == 'b' ? "2" : "1") + " 0"});
    WriteProXml(kEnabled);
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    // "b" is number 1 while "a" stands before it, and number 0 once "a" is deleted.
    manager_.SetVendor(1, true);
    EXPECT_EQ(manager_.GetPlaneInfoForLog(), "b");
    // Another vendor goes: the selection follows "b" to its new number.
    ASSERT_TRUE(manager_.DeleteVendor("a"));
    EXPECT_EQ(manager_.GetVendor(), 0);
    EXPECT_EQ(manager_.GetPlaneInfoForLog(), "b");
    // The selected vendor goes: the first one left stands in.
    ASSERT_TRUE(manager_.DeleteVendor("b"));
    EXPECT_EQ(manager_.GetVendor(), 0);
    EXPECT_EQ(manager_.GetPlaneInfoForLog(), "c");
    // Only "c" is left, so 4 matches no vendor: the log name turns into a single space and the
    // offset into 0.
    manager_.SetVendor(4, true);
    EXPECT_EQ(manager_.GetPlaneInfoForLog(), " ");
    EXPECT_EQ(manager_.GetLocationOffset("R1", "pad"), 0);
    EXPECT_EQ(manager_.GetVendorName(2), "NO MORE VENDORS");
}

TEST_F(RefPlaneManagerTest, VendorNamesThatCouldLeaveTheFolderAreRefused)
{
    WriteRef("keep", {});
    // A bystander outside the board's folder, which must still exist after the bad names have been
    // tried.
    std::ofstream(Native("c:\\zqx\\victim.ref")) << "x";
    WriteProXml(kEnabled);
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    for (const char* bad : {"../../victim", "a b", "x/y", "*", ""})
    {
        EXPECT_FALSE(manager_.DeleteVendor(bad)) << bad;
        // Training has to be open, or CreateVendor would return -1 for a good name as well and the
        // check would prove nothing.
        EXPECT_TRUE(manager_.SetBareBoardTraining(true));
        EXPECT_EQ(manager_.CreateVendor(bad), -1) << bad;
        // No vendor was created, so number 0 has nothing to write.
        EXPECT_FALSE(manager_.WriteRefFile(0));
        manager_.SetBareBoardTraining(false);
    }
    EXPECT_TRUE(std::filesystem::exists(Native("c:\\zqx\\victim.ref")));
    // Closing the training read the files again, so "keep" is back as number 0.
    EXPECT_EQ(manager_.FindVendorByName("keep"), 0);
}

TEST_F(RefPlaneManagerTest, StatusIsWrittenAsTrueFalseAndReadBack)
{
    WriteProXml("\t<RefThreshold>35</RefThreshold>\r\n");
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    EXPECT_EQ(manager_.GetRefThreshold(), 35);
    ASSERT_TRUE(manager_.SetStatus(1, 1, 0, ""));
    // Starting from -1, an output that GetStatus left unwritten cannot pass for 0 or 1.
    int pad = -1, enable = -1, forced = -1;
    std::string plane;
    ASSERT_TRUE(manager_.GetStatus(&pad, &enable, &forced, &plane));
    EXPECT_EQ(pad, 1);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(forced, 0);
    EXPECT_EQ(plane, "no reference plane selected");
    EXPECT_TRUE(manager_.IsEnabled());
    const std::string text =
        kyv::testing::TempDrives::ReadFile(Native(std::string(kBoard) + ".pro.xml"));
    EXPECT_NE(text.find("<RefPlaneEnabled>True</RefPlaneEnabled>"), std::string::npos);
    EXPECT_NE(text.find("<ForceUseOfSpecificRefPlane>False</ForceUseOfSpecificRefPlane>"),
              std::string::npos);

    // An unreadable file leaves the outputs alone.
    kyv::testing::TempDrives::WriteFile(Native(std::string(kBoard) + ".pro.xml"), "<Config>");
    pad = 7;
    EXPECT_FALSE(manager_.GetStatus(&pad, &enable, &forced, &plane));
    EXPECT_EQ(pad, 7);
    // The threshold drops from 35 to 10 with no new LoadForBoard, so it follows the settings file
    // as it now stands.
    EXPECT_EQ(manager_.GetRefThreshold(), 10);
}

} // namespace

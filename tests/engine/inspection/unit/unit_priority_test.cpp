// The defect priority's save into the configuration file: ranks per measure
// from the unit's measures per rank, one dated backup per change, and the
// file made the engine's configuration again in every successful case.

#include "UnitFixture.h"

#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/registry/Registry.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

// 9:07 UTC on 3 February 2005: the backup's fields are not padded.
const kyv::timing::WallTime kSaveTime = std::chrono::system_clock::from_time_t(1107421620);
// The fields run day, month, year, hour, minute, so 09:07 on 3 February gives 3_2_2005_9_7. The
// tests compare whole file names, so a padded field would fail them.
constexpr const char* kBackup = "InspUnitConfig_3_2_2005_9_7.xml";

// The text goes in unescaped, so it must be well-formed elements. The same call serves to write a
// file and to compare it byte for byte afterwards.
std::string PriorityFile(const std::string& values)
{
    return "<?xml version=\"1.0\" ?>\n<Config><InspectionUnit><Inspection><DefectPriority>" +
           values + "</DefectPriority></Inspection></InspectionUnit></Config>\n";
}

// Ranks 1 to 6 follow the measures' codes: 0 Area, 1 OffsetX, 2 OffsetY, 3 Height, 4 Volume, 5
// Bridging. A table of {0, 1, 2, 3, 4, 5} would therefore match this file, and any other order
// changes it.
const std::string kInOrder = "<ApplyDefectPriority>false</ApplyDefectPriority>"
                             "<Area>1</Area><OffsetX>2</OffsetX><OffsetY>3</OffsetY>"
                             "<Height>4</Height><Volume>5</Volume><Bridging>6</Bridging>";

// The roots, the document cache and the configuration pointer are shared by the whole process, so
// they are set or emptied before each test and the last two emptied again after it.
class DefectPrioritySave : public ::testing::Test
{
protected:
    DefectPrioritySave() : clock(0.0, kSaveTime), useClock(clock)
    {
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
        // Tests write different XML under the same path, so a document cached by one must not
        // reach the next.
        ClearConfigDocumentCache();
        SetConfigPointer({});
        // The directory must exist even when a test puts nothing there itself: DataFiles iterates
        // over it, and a directory iterator throws on a missing path.
        fs::create_directories(Data());
    }
    ~DefectPrioritySave() override
    {
        // A destructor's body runs before the members are destroyed, so the configuration and the
        // cached documents are dropped while the world and the temporary drives still stand.
        SetConfigPointer({});
        ResetRegistryRootCheckForTesting();
        ClearConfigDocumentCache();
    }

    void Register(const std::string& fileName)
    {
        std::string escaped;
        for (char c : fileName)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        ASSERT_EQ(
            kyv::registry::ImportText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\QMSeries]\n"
                                      "\"ConfigFilePirra\"=\"" +
                                      escaped + "\"\n"),
            kyv::registry::Result{});
    }
    // The position in the list is the rank, counted from 1: {3, 4, 0} gives Height rank 1, Volume
    // rank 2 and Area rank 3. Ranks past the end of the list are not touched.
    void SetTable(std::initializer_list<int> codes)
    {
        int rank = 1;
        for (int code : codes)
            world.unit->SetDefectPriority(rank++, code);
    }
    // Reads through the installed configuration and not from the disk, so a right answer also
    // proves that the save installed the file. The two marker texts tell a missing configuration
    // from a missing section in a failure message.
    std::string Stored(const char* key)
    {
        ConfigSectionPtr config = GetConfigPointer();
        if (!config)
            return "<no configuration>";
        ConfigSectionPtr section = config->GetSection(kDefectPrioritySection);
        return section ? section->GetStringValue(key, false) : "<no section>";
    }
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Data()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order. Sorted, InspUnitConfig.xml comes before its
        // backup, because a dot sorts before an underscore.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path Data() const { return temp.DriveC() / "zqx" / "data"; }

    // Members are built from the top down and destroyed in reverse. The clock must stay above
    // useClock, which is built from it, and the drives outlive everything else here.
    TempDrives temp;
    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock useClock;
    unittest::UnitWorld world;
};

TEST_F(DefectPrioritySave, RanksOfTheTableReplaceTheFilesWithOneBackup)
{
    Register("c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml", PriorityFile(kInOrder));
    // Height, Volume, Area, OffsetX, OffsetY, Bridging.
    SetTable({3, 4, 0, 1, 2, 5});
    ASSERT_TRUE(world.unit->SavePriorityXML());
    EXPECT_EQ(Stored("Area"), "3");
    EXPECT_EQ(Stored("OffsetX"), "4");
    EXPECT_EQ(Stored("OffsetY"), "5");
    EXPECT_EQ(Stored("Height"), "1");
    EXPECT_EQ(Stored("Volume"), "2");
    EXPECT_EQ(Stored("Bridging"), "6");
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"InspUnitConfig.xml", kBackup}));
    // The backup holds the text from before the change, not the new ranks.
    EXPECT_EQ(TempDrives::ReadFile(Data() / kBackup), PriorityFile(kInOrder));

    // The same table again: nothing to write, no second backup, yet the file
    // is installed again.
    fs::remove(Data() / kBackup);
    // With the pointer emptied, the Height read below can only come from a configuration that the
    // second save installed.
    SetConfigPointer({});
    ASSERT_TRUE(world.unit->SavePriorityXML());
    // A second backup within the same minute would bear the first one's name, so it shows only
    // because the first was removed.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"InspUnitConfig.xml"}));
    EXPECT_EQ(Stored("Height"), "1");
}

TEST_F(DefectPrioritySave, SwitchAndMissingKeysAreWritten)
{
    Register("c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml",
                          PriorityFile("<ApplyDefectPriority>false</ApplyDefectPriority>"
                                       "<OffsetX>2</OffsetX>"));
    SetTable({0, 1});
    // Code 4 is Volume, and the Volume check at the end would find a rank if this call had stored
    // one.
    world.unit->SetDefectPriority(0, 4); // a rank of 0 stores nothing
    world.unit->SetApplyDefectPriority(true);
    ASSERT_TRUE(world.unit->SavePriorityXML());
    EXPECT_EQ(Stored("ApplyDefectPriority"), "true");
    EXPECT_EQ(Stored("Area"), "1");
    EXPECT_EQ(Stored("OffsetX"), "2");
    // Measures the table does not hold get an empty rank.
    EXPECT_EQ(Stored("Volume"), "");
}

TEST_F(DefectPrioritySave, TheFileGainsNoSwitchOrSectionItDidNotHold)
{
    // A section without the switch: the ranks are written, the switch is not.
    Register("c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml", PriorityFile("<Area>2</Area>"));
    // Area is code 0 and moves from rank 2 to 1, so there is a change to write and the missing
    // switch is tested on a real save.
    SetTable({0});
    world.unit->SetApplyDefectPriority(true);
    ASSERT_TRUE(world.unit->SavePriorityXML());
    EXPECT_EQ(Stored("Area"), "1");
    EXPECT_EQ(TempDrives::ReadFile(Data() / "InspUnitConfig.xml").find("ApplyDefectPriority"),
              std::string::npos);

    // A file without the section is left as it is.
    const std::string without =
        "<?xml version=\"1.0\" ?>\n<Config><InspectionUnit><Inspection/></InspectionUnit>"
        "</Config>\n";
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml", without);
    // The file was replaced under the same path without emptying the cache, so the refusal also
    // shows that the save goes by the file as it now stands.
    EXPECT_FALSE(world.unit->SavePriorityXML());
    EXPECT_EQ(TempDrives::ReadFile(Data() / "InspUnitConfig.xml"), without);
}

TEST_F(DefectPrioritySave, APathWithoutXmlIsBackedUpUnderTheInstallationsData)
{
    Register("c:\\cfg\\unitconfig");
    TempDrives::WriteFile(temp.DriveC() / "cfg" / "unitconfig", PriorityFile(kInOrder));
    SetTable({5, 4, 3, 2, 1, 0});
    ASSERT_TRUE(world.unit->SavePriorityXML());
    // The configuration itself lies in c:\cfg, so the backup is alone in the data directory. Its
    // name begins with a small i here, unlike the backup of an .xml path, and the comparison is
    // exact.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"inspUnitConfig_3_2_2005_9_7.xml"}));
    EXPECT_EQ(Stored("Bridging"), "1");
}

// The steps build on each other: the call without a registry value has to come first, since
// Register's value stays for the rest of the test.
TEST_F(DefectPrioritySave, FailuresLeaveTheFileAndTheConfigurationAlone)
{
    // No registry value.
    EXPECT_FALSE(world.unit->SavePriorityXML());

    // A file that does not parse.
    Register("c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml", "<Config><Inspection");
    EXPECT_FALSE(world.unit->SavePriorityXML());

    // A backup that cannot be written: the file keeps its ranks.
    TempDrives::WriteFile(Data() / "InspUnitConfig.xml", PriorityFile(kInOrder));
    // A directory cannot be opened as a file, and the child inside keeps a plain remove from
    // clearing the way for the backup.
    fs::create_directories(Data() / kBackup / "in-the-way");
    SetTable({5, 4, 3, 2, 1, 0});
    EXPECT_FALSE(world.unit->SavePriorityXML());
    EXPECT_EQ(TempDrives::ReadFile(Data() / "InspUnitConfig.xml"), PriorityFile(kInOrder));
    // The constructor emptied the pointer, so this one check covers all three failures above.
    EXPECT_FALSE(GetConfigPointer());
}

} // namespace

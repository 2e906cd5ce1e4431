// The IInspect object's methods that use the inspection unit, over a unit
// in memory: the defect priority set in rank order and saved into the
// configuration file (the section made where the file has none), and the
// scan saving handed to the acquisition.

#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "platform/registry/Registry.h"
#include "tools/roadworld/TempDrives.h"
#include "tools/roadworld/UnitWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

constexpr const char* kGenerator =
    "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>";

std::string ConfigFile(const std::string& inspection)
{
    return std::string("<?xml version=\"1.0\" ?>\n<Config><InspectionUnit>") + kGenerator +
           inspection + "</InspectionUnit></Config>\n";
}

class InspectOverUnit : public ::testing::Test
{
protected:
    InspectOverUnit()
    {
        SetInstallationRoot("c:\\zqx\\");
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
        ClearConfigDocumentCache();
        fs::create_directories(Data());
        EXPECT_EQ(kyv::registry::ImportText(
                      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\QMSeries]\n"
                      "\"ConfigFilePirra\"=\"c:\\\\zqx\\\\data\\\\InspUnitConfig.xml\"\n"),
                  kyv::registry::Result{});
    }
    ~InspectOverUnit() override
    {
        SetConfigPointer({});
        ResetRegistryRootCheckForTesting();
        ClearConfigDocumentCache();
    }

    // The file written and made the engine's configuration; the unit
    // initialised from it.
    void UseConfiguration(const std::string& inspection)
    {
        TempDrives::WriteFile(Data() / "InspUnitConfig.xml", ConfigFile(inspection));
        ClearConfigDocumentCache();
        SetConfigPointer(XMLConfig::Load("c:\\zqx\\data\\InspUnitConfig.xml"));
        ASSERT_TRUE(world.unit->Initialise(GetConfigPointer()->GetSection(kInspUnitSection)));
    }
    static std::string Stored(const char* key)
    {
        ConfigSectionPtr config = GetConfigPointer();
        ConfigSectionPtr section = config ? config->GetSection(kDefectPrioritySection) : nullptr;
        return section && section->IsValid() ? section->GetStringValue(key, false) : "<no section>";
    }
    std::vector<std::int32_t> Priorities()
    {
        std::vector<std::int32_t> values;
        EXPECT_EQ(inspect.GetAllDefectPriority(&values), 0);
        return values;
    }
    fs::path Data() const { return temp.DriveC() / "zqx" / "data"; }

    TempDrives temp;
    unittest::UnitWorld world;
    CIInspect inspect{nullptr, engine_interface_services()};
};

TEST_F(InspectOverUnit, AllPrioritiesAreSetInRankOrderAndSaved)
{
    UseConfiguration("<Inspection><DefectPriority><ApplyDefectPriority>false</ApplyDefectPriority>"
                     "<Area>1</Area></DefectPriority></Inspection>");
    // Eight values: the first six are the ranks' measures, the rest ignored.
    EXPECT_EQ(inspect.SetAllDefectPriority({5, 4, 3, 2, 1, 0, 9, 9}, true), 0);
    EXPECT_EQ(Priorities(), (std::vector<std::int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Stored("Area"), "6");
    EXPECT_EQ(Stored("Bridging"), "1");
    EXPECT_EQ(Stored("ApplyDefectPriority"), "true");
    bool apply = false;
    EXPECT_EQ(inspect.GetInspectDefectPriority(&apply), 0);
    EXPECT_TRUE(apply);

    // Three values set the first three ranks; saved in every case.
    EXPECT_EQ(inspect.SetAllDefectPriority({3, 4, 5}, false), 0);
    EXPECT_EQ(Priorities(), (std::vector<std::int32_t>{3, 4, 5, 2, 1, 0}));
    EXPECT_EQ(Stored("Height"), "1");
    EXPECT_EQ(Stored("Bridging"), "3");
    EXPECT_EQ(Stored("Area"), "6");
    EXPECT_EQ(Stored("ApplyDefectPriority"), "false");
}

TEST_F(InspectOverUnit, TheApplySwitchIsSavedOnlyWhenTheFileSaysOtherwise)
{
    UseConfiguration("<Inspection><DefectPriority><ApplyDefectPriority>true</ApplyDefectPriority>"
                     "<Area>1</Area></DefectPriority></Inspection>");
    // A table the file does not hold: a true changes the unit only.
    world.unit->SetDefectPriority(1, 3);
    EXPECT_EQ(inspect.SetInspectDefectPriority(true), 0);
    EXPECT_TRUE(world.unit->GetApplyDefectPriority());
    EXPECT_EQ(Stored("Area"), "1");
    EXPECT_EQ(Stored("Height"), "");
    // A false differs from the file: the switch and the table are saved.
    EXPECT_EQ(inspect.SetInspectDefectPriority(false), 0);
    EXPECT_EQ(Stored("ApplyDefectPriority"), "false");
    EXPECT_EQ(Stored("Height"), "1");
}

TEST_F(InspectOverUnit, AFileWithoutThePrioritySectionIsLeftAlone)
{
    UseConfiguration("");
    ASSERT_EQ(Stored("Area"), "<no section>");
    // Read as false: a false writes nothing.
    EXPECT_EQ(inspect.SetInspectDefectPriority(false), 0);
    EXPECT_EQ(Stored("Area"), "<no section>");
    // A true asks for the save, which adds nothing to the engineer's file;
    // the unit keeps the switch and the ranks for the session.
    world.unit->SetDefectPriority(1, 0);
    EXPECT_EQ(inspect.SetInspectDefectPriority(true), 0);
    EXPECT_EQ(Stored("Area"), "<no section>");
    EXPECT_TRUE(world.unit->GetApplyDefectPriority());
    EXPECT_EQ(world.unit->GetDefectPriority(0), 0);
}

TEST_F(InspectOverUnit, ScanSavingGoesToTheAcquisition)
{
    UseConfiguration("");
    ASSERT_NE(world.acquisition, nullptr);
    world.acquisition->scanSaveType = 1;
    world.acquisition->scanSaveCount = 3;
    bool saving = false;
    int type = 0, count = 0;
    EXPECT_EQ(inspect.IsScanSave(&saving, &type, &count), 0);
    EXPECT_TRUE(saving);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(count, 3);
    // A board without local fiducials keeps the client's count.
    EXPECT_EQ(inspect.SetScanSave(true, 2, 5), 0);
    EXPECT_EQ(world.acquisition->lastScanSave, (std::array<int, 3>{1, 2, 5}));
}

} // namespace

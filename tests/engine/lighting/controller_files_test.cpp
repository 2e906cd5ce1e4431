// The lighting configuration files: reading, the caller's value order,
// writing, and the files as they stand on disk.

#include "LightingFixture.h"
#include "engine/image/links/OlderImageLinks.h"
#include "platform/process/Spawn.h"

using kyv::testing::LightingWorkspace;
using kyv::testing::TempDrives;

namespace
{

// Golden files go through the same helper with a "golden/" prefix, so inputs and expected outputs
// share one data directory, which the build passes in as LIGHTING_TEST_DATA.
std::string DataFile(const std::string& name)
{
    return TempDrives::ReadFile(std::filesystem::path(LIGHTING_TEST_DATA) / name);
}

// A file of the given modes, each a list of (ring name, current).
std::string ValuesFile(
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>>& modes,
    const std::string& head = "")
{
    // The head goes straight after the root's opening tag, before the first mode. That is where
    // the tests put FileRevision and ControllerType.
    std::string text = "<?xml version=\"1.0\" ?>\n<LightingValues>" + head;
    for (const auto& [mode, rings] : modes)
    {
        // The mode becomes an element name and ring names are put in unescaped, so callers must
        // pass text that is valid XML as it stands.
        text += "<" + mode + ">";
        for (const auto& [name, current] : rings)
            text +=
                "<LightingRing Name=\"" + name + "\" Current=\"" + std::to_string(current) + "\"/>";
        text += "</" + mode + ">";
    }
    return text + "</LightingValues>\n";
}

class ControllerFilesTest : public ::testing::Test
{
protected:
    // xmllint's verdict on a file the engine wrote.
    bool Wellformed(const std::string& relative)
    {
        // Needs xmllint on the machine that runs the tests. If it cannot be started, the verdict
        // is false, the same as for a malformed file.
        kyv::process::SpawnRequest request;
        request.program = "xmllint";
        request.arguments = {"--noout", (workspace.Zqx() / relative).string()};
        request.output = kyv::process::Stream::Discard;
        request.errorOutput = kyv::process::Stream::Capture;
        const kyv::process::RunResult result = kyv::process::RunProgram(request);
        // The captured text is compared with "" so that xmllint's own message shows up in the test
        // output. The check is non-fatal, so the verdict is still returned.
        EXPECT_EQ(result.errorOutput, "");
        return result.started && result.exitCode == 0;
    }
    // Checks the form first and then the exact text. Both checks are non-fatal, so a broken file
    // also shows how it differs from the golden one.
    void ExpectGolden(const std::string& relative, const std::string& golden)
    {
        EXPECT_TRUE(Wellformed(relative)) << relative;
        EXPECT_EQ(workspace.Read(relative), DataFile("golden/" + golden)) << relative;
    }
    // Uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
    // value. After a failed call the test goes on with whatever is in the vector.
    std::vector<int> Values()
    {
        std::vector<int> values;
        EXPECT_TRUE(controller.GetLightingControllerValues(values));
        return values;
    }

    // Declared before the controller, so the workspace is built first and destroyed last, and its
    // directory is there for the controller's whole life.
    LightingWorkspace workspace;
    LightingController_IO controller;
};

struct ColourMachine : OlderImageServices
{
    bool ColourInspection() override { return true; }
};

TEST_F(ControllerFilesTest, Rev1COSFileReadsBackTheSameButThe30Ring)
{
    // The machine type decides which file is used: LQC410LightingValues.xml here,
    // LightingConfigurationValues.xml in the tests that leave the type alone. It has to be set
    // before the first reading.
    theMachineType = "QM72ii";
    workspace.Write("data/LQC410LightingValues.xml", DataFile("LQC410LightingValues.xml"));
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    // A copy, because the second reading refills the controller's records and a reference would
    // then compare them with themselves.
    const std::vector<ModeLightValues> before = controller.ModeLightValuesRecords();
    ASSERT_EQ(before.size(), 4u);
    // The second argument chooses the file: 0 is the configuration file, 1 the calibrated one. The
    // lowest byte of the third must be 1 for anything to be written.
    controller.WriteToConfigFile(Values(), 0, 1);
    ExpectGolden("data/LQC410LightingValues.xml", "Rev1COS.xml");

    ASSERT_TRUE(controller.GetLightValuesFromFile());
    const std::vector<ModeLightValues>& after = controller.ModeLightValuesRecords();
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t mode = 0; mode < 4; ++mode)
    {
        // All four modes are compared, not just the one whose values were passed to the save, so a
        // save that loses or mixes up the other modes fails here.
        std::array<int, 8> expected = before[mode].slots;
        expected[7] = 0; // the "30" ring is written as 0
        EXPECT_EQ(after[mode].slots, expected) << after[mode].name;
    }
}

TEST_F(ControllerFilesTest, QM72iiCallersSee45bBefore45gAndSavingKeepsThem)
{
    // The type is in lower case here, and the LQC410 file must still be the one that is read.
    theMachineType = "qm72ii";
    // The three currents differ from each other and between the modes, so a swapped ring or a
    // mixed-up mode shows in the numbers.
    workspace.Write("data/LQC410LightingValues.xml",
                    ValuesFile({{"PreMono", {{"45r", 10}, {"45b", 20}, {"45g", 30}}},
                                {"PreColour", {{"45r", 11}, {"45b", 21}, {"45g", 31}}}}));
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    const std::vector<int> values = Values();
    // Positions 3, 4 and 5 of the caller's list are 45r, 45b and 45g, here 10, 20 and 30.
    EXPECT_EQ(std::vector<int>(values.begin() + 3, values.begin() + 6),
              (std::vector<int>{10, 20, 30}));
    // The caller's list goes back unchanged, so the save has to undo the caller's order. Otherwise
    // 45b would be saved with 30 and 45g with 20.
    controller.WriteToConfigFile(values, 0, 1);
    const std::string text = workspace.Read("data/LQC410LightingValues.xml");
    // A saved ring has Current before Name, while ValuesFile puts Name first. Finding this text
    // therefore also proves that the file was rewritten and is not the input left in place.
    EXPECT_NE(text.find("<LightingRing Current=\"20\" Name=\"45b\"/>"), std::string::npos);
    EXPECT_NE(text.find("<LightingRing Current=\"30\" Name=\"45g\"/>"), std::string::npos);
    // PreColour's currents are not in the list passed in. They come from the controller's records
    // and must not be swapped on the way out.
    EXPECT_NE(text.find("<LightingRing Current=\"21\" Name=\"45b\"/>"), std::string::npos);
    EXPECT_NE(text.find("<LightingRing Current=\"31\" Name=\"45g\"/>"), std::string::npos);
}

TEST_F(ControllerFilesTest, MissingRingsKeepThePreviousModesValueAndNamesComeFromPreMono)
{
    // "80" fills slot 0 and "70" slot 1. "Spare" and the empty name are there to show that
    // PreMono's names are listed as found, while PreColour's "70" is not added to them.
    workspace.Write("data/LightingConfigurationValues.xml",
                    ValuesFile({{"PreMono", {{"80", 5}, {"Spare", 7}, {"", 9}}},
                                {"PreColour", {{"70", 6}}},
                                {"Post", {{"80", 8}}}}));
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    const auto& records = controller.ModeLightValuesRecords();
    // The file has three modes, but there is a record for each of the four.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].slots[0], 5);
    EXPECT_EQ(records[0].slots[1], 0); // nothing before PreMono
    EXPECT_EQ(records[1].slots[0], 5); // PreColour lacks "80"
    EXPECT_EQ(records[1].slots[1], 6);
    EXPECT_EQ(records[2].slots[0], 8);
    EXPECT_EQ(records[3].slots, records[2].slots); // PostColour is missing: no rings
    EXPECT_EQ(controller.RingNames(), (std::vector<std::string>{"80", "Spare", ""}));

    // The names handed out are those of the previous reading.
    workspace.Write("data/LightingConfigurationValues.xml", ValuesFile({{"PreMono", {{"60", 1}}}}));
    // The file now names only "60", yet the first call still answers with the old three names.
    // That call also reads the file, so the second call, with no reading in between, gives "60".
    std::string configuration, targets;
    std::vector<std::string> names;
    controller.GetLightingControllerFileAndRingNames(configuration, targets, names);
    EXPECT_EQ(names, (std::vector<std::string>{"80", "Spare", ""}));
    EXPECT_EQ(configuration, "data\\LightingConfigurationValues.xml");
    EXPECT_EQ(targets, "data\\LightingControllerIntensityTargets.xml");
    controller.GetLightingControllerFileAndRingNames(configuration, targets, names);
    EXPECT_EQ(names, std::vector<std::string>{"60"});
}

TEST_F(ControllerFilesTest, The30RingFillsSlot6OrSlot7ByTheRevision)
{
    // Without a FileRevision the file counts as Rev1 and "30" goes to slot 6. With Rev1COS the
    // same ring goes to slot 7.
    for (const auto& [head, slot] :
         {std::pair<std::string, int>{"", 6}, {"<FileRevision>Rev1COS</FileRevision>", 7}})
    {
        workspace.Write("data/LightingConfigurationValues.xml",
                        ValuesFile({{"PreMono", {{"30", 42}}}}, head));
        ASSERT_TRUE(controller.GetLightValuesFromFile());
        EXPECT_EQ(controller.ModeLightValuesRecords()[0].slots[slot], 42) << head;
        EXPECT_EQ(controller.FileRevision(), slot == 6 ? "Rev1" : "Rev1COS");
    }
}

TEST_F(ControllerFilesTest, SavingAnOlderMachinesFileWritesSlot7BelowZeroAsZero)
{
    workspace.Write("data/LightingConfigurationValues.xml",
                    DataFile("LightingConfigurationValues.xml"));
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    std::vector<int> values = Values();
    // Only the last slot is made negative. It must reach the file as 0, and the record in memory
    // must agree with the file afterwards.
    values[7] = -1;
    controller.WriteToConfigFile(values, 0, 1);
    ExpectGolden("data/LightingConfigurationValues.xml", "Rev2.xml");
    EXPECT_EQ(controller.ModeLightValuesRecords()[0].slots[7], 0);
    EXPECT_EQ(controller.GetLightingControllerType(), "RU101");

    // Written only when asked (the lowest byte of `write` is 1).
    controller.WriteToConfigFile({1, 2, 3, 4, 5, 6, 7, 8}, 0, 0x100);
    // 0x100 is not zero as a whole, but its lowest byte is, so the values 1 to 8 must not reach
    // the file and it still matches the first save.
    ExpectGolden("data/LightingConfigurationValues.xml", "Rev2.xml");
}

TEST_F(ControllerFilesTest, SavingKeepsTheControllerTypeTheFileHad)
{
    workspace.Write(
        "data/LightingConfigurationValues.xml",
        ValuesFile({{"PreMono", {{"80", 1}}}}, "<ControllerType>LQC410</ControllerType>"));
    // The type is asked for before any values are read, so this answer does not depend on
    // GetLightValuesFromFile having run.
    ASSERT_EQ(controller.GetLightingControllerType(), "LQC410");
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    controller.WriteToConfigFile(Values(), 0, 1);
    EXPECT_TRUE(Wellformed("data/LightingConfigurationValues.xml"));
    // Asked again after the save: the element has to survive the rewrite, although it is not among
    // the values passed in.
    EXPECT_EQ(controller.GetLightingControllerType(), "LQC410");
    controller.GetLightingControllerFileRev();
    EXPECT_EQ(controller.FileRevision(), "Rev1");
}

TEST_F(ControllerFilesTest, CalibratedFileKeepsABackupOfThePreviousOne)
{
    theMachineType = "QM72ii";
    // The old content is not XML, so the backup has to keep the text as it is and the save must
    // not depend on parsing it.
    workspace.Write("data/CalibratedLightingValues.xml", "previous");
    // The results are put in directly, without running a calibration. Each record is a mode name
    // with eight slots.
    controller.ModeCalibrationResults() = {{"PreMono", {120, 121, 122, 123, 124, 125, 126, 0}},
                                           {"Post", {130, 131, 132, 133, 134, 135, 136, 0}}};
    // With 1 as the second argument the values go to the calibrated file, and the file that was
    // there becomes the backup.
    controller.WriteToConfigFile({90, 91, 92, 93, 94, 95, 96}, 1, 1);
    ExpectGolden("data/CalibratedLightingValues.xml", "Calibrated.xml");
    EXPECT_EQ(workspace.Read("data/BackupCalibratedLightingValues.xml"), "previous");

    std::vector<int> achieved;
    ASSERT_TRUE(controller.GetCalibratedValuesFromFile(achieved));
    // Seven values were passed to the save, but the reading returns just the first three.
    EXPECT_EQ(achieved, (std::vector<int>{90, 91, 92}));
}

TEST_F(ControllerFilesTest, TargetsAndCalibratedValuesOfTheCurrentMode)
{
    // Declared before the installation, so the link is taken out before the object it points to is
    // destroyed.
    ColourMachine colour;
    auto installed = install_older_image_services(colour);
    current_application = 12; // wave: a post-reflow light group
    workspace.Write(
        "data/LightingControllerIntensityTargets.xml",
        "<T><Post><R Name=\"a\" TargetGreyMean=\"1\"/></Post>"
        "<PostColour><R Name=\"b\" TargetGreyMean=\"2\"/><R Name=\"c\"/></PostColour></T>");
    // The post-reflow application gives Post or PostColour, and the colour switch decides between
    // them. The file has both, with different numbers, to show which one is read.
    EXPECT_EQ(controller.GetApplicationModeName(), "PostColour");
    // The vector starts with 7 to show that targets are appended and the caller's content is kept.
    // Ring "b" adds 2, and ring "c", which has no TargetGreyMean, adds 0.
    std::vector<int> targets = {7};
    EXPECT_TRUE(controller.GetTargetGreyMeansFromFile(targets));
    EXPECT_EQ(targets, (std::vector<int>{7, 2, 0}));
    std::vector<int> calibrated;
    // No calibrated file was written in this workspace, so the call fails and must leave the
    // vector empty.
    EXPECT_FALSE(controller.GetCalibratedValuesFromFile(calibrated));
    EXPECT_TRUE(calibrated.empty());
}

TEST_F(ControllerFilesTest, SavingBeforeAnyValuesWereReadKeepsTheFile)
{
    const std::string original = DataFile("LightingConfigurationValues.xml");
    workspace.Write("data/LightingConfigurationValues.xml", original);
    // Writing is asked for, but there are no records to write from. Saving anyway would replace a
    // good file with one that lacks its modes.
    controller.WriteToConfigFile({1, 2, 3, 4, 5, 6, 7, 8}, 0, 1);
    EXPECT_EQ(TempDrives::ReadFile(workspace.Zqx() / "data" / "LightingConfigurationValues.xml"),
              original);
}

TEST_F(ControllerFilesTest, ValuesOfTheCurrentModeAndTheirHistory)
{
    std::vector<int> values;
    EXPECT_FALSE(controller.GetLightingControllerValues(values)); // nothing read yet
    EXPECT_FALSE(controller.SetLightingValues({1, 2, 3, 4, 5, 6, 7, 8}, 0));
    workspace.Write("data/LightingConfigurationValues.xml",
                    DataFile("LightingConfigurationValues.xml"));
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    const std::vector<int> first = Values();
    // Asking twice must give the same list, so the reordering for the caller may not change the
    // stored records.
    EXPECT_EQ(Values(), first);
    // The currents before calibration are the first answer's eight.
    EXPECT_EQ(controller.CurrentsBeforeCalibration(), first);
    // Too few values store nothing.
    EXPECT_FALSE(controller.SetLightingValues({1, 2, 3}, 0));
    // A list that is too short must not be stored in part either: the first ring still has the
    // file's 101, not 1.
    EXPECT_EQ(Values()[0], 101);
    EXPECT_TRUE(controller.SetLightingValues({1, 2, 3, 4, 5, 6, 7, 8}, 0));
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The lighting window's seven rings: the eighth keeps its current.
    EXPECT_TRUE(controller.SetLightingValues({11, 12, 13, 14, 15, 16, 17}, 0));
    EXPECT_EQ(Values(), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 8}));
    EXPECT_FALSE(std::filesystem::exists(workspace.Zqx() / "data" / "nothing.xml"));
}

} // namespace

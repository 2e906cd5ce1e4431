// The command file's alternative part types through the engine's command
// services: "a i" adds an alternative (mode 7 unless given), "a d" deletes an
// alternative or a primary's record, "a s" saves the table.

#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/results/commands/CommandFile.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Runs one sequence of command lines in which each step starts from the table the step before
// left, checking the records in memory and then the saved file. The table outlives a test, so the
// fixture empties it before and after.
class CommandFileAlternatives : public ::testing::Test
{
protected:
    CommandFileAlternatives() { alternative_types() = AlternativeTypesState{}; }
    ~CommandFileAlternatives() override { alternative_types() = AlternativeTypesState{}; }

    kyv::testing::TempDrives drives;
    const std::filesystem::path zqx = drives.DriveC() / "zqx";
    // Made in an initializer because members are built in declaration order: the folders exist
    // before inInstallation takes zqx.
    const bool folders = std::filesystem::create_directories(zqx / "data");
    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder inInstallation{zqx};
};

TEST_F(CommandFileAlternatives, LinesAddDeleteAndSaveAlternatives)
{
    EXPECT_EQ(run_command_line("a i c1 c2 3"), 'a');
    run_command_line("a i c1 c3");
    ASSERT_EQ(find_primary_alternative("c1"), 0);
    const AltTypeRecord& r = alternative_types().records[0];
    // The primary counts too: c1, c2 and c3 make 3, so alternatives start at index 1.
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.modes[1], 3);
    EXPECT_EQ(r.names[2], "c3");
    EXPECT_EQ(r.modes[2], 7);

    // Deleting c2 closes the gap: c3 moves from index 2 to 1.
    run_command_line("a d c1 c2");
    EXPECT_EQ(alternative_types().records[0].count, 2);
    EXPECT_EQ(alternative_types().records[0].names[1], "c3");
    run_command_line("a s");
    const std::string saved =
        kyv::testing::TempDrives::ReadFile(zqx / "data" / "alternative_types.dat");
    EXPECT_EQ(saved, alternative_types_text());
    // Guards against the file and the text agreeing while both lack the alternative.
    EXPECT_NE(saved.find("c3"), std::string::npos);

    run_command_line("a d c1");
    EXPECT_EQ(find_primary_alternative("c1"), -1);
}

} // namespace

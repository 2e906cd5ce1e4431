// The engine program's repeatability links: the board requests run the
// scripted study, whose settings reach the older inspection's own values.

#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"

#include "support/InstalledEngineLinks.h"
#include "support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(RepeatabilityLinks, TheScriptedStudySetsSnapsAndStickyFast)
{
    kyv::testing::WorkingFolder folder{std::filesystem::temp_directory_path() /
                                       ("rr_links_" + std::to_string(::getpid()))};
    const int snaps = get_number_of_snaps();
    const int sticky = get_display_speed_setting();
    // No runs: the group's settings are set, and no board is inspected.
    std::ofstream("script.txt") << "r 1 1 0 2 3\n";
    {
        kyv::testing::InstalledEngineLinks links;
        board_request_links().RRStudyFromFiles("script.txt");
    }
    EXPECT_EQ(get_number_of_snaps(), 3);
    EXPECT_EQ(get_display_speed_setting(), 2);
    std::ifstream tiny("r_r_tiny_qm72.txt");
    std::stringstream text;
    text << tiny.rdbuf();
    EXPECT_NE(text.str().find("script.txt Run of 0 at "), std::string::npos) << text.str();
    set_number_of_snaps(snaps);
    set_display_speed_setting(sticky);
}

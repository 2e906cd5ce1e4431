// The laser line array as the engine reaches it: the configuration's
// "laser_array" line and the start-up's load, the pad rows' crossing check
// and the retest count of failed locations.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/inspection/calibration/EventTexts.h"
#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/results/links/LaserCheckLink.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

class LaserArrayLinks : public kyv::testing::OlderCodeFolder
{
protected:
    kyv::testing::InstalledEngineLinks links_;
};

TEST_F(LaserArrayLinks, TheStartUpLoadsTheTableAndTheRetestReadsItsCount)
{
    Write(kLaserLinesFile, "c\t1\nm\t5\n!\nl\t0.0\t100.0\n");
    EXPECT_EQ(older_paste_startup().LoadLaserLines(kLaserLinesFile), 0);
    EXPECT_EQ(get_laser_line_measure_count(), 1);
    EXPECT_EQ(laser_check_link().CalibratedLaserLines(), 5);
    // The configuration's line empties the table and makes it ready.
    parse_config_line("laser_array 1");
    EXPECT_EQ(get_laser_line_measure_count(), 0);
    EXPECT_EQ(get_laser_table_ready(), 1);
    EXPECT_EQ(older_paste_startup().LoadLaserLines("data/none.txt"), -1);
}

TEST_F(LaserArrayLinks, ALocationTheRecheckFaultsJoinsTheEventTextsTheLastReplacedWhenFull)
{
    clear_event_texts();
    laser_check_link().PushEventText("1:r1");
    EXPECT_EQ(event_texts(), std::vector<std::string>{"1:r1"});
    for (std::size_t i = 1; i < kMaxEventTexts; ++i)
        laser_check_link().PushEventText("r" + std::to_string(i));
    laser_check_link().PushEventText("last");
    const std::vector<std::string> texts = event_texts();
    ASSERT_EQ(texts.size(), kMaxEventTexts);
    EXPECT_EQ(texts.front(), "1:r1");
    EXPECT_EQ(texts.back(), "last");
    clear_event_texts();
}

TEST_F(LaserArrayLinks, APadRowAsksTheCrossingCheck)
{
    LaserLineTable table;
    table.count = 1;
    table.lines[0] = {0.0, 100.0};
    set_laser_line_table(table);
    // The line crosses the box's centre column inside the box: one window;
    // above the box: none.
    EXPECT_EQ(paste_checks_link().LaserLineCrossing(0, 50, 40, 150, 'e'), 1);
    EXPECT_EQ(paste_checks_link().LaserLineCrossing(0, 150, 40, 250, 'e'), 0);
    set_laser_line_table({});
}

} // namespace

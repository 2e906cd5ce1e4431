/*
 * These tests check how a scanned barcode, a trigger mode or a conveyor width decides which board
 * file is current. A test writes the barcode list, loads it into the shared switching state, sets
 * the scripted barcodes, keys or conveyor codes, and then reads the return code together with the
 * console and log text. The list must be loaded before a switch is asked for, because its mode
 * line decides which of the last two barcodes counts.
 */
#include "ProgramFilesFixture.h"

namespace
{

using kyv::cad::cad_switch_state;

class CadSwitchingTest : public ProgramFilesTest
{
protected:
    void WriteList(const std::string& text) { Write("data/barcode_list.txt", text); }
};

TEST_F(CadSwitchingTest, PatternCollectsTargetAndBadPanel)
{
    // The pattern is laid over the barcode character by character. A, B, C and D fall under stars
    // and are collected in lower case, while G under b and 3 under p give the two bad-panel
    // answers, 2 and 3.
    cad_switch_state().barcode_pattern = "***bp*";
    EXPECT_EQ(kyv::cad::ApplyBarcodePattern("ABCG3D"), "abcd");
    EXPECT_EQ(ok_to_check_bad_panels(), 2);
    EXPECT_EQ(get_bad_panel_from_barcode(), 3);
    // Here X and Y are collected, B falls under b and 9 under p, and the panel comes back as -1.
    // The 3 from the first pattern must not survive into this call.
    cad_switch_state().barcode_pattern = "*b*p";
    EXPECT_EQ(kyv::cad::ApplyBarcodePattern("XBY9"), "xy");
    EXPECT_EQ(get_bad_panel_from_barcode(), -1);
    // Beyond the pattern's end a character is ignored.
    cad_switch_state().barcode_pattern = "**";
    EXPECT_EQ(kyv::cad::ApplyBarcodePattern("abcdef"), "ab");
}

TEST_F(CadSwitchingTest, ListKeepsAThousandEntriesAndReportsEachFurtherLine)
{
    // The five stars limit a lookup to five characters and the m line sets the match mode. The
    // loop then adds 1001 entries, one more than the list keeps.
    std::string text = "s *****\nm 2\n";
    for (int i = 0; i < 1001; ++i)
        text += "b CODE" + std::to_string(i) + " board" + std::to_string(i) + ".vew\n";
    WriteList(text);
    EXPECT_EQ(load_barcode_list(), 1000);
    EXPECT_EQ(barcode_loading_lines(), 1000);
    EXPECT_EQ(cad_switch_state().barcode_match_mode, 2);
    std::size_t reports = 0;
    // Each search restarts one character after the last hit, so every report is counted. Entries
    // are numbered from 0, so the one that does not fit is code1000.
    for (std::size_t at = console.find("barcode list overflow"); at != std::string::npos;
         at = console.find("barcode list overflow", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
    EXPECT_NE(console.find("barcode list overflow for b code1000"), std::string::npos);
    std::string file;
    EXPECT_EQ(kyv::cad::search_barcode_list("CODE0XYZ", file), 0); // pattern of five
    EXPECT_EQ(file, "board0.vew");
}

TEST_F(CadSwitchingTest, ListNamingAPathOutsideTheCadFolderLoadsNothing)
{
    // The first entry climbs out of the folder and the second names a drive, so of three lines
    // just ok.vew is counted. A refused code is then unknown to the search, which leaves the file
    // name empty.
    WriteList("b abc ../x\nb abd c:\\x.vew\nb abe ok.vew\n");
    EXPECT_EQ(load_barcode_list(), 1);
    std::string file;
    EXPECT_EQ(kyv::cad::search_barcode_list("ABC", file), -1);
    EXPECT_TRUE(file.empty());
    EXPECT_NE(log.find("not a board file: refused"), std::string::npos);
}

TEST_F(CadSwitchingTest, LongEntriesAreCut)
{
    WriteList("b abc " + std::string(60, 'f') + "\nb abd " + std::string(250, 'g') + "\n");
    EXPECT_EQ(load_barcode_list(), 2);
    EXPECT_EQ(cad_switch_state().barcodes[0].file.size(), 39u);
    // The line buffer holds 199 characters of the second line.
    EXPECT_EQ(cad_switch_state().barcodes[1].file.size(), 39u);
    EXPECT_NE(log.find("cut to 39 characters"), std::string::npos);
}

TEST_F(CadSwitchingTest, MatchModeOneUsesOnlyTheSecondBarcode)
{
    // Both codes lead to the same board, so the result depends on which position is compared and
    // not on the file.
    WriteList("m 1\nb second board1.vew\nb first board1.vew\n");
    load_barcode_list();
    results_.lastTwo = {"NOPE", "SECOND"};
    EXPECT_EQ(switch_plx_file_based_on_barcodes(), 1); // already the current board
    // FIRST is in the list but stands in the first position, which mode 1 passes over. OTHER is
    // unlisted, so the switch fails and one board is marked bad.
    results_.lastTwo = {"FIRST", "OTHER"};
    EXPECT_EQ(switch_plx_file_based_on_barcodes(), -1);
    EXPECT_EQ(results_.boardsMarkedBad, 1);
    // Without barcodes the result is -2, which callers can tell from the -1 of a barcode that
    // matched nothing.
    results_.barcodes = false;
    EXPECT_EQ(switch_plx_file_based_on_barcodes(), -2);
}

TEST_F(CadSwitchingTest, ModeThreeStoresTheOtherBarcode)
{
    WriteList("m 3\nb top board1.vew\n");
    load_barcode_list();
    // TOP matches the list, so its partner BOTTOM is the one written to the results.
    results_.lastTwo = {"BOTTOM", "TOP"};
    EXPECT_EQ(switch_plx_file_based_on_barcodes(), 1);
    ASSERT_EQ(results_.written.size(), 1u);
    EXPECT_EQ(results_.written[0], "BOTTOM");
}

TEST_F(CadSwitchingTest, WidthPromptKeys)
{
    set_awa_enabled(1);
    keys_.keys = {'w'};
    EXPECT_EQ(auto_width_adjust_prompt(120000), 120000);
    EXPECT_EQ(auto_width_adjust_prompt(120000), 0); // already that width
    // The x does not end the prompt; the q after it does. The conveyor still has one recorded
    // width, the one from the first w.
    keys_.keys = {'x', 'q'};
    EXPECT_EQ(auto_width_adjust_prompt(90000), -1);
    EXPECT_EQ(conveyor_.widths.size(), 1u);
    keys_.keys = {};
    EXPECT_EQ(auto_width_adjust_prompt(90000), -1); // no key: taken as q
    EXPECT_NE(log.find("no key, taken as 'q'"), std::string::npos);
    // Code 6 from the conveyor prints the board-in-machine message and the prompt asks again. The
    // d that follows turns the adjustment off, which is why the later w has no effect.
    conveyor_.codes = {6};
    keys_.keys = {'w', 'd'};
    EXPECT_EQ(auto_width_adjust_prompt(90000), -1);
    EXPECT_NE(console.find("Auto Width Adjust:  Board in machine"), std::string::npos);
    EXPECT_EQ(awa_enabled(), 0);
    keys_.keys = {'w'};
    EXPECT_EQ(auto_width_adjust_prompt(80000), 0); // disabled until enabled again
}

TEST_F(CadSwitchingTest, WidthRetriesStopAfterAHundred)
{
    set_awa_enabled(1);
    // Both scripts hold 200 entries, so neither runs out first and the retry limit is what ends
    // the loop. One w and a hundred retries make the 101 recorded widths.
    conveyor_.codes.assign(200, 2);
    keys_.keys.assign(200, 'r');
    keys_.keys.front() = 'w';
    EXPECT_EQ(auto_width_adjust_prompt(100000), -1);
    EXPECT_EQ(conveyor_.widths.size(), 101u);
}

TEST_F(CadSwitchingTest, DualModesFollowTheTriggerMode)
{
    struct ModeResults : SwitchResults
    {
        int mode = 4;
        std::optional<int> CurrentTriggerMode() override { return mode; }
    } modes;
    LinkInstallation<ResultsLink> installed = install_results_link(modes);
    EXPECT_TRUE(can_switch_file_on_fiducial_fail());
    EXPECT_FALSE(can_switch_file_in_fixed_sequence());
    // The mode changes in the object already installed, so the answer has to be fetched at each
    // call and not kept from installation.
    modes.mode = 8;
    EXPECT_TRUE(can_switch_file_in_fixed_sequence());
    modes.mode = 16;
    EXPECT_TRUE(can_switch_file_in_dual_lane());
    // No partner: nothing switches.
    EXPECT_EQ(get_and_load_other_cad_file_of_pair(-1), 0);
    EXPECT_STREQ(get_view_file_name(), "board1.vew");
    EXPECT_STREQ(get_dual_file_name_1(), "xxx");
    EXPECT_STREQ(get_dual_file_name_2(), "yyy");
}

TEST_F(CadSwitchingTest, UnsafePartnerIsRefused)
{
    struct PartnerResults : SwitchResults
    {
        std::optional<int> CurrentTriggerMode() override { return 8; }
        // The partner name comes from the results link and climbs out of the folder. The call
        // returns 0 and the current board stays as it was.
        const char* PartnerBoard(const char*) override { return "../../etc/board"; }
    } partner;
    LinkInstallation<ResultsLink> installed = install_results_link(partner);
    EXPECT_EQ(get_and_load_other_cad_file_of_pair(-1), 0);
    EXPECT_STREQ(get_view_file_name(), "board1.vew");
    EXPECT_NE(log.find("is not a board file: refused"), std::string::npos);
}

TEST_F(CadSwitchingTest, DualFileSettingFromTheConfigurationLine)
{
    // The value read is visible in three places: the return value, the accessor and the module's
    // pointer. A line without a number leaves the earlier 8 in place.
    EXPECT_EQ(read_use_dual_file("D 8"), 8);
    EXPECT_EQ(use_dual_file(), 8);
    EXPECT_EQ(*kyv::cad::dual_file_module().use_dual_file, 8);
    EXPECT_EQ(read_use_dual_file("D junk"), 8);
}

} // namespace

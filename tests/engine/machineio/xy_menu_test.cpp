// The XY-table engineering menu driven by a scripted console input on the
// dummy driver: jogs, location prompts, position display, privileges and
// the speeds prompt.

#include "StageFixture.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/machineio/legacy/StageStartupForFrame.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/links/XyMenuLink.h"
#include "support/console/ScriptedConsoleInput.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using stage_test::ConsoleStageTest;

// Appends one line of text to calls for each request and returns 0, so a test can compare the
// requests, their order and their arguments in one list. ScaleUnitsMicrons differs: it answers
// with microns, which a test may change, and leaves no entry.
class RecordingMenuLink : public XyMenuLink
{
public:
    int GotoView(int view) override { return Note("view " + std::to_string(view)); }
    int SelectView(int view) override { return Note("select " + std::to_string(view)); }
    int GotoNextView() override { return Note("next"); }
    int GotoPreviousView() override { return Note("previous"); }
    int MoveToNextView() override { return Note("move next"); }
    int GotoBlock(int number, const std::string& name) override
    {
        return Note("block " + std::to_string(number) + " " + name);
    }
    int GotoDevice(const std::string& name) override { return Note("device " + name); }
    int GotoDeviceOrType(const std::string& text) override { return Note("type " + text); }
    int GotoFiducialOfPanel(int n, int panel) override
    {
        return Note("fid " + std::to_string(n) + " " + std::to_string(panel));
    }
    int SetFiducial(int n, const char* remark) override
    {
        return Note("set fid " + std::to_string(n) + " " + remark);
    }
    int AutoWidthAdjust(int width) override { return Note("width " + std::to_string(width)); }
    int ScaleUnitsMicrons() override { return microns; }

    int Note(const std::string& call)
    {
        calls.push_back(call);
        return 0;
    }
    std::vector<std::string> calls;
    int microns = 1;
};

// The privilege level lives outside the fixture, so it is set to 4 both before and after each
// test; a test that lowers it cannot affect the next one. The link must stay declared before
// linkInstalled_: members are destroyed in reverse order, so the installation goes before the
// recorder it was made from.
class XyMenuTest : public ConsoleStageTest
{
protected:
    XyMenuTest() { set_privilege(4); }
    ~XyMenuTest() override { set_privilege(4); }

    RecordingMenuLink link;
    LinkInstallation<XyMenuLink> linkInstalled_ = install_xy_menu_link(link);
};

TEST_F(XyMenuTest, WithTheMuteConsoleTheMenuReturnsAtOnce)
{
    // The older start-up in user mode 2 enters the menu through its stage
    // seam; in the engine nobody types, so it comes back at once.
    StageStartupForFrame startup;
    EXPECT_EQ(startup.TableMenu(), 0);
    EXPECT_TRUE(Printed("XY Table access menu"));
    EXPECT_EQ(Remembered(), (std::array<int, 2>{0, 0}));
}

TEST_F(XyMenuTest, TheMovementKeysJogByTheirStepsInThousandthsOrMicrons)
{
    struct Case
    {
        std::vector<int> keys;
        int microns;
        std::array<int, 2> moved;
    };
    // Each row gives the net move of all its keys. The key l moves x by 25000 when the link
    // reports microns and by 1000 when it does not, so a thousandth counts as 25 microns here, not
    // 25.4.
    const std::vector<Case> cases = {
        {{'l'}, 1, {25000, 0}},
        {{'l'}, 0, {1000, 0}},
        {{'r', 'd'}, 1, {-25000, 25000}},
        {{'u', '7', '3', '3'}, 1, {-25, -25000}},
        {{'1', '9', '9'}, 0, {0, -1}},
        {{'2', '4', console_keys::kDown, console_keys::kLeft}, 0, {20, 20}},
        {{'8', '6', console_keys::kUp, console_keys::kRight}, 0, {-20, -20}},
        {{2, 14, 6, 6, 16}, 0, {-100, 0}},
    };
    for (const Case& c : cases)
    {
        link.microns = c.microns;
        // The position carries over from case to case, so each one is measured from where the last
        // ended.
        const std::array<int, 2> before = Remembered();
        for (int key : c.keys)
            ASSERT_EQ(xytable_key_move(key), 0);
        const std::array<int, 2> after = Remembered();
        EXPECT_EQ(after[0] - before[0], c.moved[0]) << c.keys.size() << " keys";
        EXPECT_EQ(after[1] - before[1], c.moved[1]);
    }
    // A key that is no jog gives 1, which tells the caller it was not used.
    EXPECT_EQ(xytable_key_move('x'), 1);
}

TEST_F(XyMenuTest, LocationAnswersGoToViewsFiducialsBlocksAndDevices)
{
    kyv::testing::ScriptedConsoleInput input;
    // Views are typed from 1 but passed on from 0, so "v 1" becomes view 0, while fiducial numbers
    // pass unchanged. The capital B works, a block gets its answer both as number and as name, and
    // the control character before t is skipped.
    input.Line("v 1").Line("f 3").Line("B 2").Line("d R12").Line("\x01t 0603").Line("k");
    // Six answers give five calls, because k names no location; the error shows it as a character
    // and in hex.
    for (int i = 0; i < 6; ++i)
        xytable_goto_or_set_location(1);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"view 0", "fid 3 -1", "block 2 2", "device R12",
                                                    "type 0603"}));
    EXPECT_TRUE(Printed("Goto Error: [ k ] [ 6b ]"));

    link.calls.clear();
    const std::filesystem::path parms = Zqx() / "data" / "xy_parms.txt";
    // With argument 0 the same letters set instead of go: f stores the fiducial with a fixed
    // remark, and v selects the view.
    input.Line("f 1").Line("v 2").Line("q");
    for (int i = 0; i < 3; ++i)
        xytable_goto_or_set_location(0);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"set fid 1 Manual Set", "select 1"}));
    EXPECT_TRUE(Printed("Set  Error: [ q ] [ 71 ]"));
    EXPECT_TRUE(std::filesystem::exists(parms));
}

TEST_F(XyMenuTest, TheMenuShowsPositionDifferencesAndNavigatesUntilX)
{
    kyv::testing::ScriptedConsoleInput input;
    // The position display waits for a key after itself: any key will do.
    input.Type("; l; npjx");
    set_xytable_position(1000, 500);
    EXPECT_EQ(xytable_menu(), 0);
    EXPECT_TRUE(Printed("Cross Hair is at   1000    500  "));
    // The difference is taken from the position shown before: 26000 - 1000 = 25000.
    EXPECT_TRUE(Printed("Cross Hair is at  26000    500 Difference is 25000     0 (Microns)"));
    EXPECT_EQ(link.calls, (std::vector<std::string>{"next", "previous", "move next"}));
}

TEST_F(XyMenuTest, OperatorLevelOneKeysAreRefusedAndSpeedsNeedLevelThree)
{
    kyv::testing::ScriptedConsoleInput input;
    set_privilege(1);
    // Of these keys n alone reaches the link. The script must end in x, which leaves the menu and
    // leaves no keys over for the second run.
    input.Keys({'w', console_keys::kF1 + 6, 'n', 's', 'x'});
    EXPECT_EQ(xytable_menu(), 0);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"next"}));
    EXPECT_FALSE(Printed("Do you really want to set the xytable Limits"));
    EXPECT_FALSE(Printed("Not Permitted")); // "s" is no level-1 key

    // At level 2 the key s is known but refused with a message, whereas at level 1 it passes
    // silently.
    set_privilege(2);
    input.Keys({'s', 'x'});
    EXPECT_EQ(xytable_menu(), 0);
    EXPECT_TRUE(Printed("Not Permitted at level 2"));
}

TEST_F(XyMenuTest, SpeedAnswersOfZeroOrTextKeepTheOldAcceleration)
{
    kyv::testing::ScriptedConsoleInput input;
    XyTableSettings& s = xy_table_settings();
    // The answers go to the x and y accelerations, then the x and y velocities. An empty answer
    // keeps the old velocity, as the last one shows.
    input.Line("0").Line("fast").Line("40000").Line("");
    xytable_prompt_speeds();
    EXPECT_STREQ(s.acceleration_x, "3.0");
    EXPECT_STREQ(s.acceleration_y, "1.5");
    EXPECT_EQ(s.velocity_x, 40000);
    EXPECT_EQ(s.velocity_y, 1000000);

    input.Line("0.01").Line(std::string(200, '7'));
    xytable_prompt_speeds();
    // Accelerations are kept as typed text, hence the string comparison.
    EXPECT_STREQ(s.acceleration_x, "0.01");
    EXPECT_EQ(std::string(s.acceleration_y), std::string(79, '7')); // cut to the stored text
}

TEST_F(XyMenuTest, TheCalibrationFileMustLieInsideTheInstallation)
{
    kyv::testing::ScriptedConsoleInput input;
    input.Line("../../etc/passwd");
    EXPECT_EQ(load_2d_calibration_prompt(), -1);
    EXPECT_TRUE(Printed("is not inside the installation folder"));
}

} // namespace

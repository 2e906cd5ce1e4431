// The older frame code's board lookups, operator levels and home position,
// run against the board description through its frame bridge.

#include "LegacyFixture.h"

#include "engine/board/legacy/FrameBridge.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderCodeLinks.h"

#include <tuple>

namespace
{

// Runs the older frame code against a board model allocated in SetUp, with the stage, host,
// operator questions and result store replaced by small fakes. The fixture installs the fakes as
// links and takes them out again in TearDown, so a test steers the code by setting a fake's fields
// and reads back what was recorded there. Other results are checked through globals such as
// home_parms and through the files the code writes. Those globals outlive a test, which is why
// several are reset by hand.
struct TestStage : StageLink
{
    int x = 0, y = 0, ox = 0, oy = 0;
    int moves = 0;
    std::optional<int> Location(int* px, int* py) override
    {
        *px = x;
        *py = y;
        return 0;
    }
    std::optional<int> Origin(int* px, int* py) override
    {
        *px = ox;
        *py = oy;
        return 0;
    }
    std::optional<int> MoveAbsolute(int, int) override
    {
        // Counting the moves lets a test prove that a refused request never reached the stage.
        ++moves;
        return 0;
    }
    std::optional<int> WaitForTable() override { return 0; }
};

struct TestHost : HostLink
{
    bool remote = false;
    std::vector<std::string> sent;
    bool RemoteControl() override { return remote; }
    std::optional<int> SendText(int, const std::string& text, int) override
    {
        // Messages are kept in the order sent, so back() is the report of the latest privilege
        // change.
        sent.push_back(text);
        return 1;
    }
};

struct Answers : OlderQuestions
{
    bool answer = true;
    bool AskYesNo(const std::string&) override { return answer; }
};

struct Results : ResultsLookupLink
{
    bool exists = true;
    int olderCount = 0;
    std::vector<std::string> names;
    bool StoreExists() override { return exists; }
    int StoreCount() override { return static_cast<int>(names.size()); }
    std::optional<std::string> StoreName(int i) override
    {
        // at() throws for an index outside the list, so a search that runs past StoreCount() fails
        // the test instead of reading stray memory.
        return names.at(static_cast<std::size_t>(i));
    }
    int OlderComponentCount() override { return olderCount; }
};

class FrameLegacy : public LegacyFixture
{
protected:
    // The base fixture is set up first and the links go in before the board model is allocated. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        LegacyFixture::SetUp();
        boardInstalled_ = install_board_access_for_frame();
        stageInstalled_ = install_stage_link(stage_);
        hostInstalled_ = install_host_link(host_);
        answersInstalled_ = install_older_questions(answers_);
        resultsInstalled_ = install_results_lookup_link(results_);
        older_config().gemInstalled = 1;
        ASSERT_EQ(allocate_board_model(), 0);
    }
    // Undoes SetUp in reverse order. Level 4, which passes the operator2, operator3 and developer
    // checks, is put back after the links are gone.
    void TearDown() override
    {
        resultsInstalled_.Uninstall();
        answersInstalled_.Uninstall();
        hostInstalled_.Uninstall();
        stageInstalled_.Uninstall();
        boardInstalled_.Uninstall();
        set_privilege(4);
        reset_older_config();
        LegacyFixture::TearDown();
    }
    TestStage stage_;
    TestHost host_;
    Answers answers_;
    Results results_;
    // Declared after the fakes because members are destroyed in reverse order: the installations
    // end while the objects they were given still exist.
    LinkInstallation<OlderBoardAccess> boardInstalled_;
    LinkInstallation<StageLink> stageInstalled_;
    LinkInstallation<HostLink> hostInstalled_;
    LinkInstallation<OlderQuestions> answersInstalled_;
    LinkInstallation<ResultsLookupLink> resultsInstalled_;
};

TEST_F(FrameLegacy, DeviceTypeThresholdsInTheirOrder)
{
    // The fifth to twelfth THRESH values equal the index of the parameter that stores them, so the
    // expected array reads as a list of indices: the first output comes from params[99], the
    // second from params[102].
    LoadLibrary(TypeText("r1", "THRESH 1 2 3 4 97 98 99 100 101 102 28 29\n") + TypeText("n0000"));
    int values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(GetDeviceTypeThresholds("r1", false, values));
    // The -1 fill shows that a refused call leaves the caller's array alone.
    EXPECT_EQ(values[0], -1);
    EXPECT_FALSE(GetDeviceTypeThresholds("absent", true, values));
    ASSERT_TRUE(GetDeviceTypeThresholds("r1", true, values));
    EXPECT_EQ(std::vector<int>(values, values + 8),
              (std::vector<int>{99, 102, 98, 101, 97, 100, 28, 29}));
    EXPECT_STREQ(GetCurDevType(), "r1");
}

TEST_F(FrameLegacy, ComponentIndexSearches)
{
    results_.names = {"c1", "u2", "u2"};
    c_row = 3;
    // The name is stored at 1 and 2, and the first match wins.
    EXPECT_EQ(FindComponentIndex("u2"), 1);
    EXPECT_EQ(FindComponentIndex("zz"), -1);
    EXPECT_EQ(FindComponentIndexAnyMode("u2"), -1)
        << "the older results module counts 0 components";
    // An active unit makes the any-mode search use the result store, where u2 is found, instead of
    // the older count.
    unit_.active = true;
    EXPECT_EQ(FindComponentIndexAnyMode("u2"), 1);
    results_.exists = false;
    EXPECT_EQ(FindComponentIndex("u2"), -1);
    c_row = 0;
}

TEST_F(FrameLegacy, PrivilegeLevelsAndHostReports)
{
    EXPECT_EQ(set_privilege(0), 1);
    EXPECT_EQ(host_.sent.back(), "OperatorLevel Unknown");
    EXPECT_FALSE(is_operator2_level());
    set_privilege(1);
    EXPECT_EQ(host_.sent.back(), "OperatorLevel Operator1");
    // Remote control lifts level 1 past the operator2 and operator3 checks but not the developer
    // check. It is switched off again so that the table below tests the levels alone.
    host_.remote = true;
    EXPECT_TRUE(is_operator2_level());
    EXPECT_TRUE(is_operator3_level());
    EXPECT_FALSE(is_developer_level());
    host_.remote = false;
    // Each level passes its own check and not the next one's.
    for (const auto& [level, operator2, operator3, developer] :
         {std::tuple{1, false, false, false}, std::tuple{2, true, false, false},
          std::tuple{3, true, true, false}, std::tuple{4, true, true, true}})
    {
        set_privilege(level);
        EXPECT_EQ(is_operator2_level(), operator2) << level;
        EXPECT_EQ(is_operator3_level(), operator3) << level;
        EXPECT_EQ(is_developer_level(), developer) << level;
    }
    set_privilege(1);
    EXPECT_EQ(enter_pass_through(), -1);
    EXPECT_STREQ(get_version_text(), "3.1.6.02.KRV");
}

TEST_F(FrameLegacy, HomeParametersAndProgramOrigin)
{
    home_parms = HomeParameters{}; // another test's load position must not be written
    stage_.x = 1500;
    stage_.y = 2500;
    // The logical origin is the stage position less this fiducial: 1500 - 500 = 1000 and 2500 -
    // 700 = 1800.
    fid_table[1] = FiducialEntry{500, 700, 0, 1};
    answers_.answer = false;
    EXPECT_EQ(reset_home_position(), 0);
    EXPECT_FALSE(Exists("data/xyhome.dat")) << "a no leaves the file untouched";
    answers_.answer = true;
    EXPECT_EQ(reset_home_position(), 0);
    EXPECT_EQ(Read("data/xyhome.dat"),
              "P origin_x_phys 1500 origin_y_p 2500 origin_x_log 1000 origin_y_l 1800 lx 0 ly 0\n");
    // Cleared so that the value checked next can only have come from the file.
    home_parms = HomeParameters{};
    EXPECT_EQ(read_home_parms(), 0);
    EXPECT_EQ(home_parms.origin_y_log, 1800);

    home_parms.load_x = -1;
    EXPECT_EQ(move_to_load_position(), -1);
    EXPECT_EQ(stage_.moves, 0);

    stage_.ox = 11;
    stage_.oy = 22;
    EXPECT_EQ(set_origin("prog.vew"), 1);
    EXPECT_EQ(Read("cad/prog.home"), "o         prog.vew      11      22       0\n");
    EXPECT_EQ(set_origin("prog.vew"), 0) << "unchanged origin: the file is written once";
    Write("cad/two.home", "o two 5 6\n");
    // third starts at 0, so the -1 expected below must have been set by the call for the value
    // that two.home leaves out.
    int x = 0, y = 0, third = 0;
    EXPECT_EQ(get_origin("two", &x, &y, &third), 1);
    EXPECT_EQ(third, -1);
    EXPECT_EQ(x, 5);
    // The first 80 characters of the line are read: a line of 81 loses the
    // last digit of its third value.
    for (const auto& [name, length, expected] :
         {std::tuple{"p80", 80, 78}, std::tuple{"p81", 81, 7}})
    {
        // The 9 stands for the two characters of "o " and the seven of " 5 6 78". Length 80 thus
        // takes 71 letters n and ends in 78, while 81 takes 72 and pushes the 8 out of reach.
        Write(std::string("cad/") + name + ".home",
              "o " + std::string(static_cast<std::size_t>(length) - 9, 'n') + " 5 6 78\n");
        EXPECT_EQ(get_origin(name, &x, &y, &third), 1);
        EXPECT_EQ(third, expected) << length;
    }
    EXPECT_EQ(set_origin("../up"), -1);
}

TEST_F(FrameLegacy, CheckAndLoadRegeneratesAMissingViewFile)
{
    Write("cad/b2.plx", "P 1\n");
    char name[64] = "b2.plx";
    EXPECT_EQ(check_and_load(name), 1);
    EXPECT_STREQ(view_file_name, "b2.vew");
    // Nine characters are exactly "b b2.vew" and its newline, so the first entry is checked
    // whatever follows it.
    EXPECT_EQ(Read("data/names.txt").substr(0, 9), "b b2.vew\n");
}

} // namespace

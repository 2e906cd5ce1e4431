// The joint classifier tool: pruning a model on the scaled clock, the
// operator's corrections and model edits with their files, the 3-D view and
// the selection loops driven by a scripted console input, all on the test
// board "b1".

#include "JointClassifierFixture.h"

#include "engine/components/joints/classifier/JointMvcCorrections.h"
#include "engine/components/joints/classifier/JointMvcEdits.h"
#include "engine/components/joints/classifier/JointMvcPruning.h"
#include "engine/components/joints/classifier/JointMvcTool.h"
#include "engine/components/joints/classifier/JointMvcView.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/image/legacy/OlderMouse.h"
#include "platform/time/Clock.h"
#include "support/console/ScriptedConsoleInput.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace
{

using namespace joint_fixture;
namespace fs = std::filesystem;

class JointToolTest : public JointClassifierTest
{
protected:
    void TearDown() override
    {
        set_joint_mvc_selected_joint(-1);
        set_joint_selection_position(-1, -1);
        set_mouse_reader(nullptr);
        joint_mvc_view().a.reset();
        joint_mvc_view().b.reset();
        JointClassifierTest::TearDown();
    }

    static fs::path ModelFile() { return Folder() / "mmvc_sa.mvc"; }
    static fs::path GoodFile() { return Folder() / "mvc_sa_g.txt"; }

    // A one-feature model "sa" of values held in slot 0 and written as its
    // model file (read back, so it is classified from the file); its
    // good-sample file holds the mask and weight lines and rows.
    static void HeldModel(const std::vector<int>& values, const std::vector<int>& rows = {})
    {
        OneFeatureModel(values);
        fs::create_directories(Folder());
        std::ofstream good(GoodFile(), std::ios::binary);
        good << "M 1 \nW 1.0 \n";
        for (const int v : rows)
            good << v << " \n";
        good.close();
        ASSERT_TRUE(write_joint_mvc_file(*Held("sa")));
        ASSERT_EQ(read_joint_mvc_file("sa", 0), 1);
        JointMvcStore& s = joint_mvc_store();
        s.population[0] = {"sa", static_cast<int>(rows.size()), 0, 0, 1, 1};
        s.population_count = 1;
    }

    static std::vector<int> Samples(const std::string& type)
    {
        const JointMvcModel* m = Held(type);
        return {m->samples[0].begin(), m->samples[0].begin() + m->sample_count};
    }

    // n values alternating 0 and 10 (deviation 5).
    static std::vector<int> Alternating(int n)
    {
        std::vector<int> values;
        for (int i = 0; i < n; ++i)
            values.push_back(i % 2 == 0 ? 0 : 10);
        return values;
    }

    // A held model of 1200 alternating samples, without its model file,
    // whose good-sample file holds them and then 1300 rows each far from
    // every other.
    static void SparseCandidates()
    {
        std::vector<int> rows = Alternating(1200);
        for (int k = 0; k < 1300; ++k)
            rows.push_back(1000 + 100 * k);
        HeldModel(Alternating(1200), rows);
        fs::remove(ModelFile());
    }

    // Three model samples at 0 (every fifth: 0, 5, 10), one at 100 near all
    // of them (the most redundant) and seven far away at 1000: standard
    // deviation 469, so "within the threshold" means within 469.
    static std::vector<int> RedundantModel()
    {
        return {0, 1000, 1000, 100, 1000, 0, 1000, 1000, 1000, 1000, 0};
    }
};

// The re-inspection of the current type: each call runs `inspect` (the
// joint inspection's share) and records the selection it saw.
class FakeInspection final : public TypeEditorLink
{
public:
    struct Seen
    {
        int selected, toolState;
        bool operator==(const Seen&) const = default;
    };
    void InspectCurDevType() override
    {
        seen.push_back({joint_mvc_selected_joint(), get_joint_mvc_tool_state()});
        if (inspect)
            inspect();
    }
    std::vector<Seen> seen;
    std::function<void()> inspect;

private:
    LinkInstallation<TypeEditorLink> installed_{install_type_editor_link(*this)};
};

TEST(JointPruneCounts, EverySeventhModelSampleCountsAndAPartialPassStopsAboveStop)
{
    // Model rows 0..14 (samples 14, 7 and 0 are counted), one feature.
    JointPruneRows rows;
    rows.n = 15;
    rows.active = {0};
    rows.threshold2 = 1.0F;
    rows.values.assign(21 * kJointMvcFeatureRoom, 10.0F);
    for (const int q : {0, 7, 14})
        rows.values[static_cast<std::size_t>(q) * kJointMvcFeatureRoom] = 0.0F;
    rows.values[20 * kJointMvcFeatureRoom] = 0.5F;
    std::vector<int> counts(21, -1);
    bool ranToZero = false;
    EXPECT_EQ(count_joint_neighbours(rows, 21, -1, counts, &ranToZero), 2);
    EXPECT_TRUE(ranToZero);
    EXPECT_EQ(counts[20], 3);
    EXPECT_EQ(counts[0], 2); // itself not counted
    EXPECT_EQ(counts[3], 0);

    std::fill(counts.begin(), counts.end(), -1);
    count_joint_neighbours(rows, 21, 2, counts, &ranToZero);
    EXPECT_FALSE(ranToZero);
    EXPECT_EQ(counts[20], 3);
    EXPECT_EQ(counts[19], -1);
}

TEST_F(JointToolTest, PruningNeeds2500GoodSamplesAndWritesTheModelFileOnce)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    WriteGood("sa", 2499);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    ASSERT_NE(Held("sa"), nullptr);
    EXPECT_EQ(prune_joint_mvc_dataset("sa"), -1);
    EXPECT_FALSE(fs::exists(ModelFile()));

    WriteGood("sa", 2500);
    update_population_entry("sa");
    const std::string good = ReadText(GoodFile());
    const auto before = kyv::timing::SteadyNow();
    EXPECT_GE(prune_joint_mvc_dataset("sa"), 0);
    // One 1 ms wait per candidate row 1200..2499, on the engine clock.
    EXPECT_EQ(kyv::timing::SteadyNow() - before, std::chrono::milliseconds(1300));
    ASSERT_TRUE(fs::exists(ModelFile()));
    const auto lines = read_joint_mvc_lines(ModelFile());
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[2], "1202");
    EXPECT_EQ(Held("sa")->sample_count, 1202);
    EXPECT_EQ(Held("sa")->from_file, 1);
    EXPECT_EQ(ReadText(GoodFile()), good);
    // The view buffer it took for its plots is given back.
    EXPECT_EQ(joint_mvc_view().a, nullptr);

    // A model file that exists is not pruned again and stays as it was.
    const std::string model = ReadText(ModelFile());
    EXPECT_EQ(prune_joint_mvc_dataset("sa"), 0);
    EXPECT_EQ(ReadText(ModelFile()), model);
}

TEST_F(JointToolTest, PruningSwapsSparseRowsForCrowdedModelSamples)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    const std::vector<int> model = Alternating(1200);
    SparseCandidates();
    const int swaps = prune_joint_mvc_dataset("sa");
    EXPECT_GT(swaps, 0);
    const std::vector<int> pruned = Samples("sa");
    ASSERT_EQ(pruned.size(), 1200u);
    // Each swap brought in one far row, which no later candidate displaces.
    EXPECT_EQ(std::count_if(pruned.begin(), pruned.end(), [](int v) { return v >= 1000; }), swaps);
    const auto lines = read_joint_mvc_lines(ModelFile());
    ASSERT_TRUE(lines);
    auto fromFile = std::make_unique<JointMvcModel>();
    ASSERT_TRUE(parse_joint_mvc_model(*lines, *fromFile));
    EXPECT_EQ(std::vector<int>(fromFile->samples[0].begin(), fromFile->samples[0].begin() + 1200),
              pruned);

    // Rows as crowded as the model's: nothing is swapped, the file is
    // still written.
    HeldModel(model, Alternating(2500));
    fs::remove(ModelFile());
    EXPECT_EQ(prune_joint_mvc_dataset("sa"), 0);
    EXPECT_TRUE(fs::exists(ModelFile()));
    EXPECT_EQ(Samples("sa"), model);
}

TEST_F(JointToolTest, PruningThatCannotWriteTheModelFileLeavesTheModelAlone)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    SparseCandidates();
    const std::vector<int> held = Samples("sa");
    {
        // Files may grow to 1000 bytes only (root too): the model file
        // cannot be written.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{1000, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const int pruned = prune_joint_mvc_dataset("sa");
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(pruned, -1);
    }
    EXPECT_FALSE(fs::exists(ModelFile()));
    EXPECT_EQ(Samples("sa"), held);
    EXPECT_EQ(Held("sa")->sample_count, 1200);
}

TEST_F(JointToolTest, FalseFailReplacesExactlyTheMostRedundantSample)
{
    HeldModel(RedundantModel());
    set_joint_mvc_selected_joint(5);
    // Another joint than the selected one is not corrected.
    EXPECT_EQ(correct_false_fail("sa", std::array{600}, 4, "C1-1-2"), -1);
    EXPECT_EQ(correct_false_fail("sa", std::array{600}, 5, "C1-1-2"), 1);
    std::vector<int> expected = RedundantModel();
    expected[3] = 600;
    EXPECT_EQ(Samples("sa"), expected);
    const auto model = read_joint_mvc_lines(ModelFile());
    ASSERT_TRUE(model);
    EXPECT_EQ((*model)[11 + 3], "600 ");
    EXPECT_EQ(model->size(), 11u + expected.size());
    const auto good = read_joint_mvc_lines(GoodFile());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->back().rfind("f 600 100 J_sa_C1-1-2_", 0), 0u) << good->back();
}

TEST_F(JointToolTest, FalseAcceptNearTwoSamplesChangesNothing)
{
    HeldModel(RedundantModel());
    set_joint_mvc_selected_joint(0);
    const std::string model = ReadText(ModelFile());
    EXPECT_EQ(correct_false_accept("sa", std::array{0}, 1, "C1-1-2"), -1);
    EXPECT_EQ(ReadText(ModelFile()), model);
    EXPECT_EQ(Samples("sa"), RedundantModel());
    // One sample accepts it, but no stored line can replace that one: the
    // model stays as it was.
    EXPECT_EQ(correct_false_accept("sa", std::array{100}, 1, "C1-1-2"), -1);
    EXPECT_EQ(ReadText(ModelFile()), model);
    EXPECT_FALSE(fs::exists(Folder() / "mvc_sa_b.txt"));
}

TEST_F(JointToolTest, FalseAcceptAfterAFalseFailRestoresTheDisplacedSample)
{
    HeldModel(RedundantModel());
    set_joint_mvc_selected_joint(0);
    ASSERT_EQ(correct_false_fail("sa", std::array{600}, 1, "C1-1-2"), 1);
    const float threshold = Held("sa")->threshold;
    EXPECT_EQ(correct_false_accept("sa", std::array{600}, 1, "C1-1-3"), 1);
    EXPECT_EQ(Samples("sa"), RedundantModel());
    EXPECT_EQ(Held("sa")->threshold, threshold);
    const auto bad = read_joint_mvc_lines(Folder() / "mvc_sa_b.txt");
    ASSERT_TRUE(bad);
    ASSERT_EQ(bad->size(), 1u);
    EXPECT_EQ((*bad)[0].rfind("a 600 600 100 J_sa_C1-1-3_", 0), 0u) << (*bad)[0];
    EXPECT_EQ(ReadText("data/Mv/mvc_false_fail_sa.txt").rfind("f 600 100 ", 0), 0u);
}

TEST_F(JointToolTest, AFailedRenameLeavesTheOldModelFileAndTheHeldModelWhole)
{
    // The board's folder on another file system than data/Mv, where the
    // correction's temporary file lies: the rename over the model fails.
    char pattern[] = "/dev/shm/jointtool.XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        GTEST_SKIP() << "no /dev/shm";
    const fs::path elsewhere = pattern;
    struct stat here = {}, there = {};
    fs::create_directories("data/Mv");
    ::stat("data/Mv", &here);
    ::stat(pattern, &there);
    if (here.st_dev == there.st_dev)
    {
        fs::remove_all(elsewhere);
        GTEST_SKIP() << "/dev/shm is on the working folder's file system";
    }
    fs::create_directory_symlink(elsewhere, Folder());
    HeldModel(RedundantModel());
    const std::string model = ReadText(ModelFile());
    const std::string good = ReadText(GoodFile());
    set_joint_mvc_selected_joint(0);
    EXPECT_EQ(correct_false_fail("sa", std::array{600}, 1, "C1-1-2"), -1);
    EXPECT_EQ(ReadText(ModelFile()), model);
    EXPECT_EQ(Samples("sa"), RedundantModel());
    // No record of a change that never happened, no temporary file left.
    EXPECT_EQ(ReadText(GoodFile()), good);
    EXPECT_FALSE(fs::exists("data/Mv/mmvc_sa_t.txt"));
    fs::remove_all(elsewhere);
}

TEST_F(JointToolTest, ThresholdFactorMaskRemoveAndCopy)
{
    HeldModel(RedundantModel(), {1, 2, 3});
    const JointMvcToolServices& t = joint_mvc_tool_services();
    const float threshold = Held("sa")->threshold;
    EXPECT_EQ(t.set_threshold_factor("sa", 2.0F), 0);
    // Recomputed, not the file's rounded value doubled.
    EXPECT_NEAR(Held("sa")->threshold, 2 * threshold, 1e-5);
    EXPECT_EQ(Held("sa")->threshold_factor, 2.0F);
    char line5[64];
    std::snprintf(line5, sizeof line5, "%f %f", static_cast<double>(Held("sa")->threshold), 2.0);
    EXPECT_EQ((*read_joint_mvc_lines(ModelFile()))[4], line5);
    EXPECT_FALSE(fs::exists(Folder() / "mmvc_sa_temp.txt"));

    EXPECT_EQ(t.set_mask("sa", {0, 1, 1, 1, 1, 1, 1, 0}), 0);
    EXPECT_EQ(Held("sa")->mask[0], 0);
    const auto good = *read_joint_mvc_lines(GoodFile());
    EXPECT_EQ(good[0], "M 0 1 1 1 1 1 1 0 ");
    EXPECT_EQ(good[1], "W 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0");
    EXPECT_EQ(good[2], "1 ");
    EXPECT_EQ((*read_joint_mvc_lines(ModelFile()))[5], "0 1 1 1 1 1 1 0 ");

    // Copy from a folder without the source model: nothing is created.
    fs::create_directories("data/Mv/mvc_b2");
    std::ofstream("data/Mv/mvc_b2/mvc_sz_g.txt") << "M 1 \nW 1.0 \n";
    EXPECT_EQ(t.copy_equivalent_database("sb", "sz", "data/Mv/mvc_b2/"), 3);
    EXPECT_FALSE(fs::exists(Folder() / "mvc_sb_g.txt"));
    EXPECT_EQ(t.copy_equivalent_database("sb", "sa", "../elsewhere"), 3);
    fs::copy_file(ModelFile(), "data/Mv/mvc_b2/mmvc_sz.mvc");
    EXPECT_EQ(t.copy_equivalent_database("sb", "sz", "data\\Mv\\mvc_b2"), 1);
    EXPECT_EQ((*read_joint_mvc_lines(Folder() / "mmvc_sb.mvc"))[0], "sb");
    EXPECT_EQ(ReadText(Folder() / "mvc_sb_g.txt"), "M 1 \nW 1.0 \n");
    EXPECT_TRUE(fs::exists(Folder() / "mvc_sb_b.txt"));

    // Remove: in mode 3 with training permitted the classifier goes back
    // to mode 2.
    set_joint_mvc_training_permission(1);
    store_joint_mvc_mode_counter(JOINT_MVC_INSPECTING);
    joint_mvc_mode_from_counter();
    EXPECT_EQ(t.reset_type("sa"), 0);
    EXPECT_EQ(get_joint_mvc_mode(), JOINT_MVC_AUTOTRAIN);
    EXPECT_FALSE(fs::exists(ModelFile()));
    EXPECT_EQ(ReadText(GoodFile()), "M 1 1 1 1 1 1 1 1 \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n");
    EXPECT_EQ(Held("sa")->sample_count, 0);
    EXPECT_EQ(t.reset_type("sq"), 1);
}

TEST_F(JointToolTest, ViewMapsFeaturesToTheCubeAndTurns)
{
    HeldModel({5, 5, 5});
    const JointMvcToolServices& t = joint_mvc_tool_services();
    // Feature 0 has minimum = maximum (divisor 1); 9 is no feature.
    EXPECT_EQ(t.show_database("sa", {0, 9, 0}, 0, 0), 1);
    const JointViewPoints& a = *joint_mvc_view().a;
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.axes, (std::array<int, 3>{0, -1, 0}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a.columns[0][static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(a.columns[1][static_cast<std::size_t>(i)], kJointViewCentre);
    }
    EXPECT_EQ(t.show_database("sq", {0, 1, 2}, 0, 0), 0);

    t.reset_view(0);
    t.rotate_view(0, 350, 20, 0);
    EXPECT_EQ(joint_mvc_view().angleA, 10);
    EXPECT_EQ(joint_mvc_view().angleB, 40);

    int x = 0, y = 0, z = 0;
    rotate_point_xy(100, 0, 7, std::acos(-1.0) / 2, &x, &y, &z);
    EXPECT_EQ((std::array{x, y, z}), (std::array{0, 100, 7}));
    rotate_point_yz(7, 0, -100, std::acos(-1.0) / 2, &x, &y, &z);
    EXPECT_EQ((std::array{x, y, z}), (std::array{7, 100, 0}));
}

TEST_F(JointToolTest, CrossesAreClippedToTheImage)
{
    XS = width_;
    YS = height_;
    gram_pitch = width_;
    pixel_step = 1;
    auto& view = joint_mvc_view();
    view.a = std::make_unique<JointViewPoints>();
    // Kept values, no turn: screen (300 + X, 300 - Z). One cross on the
    // last column, one on the last row.
    view.a->count = 2;
    view.a->columns[0][0] = width_ - 1 - 300;
    view.a->columns[2][0] = 300 - 60;
    view.a->columns[3][0] = 3;
    view.a->columns[0][1] = 100 - 300;
    view.a->columns[2][1] = 300 - (height_ - 1);
    view.a->columns[3][1] = 5;
    EXPECT_EQ(draw_joint_mvc_view(0, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(Screen(width_ - 1, 60), 3);
    EXPECT_EQ(Screen(width_ - 3, 60), 3);
    EXPECT_EQ(Screen(width_ - 1, 62), 3);
    // Not wrapped into the next row's first columns.
    EXPECT_EQ(Screen(0, 61), 0);
    EXPECT_EQ(Screen(1, 61), 0);
    EXPECT_EQ(Screen(100, height_ - 1), 5);
    EXPECT_EQ(Screen(102, height_ - 1), 5);
    EXPECT_EQ(Screen(100, height_ - 3), 5);
}

TEST_F(JointToolTest, HitTestAcceptsEveryJointWithoutAPosition)
{
    EXPECT_EQ(joint_hit_test(0, 0, 5, 5), 1);
    set_joint_selection_position(10, 20);
    const int hits = joint_hit_count();
    EXPECT_EQ(joint_hit_test(10, 20, 12, 22), 1);
    EXPECT_EQ(joint_hit_test(11, 20, 12, 22), 0);
    EXPECT_EQ(joint_hit_count(), hits + 1);
}

TEST_F(JointToolTest, SelectionLoopTakesAJointNumberAndEndsOnEscape)
{
    HeldModel(RedundantModel());
    FakeInspection inspection;
    // The joint inspection's share: joints 4 and 5 of the component, each
    // corrected when the tool asks for it.
    inspection.inspect = []
    {
        correct_joint_by_tool_state("sa", std::array{900}, 4, "C1-4");
        correct_joint_by_tool_state("sa", std::array{600}, 5, "C1-5");
    };
    const JointMvcToolServices& t = joint_mvc_tool_services();
    t.set_tool_state(3);
    {
        kyv::testing::ScriptedConsoleInput input;
        input.Type("5").Keys({13, 'a', 27, '7', 13});
        EXPECT_EQ(t.false_fail_selection("sa"), 0);
    }
    using Seen = FakeInspection::Seen;
    EXPECT_EQ(inspection.seen, (std::vector<Seen>{{5, 3}, {-1, 0}}));
    EXPECT_EQ(t.tool_state(), 3);
    std::vector<int> expected = RedundantModel();
    expected[3] = 600;
    EXPECT_EQ(Samples("sa"), expected);

    // The mute console: the loop ends at once, nothing inspected.
    inspection.seen.clear();
    EXPECT_EQ(t.false_accept_selection("sa"), 0);
    EXPECT_TRUE(inspection.seen.empty());
}

TEST_F(JointToolTest, AClickSelectsTheJointUnderThePointer)
{
    FakeInspection inspection;
    inspection.inspect = [] { joint_hit_test(40, 50, 60, 70); };
    static int clicks = 0;
    clicks = 1;
    set_mouse_reader(
        [](int* x, int* y, int* buttons)
        {
            *x = 50;
            *y = 60;
            *buttons = clicks > 0 ? 1 : 0;
            --clicks;
            return 1;
        });
    XS = width_;
    YS = height_;
    const JointMvcToolServices& t = joint_mvc_tool_services();
    t.set_tool_state(4);
    EXPECT_EQ(t.false_accept_selection("sa"), 0);
    using Seen = FakeInspection::Seen;
    EXPECT_EQ(inspection.seen, (std::vector<Seen>{{0, 4}, {-1, 0}}));
    EXPECT_EQ(joint_hit_count(), 1);
    EXPECT_EQ(t.tool_state(), 4);

    // By number through the table: one inspection selecting it, one more
    // showing the result.
    inspection.seen.clear();
    EXPECT_EQ(t.false_fail_joint("sa", 2, 0, 0), 0);
    EXPECT_EQ(inspection.seen, (std::vector<Seen>{{2, 4}, {-1, 0}}));
    EXPECT_EQ(t.tool_state(), 3);
}

} // namespace

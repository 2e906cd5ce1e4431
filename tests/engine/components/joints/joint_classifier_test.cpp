// The joint classifier: its line readers, sample and model files, the
// population table, model building and statistics, classification and the
// end-of-board build's mode moves, on generated good samples of a board
// "b1" whose placement file lists flagged types.

#include "JointClassifierFixture.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace joint_fixture;

// Follows the joint classifier from text line to verdict: sample lines are parsed, counted into a
// population table and built into a model in the shared joint_mvc_store(), and a joint's features
// are then measured against the model's samples and compared with its threshold. Sample files are
// written first, then counted, then built, because the table holds its own counts and does not
// follow the files. The training mode, the tool state and older_config() are shared as well and
// decide whether a judgement is made or a sample kept.
TEST(JointMvcLines, ReadersCountIntegersAndStopAtTheirRoom)
{
    struct Case
    {
        const char* line;
        int expected;
        std::vector<int> values;
    };
    // A field that is not an int ends the reading and is not skipped: 99999999999 does not fit, so
    // "1 99999999999 3" gives one field and the 3 is never reached. Of twelve numbers the first
    // ten fill the array.
    const std::vector<Case> plain{
        {"1 2  3", 3, {1, 2, 3}},
        {"4 5 6 ", 3, {4, 5, 6}},
        {"  -7\t8\r", 2, {-7, 8}},
        {"f 1 2", 0, {}},
        {"1 99999999999 3", 1, {1}},
        {"1 2 3 4 5 6 7 8 9 10 11 12", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : plain)
    {
        std::array<int, 10> out{};
        EXPECT_EQ(read_int_fields(c.line, out), c.expected) << c.line;
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(out[k], c.values[k]) << c.line;
    }
    std::array<int, 10> out{};
    EXPECT_EQ(read_tagged_int_fields("M 1 0 1 ", out), 3);
    // The last argument limits each group: two groups of 2 give 4 fields, three groups of 2 give
    // 6. With 8 a group, the limit of 24 is not reached and the label ends the reading after the 7
    // numbers present.
    EXPECT_EQ(read_tagged_pair_fields("f 1 2 3 4 5 label", out, 2), 4);
    EXPECT_EQ(read_tagged_triple_fields("a 1 2 3 4 5 6 7 label", out, 2), 6);
    EXPECT_EQ(read_tagged_triple_fields("a 1 2 3 4 5 6 7 label", out, 8), 7);
    // A line longer than the line room loses its end.
    const std::string longLine = std::string(kJointMvcLineRoom - 1, ' ') + "12345";
    // The blanks take all but one place of the line room, so just the 1 of 12345 is left. The cut
    // can fall inside a number, and what remains still counts as a field.
    EXPECT_EQ(read_int_fields(longLine, out), 1);
    EXPECT_EQ(out[0], 1);
}

TEST_F(JointClassifierTest, StatisticsAreIntegerMeanDeviationMaximumMinimum)
{
    OneFeatureModel({1, 2, 4});
    const JointMvcModel& m = (*joint_mvc_store().models)[0];
    // The order is mean, deviation, maximum, minimum. The mean 7 / 3 is cut to 2, and the
    // deviation, which lies between 1 and 2, to 1.
    EXPECT_EQ(m.stats[0], (std::array<int, 4>{2, 1, 4, 1}));
    // Wide sums: squares of large values do not wrap.
    OneFeatureModel({2000000000, -2000000000, 2000000000});
    const JointMvcModel& w = (*joint_mvc_store().models)[0];
    EXPECT_EQ(w.stats[0][0], 666666666);
    EXPECT_EQ(w.stats[0][2], 2000000000);
    EXPECT_EQ(w.stats[0][3], -2000000000);
    // The squared differences from the mean add up to about 1.07e19, more than a signed 64-bit
    // integer holds. A third of that has a root of about 1886 million, which fits an int again.
    EXPECT_GT(w.stats[0][1], 1800000000);
}

TEST_F(JointClassifierTest, DistanceOfTheOneFeatureExample)
{
    OneFeatureModel({100, 200});
    // The threshold is the root of features over samples, here sqrt(1 / 2). The distance is taken
    // to the nearest sample, not to the mean: the squared differences from the mean 150 add up to
    // 5000, so 140 lies sqrt(40 * 40 / 5000) = 0.566 from 100, and 400 lies sqrt(200 * 200 / 5000)
    // = 2.828 from 200.
    EXPECT_NEAR(Held("sa")->threshold, 0.7071, 1e-4);
    float t = 0.0F;
    const float near = joint_mvc_distance(std::array{140}, "sa", &t);
    EXPECT_NEAR(near, 0.566, 1e-3);
    EXPECT_LE(near, t);
    const float far = joint_mvc_distance(std::array{400}, "sa", &t);
    EXPECT_NEAR(far, 2.828, 1e-3);
    EXPECT_GT(far, t);
    // One deviation from a sample lies exactly on the threshold, and passes.
    EXPECT_LE(joint_mvc_distance(std::array{150}, "sa", &t), t);
    EXPECT_EQ(joint_mvc_distance(std::array{150}, "sb", &t), -1.0F);
}

// The judgement passes a joint whose distance equals the threshold: with
// samples 100 and 200 a joint 50 from the nearer sample lies on it, one 51
// away beyond it.
TEST_F(JointClassifierTest, AJointOnTheThresholdPassesAndOneBeyondFails)
{
    OneFeatureModel({100, 200});
    JointMvcStore& s = joint_mvc_store();
    s.population[0].name = "sa";
    // The table entry is filled by hand, as this model comes from no sample file; its count is one
    // above the minimum.
    s.population[0].good_count = kJointMvcMinimumGood + 1;
    s.population_count = 1;
    set_joint_mvc_training_mode(JOINT_MVC_INSPECTING);
    for (const auto& [value, verdict] : {std::pair{250, 1}, {251, 0}, {50, 1}, {49, 0}})
    {
        const std::array<int, 1> features{value};
        // The fillet verdict handed in is the opposite of the expected one, so a match shows that
        // the classifier decided and not that the input was passed through.
        const JointMvcJudgement j = judge_joint_with_mvc(0, "sa", features, 0, 1 - verdict, true);
        if (verdict == 1)
        {
            // Compared exactly, without a tolerance: a distance rounded up by a single step would
            // already fail a joint that lies on the threshold.
            EXPECT_EQ(j.distance, j.threshold) << value;
        }
        EXPECT_EQ(j.verdict, verdict) << value;
    }
}

TEST_F(JointClassifierTest, FiveHundredSamplesBuildNothingFiveHundredAndOneBuildAModel)
{
    WriteGood("sa", 500, "1 1 1 1 1 1 1 1", 3);
    get_joint_mvc_population();
    EXPECT_EQ(get_population_entry(0).good_count, 500); // false-fail lines do not count
    EXPECT_EQ(build_data_matrix("sa", 0), 0);
    EXPECT_EQ(Held("sa"), nullptr);

    WriteGood("sa", 501, "1 1 1 1 1 1 1 1", 3);
    // The table still holds the 500 counted from the earlier file, so the type is counted again
    // before the build.
    update_population_entry("sa");
    build_data_matrix("sa", 0);
    const JointMvcModel* m = Held("sa");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sample_count, 501);
    EXPECT_EQ(m->from_file, 0);
    EXPECT_EQ(m->samples[0][0], ClusterSample(0)[0]); // no false-fail values taken
    // Code 0 means that nothing asked for is lacking. Both output pointers may be null.
    EXPECT_EQ(find_joint_mvc_model("sa", 0, nullptr, nullptr), 0);
}

TEST_F(JointClassifierTest, BuildReadsAtMost1202SamplesAndHonoursTheMask)
{
    WriteGood("sa", 2000, "1 1 0 1 1 1 1 0");
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    const JointMvcModel* m = Held("sa");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sample_count, 1202);
    EXPECT_EQ(m->mask, (std::array<int, kJointMvcFeatureRoom>{1, 1, 0, 1, 1, 1, 1, 0, 0, 0}));
    // Features masked out do not count towards the threshold: six ones in the mask and 1202
    // samples kept of the 2000 give sqrt(6 / 1202), about 0.071.
    EXPECT_NEAR(m->threshold, std::sqrt(6.0 / 1202.0), 1e-6);
}

TEST_F(JointClassifierTest, ClassifiesAGoodAndABadJoint)
{
    WriteGood("sa", 600);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    set_joint_mvc_training_mode(JOINT_MVC_INSPECTING);
    float t = -1.0F;
    const Vector good = ClusterSample(7);
    const float dGood = joint_mvc_classify(0, "sa", 8, good, 0, &t);
    // Checked on its own because -1, the answer for no decision, would also pass the comparison
    // with the threshold.
    EXPECT_GE(dGood, 0.0F);
    EXPECT_LE(dGood, t);
    Vector bad = ClusterSample(3);
    bad[4] += 60;
    const float dBad = joint_mvc_classify(0, "sa", 8, bad, 0, &t);
    EXPECT_GT(dBad, t);
    // No entry, or no decision with the classifier off in mode 1.
    EXPECT_EQ(joint_mvc_classify(0, "sb", 8, good, 0, &t), -1.0F);
    older_config().jointClassifierMode = 0;
    set_joint_mvc_training_mode(1);
    EXPECT_EQ(joint_mvc_classify(0, "sa", 8, good, 0, &t), -1.0F);
}

TEST_F(JointClassifierTest, ModelFileSavedAndReadBackClassifiesAlike)
{
    WriteGood("sa", 600);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    // Copied, not kept as the pointer from Held(), because the comparisons below come after the
    // models have been reset and loaded again.
    const JointMvcModel built = *Held("sa");
    ASSERT_TRUE(write_joint_mvc_file(built));
    Vector far = ClusterSample(0);
    far[1] += 80;
    float t = 0.0F;
    const float fromSamples = joint_mvc_distance(far, "sa", &t);

    reset_joint_mvc_models();
    WriteGood("sa", 900); // a grown sample file: the model file still holds
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    const JointMvcModel* read = Held("sa");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->from_file, 1);
    EXPECT_EQ(read->sample_count, 600);
    EXPECT_EQ(read->stats, built.stats);
    EXPECT_EQ(read->mask, built.mask);
    EXPECT_NEAR(read->threshold, built.threshold, 1e-6);
    EXPECT_EQ(read->samples[5][599], built.samples[5][599]);
    EXPECT_NEAR(joint_mvc_distance(far, "sa", &t), fromSamples, 1e-4);
}

TEST_F(JointClassifierTest, AnOversizedModelFileIsRefusedAndTheModelBuiltFromSamples)
{
    WriteGood("sa", 600);
    // Each pair breaks one limit by one: 11 features where a model has room for 10, and 2501
    // samples where it has room for 2500.
    for (const auto& [features, samples] : std::vector<std::pair<int, int>>{{11, 3}, {8, 2501}})
    {
        reset_joint_mvc_models();
        std::ofstream out(Folder() / "mmvc_sa.mvc", std::ios::binary);
        out << "sa\n0\n" << samples << "\n" << features << "\n0.5 1.0\n";
        for (int line = 0; line < 6; ++line)
        {
            // After the header come a line of ones for the mask, a line of real numbers and four
            // lines tagged s, then one row for each sample.
            out << (line >= 2 ? "s " : "");
            for (int j = 0; j < features; ++j)
                out << (line == 1 ? "1.0 " : "1 ");
            out << "\n";
        }
        for (int i = 0; i < samples; ++i)
        {
            for (int j = 0; j < features; ++j)
                out << i << ' ';
            out << "\n";
        }
        // Closed here because the stream lives to the end of the loop body, and rows still in its
        // buffer would be missing when the build reads the file.
        out.close();
        get_joint_mvc_population();
        build_data_matrix("sa", 0);
        const JointMvcModel* m = Held("sa");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->from_file, 0);
        EXPECT_EQ(m->sample_count, 600);
    }
}

TEST_F(JointClassifierTest, FindReportsModelAndBadDataCodes)
{
    WriteGood("sa", 501);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    int model = -1, bad = -1;
    EXPECT_EQ(find_joint_mvc_model("sa", 1, &model, &bad), 4); // no bad-data records
    // A missing model is code 1 when bad data is not asked for and 2 when it is. Missing bad data
    // adds 4, which gives the 6 below for a type that has neither.
    EXPECT_EQ(find_joint_mvc_model("sb", 0, &model, &bad), 1);
    EXPECT_EQ(model, 0);
    std::ofstream(Folder() / "mvc_sa_b.txt", std::ios::binary)
        << "a 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 lbl\n";
    build_data_matrix("sa", 1);
    EXPECT_EQ(find_joint_mvc_model("sa", 1, &model, &bad), 0);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(find_joint_mvc_model("sb", 1, &model, &bad), 6);
    EXPECT_EQ((*joint_mvc_store().bad)[0].sample_count, 1);
    EXPECT_EQ((*joint_mvc_store().bad)[0].stats[7][0], 8);
}

TEST_F(JointClassifierTest, AFullStoreRefusesTheNextTypeAndKeepsItsModels)
{
    WriteGood("sa", 501);
    WriteGood("sb", 501);
    Placement({"sa", "sb"});
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    JointMvcStore& s = joint_mvc_store();
    // Raising the count is enough to make the store full; slot 0 is the one slot with a built
    // model. The refused build returns 0, as a build with too few samples does.
    s.model_count = kJointMvcSlots;
    EXPECT_EQ(build_data_matrix("sb", 0), 0);
    EXPECT_EQ(Held("sb"), nullptr);
    EXPECT_EQ((*s.models)[0].name, "sa");
    EXPECT_EQ((*s.models)[0].sample_count, 501);

    // The table has as many places as the model store and already holds types, so the last of
    // these names find no room. They are dropped and do not overwrite entry 0.
    for (int k = 0; k < kJointMvcSlots + 1; ++k)
        update_population_entry("s" + std::to_string(k));
    EXPECT_EQ(get_number_of_types(), kJointMvcSlots);
    EXPECT_EQ(get_population_entry(0).name, "sa");
}

TEST_F(JointClassifierTest, PopulationCountsOccurrencesAndDropsUnflaggedTypes)
{
    std::vector<std::string> types(40, "sa");
    types.push_back("sc"); // no flag
    types.push_back("ra"); // flag, but not an 's' type
    Placement(types);
    WriteGood("sa", 3);
    get_joint_mvc_population();
    ASSERT_EQ(get_number_of_types(), 1);
    const JointPopulationEntry e = get_population_entry(0);
    EXPECT_EQ(e.name, "sa");
    EXPECT_EQ(e.occurrences, 40);
    EXPECT_EQ(e.good_count, 3);

    int good = -1;
    // Adds one to the table without touching the file, so 3 becomes 4 here and the recount below
    // returns to 3.
    count_good_sample("sa");
    EXPECT_EQ(get_population_data("sa", &good, nullptr, nullptr), 1);
    EXPECT_EQ(good, 4);
    update_population_entry("sa"); // recounted from the file
    get_population_data("sa", &good, nullptr, nullptr);
    EXPECT_EQ(good, 3);
    update_population_entry("sb"); // appended
    EXPECT_EQ(get_number_of_types(), 2);
    EXPECT_EQ(get_population_entry(0).number_of_types, 2);
}

TEST_F(JointClassifierTest, SavingASampleCreatesTheFileAndCountsIt)
{
    get_joint_mvc_population();
    const Vector v = ClusterSample(1);
    EXPECT_EQ(save_joint_mvc_sample(8, 0, v, "sa"), 0); // a failed joint is not kept
    // A return of 0 does not tell whether the sample was kept, since a failed joint and a saved
    // one both give it. The file has to be looked for; 1 is the answer when saving is refused.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "mvc_sa_g.txt"));
    EXPECT_EQ(save_joint_mvc_sample(8, 1, v, "sa"), 0);
    save_joint_data("sa", 1, v);
    std::ifstream in(Folder() / "mvc_sa_g.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string line;
    for (const int x : v)
        line += std::to_string(x) + " ";
    line += "\n";
    // The mask and weight lines are written once, when the first save creates the file. Both ways
    // of saving then append the same line, with a blank after the last value.
    EXPECT_EQ(text.str(), "M 1 1 1 1 1 1 1 1 \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n" + line + line);
    int good = 0;
    get_population_data("sa", &good, nullptr, nullptr);
    EXPECT_EQ(good, 2);

    older_config().jointClassifierPermission = 0;
    EXPECT_EQ(save_joint_mvc_sample(8, 1, v, "sa"), 1);
}

TEST_F(JointClassifierTest, UnsafeNamesWriteNothing)
{
    // Board and type names become parts of a file path. A name that is "..", or that holds a slash
    // or backslash, gives no path at all, whichever of the three files is asked for.
    EXPECT_FALSE(joint_mvc_good_file("..", "sa"));
    EXPECT_FALSE(joint_mvc_model_file("b1", "a/b"));
    EXPECT_FALSE(joint_mvc_bad_file("b1", "..\\x"));
    set_view_file_name("");
    update_population_entry("sa");
    EXPECT_EQ(save_joint_mvc_sample(8, 1, ClusterSample(0), "sa"), 1);
    EXPECT_FALSE(std::filesystem::exists("data/Mv"));
}

TEST_F(JointClassifierTest, ModesAndTheEndOfBoardBuild)
{
    // The mode 6 does not exist and is answered with 2, whose text is the autotrain one.
    EXPECT_EQ(set_joint_mvc_training_mode(6), 2);
    EXPECT_STREQ(joint_mvc_status_text(2), "Joint MVC : autotrain ");

    // One type that has just passed 500 samples in training: built, autotrain.
    WriteGood("sa", 501);
    reset_joint_mvc_models();
    set_joint_mvc_training();
    set_joint_mvc_training_mode(1);
    late_joint_mvc_build();
    ASSERT_NE(Held("sa"), nullptr);
    EXPECT_EQ(get_joint_mvc_mode(), JOINT_MVC_AUTOTRAIN);

    // Two types, one with a model file and one with 100 samples: inspecting
    // drops to autotrain.
    ASSERT_TRUE(write_joint_mvc_file(*Held("sa")));
    WriteGood("sb", 100);
    Placement({"sa", "sb"});
    // The models are dropped so that the one for sa has to come back from its file, which
    // from_file confirms below.
    reset_joint_mvc_models();
    set_joint_mvc_inspecting();
    set_joint_mvc_training_mode(JOINT_MVC_INSPECTING);
    late_joint_mvc_build();
    EXPECT_EQ(get_joint_mvc_mode(), JOINT_MVC_AUTOTRAIN);
    EXPECT_EQ(Held("sa")->from_file, 1);

    // Every type with a model file: autotrain moves on to inspecting.
    WriteGood("sb", 501);
    update_population_entry("sb"); // the table keeps its counts between boards
    build_data_matrix("sb", 0);
    ASSERT_NE(Held("sb"), nullptr);
    ASSERT_TRUE(write_joint_mvc_file(*Held("sb")));
    // Starts from the autotrain mode left by the step before; the steps of this test build on each
    // other and cannot be reordered.
    late_joint_mvc_build();
    EXPECT_EQ(get_joint_mvc_mode(), JOINT_MVC_INSPECTING);

    // The classifier not enabled: nothing moves.
    older_config().jointClassifierMode = 0;
    joint_mvc_decrement_mode();
    // Read after the decrement, so the comparison covers the build alone.
    const int counter = joint_mvc_mode_counter();
    late_joint_mvc_build();
    EXPECT_EQ(joint_mvc_mode_counter(), counter);
}

} // namespace

// Names from joint_fixture are still found outside the unnamed namespace, because using directives
// carry through it.
TEST_F(JointClassifierTest, BadDataIsLoadedForAModelledFlaggedTypeOnly)
{
    // Unknown or unflagged types: nothing happens.
    EXPECT_EQ(load_joint_mvc_bad_data("zz"), -1);
    EXPECT_EQ(load_joint_mvc_bad_data("sc"), -1);
    joint_mvc_store().bad_count = 0;
    // No model, no bad data: 2 + 4, nothing built.
    EXPECT_EQ(load_joint_mvc_bad_data("sa"), 6);
    EXPECT_EQ(joint_mvc_store().bad_count, 0);

    WriteGood("sa", 501);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    std::ofstream(Folder() / "mvc_sa_b.txt", std::ios::binary)
        << "a 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 lbl\n"
        << "a 3 2 3 4 5 6 7 9 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 lbl\n";
    // The code tells what was lacking on entry: 4 for the bad data, although that has been loaded
    // by the time the call returns. The next call therefore gives 0.
    EXPECT_EQ(load_joint_mvc_bad_data("sa"), 4);
    ASSERT_EQ(joint_mvc_store().bad_count, 1);
    const JointMvcBadData& b = (*joint_mvc_store().bad)[0];
    EXPECT_EQ(b.name, "sa");
    EXPECT_EQ(b.sample_count, 2);
    // The mean (1 + 3) / 2 comes from the first of the three groups of eight on each line. The
    // other two groups begin with 1 on both lines and would give 1.
    EXPECT_EQ(b.stats[0][0], 2);
    // Held now: not built a second time.
    EXPECT_EQ(load_joint_mvc_bad_data("sa"), 0);
    EXPECT_EQ(joint_mvc_store().bad_count, 1);
}

TEST_F(JointClassifierTest, DisplaySamplesFillSlotZeroUpTo2499)
{
    JointMvcStore& s = joint_mvc_store();
    s.bad_count = 5;
    const Vector v = ClusterSample(1);
    add_joint_mvc_display_sample(8, 0, v, "sa", 0.5F, 0.7F);
    ASSERT_TRUE(s.bad);
    // The display samples take over slot 0 and set the count to 1, whatever bad data was counted
    // before.
    EXPECT_EQ(s.bad_count, 1);
    const JointMvcBadData& b = (*s.bad)[0];
    EXPECT_EQ(b.sample_count, 1);
    EXPECT_EQ(b.name, "sa");
    EXPECT_EQ(b.feature_count, 8);
    // The result field keeps the verdict handed in, while the verdict field is worked out from
    // distance and threshold. Here they differ: 0 was handed in, but 0.5 against 0.7 passes.
    EXPECT_EQ(b.result[0], 0);
    EXPECT_EQ(b.verdict[0], 1);
    EXPECT_EQ(b.samples[7][0], v[7]);
    add_joint_mvc_display_sample(8, 1, v, "sa", 0.7F, 0.7F); // equal passes
    EXPECT_EQ(b.verdict[1], 1);
    EXPECT_EQ(b.result[1], 1);
    add_joint_mvc_display_sample(8, 1, v, "sa", 0.8F, 0.7F);
    EXPECT_EQ(b.verdict[2], 0);
    EXPECT_EQ(b.sample_count, 3);
    // The bound lies above the constant, so the loop ends through the break as soon as a call no
    // longer raises the count.
    while (s.display_count < MAX_NUMBER_OF_GOOD_DATA + 3)
    {
        const int before = s.display_count;
        add_joint_mvc_display_sample(8, 1, v, "sb", 2.0F, 0.7F);
        if (s.display_count == before)
            break; // the count stops at the store's end
    }
    EXPECT_EQ(b.sample_count, MAX_NUMBER_OF_GOOD_DATA - 1);
    // One sample fewer than the constant is kept, so the highest index filled is two below it.
    EXPECT_EQ(b.samples[0][MAX_NUMBER_OF_GOOD_DATA - 2], v[0]);
    // More than 10 features or fewer given than named: only those there are.
    const std::array<int, 2> two{4, 5};
    add_joint_mvc_display_sample(12, 1, two, "sb", 2.0F, 0.7F);
    EXPECT_EQ(b.sample_count, MAX_NUMBER_OF_GOOD_DATA - 1);
}

TEST_F(JointClassifierTest, JudgementOverridesTheFilletVerdictAndKeepsDisplaySamples)
{
    WriteGood("sa", 600);
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    set_joint_mvc_training_mode(JOINT_MVC_INSPECTING);
    const Vector good = ClusterSample(7);
    Vector bad = ClusterSample(3);
    bad[4] += 60;

    // The fifth argument is the fillet verdict. The classifier overrules it both ways: 0 becomes 1
    // for the good joint here, and 1 becomes 0 for the bad one below.
    JointMvcJudgement j = judge_joint_with_mvc(0, "sa", good, 0, 0, true);
    EXPECT_EQ(j.verdict, 1);
    EXPECT_LE(j.distance, j.threshold);
    EXPECT_EQ(judge_joint_with_mvc(0, "sa", bad, 0, 1, true).verdict, 0);
    // Without the type's classifier flag, or for a type without a decision,
    // the fillet verdict stands.
    EXPECT_EQ(judge_joint_with_mvc(0, "sa", bad, 0, 1, false).verdict, 1);
    EXPECT_EQ(judge_joint_with_mvc(0, "sb", bad, 0, 1, true).verdict, 1);

    // Tool state 2: the joint is kept with the verdict from before.
    set_joint_mvc_tool_state(kJointToolDisplaySample);
    joint_mvc_store().bad_count = 0;
    j = judge_joint_with_mvc(0, "sa", bad, 0, 1, true);
    EXPECT_EQ(j.verdict, 0);
    EXPECT_EQ(joint_mvc_store().bad_count, 1);
    EXPECT_EQ((*joint_mvc_store().bad)[0].result[0], 1);
    EXPECT_EQ((*joint_mvc_store().bad)[0].verdict[0], 0);

    // Mode 0: no classification and no display sample.
    set_joint_mvc_training_mode(0);
    joint_mvc_store().bad_count = 0;
    EXPECT_EQ(judge_joint_with_mvc(0, "sa", bad, 0, 1, true).verdict, 1);
    EXPECT_EQ(joint_mvc_store().bad_count, 0);
}

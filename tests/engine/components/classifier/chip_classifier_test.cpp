// The chip classifier: the training mode counters, the nearest-neighbour
// rule with its single-neighbour exception and confidence, the weighted
// distance, type patterns, the type table's limits, family training and the
// last result per component; a brute-force k-NN agrees on random vectors.

#include "ChipTrainingFixture.h"

#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

// Puts samples with chosen values straight into the shared classifier store and checks the
// verdicts, distances and stored results that come back. AddType appends samples and sets up their
// type; Classify then queries with a vector that is zero beyond feature 0, so that expected
// distances can be worked out by hand. Tests that need a second feature, deviations or a full
// table change the store themselves afterwards. The type indices 0 and 1 they use rest on the
// order of the AddType calls and on a store that starts empty.
class ChipClassifier : public ChipClassifierTest
{
protected:
    // A type of `features` features with unit sigma and weight; its samples
    // one-valued vectors (feature 0) so that distances are squares.
    static void AddType(const std::string& type, const std::vector<int>& good,
                        const std::vector<int>& bad, int features = 1)
    {
        chip_classifier_store().Change(
            [&](MvcDatabase& db)
            {
                // The type's index comes back through this variable and is used after the loop. At
                // least one good or bad value is therefore needed: -1 cast to size_t would point
                // far outside the type table.
                int typeIndex = -1;
                for (const bool isGood : {true, false})
                    for (const int value : isGood ? good : bad)
                    {
                        // New samples go behind those already stored, so a second call adds to the
                        // database: after p44 and s44 with one good value each, good[0] belongs to
                        // p44 and good[1] to s44.
                        auto& samples = isGood ? db.good : db.bad;
                        int& count = isGood ? db.goodSamples : db.badSamples;
                        MvcSample& s = samples[static_cast<std::size_t>(count)];
                        s.values = {};
                        s.values[0] = value;
                        s.SetName("R" + std::to_string(count));
                        s.SetType(type);
                        // count is still the index of the sample just filled, so it has to be
                        // raised after this call, not before.
                        ASSERT_GE(add_mvc_sample_to_type(db, count, isGood, type, &typeIndex), 0);
                        ++count;
                    }
                MvcTypeEntry& t = db.types[static_cast<std::size_t>(typeIndex)];
                t.featureCount = features;
                t.weight.fill(1.0);
            });
    }
    static int Classify(int value, const std::string& type, double* nearest = nullptr,
                        double* second = nullptr, int* same = nullptr)
    {
        std::array<int, kMvcVectorValues> v{};
        v[0] = value;
        return mvc_nn_classify(v.data(), type, "R1", 0, 20, nearest, second, same);
    }
};

TEST_F(ChipClassifier, JointModeCounterStepsOnlyWithPermission)
{
    set_joint_mvc_training_permission(1);
    joint_mvc_reset_mode();
    joint_mvc_increment_mode(); // counter 0: nothing
    EXPECT_EQ(joint_mvc_mode_counter(), 0);
    set_joint_mvc_training();
    for (int i = 0; i < 6; ++i)
        joint_mvc_increment_mode();
    EXPECT_EQ(joint_mvc_mode_counter(), 7);
    EXPECT_EQ(get_joint_mvc_training_mode(), 3);
    // The counter goes back from 7 to 6, which reads as mode 2; the next decrement is refused
    // there and leaves 6.
    joint_mvc_decrement_mode();
    EXPECT_EQ(get_joint_mvc_training_mode(), 2);
    joint_mvc_decrement_mode(); // mode 2: no decrement
    EXPECT_EQ(joint_mvc_mode_counter(), 6);

    set_joint_mvc_training_permission(7); // outside 0-1: no permission
    set_joint_mvc_inspecting();
    joint_mvc_increment_mode();
    joint_mvc_decrement_mode();
    EXPECT_EQ(joint_mvc_mode_counter(), 3);
    joint_mvc_reset_mode();

    store_mvc_training_mode(7);
    EXPECT_EQ(get_mvc_training_mode(), 3);
}

TEST_F(ChipClassifier, SingleNearestNeighbourBelowThreeDecides)
{
    // Nearest bad at distance 1 (< 3), four good beyond: bad.
    AddType("r0805", {3, 3, 3, 3, 30}, {1});
    double nearest = 0, second = 0;
    // The squares are 9 four times and 900 for the good samples, and 1 for the bad one. A vote of
    // the five nearest would count four good against one bad, so the verdict bad shows that the
    // single neighbour overrode it.
    EXPECT_EQ(Classify(0, "r0805", &nearest, &second), kMvcBad);
    EXPECT_EQ(nearest, 1);
    EXPECT_EQ(second, 9);
}

TEST_F(ChipClassifier, ClearNearestBeyondThreeTimesDecides)
{
    // Nearest bad at 100, second good at 400: 3 x 100 < 400, the single
    // neighbour decides although the vote of four would say good.
    AddType("r0603", {20, 21, 22, 23}, {10});
    // As 100 is not below 3, the ratio to the second neighbour alone can bring about the exception
    // here.
    EXPECT_EQ(Classify(0, "r0603"), kMvcBad);
}

TEST_F(ChipClassifier, CloseNeighboursVote)
{
    // Nearest 10 (bad at (3, 1)), second 25 (good): 3 x 10 >= 25, so the vote
    // of min(v, 5) = 3 decides: 2 good among 10, 25, 36.
    AddType("c1206", {5, 6, 40}, {0});
    std::array<int, kMvcVectorValues> v{};
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            db.bad[0].values[0] = 3;
            db.bad[0].values[1] = 1;
            // Without the second feature the bad sample would lie at 9 instead of 9 + 1 = 10.
            db.types[0].featureCount = 2;
        });
    double nearest = 0, second = 0;
    int same = 0;
    EXPECT_EQ(mvc_nn_classify(v.data(), "c1206", "C7", 0, 20, &nearest, &second, &same), kMvcGood);
    EXPECT_EQ(nearest, 10);
    EXPECT_EQ(second, 25);
    EXPECT_EQ(same, 1);
    int last[4] = {};
    get_last_mvc_result(last, "C7");
    // The result is kept under the component name given to the classifier, so C8, which was not
    // classified, shows none of these values.
    EXPECT_EQ(std::vector<int>(last, last + 4), (std::vector<int>{200, 20, 100, 1}));
    get_last_mvc_result(last, "C8");
    EXPECT_EQ(std::vector<int>(last, last + 4), (std::vector<int>{0, 0, 100, 0}));
}

TEST_F(ChipClassifier, UnknownTypeKeepsTheOldResultInClassifyingMode)
{
    std::array<int, kMvcVectorValues> v{};
    store_mvc_training_mode(3);
    EXPECT_EQ(mvc_classify(v.data(), 9, "R1", "r0402", 150), 150);
    AddType("r0402", {0}, {50});
    EXPECT_EQ(mvc_classify(v.data(), 9, "R1", "r0402", 150), kMvcGood);
    store_mvc_training_mode(0);
    // The query now sits exactly on the bad sample, so a classifier still at work would answer
    // bad; 150 shows that mode 0 hands back the old result.
    v[0] = 50;
    EXPECT_EQ(mvc_classify(v.data(), 9, "R1", "r0402", 150), 150); // off: untouched
}

TEST_F(ChipClassifier, PadTypesDivideByHalfGoodPlusBadSigma)
{
    AddType("p44", {0}, {100});
    AddType("s44", {0}, {100});
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            // Both types get the same deviations and weight, so the differing distances can come
            // from the type name alone. For p44 the divisor is 4 / 2 + 3 = 5, for s44 it is the
            // good deviation 4.
            for (const int t : {0, 1})
            {
                db.types[static_cast<std::size_t>(t)].goodSigma[0] = 4;
                db.types[static_cast<std::size_t>(t)].badSigma[0] = 3;
                db.types[static_cast<std::size_t>(t)].weight[0] = 2;
            }
        });
    std::array<int, kMvcVectorValues> v{};
    v[0] = 10;
    chip_classifier_store().Read(
        [&](const MvcDatabase* db)
        {
            // ((10 / 5) x 2)^2 and ((10 / 4) x 2)^2
            EXPECT_DOUBLE_EQ(mvc_sample_distance(*db, db->good[0], v.data(), 0, "p44"), 16.0);
            EXPECT_DOUBLE_EQ(mvc_sample_distance(*db, db->good[1], v.data(), 1, "s44"), 25.0);
        });
}

TEST_F(ChipClassifier, TypePatternsAndTableLimits)
{
    // 0 means a match. A pattern without a star matches as a prefix, so r08 covers r0805 but not
    // the other way round.
    EXPECT_EQ(match_type_pattern("r*", "r0805"), 0);
    EXPECT_EQ(match_type_pattern("r08", "r0805"), 0);
    EXPECT_NE(match_type_pattern("r0805", "r08"), 0);
    AddType("r0805", {0}, {9});
    // Here the types in the table serve as the patterns, so the stored r0805 covers the longer
    // name r0805x.
    EXPECT_EQ(find_mvc_type_by_pattern("r0805x"), 0);
    EXPECT_EQ(find_mvc_type_by_pattern("c0805"), -1);
    EXPECT_EQ(find_mvc_type_index("r0805"), 0);

    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            // AddType has listed one good and one bad sample already, so kMvcMaxListed - 1 more
            // fill each list. Sample 0 is entered again and again, since repeated indices take up
            // room too. A full good list answers -2, a full bad list -3.
            for (int i = 0; i < kMvcMaxListed - 1; ++i)
                EXPECT_GE(add_mvc_sample_to_type(db, 0, true, "r0805", nullptr), 0);
            EXPECT_EQ(add_mvc_sample_to_type(db, 0, true, "r0805", nullptr), -2);
            for (int i = 1; i < kMvcMaxListed; ++i)
                add_mvc_sample_to_type(db, 0, false, "r0805", nullptr);
            EXPECT_EQ(add_mvc_sample_to_type(db, 0, false, "r0805", nullptr), -3);
            // Unknown names open new types. With r0805 in place, t1 onwards fill the rest of the
            // table, and a further name is refused with -1.
            for (int i = 1; i < kMvcMaxTypes; ++i)
                add_mvc_sample_to_type(db, 0, true, "t" + std::to_string(i), nullptr);
            EXPECT_EQ(add_mvc_sample_to_type(db, 0, true, "extra", nullptr), -1);
            EXPECT_EQ(db.typeCount, kMvcMaxTypes);
        });
}

TEST_F(ChipClassifier, FamilyTrainingCollectsUntrainedTypes)
{
    AddType("c0402", {}, {1, 2});
    set_mvc_family_training(3);
    std::filesystem::create_directories("log");
    // No good samples: countdown = 2 bad, each call collects.
    EXPECT_EQ(family_train_step("c0402"), 1);
    EXPECT_EQ(family_train_step("c0402"), 1);
    EXPECT_EQ(family_train_step("unknown"), 0);
    std::ifstream log("log/auto_train.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Family: Train c0402 (0) for 2 good 2 bad\nFamily: Train c0402 Done\n"
                    "Family: Train c0402 (0) for 2 good 2 bad\nFamily: Train c0402 Done\n");

    AddType("c0402", {5}, {});
    // With a good sample present the countdown limits the collecting: set to 1, it allows one more
    // step and the next returns 0.
    chip_classifier_store().Change([](MvcDatabase& db) { db.types[0].familyCountdown = 1; });
    EXPECT_EQ(family_train_step("c0402"), 1);
    EXPECT_EQ(family_train_step("c0402"), 0);
}

TEST_F(ChipClassifier, AgreesWithBruteForceNeighbours)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(0, 60);
    for (int round = 0; round < 40; ++round)
    {
        // The round writes its samples from index 0 and relies on ctest being types[0], so the
        // store must be empty again.
        chip_classifier_store().Reset();
        const int features = 1 + round % 20;
        std::vector<std::array<int, kMvcVectorValues>> goods(5 + round % 30), bads(3 + round % 17);
        for (auto* list : {&goods, &bads})
            for (auto& s : *list)
                for (int& x : s)
                    x = value(rng);
        std::vector<double> sigma(kMvcStatFeatures), weight(kMvcStatFeatures);
        for (int i = 0; i < kMvcStatFeatures; ++i)
        {
            // Deviations run from 0.5 to 7.5; 0.5 exercises the lower limit of 1 that the brute
            // force puts on the divisor.
            sigma[static_cast<std::size_t>(i)] = 0.5 + (value(rng) % 8);
            weight[static_cast<std::size_t>(i)] = 0.2 + (value(rng) % 5) / 2.0;
        }
        chip_classifier_store().Change(
            [&](MvcDatabase& db)
            {
                for (const bool isGood : {true, false})
                {
                    const auto& list = isGood ? goods : bads;
                    for (std::size_t i = 0; i < list.size(); ++i)
                    {
                        MvcSample& s = (isGood ? db.good : db.bad)[i];
                        std::copy(list[i].begin(), list[i].end(), s.values.begin());
                        s.SetName("X");
                        s.SetType("ctest");
                        add_mvc_sample_to_type(db, static_cast<int>(i), isGood, "ctest", nullptr);
                    }
                }
                MvcTypeEntry& t = db.types[0];
                t.featureCount = features;
                std::copy(sigma.begin(), sigma.end(), t.goodSigma.begin());
                std::copy(weight.begin(), weight.end(), t.weight.begin());
            });
        std::array<int, kMvcVectorValues> q{};
        for (int& x : q)
            x = value(rng);

        // Brute force: every distance, sorted; ties among the deciding ones
        // make the answer depend on order, so such rounds are skipped.
        std::vector<std::pair<int, bool>> all;
        for (const bool isGood : {true, false})
            for (const auto& s : isGood ? goods : bads)
            {
                double sum = 0;
                for (int i = 0; i < features; ++i)
                {
                    const auto f = static_cast<std::size_t>(i);
                    const double e = (s[f] - q[f]) / std::max(1.0, sigma[f]) * weight[f];
                    sum += e * e;
                }
                // Distances are cut to whole numbers before they are compared, so 10.2 and 10.9
                // count as a tie.
                all.emplace_back(static_cast<int>(sum), isGood);
            }
        std::sort(all.begin(), all.end());
        const int k = std::min<int>(static_cast<int>(goods.size()), 5);
        // At least 5 + 3 = 8 samples exist and k is 5, so all[k] is in range. A tie across the
        // edge of the vote, or between the two nearest, leaves open which sample counts.
        if (all[static_cast<std::size_t>(k - 1)].first == all[static_cast<std::size_t>(k)].first ||
            all[0].first == all[1].first)
            continue;
        int count = 0;
        for (int i = 0; i < k; ++i)
            count += all[static_cast<std::size_t>(i)].second ? 1 : 0;
        // With k = 5 a good verdict takes three good votes, as 5 / 2 is cut to 2.
        int expected = count > k / 2 ? 200 : 0;
        // The nearest sample replaces the vote when its distance is below 3 or when three times it
        // stays below the second: 10 and 25 keep the vote, as 30 >= 25, while 100 and 400 drop it.
        if (!(all[0].first >= 3 && 3 * all[0].first >= all[1].first))
            expected = all[0].second ? 200 : 0;
        EXPECT_EQ(mvc_nn_classify(q.data(), "ctest", "Q", 0, 20), expected) << "round " << round;
    }
}

} // namespace

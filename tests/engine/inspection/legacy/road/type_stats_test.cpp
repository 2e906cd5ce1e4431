// Presence statistics per type, their threshold file and the multi-mode
// classifier.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/links/OlderClassifierLink.h"

// Drives the presence statistics through plopv and reads the results back from the global
// type_stats() state. The classifier below is installed through a link, and its mode steers what a
// sample does: with mode 1 it counts as good, and with mode 3 the split is worked out from what
// was gathered. Every test starts from a fresh state, so the first type it adds takes record 0.
struct TrainingClassifier : OlderClassifierLink
{
    int mode = 1;
    int MvcTrainingMode() override { return mode; }
    bool LastMvcResult(const std::string&, int* value, int* confidence) override
    {
        *value = 150;
        *confidence = 40;
        return true;
    }
};

class TypeStats : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        type_stats() = TypeStatsState{};
        installed_ = install_older_classifier_link(classifier_);
    }
    void TearDown() override
    {
        installed_.Uninstall();
        RoadFixture::TearDown();
    }
    TrainingClassifier classifier_;
    LinkInstallation<OlderClassifierLink> installed_;
};

TEST_F(TypeStats, SamplesFillTheirBinsWithinTheTable)
{
    // A bin covers two units, so 41 falls in bin 20. Values beyond either end are held at the end
    // bins: 450 would give 225 and lands in 199.
    EXPECT_EQ(presence_bin(450), 199);
    EXPECT_EQ(presence_bin(-7), 0);
    plopv(450, "1:r1", "c1");
    plopv(41, "1:r1", "c1");
    const TypePresenceStats& r = type_stats().records[0];
    EXPECT_EQ(r.good[199], 1);
    EXPECT_EQ(r.good[20], 1);
    EXPECT_EQ(r.goodCount, 2);
    // Starts at 1 because c1 already holds record 0, so the loop fills the table exactly and the
    // next new name gets -1.
    for (int i = 1; i < kMaxTypeStats; ++i)
        EXPECT_GE(find_or_add_type_stats("t" + std::to_string(i)), 0);
    EXPECT_EQ(find_or_add_type_stats("one-too-many"), -1);
    plopv(10, "1:r2", "one-too-many"); // dropped, logged
    EXPECT_EQ(type_stats().records.size(), static_cast<std::size_t>(kMaxTypeStats));
}

TEST_F(TypeStats, ThresholdFileRoundTrips)
{
    for (int v : {100, 110, 120, 120})
        plopv(v, "1:r1", "c1");
    classifier_.mode = 2;
    for (int v : {10, 20, 20})
        plopv(v, "1:r1", "c1");
    classifier_.mode = 3;
    plopv(60, "1:r1", "c1"); // recomputes after the bad samples
    // A copy, not a reference: the state is reset below, before the comparison.
    const TypePresenceStats before = type_stats().records[0];
    // The split is counted in bins: the bad samples up to 20 reach bin 10 and the good ones from
    // 100 start at bin 50, so it must fall between.
    EXPECT_GT(before.split, 10);
    EXPECT_LT(before.split, 50);
    set_view_file_name("board1.vew");
    EXPECT_EQ(save_type_thresholds(), 1);
    const std::string saved = Read("cad/board1.tyt");
    // rfind from position 0 can match only at the very start of the text.
    EXPECT_EQ(saved.rfind("type ", 0), 0u);
    type_stats() = TypeStatsState{};
    EXPECT_EQ(load_type_thresholds(), 1);
    EXPECT_EQ(load_type_thresholds(), 0); // the same file again: not read
    const TypePresenceStats& after = type_stats().records[0];
    EXPECT_EQ(after.good, before.good);
    EXPECT_EQ(after.bad, before.bad);
    EXPECT_EQ(after.split, before.split);
    EXPECT_EQ(type_thresholds_text(), saved);
}

TEST_F(TypeStats, MultiModeDecidesByTheMeasuresThatPass)
{
    int decision = 0;
    EXPECT_EQ(multi_mode_classify("1:r1", "x", &decision), -1); // switched off
    type_stats().settings = 3;
    classifier_.mode = 3;
    // Presence passes, chip classifier passes (150 >= 100), colour not used.
    load_presence_measure({50, 10, 40, 0}, "1:r1");
    EXPECT_EQ(multi_mode_classify("1:r1", "x", &decision), 2);
    EXPECT_EQ(decision, 199);
    type_stats().measures[0] = {};
    load_presence_measure({30, 60, 40, 0}, "1:r1"); // heaviest, fails
    // Presence now fails (30 against 60, where 50 against 10 passed) while the classifier's 150
    // still passes, so one measure is left of two.
    EXPECT_EQ(multi_mode_classify("1:r1", "x", &decision), 1);
    EXPECT_EQ(decision, 3);
    EXPECT_NE(Read("log/multi_mode_classifier.log").find("Starting MM classifier log"),
              std::string::npos);
}

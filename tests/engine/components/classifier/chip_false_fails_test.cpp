// False fails of the chip classifier: the ring of failed classifications and
// its repair, insertion with its logs and pruning of a full list, the
// records in text form and the list of known types.

#include "ComponentsFixture.h"

#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/components/classifier/MvcRecords.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/pads/FalseFailRecords.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Trains one type, x1, with ten good samples at 0 to 9 and ten bad ones at 400 to 409, and follows
// a bad verdict on its way to becoming a good sample. The verdict is kept in a ring with component
// name and board barcode; a repair finds it there and inserts its vector as good, which the logs
// and quick files then show. Other tests call the insertion directly or feed it records as text.
// The store, the ring and the mode outlive a test object, so they are reset both before and after
// a test.
class ChipFalseFails : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        chip_classifier_store().Reset();
        reset_mvc_classification_state();
        reset_mvc_failed_ring();
        reset_failed_pads();
        store_mvc_training_mode(0);
        // The quick files take their names from the view file, here cad/demo.trg and its
        // companions, so the view name has to be set before set_mvc_quick_file_names.
        set_view_file_name("demo.plx");
        write_in_barcode_data("B1");
        std::filesystem::create_directories("log");
        std::filesystem::create_directories("cad");
        set_mvc_quick_file_names(1);
        // Type x1: good samples near 0, bad near 400 (feature 0).
        chip_classifier_store().Change(
            [](MvcDatabase& db)
            {
                for (int i = 0; i < 10; ++i)
                    for (const bool good : {true, false})
                    {
                        auto& samples = good ? db.good : db.bad;
                        int& count = good ? db.goodSamples : db.badSamples;
                        MvcSample& s = samples[static_cast<std::size_t>(count)];
                        s.values[0] = (good ? 0 : 400) + i;
                        s.SetName("T" + std::to_string(i));
                        s.SetType("x1");
                        add_mvc_sample_to_type(db, count++, good, "x1", nullptr);
                    }
                const int t = db.FindType("x1");
                db.types[static_cast<std::size_t>(t)].featureCount = 1;
                db.types[static_cast<std::size_t>(t)].weight.fill(1.0);
            });
    }
    void TearDown() override
    {
        close_failed_mvc_log();
        chip_classifier_store().Reset();
        reset_mvc_failed_ring();
        store_mvc_training_mode(0);
        reset_mvc_classification_state();
        ComponentsTest::TearDown();
    }
    static int GoodSamples()
    {
        return chip_classifier_store().Read([](const MvcDatabase* db) { return db->goodSamples; });
    }
    static std::array<int, 20> Vector(int a)
    {
        std::array<int, 20> v{};
        v[0] = a;
        return v;
    }
};

TEST_F(ChipFalseFails, BadVerdictIsRingedAndRepairedOnce)
{
    store_mvc_training_mode(3);
    const auto v = Vector(398);
    // 398 lies at 4, 9, 16, 25 and 36 from its nearest samples, all of them bad. Since 4 >= 3 and
    // 3 x 4 >= 9, the vote of five decides.
    EXPECT_EQ(mvc_classify(v.data(), 20, "C7", "x1", 150), kMvcBad);
    EXPECT_EQ(mvc_classify(v.data(), 20, "C7", "x1", 150), kMvcBad);
    EXPECT_NE(
        ReadText("log/failed_mvc.log").find("d C7           x1           B1           150 398 "),
        std::string::npos);

    EXPECT_EQ(repair_mvc_false_fail("C7", "B2"), -2) << "another board";
    // A found record is answered with its number, counted from the ring's reset, so 0 is a success
    // here; -2 means that no record fits both name and board.
    EXPECT_EQ(repair_mvc_false_fail("C7", "B1"), 0);
    EXPECT_EQ(GoodSamples(), 11);
    EXPECT_EQ(repair_mvc_false_fail("C7", "B1"), 0) << "found repaired: not inserted again";
    EXPECT_EQ(GoodSamples(), 11);
    EXPECT_EQ(repair_mvc_false_fail_line("R B1 C7 15-Dec-2026"), 0);
    EXPECT_NE(ReadText("log/repair_ff.log").find("MVCFF: Found         C7 B1   at 0\n"),
              std::string::npos);
    const std::string quick = ReadText("cad/demo.trg");
    EXPECT_NE(quick.find("c x1            C7       P_no       0  398    0 "), std::string::npos)
        << quick;
    EXPECT_NE(ReadText("cad/demo.trff").find("time "), std::string::npos);
    // The ten samples of SetUp take the slots 0 to 9, so the repaired one lands at 10.
    EXPECT_NE(ReadText("data/Mv/ff_log.txt")
                  .find("Inserting x1                 C7 at   10 Result=   10, OK\n"),
              std::string::npos);
    // The vector now lies at distance 0 from a good sample, and below 3 the single nearest
    // neighbour decides, although four bad ones would win a vote of five.
    EXPECT_EQ(mvc_classify(v.data(), 20, "C7", "x1", 150), kMvcGood)
        << "the repaired vector now passes";
}

TEST_F(ChipFalseFails, RingForgetsAllButTheLast128)
{
    const auto v = Vector(1);
    for (int i = 0; i < 130; ++i)
        record_failed_classification(v.data(), "C" + std::to_string(i), "x1", 0);
    // 130 records leave C2 to C129 in a ring of 128. The numbers keep counting beyond the ring's
    // size, hence 129 for the last.
    EXPECT_EQ(repair_mvc_false_fail("C0", "B1"), -2);
    EXPECT_EQ(repair_mvc_false_fail("C1", "B1"), -2);
    EXPECT_EQ(repair_mvc_false_fail("C2", "B1"), 2);
    EXPECT_EQ(repair_mvc_false_fail("C129", "B1"), 129);
}

TEST_F(ChipFalseFails, DashedNamesAreMappedInTheRingOnly)
{
    const auto v = Vector(1);
    const std::string component = "R-12";
    record_failed_classification(v.data(), component, "x1", 0);
    EXPECT_EQ(component, "R-12");
    // The ring and its log hold the name with colons for dashes, so the repair has to map the name
    // it is given in the same way to find the record.
    EXPECT_NE(ReadText("log/failed_mvc.log").find("d R:12 "), std::string::npos);
    EXPECT_EQ(repair_mvc_false_fail("R-12", "B1"), 0);
    EXPECT_EQ(mvc_ring_component_name("Q--1"), "Q::1");
    EXPECT_EQ(mvc_ring_component_name("Q"), "Q");
}

TEST_F(ChipFalseFails, FullListIsPrunedAndFullArrayRefused)
{
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            MvcTypeEntry& t = db.types[static_cast<std::size_t>(db.FindType("x1"))];
            // Repeated indices fill the list up to its limit, so the next good sample finds no
            // room until the list is pruned.
            for (int i = t.goodCount; i < kMvcMaxListed; ++i)
                t.goodIndices[static_cast<std::size_t>(i)] = i % 10 * 2;
            t.goodCount = kMvcMaxListed;
        });
    const auto v = Vector(3);
    EXPECT_EQ(insert_mvc_false_fail("C1", "x1", true, v.data()), 0);
    EXPECT_NE(ReadText("log/auto_prune.log").find("Auto Pruning Good data: Type x1 was full at "),
              std::string::npos);
    EXPECT_EQ(GoodSamples(), 11) << "the slot is used whatever the listing";

    // Raising the total alone makes the array count as full. The total no longer fits the samples
    // present, so this step comes last.
    chip_classifier_store().Change([](MvcDatabase& db) { db.badSamples = kMvcMaxSamples; });
    EXPECT_EQ(insert_mvc_false_fail("C2", "x1", false, v.data()), -1);
}

TEST_F(ChipFalseFails, RecordsInTextFormAreInsertedAndBounded)
{
    const std::string text =
        "{ header demo db 3.1.6.02.KRV B1 { comp R1 x1 1 0 5 { pad P1 x1 1 0 6 "
        "{ other R3 x1 1 0 7 }{ comp R4 x1 1 0 8";
    EXPECT_EQ(load_mvc_false_fails(text, true), 3);
    EXPECT_EQ(GoodSamples(), 12) << "comp and pad records inserted, other tags counted only";

    std::string many;
    for (int i = 0; i < 15; ++i)
        many += "{ comp R" + std::to_string(i) + " x1 1 0 " + std::to_string(i) + " ";
    // Fifteen records are offered and ten are counted, the limit for one text.
    EXPECT_EQ(load_mvc_false_fails(many, false), 10);

    const std::string hostile = "{ comp " + std::string(500, 'n') + " x1 1 0 99999999999 4";
    // The long name is cut to 19 characters, and a value too large for an int is stored as 0; the
    // record still counts.
    EXPECT_EQ(load_mvc_false_fails(hostile, true), 1);
    chip_classifier_store().Read(
        [](const MvcDatabase* db)
        {
            const MvcSample& s = db->good[static_cast<std::size_t>(db->goodSamples - 1)];
            EXPECT_EQ(std::string(s.name.data()).size(), 19u);
            EXPECT_EQ(s.values[0], 0);
        });
}

TEST_F(ChipFalseFails, ComponentHeaderOnlyWhenTheLastComponentFailed)
{
    set_database_name("lib/chips.dat");
    std::string text = "R ";
    EXPECT_EQ(append_comp_header(text), 0);
    EXPECT_EQ(text, "R ");

    store_mvc_training_mode(3);
    const auto v = Vector(401);
    // 401 matches a bad sample exactly. After this failure the block goes behind the text already
    // there, with view, database, barcode and the 20 values: 401 and 19 zeros.
    ASSERT_EQ(mvc_classify(v.data(), 20, "C9", "x1", 150), kMvcBad);
    EXPECT_EQ(append_comp_header(text), 1);
    EXPECT_EQ(text, "R { header demo lib/chips.dat 3.1.6.02.KRV B1 { comp C9 x1 20 0 401 0 0 0 0 0 "
                    "0 0 0 0 0 0 0 "
                    "0 0 0 0 0 0 0 }");
}

TEST_F(ChipFalseFails, TypeListMarksTheTypeSearched)
{
    search_mvc_false_fail_list("x1");
    const std::string text = ReadText("log/mvc_ff_list.txt");
    EXPECT_NE(text.find("\n! Searching for <x1> in 1 at "), std::string::npos);
    EXPECT_NE(text.find("t  0 x1\nFound x1\n"), std::string::npos);
}

} // namespace

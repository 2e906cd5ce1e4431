// The chip classifier's training files and database loading: a training
// block per mode, the rebuild from good.txt and bad.txt with its skipping of
// redundant samples, statistics, forcing, pruning and the quick files.

#include "ChipTrainingFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcForce.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/time/Clock.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

bool Saw(const kyv::testing::ConsoleCapture& console, const std::string& part)
{
    for (const std::string& line : console.Lines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

class ChipTraining : public ChipTrainingTest
{
protected:
    static std::array<int, 20> Vector(int a, int b = 0)
    {
        std::array<int, 20> v{};
        v[0] = a;
        v[1] = b;
        return v;
    }
    static void Classify(const std::array<int, 20>& v, const std::string& name,
                         const std::string& type, int old = 150)
    {
        mvc_classify(v.data(), 20, name, type, old);
    }
    // A training file of lines "c <type> <name> P_no <result> <v0> <v1>".
    static void WriteTraining(const std::string& path, const std::string& type,
                              const std::vector<std::array<int, 2>>& values)
    {
        std::ofstream out(path);
        out << "! header\n";
        int i = 0;
        for (const auto& v : values)
            out << "c " << type << " C" << i++ << " part_no 150 " << v[0] << ' ' << v[1] << "\n";
        out << "f demo\n";
    }
    // Two well separated clusters of one type: good near (0, 0), bad near
    // (400, 400).
    static std::vector<std::array<int, 2>> Cluster(int centre, int n, int spread = 10)
    {
        // The steps 7 and 3 share no factor with the spreads 10, 20 and 40 used here, so the first
        // `spread` samples are distinct and later ones repeat them. With centre 400 and spread 10,
        // i = 1 gives (407, 403) and i = 10 gives (400, 400) again.
        std::vector<std::array<int, 2>> values;
        for (int i = 0; i < n; ++i)
            values.push_back({centre + (i * 7) % spread, centre + (i * 3) % spread});
        return values;
    }
    static int Load() { return load_mvc_database(1); }
    // Returns a copy, so a test can look at the entry after the read access has ended. An unknown
    // name gives an empty entry.
    static MvcTypeEntry Type(const std::string& name)
    {
        return chip_classifier_store().Read(
            [&](const MvcDatabase* db)
            {
                const int i = db->FindType(name);
                return i < 0 ? MvcTypeEntry{} : db->types[static_cast<std::size_t>(i)];
            });
    }

    // The test clock makes the date in a written header equal to the one the test asks for later.
    // It is declared before scopedClock_, which takes it, so it is built first and destroyed last.
    kyv::timing::TestClock clock_{0.0, kyv::timing::WallTime{std::chrono::seconds(1700000000)}};
    kyv::timing::ScopedClock scopedClock_{clock_};
};

TEST_F(ChipTraining, GoodTrainingOfThreeChipsWritesOneBlock)
{
    store_mvc_training_mode(1);
    Classify(Vector(10, 20), "C1", "x0805", 150);
    Classify(Vector(12, 20), "C2", "x0805", 160);
    Classify(Vector(14, 20), "C3", "x0805", 170);
    EXPECT_EQ(raw_chip_count(), 3);
    {
        kyv::testing::ConsoleCapture console;
        save_mvc_good_data();
        EXPECT_TRUE(Saw(console, "1 types, 3 chips written to data/Mv/good.txt, 0 Skipped"));
    }
    // Saving empties the collected chips and notes the write in the flags; without such a write a
    // later rebuild does nothing.
    EXPECT_EQ(raw_chip_count(), 0);
    EXPECT_EQ(mvc_training_written_flags(), 1);

    const std::string zeros = "   0    0    0    0    0    0    0    0    0    0    0    0    0    "
                              "0    0    0    0    0 ";
    // 10, 12 and 14 give the mean 12 and the deviation 2 in feature 0; feature 1 is 20 throughout
    // and so has deviation 0. The 18 zeros complete the 20 features of a line.
    const std::string expected =
        std::string("! ") + current_date_time() + "\n" +
        "! type          name     p_no     ori Zero CLn1 BLen CLn2 Wid1 Wid2 Wid3 CenX CenY   M1 "
        "Sig1   M2 Sig2   M3 Sig3 Min2  LGr  RGr  OGr TLen \n"
        "c x0805         C1       part_no  150   10   20 " +
        zeros +
        "\n"
        "c x0805         C2       part_no  160   12   20 " +
        zeros +
        "\n"
        "c x0805         C3       part_no  170   14   20 " +
        zeros +
        "\n"
        "\n"
        "\ntm           x0805                      3   12   20 " +
        zeros +
        "\n"
        "tsigma                                  0    2    0 " +
        zeros + "\nf demo\n";
    EXPECT_EQ(ReadText("data/Mv/good.txt"), expected);
}

TEST_F(ChipTraining, SingleSampleWritesItsValueAsMeanAndSigmaZero)
{
    store_mvc_training_mode(1);
    Classify(Vector(37, 5), "C1", "x0402");
    save_mvc_good_data();
    const std::string text = ReadText("data/Mv/good.txt");
    // One value has no spread, so the file gets the value itself and 0. The statistics of the
    // loaded database differ: they fall back to 100 and 10 for a single sample.
    EXPECT_NE(text.find("tm           x0402                      1   37    5 "), std::string::npos)
        << text;
    EXPECT_NE(text.find("tsigma                                  0    0    0 "), std::string::npos)
        << text;
}

TEST_F(ChipTraining, ResistorsAfterReflowWriteNineValuesUnderTwentyNames)
{
    // With application 9 set, the line of type r0603 stops after nine values, while the header
    // keeps its 20 names.
    set_current_application(9);
    store_mvc_training_mode(2);
    Classify(Vector(1, 2), "R1", "r0603");
    save_mvc_bad_data();
    const std::string text = ReadText("data/Mv/bad.txt");
    EXPECT_NE(text.find("TLen \n"), std::string::npos);
    EXPECT_NE(text.find("c r0603         R1       part_no  150    1    2    0    0    0    0    0  "
                        "  0    0 \n"),
              std::string::npos)
        << text;
}

TEST_F(ChipTraining, LeavingBadTrainingWithoutSamplesRebuildsOnlyAfterWrites)
{
    save_mvc_bad_data();
    EXPECT_FALSE(std::filesystem::exists("data/Mv/bad.txt"));
    build_mvc_training_matrix(0);
    EXPECT_EQ(get_mvc_training_mode(), 0) << "nothing written, nothing rebuilt";

    // The rebuild needs bad data too: a load without it fails with -3 and switches the classifier
    // off.
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(400, 5));
    store_mvc_training_mode(1);
    Classify(Vector(1, 1), "C1", "x1");
    // Turning the mode off does not discard the chip already collected; the save below still
    // writes it.
    store_mvc_training_mode(0);
    save_mvc_good_data();
    build_mvc_training_matrix(0);
    EXPECT_EQ(get_mvc_training_mode(), 3)
        << "a rebuild that finds the classifier off switches it on";
    // The rebuild clears the flags, so the same writes do not cause another one.
    EXPECT_EQ(mvc_training_written_flags(), 0);
}

TEST_F(ChipTraining, TrainingThenRebuildClassifiesHeldOutVectors)
{
    // Good and bad training of two types, each with its own clusters, then
    // the rebuild from the two files.
    const std::vector<std::pair<std::string, int>> types{{"x0805", 0}, {"x1206", 1000}};
    store_mvc_training_mode(1);
    for (const auto& [type, offset] : types)
        for (const auto& v : Cluster(offset, 30))
            Classify(Vector(v[0], v[1]), "G", type);
    store_mvc_training_mode(2);
    // Writing the good chips empties the collection before the first bad vector is gathered, which
    // keeps the two kinds apart.
    save_mvc_good_data();
    for (const auto& [type, offset] : types)
        for (const auto& v : Cluster(offset + 400, 30))
            Classify(Vector(v[0], v[1]), "B", type);
    store_mvc_training_mode(3);
    save_mvc_bad_data();
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/good.txt"), "c "), 60);
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/bad.txt"), "c "), 60);
    {
        kyv::testing::ConsoleCapture console;
        build_mvc_training_matrix(0);
        EXPECT_TRUE(Saw(console, "This will take a minute or two"));
        EXPECT_TRUE(
            Saw(console, "  60 records loaded (  0 Correct,   0 Skipped) from data/Mv/bad.txt"));
        EXPECT_TRUE(
            Saw(console, "Saved 2 types, 120 lines, 0 skipped to cad/demo.trg and cad/demo.trb"));
    }
    EXPECT_EQ(get_mvc_training_mode(), 3);

    for (const auto& [type, offset] : types)
    {
        // Neither vector was trained. In the good cluster the first value 4 comes with 6, not 5 (i
        // = 2 gives 14 % 10 = 4 and 6), and 396 lies below the bad cluster, which starts at 400.
        // Both are still close to one cluster and far from the other.
        const auto good = Vector(offset + 4, offset + 5);
        const auto bad = Vector(offset + 404, offset + 396);
        EXPECT_EQ(mvc_nn_classify(good.data(), type, "H", 0, 20), kMvcGood) << type;
        EXPECT_EQ(mvc_nn_classify(bad.data(), type, "H", 0, 20), kMvcBad) << type;
    }
    const std::string quick = ReadText("cad/demo.trg");
    EXPECT_EQ(CountLinesStarting(quick, "tg "), 2);
    EXPECT_EQ(CountLinesStarting(quick, "c "), 60);
    EXPECT_NE(quick.find("f demo\nv 1\n"), std::string::npos);
    EXPECT_EQ(CountLinesStarting(ReadText("cad/demo.trb"), "c "), 60);
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/type_sigmas.txt"), "Type "), 2);
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/nice.txt"), ""), 2);
}

TEST_F(ChipTraining, LoadWithoutGoodOrBadDataSwitchesTheClassifierOff)
{
    store_mvc_training_mode(3);
    EXPECT_EQ(Load(), -2);
    EXPECT_EQ(get_mvc_training_mode(), 0);
    WriteTraining("data/Mv/good.txt", "x1", Cluster(0, 3));
    // The load without good data has switched the classifier off, so the mode is set again to show
    // that missing bad data, answered with -3, does the same.
    store_mvc_training_mode(3);
    EXPECT_EQ(Load(), -3);
    EXPECT_EQ(get_mvc_training_mode(), 0);
}

TEST_F(ChipTraining, BadSamplesAlreadyCalledBadAreSkippedFromLine201)
{
    WriteTraining("data/Mv/good.txt", "x1", Cluster(1000, 100, 40));
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(0, 300, 40));
    ASSERT_EQ(Load(), 0);
    const MvcTypeEntry t = Type("x1");
    // The 300 bad samples cover 40 distinct points, so the later ones repeat samples already
    // loaded and would be called bad anyway. The first 201 are kept and the other 99 skipped.
    EXPECT_EQ(t.badCount, 201);
    EXPECT_NE(ReadText("data/Mv/nice.txt")
                  .find(" 300 records loaded ( 99 Correct,  99 Skipped) from data/Mv/bad.txt"),
              std::string::npos)
        << ReadText("data/Mv/nice.txt");
}

TEST_F(ChipTraining, GoodListKeepsFirstHundredAndNonRedundantRest)
{
    std::vector<std::array<int, 2>> good = Cluster(0, 125, 20);
    // Goods among the bad ones: never redundant.
    for (int i = 0; i < 25; ++i)
        good.push_back({-2000 + i % 10, -2000});
    WriteTraining("data/Mv/good.txt", "x1", good);
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(-2000, 20));
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(Type("x1").goodCount, 125)
        << "100 kept, 25 odd ones entered again, 25 redundant left out";
}

TEST_F(ChipTraining, StatisticsOfOneSampleAreMeanHundredSigmaTen)
{
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            db.good[0].values[0] = 7;
            db.good[0].SetName("C1");
            db.good[0].SetType("x1");
            add_mvc_sample_to_type(db, 0, true, "x1", nullptr);
            compute_mvc_type_statistics(db, false);
        });
    const MvcTypeEntry t = Type("x1");
    // The fallback replaces the real value 7 of feature 0 as well, so all 20 features read the
    // same.
    for (int f = 0; f < 20; ++f)
    {
        EXPECT_EQ(t.goodMean[static_cast<std::size_t>(f)], 100);
        EXPECT_EQ(t.goodSigma[static_cast<std::size_t>(f)], 10);
    }
    EXPECT_NE(ReadText("data/Mv/type_sigmas.txt")
                  .find("Parm x1             1   0   Zero GM   100.0 S   10.0"),
              std::string::npos);
}

// A feature separates the good from the bad samples when the ratio of their
// means' distance to their summed deviations exceeds 0.3, and strongly when
// it exceeds 1. Good values 0, 10 and 20 (deviation 10) against bad ones
// moved by 6, 7, 20 and 21: the ratios 0.3, 0.35, 1 and 1.05.
TEST_F(ChipTraining, MasksTakeOnlyTheRatiosAboveTheirLimits)
{
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            const std::array<int, 4> shifts{6, 7, 20, 21};
            for (int k = 0; k < 3; ++k)
            {
                MvcSample& good = db.good[static_cast<std::size_t>(k)];
                MvcSample& bad = db.bad[static_cast<std::size_t>(k)];
                for (std::size_t f = 0; f < shifts.size(); ++f)
                {
                    good.values[f] = 10 * k;
                    bad.values[f] = 10 * k + shifts[f];
                }
                for (MvcSample* sample : {&good, &bad})
                {
                    sample->SetName("C1");
                    sample->SetType("x1");
                }
                add_mvc_sample_to_type(db, k, true, "x1", nullptr);
                add_mvc_sample_to_type(db, k, false, "x1", nullptr);
            }
            compute_mvc_type_statistics(db, false);
        });
    const MvcTypeEntry t = Type("x1");
    // The squares 100, 0 and 100 are divided by n - 1 = 2, which gives a deviation of exactly 10.
    // The ratios rest on it, so the test stops here if it differs.
    ASSERT_EQ(t.goodSigma[0], 10.0);
    EXPECT_EQ(t.weight[0], 0.3);
    // Bit f stands for feature f. Feature 0 at exactly 0.3 stays out while 1 to 3 are in; in the
    // strong mask feature 2, at exactly 1, stays out too.
    EXPECT_EQ(t.separationMask, 0b1110);
    EXPECT_EQ(t.strongMask, 0b1000);
}

TEST_F(ChipTraining, ForceKindsChangeMasksAndWeights)
{
    chip_classifier_store().Change(
        [](MvcDatabase& db)
        {
            for (const char* type : {"r0805", "r0603", "c0805"})
            {
                const int i = add_mvc_sample_to_type(db, 0, true, type, nullptr);
                ASSERT_GE(i, 0);
            }
            for (int k = 0; k < db.typeCount; ++k)
                db.types[static_cast<std::size_t>(k)].weight.fill(0.4);
        });
    // The temporary stream closes the file at the end of the statement, before it is read. The
    // column of a digit names the feature: 0001 picks feature 3 and 0100000000 feature 1. The last
    // two lines are no complete entries and do not count towards the result 2.
    std::ofstream("cad/demo.frc")
        << "f r* 0001 2\nf c0805 0100000000 0\nnot a force line\nf short\n";
    set_mvc_quick_file_names(1);
    set_mvc_manual_force_pending(true);
    EXPECT_EQ(read_mvc_manual_force(), 2);
    EXPECT_EQ(read_mvc_manual_force(), 0) << "read once per load";
    for (const char* type : {"r0805", "r0603"})
    {
        const MvcTypeEntry t = Type(type);
        // The final field 2 pushes the feature's weight down to 0.001 and clears its mask bit; the
        // 0 on the c0805 line sets the weight to 1.0 instead.
        EXPECT_EQ(t.weight[3], 0.001) << type;
        EXPECT_EQ(t.weight[1], 0.4) << type;
        EXPECT_EQ(t.separationMask, 0xfffff & ~(1 << 3)) << type;
    }
    const MvcTypeEntry c = Type("c0805");
    EXPECT_EQ(c.weight[1], 1.0);
    EXPECT_EQ(c.weight[3], 0.4);
}

TEST_F(ChipTraining, PruningTakesEvenEntriesOfLongRuns)
{
    WriteTraining("data/Mv/good.txt", "x1", Cluster(2000, 60, 40));
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(0, 50, 40));
    ASSERT_EQ(Load(), 0);
    // All 50 bad samples are loaded, as they are fewer than 201. Dropping the even entries removes
    // 25, and the quick file then holds the other 25.
    EXPECT_EQ(prune_mvc_type("x*", 0, kMvcPruneBad), 25);
    const std::string quick = ReadText("cad/demo.trb");
    EXPECT_EQ(CountLinesStarting(quick, "c "), 25);
    EXPECT_EQ(prune_mvc_type("nothing", 0, kMvcPruneBad), 0);
}

TEST_F(ChipTraining, UnsafeViewFileNameWritesNoQuickFiles)
{
    set_view_file_name("../../evil.plx");
    WriteTraining("data/Mv/good.txt", "x1", Cluster(0, 5));
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(400, 5));
    // The load works from the training files and succeeds without names for the quick files;
    // saving those reports -1.
    ASSERT_EQ(Load(), 0);
    EXPECT_TRUE(mvc_quick_file_names().goodQuick.empty());
    EXPECT_FALSE(std::filesystem::exists("../evil.trg"));
    EXPECT_FALSE(std::filesystem::exists("../../evil.trg"));
    EXPECT_EQ(save_mvc_quick_files(), -1);
}

TEST_F(ChipTraining, HostileTrainingLinesAreBounded)
{
    std::ofstream("data/Mv/good.txt")
        << "c " << std::string(500, 't') << " name p 1 99999999999 5\n"
        << "c\nc x1 " << std::string(100, 'n') << " p 1 -7 8\n";
    WriteTraining("data/Mv/bad.txt", "x1", Cluster(400, 5));
    ASSERT_EQ(Load(), 0);
    chip_classifier_store().Read(
        [](const MvcDatabase* db)
        {
            EXPECT_EQ(db->goodSamples, 2) << "the long line is cut, the bare 'c' names no type";
            EXPECT_EQ(std::string(db->good[0].type.data()).size(), 39u);
            // good[1] comes from the third line, since the bare c takes no slot. Type names are
            // cut to 39 characters and sample names to 19.
            EXPECT_EQ(db->good[1].values[0], -7);
            EXPECT_EQ(db->good[1].values[1], 8);
            EXPECT_EQ(std::string(db->good[1].name.data()).size(), 19u);
        });
}

} // namespace

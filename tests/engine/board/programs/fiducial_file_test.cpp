/*
 * These tests cover a board's fiducials: completing the set of four positions, reading and writing
 * the parameter file, editing its types and training a type on an image. Loading fills one shared
 * parameter block, which the consistency check, the editor keys and the training then change and
 * which saving writes back. Most tests therefore write a file and load it before they touch a
 * type. The placement table, the image pointers and the thread's request context are shared too,
 * so the fixtures and tests set them up and put them back.
 */
#include "ProgramFilesFixture.h"

#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/board/legacy/training/SpotClassifier.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/image/display/ImagePlanes.h"

#include <cmath>

namespace
{

using kyv::cad::fiducial_parms;

class FiducialFileTest : public ProgramFilesTest
{
protected:
    void SetUp() override
    {
        ProgramFilesTest::SetUp();
        // The placement table is global, so it is emptied here to keep one test's fiducials out of
        // the next.
        thePlacementTable = PlacementTable{};
        alloc_plx_buffers();
    }
    // Only the first two slots and the count are set. Slots 2 and 3 keep what an earlier call left
    // there, so choose_board_fiducials has to overwrite them itself.
    void TwoFiducials(int x0, int y0, int x1, int y1)
    {
        thePlacementTable.fids[0].x = x0;
        thePlacementTable.fids[0].y = y0;
        thePlacementTable.fids[1].x = x1;
        thePlacementTable.fids[1].y = y1;
        thePlacementTable.fid_count = 2;
    }
    std::vector<std::pair<int, int>> FirstSet() const
    {
        std::vector<std::pair<int, int>> set;
        for (int i = 0; i < 4; ++i)
            set.emplace_back(thePlacementTable.fids[static_cast<size_t>(i)].x,
                             thePlacementTable.fids[static_cast<size_t>(i)].y);
        return set;
    }
    // The machine type decides how the missing fiducials are derived, so it must be set before
    // choose_board_fiducials runs.
    void Machine(const char* type)
    {
        std::snprintf(theDataFileNames.defaultMachineType, DataFileNames::kNameRoom, "%s", type);
    }
};

TEST_F(FiducialFileTest, FiducialSetsAreCompletedByThePlacementMachine)
{
    using Set = std::vector<std::pair<int, int>>;
    // With e0 = (10000, 10000) and e1 = (200000, 150000), fuji gets the other two corners of the
    // rectangle: (e0.x, e1.y) and (e1.x, e0.y). The other two machines get the same points again
    // in reverse order, e1 and then e0.
    const struct
    {
        const char* machine;
        Set expected;
    } cases[] = {
        {"fuji", {{10000, 10000}, {200000, 150000}, {10000, 150000}, {200000, 10000}}},
        {"philips", {{10000, 10000}, {200000, 150000}, {200000, 150000}, {10000, 10000}}},
        {"universal", {{10000, 10000}, {200000, 150000}, {200000, 150000}, {10000, 10000}}},
    };
    for (const auto& c : cases)
    {
        Machine(c.machine);
        TwoFiducials(10000, 10000, 200000, 150000);
        choose_board_fiducials();
        EXPECT_EQ(FirstSet(), c.expected) << c.machine;
        EXPECT_EQ(thePlacementTable.fid_count, 4);
    }
}

TEST_F(FiducialFileTest, SanyoUsesThreeFiducialsOnlyWhenAskedAndTheyAreNotInOneColumn)
{
    Machine("sanyo");
    RequestContext context;
    // The wish for three fiducials arrives as the argument of the thread's request and not as a
    // parameter of the call.
    context.argument = 3;
    SetThreadRequestContext(&context);
    // Both points have x = 10000, so a corner built from them would not be a new point. The set
    // falls back to two fiducials in spite of the request.
    TwoFiducials(10000, 10000, 10000, 150000);
    choose_board_fiducials();
    EXPECT_EQ(FirstSet()[2], std::make_pair(10000, 150000)); // e2 = e1
    EXPECT_NE(console.find("Using 2 fiducials"), std::string::npos);
    TwoFiducials(10000, 10000, 200000, 150000);
    choose_board_fiducials();
    EXPECT_EQ(FirstSet()[2], std::make_pair(10000, 150000)); // (e0.x, e1.y)
    EXPECT_NE(console.find("Using 3 fiducials"), std::string::npos);
    // The context is a local variable, so the thread's pointer to it must be cleared before the
    // test returns.
    SetThreadRequestContext(nullptr);
}

TEST_F(FiducialFileTest, FifthTypeLineChangesNoTypeAndTypeLineClearsForcedBarcode)
{
    std::string text;
    // The types get TX 1001 to 1005, so a fifth line that overwrote a stored type would show up in
    // the values checked below.
    for (int i = 1; i <= 5; ++i)
        text +=
            "p " + std::to_string(1000 + i) + " 1500 500 500 480 480 150 150 250 2 0 0 0 0 0 0\n";
    text += "b 1\n";
    // This sixth type line is also beyond the limit and is not stored, yet it still clears the
    // barcode setting made by the b line before it.
    Write("cad/board1.fid", text + "p 1999 1500 500 500 480 480 150 150 250 0 0 0 0 0 0 0\n");
    ASSERT_EQ(load_fiducial_parms(0), 0);
    const kyv::cad::FiducialParms& p = fiducial_parms();
    EXPECT_EQ(p.max_fiducial, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.types[static_cast<size_t>(i)].TX, 1001 + i);
    EXPECT_EQ(p.force_barcode, 0);
    EXPECT_NE(log.find("fiducial type line beyond 4 ignored"), std::string::npos);

    // With the b line after the type line nothing clears it, so the order of lines in the file
    // matters.
    Write("cad/board1.fid", "p 1500 1500 500 500 480 480 150 150 250 0 0 0 0 0 0 0\nb 2\n");
    load_fiducial_parms(0);
    EXPECT_EQ(fiducial_parms().force_barcode, 2);
    EXPECT_EQ(fiducial_parms().types[0].ZCMODE, 2); // 0 read becomes 2
}

TEST_F(FiducialFileTest, ConsistencyWidensRingAndTemplate)
{
    kyv::cad::FiducialType& t = fiducial_parms().Current();
    // The ring starts inside the spot, 500 against 600. The check lifts SX to 602, two above PX,
    // makes the template large enough to hold the ring, and brings INNER to 598, two below PX.
    t.PX = 600;
    t.SX = 500;
    t.Rect = 0;
    t.INNER = -700;
    check_fiducial_parms();
    EXPECT_EQ(t.SX, 602);
    EXPECT_GE(t.TX, 1244);
    EXPECT_EQ(t.INNER, 598);
    // For this shape the ring may stay smaller than the spot: PX is now 900 and SX keeps 602.
    t.Rect = 3;
    t.PX = 900;
    check_fiducial_parms();
    EXPECT_EQ(t.SX, 602); // the box shape keeps its ring
}

// The text has exactly the column widths and line order that saving produces, so a load followed
// by a save can be compared byte for byte. A change to the writer's format must be made here as
// well.
const char* const kFidFile =
    "!   TX   TY   PX   PY   SX   SY BCOL MCOL FCOL ZCMODE V_XOFS V_YOFS INNER Rect F_LEDs "
    "BS_Thresh\n"
    "p 1500 1500  500  500  520  520  150  150  250    2   12  -40   0 0 0 120\n"
    "p 1800 1800  600  600  640  640  250  150   50    2   12  -40  10 2 2 120\n"
    "view_optimiser 1\n"
    "l 3000 2500\n"
    "s 4000 3000\n"
    "b 1\n"
    "m 900\n"
    "c 1 2 3\n"
    "g 4 5 6\n"
    "T 650\n"
    "Map_database data/board1.dat\n";

TEST_F(FiducialFileTest, FileRoundTripsByteForByte)
{
    Write("cad/board1.fid", kFidFile);
    ASSERT_EQ(load_fiducial_parms(0), 0);
    EXPECT_EQ(fiducial_parms().max_fiducial, 2);
    // Some lines do not stay in the parameter block. The m value goes to the run as its view
    // limit, and the s pair goes to the local fiducial search.
    EXPECT_EQ(fidRun_.maximumViews, 900);
    // The spacing is the local fiducials' rectangle, which their search uses.
    EXPECT_EQ(*local_fid_width_ptr(), 4000);
    EXPECT_EQ(*local_fid_height_ptr(), 3000);
    ASSERT_EQ(save_fiducial_parms(), 0);
    EXPECT_EQ(Read("cad/board1.fid"), kFidFile);
    // The database line mapped the board.
    EXPECT_NE(Read("data/database_map.txt").find("m board1               data/board1.dat\n"),
              std::string::npos);
}

TEST_F(FiducialFileTest, MissingFileIsWrittenFromMemoryAndBlankParametersNever)
{
    // The load still reports -1, but it leaves a file behind that was written from the parameters
    // in memory.
    EXPECT_EQ(load_fiducial_parms(0), -1);
    EXPECT_NE(console.find("Warning: Using previous Board fiducial file"), std::string::npos);
    EXPECT_EQ(Read("cad/board1.fid").substr(0, 1), "!");
    EXPECT_NE(
        Read("cad/board1.fid")
            .find("p 1500 1500  500  500  480  480  150  150  250    2    0    0   0 0 0 0\n"),
        std::string::npos);
    // A TX of 0 is enough to make the parameters count as blank, and the save then refuses.
    fiducial_parms().types[0].TX = 0;
    EXPECT_EQ(save_fiducial_parms(), -1);
    EXPECT_NE(console.find("Cannot save BLANK fiducial parameters"), std::string::npos);
}

TEST_F(FiducialFileTest, KilledWriterLeavesTheOldFileOrTheNewOneWhole)
{
    Write("cad/board1.fid", kFidFile);
    load_fiducial_parms(0);
    // The file is saved once straight after loading, so that both reference texts come from the
    // writer itself.
    save_fiducial_parms();
    const std::string before = Read("cad/board1.fid");
    fiducial_parms().types[0].TX = 1700;
    save_fiducial_parms();
    const std::string after = Read("cad/board1.fid");
    // If the two texts were equal, the check after each kill could not tell an old file from a new
    // one.
    ASSERT_NE(before, after);
    int flip = 0;
    KillWriterRepeatedly(
        [&]
        {
            // Each save switches between 1500 and 1700, the sizes behind the two reference texts.
            // Any other content would be a partly written file.
            fiducial_parms().types[0].TX = (++flip % 2) != 0 ? 1500 : 1700;
            save_fiducial_parms();
        },
        [&]
        {
            const std::string now = Read("cad/board1.fid");
            EXPECT_TRUE(now == before || now == after) << now;
        });
}

TEST_F(FiducialFileTest, AlternatesAndTheirLeds)
{
    Write("cad/board1.fid", kFidFile);
    load_fiducial_parms(0);
    // The file holds two types, so index 2 is out of range and the current type stays 0.
    EXPECT_EQ(set_alternate_fid_parms(2), -1);
    EXPECT_EQ(fiducial_parms().current_fiducial_type, 0);
    EXPECT_EQ(fiducial_needs_alternative_leds(), 1); // BCOL 150 below FCOL 250
    EXPECT_EQ(has_different_alternative_leds_status(), 1);
    EXPECT_EQ(set_alternate_fid_parms(1), 1);
    EXPECT_EQ(fiducial_needs_alternative_leds(), 0); // F_LEDs 2: never
    EXPECT_EQ(fidRun_.lastTemplate[0], 180);         // 1800 microns at 10 a pixel
    EXPECT_EQ(fidRun_.lastTemplate[1], 90);          // 1800 at 20 a pixel
    // The start value differs from the file's 120, so the check proves that the call wrote the
    // variable.
    int threshold = 7;
    get_bs_threshold(&threshold);
    EXPECT_EQ(threshold, 120);
    // The source index comes first: type 1 with TX 1800 overwrites type 0. Deleting type 1, which
    // is current, then moves the current index back to 0.
    copy_fiducial_type(1, 0);
    EXPECT_EQ(fiducial_parms().types[0].TX, 1800);
    EXPECT_EQ(delete_fiducial_type(1), 1);
    EXPECT_EQ(fiducial_parms().current_fiducial_type, 0);
}

TEST_F(FiducialFileTest, InterfaceTableCrossesTheViewOffsets)
{
    Write("cad/board1.fid", kFidFile);
    load_fiducial_parms(0);
    // Entries 10 and 11 are crossed against the file's columns, where V_XOFS is 12 and V_YOFS is
    // -40. The second argument picks the type, and a number outside the table gives a null pointer
    // that callers must check for.
    EXPECT_EQ(*kyv::cad::fiducial_parameter_address(10, 0), -40); // x offset is V_YOFS
    EXPECT_EQ(*kyv::cad::fiducial_parameter_address(11, 0), 12);
    EXPECT_EQ(*kyv::cad::fiducial_parameter_address(0, 1), 1800);
    EXPECT_EQ(kyv::cad::fiducial_parameter_address(20, 0), nullptr);
}

TEST_F(FiducialFileTest, EditorKeysInsertCycleAndDeleteTypes)
{
    Write("cad/board1.fid", kFidFile);
    load_fiducial_parms(0);
    kyv::cad::FiducialParms& p = fiducial_parms();
    // The copy goes to the end of the list and the current type does not move, which is why the
    // cycling below begins with 1.
    EXPECT_EQ(fiducial_editor_key(1007), 2); // insert a copy of type 1
    EXPECT_EQ(p.max_fiducial, 3);
    EXPECT_EQ(p.types[2].TX, 1500);
    fiducial_editor_key(1007);
    fiducial_editor_key(1007); // a fifth does not fit
    EXPECT_EQ(p.max_fiducial, 4);
    // After the fourth type the key wraps round to the first.
    for (int expected : {1, 2, 3, 0})
    {
        fiducial_editor_key(1006);
        EXPECT_EQ(p.current_fiducial_type, expected);
    }
    p.current_fiducial_type = 3;
    fiducial_editor_key(1008); // the last one: the current type moves back
    EXPECT_EQ(p.max_fiducial, 3);
    EXPECT_EQ(p.current_fiducial_type, 2);
    fiducial_editor_key(1008);
    fiducial_editor_key(1008);
    // The console length is taken before the key, so that only the text this key adds is compared.
    const std::size_t beeps = console.size();
    EXPECT_EQ(fiducial_editor_key(1008), 1); // one type left: a beep
    EXPECT_EQ(p.max_fiducial, 1);
    EXPECT_EQ(console.substr(beeps), "\a");
}

TEST_F(FiducialFileTest, EditorLocatesTheAskedFiducialAndKeepsItsScore)
{
    fidRun_.score = [](const std::array<int, 12>&) -> std::optional<int> { return 777; };
    struct Answer : ScriptedConsole
    {
        // The answer 7 is no valid fiducial, so the name becomes 1 and not the 3 set before.
        std::string PromptLine(const std::string&) override { return "7"; }
    } answer;
    LinkInstallation<OlderConsole> installed = install_older_console(answer);
    fiducial_parms().fiducial_name = 3;
    EXPECT_EQ(fiducial_editor_key(1002), 1);
    EXPECT_EQ(fiducial_parms().fiducial_name, 1); // outside 1-4
    EXPECT_EQ(fiducial_parms().last_result, 777);
    // The mute console ends the form at once, unchanged.
    EXPECT_EQ(load_fiducial_parms(1), -1);
}

// Training needs an image, so this fixture points the global image at a drawn one: a 160 by 160
// field of value 20 with a centred disc of value 230 and radius 20. The old pointer and sizes are
// saved first and restored in TearDown, before image_ goes away.
class AutoTrainTest : public FiducialFileTest
{
protected:
    void SetUp() override
    {
        FiducialFileTest::SetUp();
        savedVram_ = vram;
        savedXs_ = XS;
        savedYs_ = YS;
        savedPitch_ = image_pitch;
        image_.assign(static_cast<size_t>(kSide * kSide), 20);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (std::hypot(x - kSide / 2, y - kSide / 2) <= 20.0)
                    image_[static_cast<size_t>(y * kSide + x)] = 230;
        vram = image_.data();
        XS = YS = image_pitch = kSide;
    }
    void TearDown() override
    {
        vram = savedVram_;
        XS = savedXs_;
        YS = savedYs_;
        image_pitch = savedPitch_;
        FiducialFileTest::TearDown();
    }
    static constexpr int kSide = 160;
    std::vector<unsigned char> image_;
    unsigned char* savedVram_ = nullptr;
    int savedXs_ = 0, savedYs_ = 0, savedPitch_ = 0;
};

TEST_F(AutoTrainTest, EndsAtTheSizeWhereTheScorePeaks)
{
    spot_classify(kSide / 2, kSide / 2, 0);
    // The radius is read after spot_classify because it is that call's measurement.
    const int measured = spot_radius_scaled();
    // The planted size is 20 above the measured one, so training passes only if it searches for
    // the best score instead of keeping its first measurement. The score is 900 at the planted
    // size and drops by 1 for each micron of distance, so one pixel off gives 890.
    const int planted = measured + 20; // whole pixels: the template is handed over in pixels
    // PX reaches the correlation in pixels (10 microns each).
    fidRun_.score = [&](const std::array<int, 12>& t) -> std::optional<int>
    { return 900 - std::abs(t[2] * 10 - planted); };
    ASSERT_EQ(auto_train_fiducial(kSide / 2, kSide / 2), 1);
    const kyv::cad::FiducialType& t = fiducial_parms().Current();
    // The other sizes follow from the spot that was found. A planted size of 200 would give a ring
    // of 240 and a template of 560.
    EXPECT_EQ(t.PX, planted);
    EXPECT_EQ(t.SX, planted + 40);
    EXPECT_EQ(t.TX, static_cast<int>(2.8 * planted));
    EXPECT_EQ(t.FCOL, 250); // a bright spot
    EXPECT_EQ(t.BCOL, 50);
    // Finding the size in the file shows that training saved its result as well as setting it in
    // memory.
    EXPECT_NE(Read("cad/board1.fid").find(std::to_string(planted)), std::string::npos);
}

TEST_F(AutoTrainTest, FailedMeasurementEndsTraining)
{
    // With no score function there is nothing to search by, so training gives -1 instead of 1.
    fidRun_.score = nullptr;
    EXPECT_EQ(auto_train_fiducial(kSide / 2, kSide / 2), -1);
}

} // namespace

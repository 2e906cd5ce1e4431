// The solder joint inspection on painted joints: the joint box and its
// size refusal, the fillet verdict and its "Joint" box, the reason codes
// (few red pixels), copper-dominated joints and the error mask, the
// mean-grey judgement, the joint classifier overriding the fillet, the
// joint line of a saved image, and the joint images with their names
// checked.

#include "ChipTypeLibrary.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/joints/JointInspection.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcTool.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "platform/sim/scene/PartPainter.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{

struct RoomOnDisk : FiducialRunLink
{
    std::optional<int> DiskSpaceAvailable() override { return 100; }
};

// THRESH values 1 to 4 of the joint type "sa" (d, c, f and w limits).
struct JointThresholds
{
    int d = 0, c = 40, f = 10, w = 0;
};

class JointInspection : public ComponentsTest
{
protected:
    JointInspection(int width = 160, int height = 120) : ComponentsTest(width, height) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        LoadType({});
        set_view_file_name("b1.vew");
        set_plx_file_name("b1.plx");
        reset_row_edge_state();
        lead_row_state().jointColourFlags = 0;
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.dispatch.perComponentErrorMask = 0;
        scan_context().road.component.name = "U3";
        reset_joint_mvc_models();
        installed_ = install_fiducial_run_link(room_);
    }
    void TearDown() override
    {
        installed_.Uninstall();
        reset_joint_mvc_models();
        joint_mvc_reset_mode();
        reset_older_config();
        reset_row_edge_state();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.dispatch.perComponentErrorMask = 0;
        scan_context().road.component = CurrentComponent{};
        set_view_file_name("");
        set_plx_file_name("");
        set_joint_threshold(0);
        ForgetChipType();
        ComponentsTest::TearDown();
    }

    static void LoadType(const JointThresholds& t)
    {
        std::ostringstream library;
        library << "DEVICE sa\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nTHRESH 10 20 30 40 " << t.d << ' '
                << t.c << ' ' << t.f << ' ' << t.w << " 90 95 11 12\nCAMDATA 128 0 0 0\n\n";
        std::ofstream("data/dizovid.dat", std::ios::binary) << library.str();
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
        ASSERT_GE(select_type("sa"), 0);
    }

    // A left joint (ori 0): board, a fillet from x 28 to 62 whose colour
    // ramps from the pad to the lead, and the lead from x 62; the joint
    // box (20, 40)-(80, 60) is built from the lead-end box (50, 40)-(80, 60).
    void PaintJoint(const kyv::sim::PaintedColour& atLead, const kyv::sim::PaintedColour& atPad)
    {
        kyv::sim::PartPainter painter(width_, height_, 50);
        painter.AddFillet({45, 50, 34, 14, 0, atLead, atPad});
        painter.AddLead(76, 50, 28, 12);
        painter.PaintColour(red_.data(), green_.data(), blue_.data(), width_);
    }
    void PaintGoodJoint() { PaintJoint({60, 210, 90}, {210, 60, 90}); }
    // Red climbs to the lead, green stays at the pad: the centroids the
    // wrong way round.
    void PaintBadJoint() { PaintJoint({210, 60, 90}, {60, 210, 90}); }

    int CheckJoint() { return check_joint("sa", 50, 40, 80, 60, 0, 2); }

    // The d of the last result line "<key> j_<type> d c f df !".
    static int LastD(const std::string& line)
    {
        std::istringstream words(line);
        std::string key, tag;
        int d = 0;
        words >> key >> tag >> d;
        return d;
    }

    static bool HasJointBox()
    {
        const ErrorBoxList& boxes = error_boxes();
        for (int i = 0; i < boxes.count; ++i)
            if (std::string(boxes.boxes[static_cast<std::size_t>(i)].label.data()) == "Joint")
                return true;
        return false;
    }

    RoomOnDisk room_;
    LinkInstallation<FiducialRunLink> installed_;
};

TEST_F(JointInspection, GoodFilletPassesAndBadFilletFailsWithAJointBox)
{
    PaintGoodJoint();
    clear_error_boxes();
    EXPECT_EQ(CheckJoint(), 1);
    EXPECT_FALSE(HasJointBox());
    EXPECT_EQ(last_joint_measures()[0], 99) << "green nearer the lead than red, held to 99";

    PaintBadJoint();
    EXPECT_EQ(CheckJoint(), 0);
    EXPECT_TRUE(HasJointBox());
    const ErrorBox& box = error_boxes().boxes[0];
    const std::array<int, 4> corners{box.x1, box.y1, box.x2, box.y2};
    EXPECT_EQ(corners, (std::array<int, 4>{20, 40, 80, 60}))
        << "the lead-end box doubled to the left";
}

TEST_F(JointInspection, FewRedPixelsPassWithReasonThreeUnlessTheFilletScoreFails)
{
    // A dark joint: no red pixel above 160 in the fillet.
    PaintJoint({40, 40, 40}, {40, 40, 40});
    std::string text;
    EXPECT_EQ(inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, 50, 40, 10, text, 0, nullptr),
              1);
    EXPECT_EQ(LastD(text), 3);
    EXPECT_EQ(last_joint_measures()[0], 3);
    EXPECT_LT(last_joint_measures()[5], 8);
    // The same joint against a fillet limit above any score.
    EXPECT_EQ(
        inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, 50, 40, 101, text, 0, nullptr), 0);
    EXPECT_EQ(LastD(text), 3);
}

TEST_F(JointInspection, CopperDominatedJointFailsUnlessTheErrorMaskPassesIt)
{
    // Copper over 80 % of the lit pixels, the lead over the rest.
    kyv::sim::PartPainter painter(width_, height_, 10);
    painter.AddColoured({35, 50, 30, 20, 0, 0}, kyv::sim::kPaintedPadCopperColour);
    painter.AddLead(65, 50, 30, 20);
    painter.SetBlur(0);
    painter.PaintColour(red_.data(), green_.data(), blue_.data(), width_);
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.camdata[0] = 0x40;
    g.ledsOn = 2;
    std::string text;
    clear_error_boxes();
    EXPECT_EQ(inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, 0, 40, 10, text, 50, nullptr),
              0);
    EXPECT_TRUE(HasJointBox());
    scan_context().road.dispatch.perComponentErrorMask = 0x10;
    EXPECT_EQ(inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, 0, 40, 10, text, 50, nullptr),
              1);
    // Without the copper bit the fillet is measured.
    g.camdata[0] = 0;
    scan_context().road.dispatch.perComponentErrorMask = 0;
    inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, 0, 40, 10, text, 50, nullptr);
    EXPECT_NE(last_joint_measures()[3], 0) << "a fillet end was searched";
}

// Each fillet limit at the good joint's own measure and one step past it:
// d at least the d limit, c at most the c limit, f and w at least theirs.
TEST_F(JointInspection, EachFilletLimitPassesTheMeasureItEquals)
{
    PaintGoodJoint();
    std::string text;
    const auto inspect = [&](int dLimit, int cLimit, int fLimit, int wLimit)
    {
        return inspect_actual_fillet("sa", "U3", 20, 40, 80, 60, 0, 0, dLimit, cLimit, fLimit, text,
                                     wLimit, nullptr);
    };
    ASSERT_EQ(inspect(-1000, 1000, -1000, 0), 1);
    const JointMeasureVector m = last_joint_measures();
    const int c = m[1], f = m[2];
    ASSERT_GE(m[7], 26) << "a red low share that passes a d below its limit as d = 2";
    // d is shown held to 99: its own value is one below the least d limit
    // that the joint passes as d = 2.
    int d = 99;
    while (d < 1000 && (inspect(d + 1, 1000, -1000, 0), LastD(text)) != 2)
        ++d;
    ASSERT_LT(d, 1000);
    const struct
    {
        const char* what;
        int dLimit, cLimit, fLimit, wLimit;
        int verdict, shownD;
    } cases[] = {
        {"d at its limit", d, 1000, -1000, 0, 1, 99},
        {"d one below it", d + 1, 1000, -1000, 0, 1, 2},
        {"c at its limit", -1000, c, -1000, 0, 1, 99},
        {"c one above it", -1000, c - 1, -1000, 0, 0, 99},
        {"f at its limit", -1000, 1000, f, 0, 1, 99},
        {"f one below it", -1000, 1000, f + 1, 0, 0, 99},
        {"w at its limit", -1000, 1000, -1000, 100, 1, 99},
        {"w one below it", -1000, 1000, -1000, 101, 0, 99},
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ(inspect(k.dLimit, k.cLimit, k.fLimit, k.wLimit), k.verdict) << k.what;
        EXPECT_EQ(LastD(text), k.shownD) << k.what;
    }
}

// A d below its limit passes as d = 2 when at least 26 % of the fillet's red
// samples are below 128. The fillet runs 100 samples from x 15 (the first lit
// column) to the lead's bright step at x 115; its first `low` columns are dark
// red, the rest bright red, all of it green.
TEST_F(JointInspection, ARedLowShareOf26PercentRescuesALowDAnd25DoesNot)
{
    for (const int low : {26, 25})
    {
        SCOPED_TRACE(low);
        Fill(red_, width_,
             [&](int x, int)
             {
                 if (x < 15)
                     return 0;
                 if (x >= 115)
                     return 255;
                 return x < 15 + low ? 50 : 200;
             });
        Fill(green_, width_, [](int x, int) { return x < 15 ? 0 : 200; });
        std::string text;
        const int verdict = inspect_actual_fillet("sa", "U3", 5, 40, 155, 60, 0, 0, 1000, 1000,
                                                  -1000, text, 0, nullptr);
        ASSERT_EQ(last_joint_measures()[3], 110) << "the fillet's end, 100 samples from its start";
        EXPECT_EQ(last_joint_measures()[7], low);
        EXPECT_EQ(verdict, low >= 26 ? 1 : 0);
        EXPECT_EQ(LastD(text) == 2, low >= 26) << text;
    }
}

TEST_F(JointInspection, JointThreshold81JudgesByMeanGrey)
{
    LoadType({0, 40, 90, 0});
    set_joint_threshold(81);
    Fill(red_, width_, [](int, int) { return 80; });
    EXPECT_EQ(CheckJoint(), 1) << "mean 80 at most the f limit 90";
    Fill(red_, width_, [](int, int) { return 120; });
    EXPECT_EQ(CheckJoint(), 0);
    std::string text;
    EXPECT_EQ(joint_grey_check("sa", 20, 40, 80, 60, 0, 90, text), 0);
    EXPECT_EQ(text, "sa 120 !");
    // A mean equal to the limit passes, one above it fails.
    EXPECT_EQ(joint_grey_check("sa", 20, 40, 80, 60, 0, 120, text), 1);
    EXPECT_EQ(joint_grey_check("sa", 20, 40, 80, 60, 0, 119, text), 0);
}

TEST_F(JointInspection, JointLineOfASavedImageIsInspectedInItsShrunkBox)
{
    PaintBadJoint();
    EXPECT_EQ(inspect_joint_from_line("U3-0-2 j_sa -40 3 20 10 ! 0 2 0 40 10 0", 16, 36, 84, 64),
              0);
    PaintGoodJoint();
    EXPECT_EQ(inspect_joint_from_line("U3-0-2 j_sa 200 3 20 10 ! 0 2 0 40 10 1", 16, 36, 84, 64),
              1);
    EXPECT_EQ(inspect_joint_from_line("U3-0-2 j_sa no limits", 16, 36, 84, 64), -1);
    EXPECT_EQ(inspect_joint_from_line("U3 j_sa ! 7 2 0 40 10", 16, 36, 84, 64), -1)
        << "no orientation 7";
    EXPECT_EQ(inspect_joint_from_line("U3 j_sa ! 0 99999999999 0 40 10", 16, 36, 84, 64), -1)
        << "a number beyond int";
    const std::optional<JointLine> j = parse_joint_line("U3-0-2 j_sa 1 2 ! 3 4 -5 6 7 1\r\n");
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(j->component, "U3-0-2");
    EXPECT_EQ(j->joint, "j_sa");
    const std::array<int, 5> values{j->ori, j->a, j->dLimit, j->cLimit, j->fLimit};
    EXPECT_EQ(values, (std::array<int, 5>{3, 4, -5, 6, 7}));
}

class WideJointInspection : public JointInspection
{
protected:
    WideJointInspection() : JointInspection(700, 700) {}
};

TEST_F(WideJointInspection, BoxesOver502PixelsAreRefused)
{
    // 300 wide, doubled to the right: 600.
    EXPECT_EQ(check_joint("sa", 10, 40, 310, 60, 2, 0), 101);
    EXPECT_LE(check_joint("sa", 10, 40, 260, 60, 2, 0), 1) << "500 wide is inspected";
    // 300 high, doubled upward: 600.
    EXPECT_EQ(check_joint("sa", 300, 320, 310, 620, 1, 0), 102);
}

// The classifier trained on samples about `centre`.
void TrainAround(const JointMeasureVector& centre)
{
    std::filesystem::create_directories("data/Mv/mvc_b1");
    std::ofstream out("data/Mv/mvc_b1/mvc_sa_g.txt", std::ios::binary);
    out << "M 1 1 1 1 1 1 1 1 \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n";
    for (int i = 0; i < 600; ++i)
    {
        for (std::size_t j = 0; j < centre.size(); ++j)
            out << centre[j] + static_cast<int>((i * (j + 3)) % 11) - 5 << ' ';
        out << "\n";
    }
    out.close();
    std::ofstream("cad/b1.plx", std::ios::binary) << "d 10 20 U3 sa\n";
    get_joint_mvc_population();
    build_data_matrix("sa", 0);
    set_joint_mvc_training_mode(JOINT_MVC_INSPECTING);
}

class ClassifiedJoints : public JointInspection
{
protected:
    void SetUp() override
    {
        JointInspection::SetUp();
        std::filesystem::create_directories("cad");
        older_config().jointClassifierMode = 1;
        older_config().jointClassifierPermission = 1;
        scan_context().road.dispatch.geometry.camdata[0] = 0x80;
    }

    // A good fillet painted and the classifier trained on measures far from it.
    void TrainFarFromAGoodJoint()
    {
        PaintGoodJoint();
        ASSERT_EQ(CheckJoint(), 1);
        JointMeasureVector far = last_joint_measures();
        for (int& v : far)
            v += 300;
        TrainAround(far);
    }
};

TEST_F(ClassifiedJoints, TrainedClassifierPassesAJointWhoseFilletFailed)
{
    PaintGoodJoint();
    ASSERT_EQ(CheckJoint(), 1);
    TrainAround(last_joint_measures());
    // A fillet limit the joint cannot meet: its measures stay the same.
    LoadType({0, 40, 101, 0});
    clear_error_boxes();
    EXPECT_EQ(CheckJoint(), 1) << "within the model's threshold";
    EXPECT_FALSE(HasJointBox());
    EXPECT_EQ(save_joint_image("sa", 20, 40, 80, 60, 0, 1), 1) << "the classifier's count";

    // Untrained, the fillet's verdict stands.
    reset_joint_mvc_models();
    EXPECT_EQ(CheckJoint(), 0);
    EXPECT_EQ(save_joint_image("sa", 20, 40, 80, 60, 0, 1), 0);
}

TEST_F(ClassifiedJoints, TrainedClassifierFailsAJointFarFromItsModel)
{
    TrainFarFromAGoodJoint();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(CheckJoint(), 0) << "a passing fillet failed by the classifier";
    EXPECT_TRUE(HasJointBox());
}

TEST_F(ClassifiedJoints, WhileTheToolCorrectsOnlyTheJointUnderThePointerIsInspected)
{
    TrainFarFromAGoodJoint();
    if (HasFatalFailure())
        return;
    set_joint_mvc_tool_state(3);
    set_joint_selection_position(5, 5);
    clear_error_boxes();
    EXPECT_EQ(CheckJoint(), 0) << "a joint away from the pointer is not inspected";
    EXPECT_FALSE(HasJointBox());
    set_joint_selection_position(30, 50);
    EXPECT_EQ(CheckJoint(), 0) << "the joint under the pointer, failed by the classifier";
    EXPECT_TRUE(HasJointBox());
    set_joint_selection_position(-1, -1);
    set_joint_mvc_tool_state(0);
}

// Every file below the folder, relative.
std::set<std::string> FilesBelow(const std::filesystem::path& root)
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.insert(std::filesystem::relative(e.path(), root).string());
    return files;
}

TEST_F(JointInspection, JointImagesLandInTheBoardsJointImageFolder)
{
    PaintGoodJoint();
    EXPECT_EQ(save_joint_image("sa", 20, 40, 80, 60, 0, 1), 1);
    std::set<std::string> saved;
    for (const std::string& f : FilesBelow("."))
        if (f.starts_with("data/Mv/mvc_b1/b1_joint_img/J_sa_U3-0-1_0_") && f.ends_with(".ppm"))
            saved.insert(f);
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(JointInspection, UnsafeBoardOrJointNamesWriteNothing)
{
    PaintGoodJoint();
    const std::filesystem::path drive = std::filesystem::current_path().parent_path();
    const std::set<std::string> before = FilesBelow(drive);
    const auto written = [&]
    {
        std::set<std::string> added;
        for (const std::string& f : FilesBelow(drive))
            if (!before.contains(f))
                added.insert(f);
        return added;
    };
    for (const char* type : {"s/../../x", "..", "s\\x"})
        save_joint_image(type, 20, 40, 80, 60, 0, 1);
    scan_context().road.component.name = "../U3";
    save_joint_image("sa", 20, 40, 80, 60, 0, 1);
    EXPECT_EQ(written(), std::set<std::string>{}) << "unsafe joint or component names";

    // The board's name is its view file's stem: a folder in the view file's
    // name is no part of it, and a stem of ".." is refused.
    scan_context().road.component.name = "U3";
    for (const char* board : {"../../q.vew", "...vew"})
    {
        set_view_file_name(board);
        save_joint_image("sa", 20, 40, 80, 60, 0, 1);
    }
    for (const std::string& f : written())
        EXPECT_TRUE(f.starts_with("zqx/data/Mv/mvc_q/q_joint_img/J_sa_U3-0-1_0_")) << f;
    EXPECT_EQ(written().size(), 1u);
}

} // namespace

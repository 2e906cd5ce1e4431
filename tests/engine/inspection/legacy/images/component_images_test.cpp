// Component images with their header: the names by the pattern and the
// example classes, the header written and read back (bounded), the save
// requests of the command file and the archive of a request served whole,
// made without any command line.

#include "ImagesFixture.h"

#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/inspection/legacy/images/SaveRequests.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"

#include "engine/board/links/InspectionRunLink.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include <filesystem>

using ComponentImages = ImagesFixture;

// Each check sets the pattern and the class in the shared image_save_state() and then asks for a
// name, so the result depends on that state as well as on the two arguments. The 7 that ends most
// names is not set in this test. It belongs to the state the fixture starts with.
TEST_F(ComponentImages, NamesByThePatternAndTheExampleClasses)
{
    set_view_file_name("B.vew");
    CurrentComponent& c = scan_context().road.component;
    // The slash is here on purpose: the "psfx" case expects PN_1, so a part number cannot open a
    // folder of its own.
    c.partNumber = "PN/1";
    c.shape = "S1";
    struct Case
    {
        const char* pattern;
        int imageClass;
        const char* expected;
    };
    // The letters choose the parts and their order: "tnc" gives r0805, R12 and 7, while "psfx"
    // gives the part number, the shape S1 and the view file's B. The lone "t" gives the same name
    // as an empty pattern. Classes 1 and 2 drop the D_ prefix and make the type a folder below
    // img_good or img_bad.
    const Case cases[] = {
        {"tnc", 0, "img/D_r0805_R12_7.pgm"},    {"t", 0, "img/D_R12_r0805_B_7.pgm"},
        {"", 0, "img/D_R12_r0805_B_7.pgm"},     {"psfx", 0, "img/D_PN_1_S1_B.pgm"},
        {"tnc", 1, "img_good/r0805/R12_7.pgm"}, {"tnc", 2, "img_bad/r0805/R12_7.pgm"},
    };
    for (const Case& k : cases)
    {
        image_save_state().imageNamePattern = k.pattern;
        image_save_state().imageSaveClass = k.imageClass;
        EXPECT_EQ(make_component_image_name("r0805", "R12"), k.expected) << k.pattern;
    }
    // The last case left class 2 behind, which would put the next name below img_bad.
    image_save_state().imageNamePattern = "tnc";
    image_save_state().imageSaveClass = 0;
    EXPECT_EQ(make_component_image_name("r0805", "../R1"), "img/D_r0805_.._R1_7.pgm")
        << "an outside name stays one part of the file name";
}

// The image-save settings' tree files the board's component images into
// img_good or img_bad; the good/bad housekeeping's class goes first.
TEST_F(ComponentImages, TheSettingsTreeFilesComponentImagesIntoGoodOrBad)
{
    // The first argument chooses the folder, 1 for img_good and 2 for img_bad, while the last
    // stays 1 for both.
    set_image_save_settings(1, "*", "*", 0, 1);
    EXPECT_EQ(make_component_image_name("r0805", "R12"), "img_good/r0805/R12_7.pgm");
    set_image_save_settings(2, "*", "*", 0, 1);
    EXPECT_EQ(make_component_image_name("r0805", "R12"), "img_bad/r0805/R12_7.pgm");
    // The settings still say img_bad, so img_good can come only from the class. This is what
    // proves the class is asked first.
    image_save_state().imageSaveClass = 1;
    EXPECT_EQ(make_component_image_name("r0805", "R12"), "img_good/r0805/R12_7.pgm");
    image_save_state().imageSaveClass = 0;
    // The class had to return to 0 before this, or its img_good would hide that the settings are
    // off and the pattern "tnc" names the file again.
    set_image_save_settings(0, "*", "*", 0, 0);
    EXPECT_EQ(make_component_image_name("r0805", "R12"), "img/D_r0805_R12_7.pgm");
}

// A round trip: the save writes the header as the comment of the PGM file, the load hands that
// comment back as text, and the parser splits it into fields. A change to the order of the written
// words must be made in the parser too.
TEST_F(ComponentImages, AHeaderWrittenWithTheImageReadsBack)
{
    LoadLibrary(TypeText("r0805"));
    scan_context().road.component.partNumber = "PN1";
    cur_orientation = 90;
    SetLastBox(10, 12, 50, 40);
    // The text carries a line break because the header has to stay on one comment line. It must
    // come back as a space.
    ASSERT_GE(save_component_image_as("img/D_r0805_R12_7.pgm", "R12", "r0805", "bad\ntext", 0), 0);
    char comment[4096];
    int width = 0;
    int height = 0;
    // Here -3 is the expected answer and no failure: the comment is filled all the same, and
    // everything below is read from it.
    ASSERT_EQ(load_pgm_image("img/D_r0805_R12_7.pgm", comment, -2, -2, &width, &height), -3);
    const std::optional<SavedImageHeader> h = parse_saved_image_header(comment);
    ASSERT_TRUE(h) << comment;
    EXPECT_EQ(h->name, "R12");
    EXPECT_EQ(h->type, "r0805");
    // Four corner values and then the orientation. The box comes from SetLastBox and the 90 from
    // cur_orientation, since neither is passed to the save.
    EXPECT_EQ(std::vector<int>({h->x1, h->y1, h->x2, h->y2, h->orientation}),
              std::vector<int>({10, 12, 50, 40, 90}));
    EXPECT_EQ(h->further1, 999);
    EXPECT_EQ(h->further2, -999);
    EXPECT_EQ(h->partNumber, "PN1");
    // The parameters are an optional of their own, so their presence is asserted before they are
    // read.
    ASSERT_TRUE(h->parameters);
    EXPECT_FALSE(h->parameters->empty()) << "the type's parameter line follows the ^";
    EXPECT_NE(std::string(comment).find("! bad text ^"), std::string::npos) << comment;
}

TEST_F(ComponentImages, HeadersThatCannotBeHeldAreRefused)
{
    // One character more than a header word may have. The rest of that header is well formed, so
    // the length alone can refuse it.
    const std::string longName(kHeaderWordChars + 1, 'n');
    // A full header is a name, a type, eleven whole numbers and a part number. The second entry
    // ends after ten numbers, the third has an x among them, and the last holds 99999999999, which
    // is above 2147483647 and does not fit an int.
    const char* refused[] = {
        "",
        "R1 r0805 1 2 3 4 5 6 7 8 9 10",
        "R1 r0805 1 2 x 4 5 6 7 8 9 10 11 PN",
        "R1 r0805 1 2 3 4 5 6 7 8 9 10 99999999999 PN",
    };
    for (const char* header : refused)
        EXPECT_FALSE(parse_saved_image_header(header)) << header;
    EXPECT_FALSE(parse_saved_image_header(longName + " r 1 2 3 4 5 6 7 8 9 10 11 PN"));
    // The eleven numbers end at -999, so the next word is the part number. The ! inside it does
    // not end it: "2!Measured" is taken up to the space. The padding before the ^ and the space
    // after it are dropped, which leaves "1 2 3".
    const auto dispatch =
        parse_saved_image_header("R1 r0805 1 2 3 4 0 1574 720 1141 512 999 -999 2!Measured OK" +
                                 std::string(29, ' ') + "^ 1 2 3");
    ASSERT_TRUE(dispatch);
    EXPECT_EQ(dispatch->partNumber, "2!Measured");
    EXPECT_EQ(dispatch->parameters, "1 2 3");
    // Without a ^ the parameters are absent, which is not the same as empty.
    EXPECT_FALSE(parse_saved_image_header("R1 r 1 2 3 4 5 6 7 8 9 10 11 PN")->parameters);
}

TEST_F(ComponentImages, ARequestOfThreeIsSavedAndArchivedWithoutAShell)
{
    LoadLibrary(TypeText("r0805") + TypeText("c0603"));
    // The answer is the number of requests now held, not the three images asked for.
    EXPECT_EQ(insert_command_value("r0805", 3), 1);
    // A pending request switches the total save to 4, the mode in which requests are served.
    EXPECT_EQ(scan_context().entry.wantTotalSave, 4);
    // An older image of another board stays where it is.
    std::filesystem::create_directories(root_ / "img");
    Write("img/D_r0805_R9_6.pgm", "old");
    SetLastBox(10, 10, 40, 30);
    // C1 has no request for its type and is passed over. R1, R2 and R3 use up the three, and the
    // third builds the archive and sets the mode back to 0. R4 then finds nothing to serve.
    const char* components[][2] = {
        {"R1", "r0805"}, {"C1", "c0603"}, {"R2", "r0805"}, {"R3", "r0805"}, {"R4", "r0805"}};
    for (const auto& [name, type] : components)
        save_dispatch_component_image(10, 10, 40, 30, 0, name, type);
    EXPECT_EQ(scan_context().entry.wantTotalSave, 0) << "no request left";
    EXPECT_FALSE(Exists("img/D_r0805_R4_7.pgm")) << "the fourth is not saved";
    EXPECT_FALSE(Exists("img/D_c0603_C1_7.pgm"));
    EXPECT_TRUE(Exists("img/D_r0805_R9_6.pgm"));
    // Asserted, since the listing below has to open this file.
    ASSERT_TRUE(Exists("out_box/img_r0805.taz"));

    kyv::process::SpawnRequest list;
    list.program = "tar";
    list.arguments = {"-tzf", (root_ / "out_box/img_r0805.taz").string()};
    list.output = kyv::process::Stream::Capture;
    list.wait = true;
    const kyv::process::RunResult listed = kyv::process::RunProgram(list);
    ASSERT_TRUE(listed.finished);
    // The images lie in the archive below img_tmp, in the order they were saved. Neither C1 nor
    // the older R9 is among them.
    EXPECT_EQ(listed.output, "img_tmp/D_r0805_R1_7.pgm\nimg_tmp/D_r0805_R2_7.pgm\n"
                             "img_tmp/D_r0805_R3_7.pgm\n");
    // The archive is built by starting tar and then gzip directly. A shell would show up here as a
    // further program. The tar this test ran for the listing is not recorded.
    EXPECT_EQ(started_, (std::vector<std::string>{"tar", "gzip"}));
    EXPECT_NE(Read("log/auto_taz_image.log")
                  .find(" Automatically Building Saved Image Taz file out_box/img_r0805.taz"),
              std::string::npos);
}

TEST_F(ComponentImages, RequestsAreBoundedAndOneLetterSetsTheFilter)
{
    // The names run from type0 to type32, so the one that finds no room is type32.
    for (int i = 0; i < 33; ++i)
        insert_command_value("type" + std::to_string(i), 2);
    EXPECT_EQ(image_save_state().requests.size(), 32u) << "a 33rd request is ignored";
    EXPECT_EQ(take_save_request("type32", 't'), 0);
    // One of the two images of type0 is taken. The request stays in the list with one left, which
    // is why the count below is still 32.
    EXPECT_EQ(take_save_request("type0", 't'), 1);
    // A single letter adds no request: it becomes the type filter, with 5 as the save count, and
    // the answer is the unchanged number of requests.
    EXPECT_EQ(insert_command_value("c", 5), 32);
    EXPECT_EQ(image_save_state().typeFilter, "c");
    EXPECT_EQ(image_save_state().saveCount, 5);
    EXPECT_EQ(insert_command_value(std::string(40, 'x'), 99), 32);

    // The list has to be emptied first, because a full one ignores the request whose bounds are
    // checked next.
    reset_image_save_state();
    insert_command_value(std::string(30, 'y'), 99);
    ASSERT_EQ(image_save_state().requests.size(), 1u);
    // The name of 30 letters is cut to 23 and the request is kept, not refused.
    EXPECT_EQ(image_save_state().requests[0].name, std::string(23, 'y'));
    EXPECT_EQ(image_save_state().requests[0].remaining, 10) << "held to 10";
}

TEST_F(ComponentImages, FiltersChooseTheComponentsOfAWholeSave)
{
    scan_context().entry.wantTotalSave = 1;
    // Each letter stands for itself and is compared with the start of the type: r0805 and c0603
    // pass, b0603 does not.
    image_save_state().typeFilter = "rc";
    image_save_state().nameFilter = "R";
    EXPECT_EQ(want_image_saved("r0805", "R1"), 1);
    EXPECT_EQ(want_image_saved("c0603", "C1"), 0) << "the name filter";
    EXPECT_EQ(want_image_saved("b0603", "R1"), 0) << "the type-letter filter";
    image_save_state().nameFilter = "*";
    EXPECT_EQ(want_image_saved("c0603", "C1"), 1);
    // Both filters would still let C1 pass, so the 0 shows that mode 4 leaves them aside.
    scan_context().entry.wantTotalSave = 4;
    EXPECT_EQ(want_image_saved("c0603", "C1"), 0) << "only requests are served";
    // A request may name a component as well as a type. Here it is C1 itself that matches, not
    // c0603.
    insert_command_value("C1", 1);
    EXPECT_EQ(want_image_saved("c0603", "C1"), 1) << "a request of the name";
}

TEST_F(ComponentImages, ALoadedImageTakesItsHeadersComponentAndATypeOfItsOwn)
{
    // This has to come before the first load: an empty name falls back on the image loaded last,
    // and there is none yet.
    EXPECT_EQ(load_saved_component_image("", 0, 0, 0), -1) << "no image loaded before";
    LoadLibrary(TypeText("r0805"));
    scan_context().road.component.partNumber = "0";
    cur_orientation = 90;
    SetLastBox(10, 12, 50, 40);
    ASSERT_GE(save_component_image_as("img/D_r0805_R12_7.pgm", "R12", "r0805", "x", 0), 0);
    ASSERT_GE(save_component_image_as("img/D_fid.pgm", "F1", "fiducial", "x", 0), 0);
    // The selection is added to what the header records: the corners (10, 12) and (50, 40) move by
    // 2 and 3 to (12, 15) and (52, 43), and 90 plus 180 gives 270.
    set_selected_box(2, 3, 180);

    // No inspection unit here takes the image: -1 after everything else.
    EXPECT_EQ(load_saved_component_image("img/D_r0805_R12_7.pgm", 1, 0, 0), -1);
    const CurrentComponent& c = scan_context().road.component;
    EXPECT_EQ(c.name, "R12");
    EXPECT_EQ(c.type, "r0805");
    EXPECT_EQ(c.partNumber, "r0805") << "a part number 0 is the type's";
    EXPECT_EQ(c.orientation, 270) << "the selected rotation added";
    const DispatchState& d = scan_context().road.dispatch;
    EXPECT_EQ(std::vector<int>({d.lastX1, d.lastY1, d.lastX2, d.lastY2}),
              std::vector<int>({12, 15, 52, 43}))
        << "at its recorded place, shifted by the selection";
    EXPECT_LT(find_dev_type(kLoadedImageType), 0) << "the temporary type is gone again";

    EXPECT_EQ(load_saved_component_image("img/D_fid.pgm", 1, 0, 0), -1);
    // The file is a complete image of 2 by 2 pixels, so what cannot be used is its comment, which
    // has too few words for a header.
    Write("img/D_bad.pgm", "P5 #not a header\n2 2\n255 abcd");
    EXPECT_EQ(load_saved_component_image("img/D_bad.pgm", 1, 0, 0), -1);
}

// A saved fiducial has the current definition tried on the board's first
// fiducial (and no component inspected: -1); a saved joint ("j_") is judged
// by the joint inspection from its header line, in the box where it was
// saved, and answers what that answers.
TEST_F(ComponentImages, ASavedFiducialIsLocatedAndASavedJointJudgedFromItsLine)
{
    // Keeps the fiducial numbers it is asked for and answers 0, so the -1 expected below does not
    // come from here.
    struct Run final : InspectionRunLink
    {
        std::vector<int> fiducials;
        std::optional<int> GotoFid(int fiducial) override
        {
            fiducials.push_back(fiducial);
            return 0;
        }
    } run;
    // Answers 7, a value unlike the usual 0 and -1, so the load can have it from nowhere else.
    struct Joints final : OlderClassifierLink
    {
        std::string line;
        ClassifierBox box;
        std::optional<int> InspectJointFromLine(const std::string& text,
                                                const ClassifierBox& at) override
        {
            line = text;
            box = at;
            return 7;
        }
    } joints;
    // The handles are declared after the links they refer to and are therefore destroyed before
    // them.
    auto runInstalled = install_inspection_run_link(run);
    auto jointsInstalled = install_older_classifier_link(joints);
    LoadLibrary(TypeText("r0805"));
    cur_orientation = 0;
    SetLastBox(10, 12, 50, 40);
    ASSERT_GE(save_component_image_as("img/D_fid.pgm", "F1", "fiducial", "x", 0), 0);
    ASSERT_GE(save_component_image_as("img/J_1.pgm", "U1", "j_s8", "x", 0), 0);

    EXPECT_EQ(load_saved_component_image("img/D_fid.pgm", 1, 0, 0), -1);
    EXPECT_EQ(run.fiducials, std::vector<int>{1});
    EXPECT_EQ(load_saved_component_image("img/J_1.pgm", 1, 0, 0), 7);
    // rfind with position 0 tests the start of the line: the name and the type must be its first
    // two words.
    EXPECT_EQ(joints.line.rfind("U1 j_s8 ", 0), 0u) << joints.line;
    EXPECT_EQ(std::vector<int>({joints.box.x1, joints.box.y1, joints.box.x2, joints.box.y2}),
              std::vector<int>({10, 12, 50, 40}));
}

// The limits that keep a run from filling the disk: error images per board
// and by box size, passing locations always written and never counted, one
// brochure image per part number, the budget of failed writes into
// "img/saved", and the names of the inspectors' error images.

#include "ImagesFixture.h"

#include "engine/image/Shading.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include <filesystem>
#include <fstream>

namespace
{

// One location's result with fixed values, so that a test varies just the name and the error code.
// Code 0 is a passing location. The size 60 by 40, the turn of 90, PN7 and the paste height come
// back in the comment checked below.
BoxResult Location(const std::string& name, int errorCode)
{
    BoxResult r;
    r.location = name;
    r.errorCode = errorCode;
    r.type = "pasyn_1";
    r.imageWidth = 60;
    r.imageHeight = 40;
    r.orientation = 90;
    r.parentPartNumber = "PN7";
    r.pasteHeight = 120.5;
    return r;
}

} // namespace

using ErrorImages = ImagesFixture;

TEST_F(ErrorImages, TheThirteenthFailureOfABoardSavesNoErrorImage)
{
    // Twelve is the limit of a board. The colon between board and location becomes an underscore
    // in the file name: "1:R1" gives E_1_R1.
    for (int i = 1; i <= 12; ++i)
    {
        const BoxResultAnswer a = save_box_result_and_image(Location("1:R" + std::to_string(i), 4));
        EXPECT_TRUE(a.errorImageWanted) << i;
        EXPECT_EQ(a.fileName, "img/Raw/E_1_R" + std::to_string(i) + ".pgm");
    }
    const BoxResultAnswer thirteenth = save_box_result_and_image(Location("1:R13", 4));
    // The limit holds back the image alone: the result itself is still written.
    EXPECT_TRUE(thirteenth.written);
    EXPECT_FALSE(thirteenth.errorImageWanted);
    EXPECT_EQ(scan_context().scan.lastErrorSaved, 12);

    // A passing location is written beyond the limit and not counted.
    const BoxResultAnswer passing = save_box_result_and_image(Location("1:R14", 0));
    EXPECT_TRUE(passing.errorImageWanted);
    EXPECT_EQ(passing.fileName, "img/Raw/E_1_R14.pgm");
    EXPECT_EQ(scan_context().scan.lastErrorSaved, 12);
    // Its comment is the component header line of the location.
    EXPECT_EQ(passing.comment.rfind("1:R14 pasyn_1 0 0 60 40 90 ", 0), 0u) << passing.comment;
    EXPECT_NE(passing.comment.find(" 999 -999 PN7 ! "), std::string::npos) << passing.comment;
    // The height 120.5 is written with six decimals, as 120.500000.
    EXPECT_NE(passing.comment.find(" QM72 120.500000 "), std::string::npos) << passing.comment;
    // A line break would end the comment line of the image file and leave the rest of the header
    // to be read as image data.
    EXPECT_EQ(passing.comment.find('\n'), std::string::npos);
}

TEST_F(ErrorImages, LimitsOfSizeSettingAndDiskSpace)
{
    struct Case
    {
        const char* what;
        int width, height, saveMode, disk;
        bool saved;
    };
    // The first two rows differ by one pixel of width. The height of 200 passes in the second, so
    // a side of 200 alone does not refuse a box. The disk rows meet the limit between 8 and 9
    // units.
    const Case cases[] = {
        {"200 x 200 is the size limit", 200, 200, 1, 100, false},
        {"199 x 200 is below it", 199, 200, 1, 100, true},
        {"error images off", 10, 10, 0, 100, false},
        {"8 units of disk are not enough", 10, 10, 1, 8, false},
        {"9 are", 10, 10, 1, 9, true},
    };
    for (const Case& c : cases)
    {
        error_image_settings().saveMode = c.saveMode;
        disk_.units = c.disk;
        // The box starts at (5, 5), so a check that took the right and bottom edges for the size
        // would fail the row of 199 by 200.
        EXPECT_EQ(error_image_may_be_saved(5, 5, 5 + c.width, 5 + c.height), c.saved) << c.what;
    }
    // Mode and disk are put back to values that allow a save, so that the count of 12 is the one
    // reason left to refuse.
    error_image_settings().saveMode = 1;
    disk_.units = 100;
    scan_context().scan.lastErrorSaved = 12;
    EXPECT_FALSE(error_image_may_be_saved(0, 0, 10, 10)) << "the board's limit reached";
}

TEST_F(ErrorImages, RawErrorImageNamesByTheSaveMode)
{
    // The slash must turn into an underscore, or the barcode would split the name into folders.
    write_in_barcode_data("BC/42");
    struct Case
    {
        int mode;
        const char* name;
        const char* expected;
    };
    // Mode 1 uses the location alone, 4 puts the report number 007 before it and 8 the barcode.
    // The name of 34 digits is cut to 31. In "a:b:../x" the colons and the slash become
    // underscores while the dots stay.
    const Case cases[] = {
        {1, "2:C1", "img/Raw/E_2_C1.pgm"},
        {4, "2:C1", "img/Raw/E_007_2_C1.pgm"},
        {8, "2:C1", "img\\Raw\\E_BC_42_2_C1.pgm"}, // the barcode is one name part
        {1, "a:b:../x", "img/Raw/E_a_b_.._x.pgm"},
        {1, "0123456789012345678901234567890123", "img/Raw/E_0123456789012345678901234567890.pgm"},
    };
    for (const Case& c : cases)
    {
        error_image_settings().saveMode = c.mode;
        EXPECT_EQ(make_raw_error_image_name(c.name, 0), c.expected) << c.mode << " " << c.name;
    }
    // The barcode is state shared beyond this test and would turn up in names made later.
    write_in_barcode_data("");
}

TEST_F(ErrorImages, TheReportNumberOfTheBoardBeforeAPendingSoftStop)
{
    error_image_settings().saveMode = 4;
    request_soft_stop();
    // With a stop pending the report number is taken one lower, 006 for a current 007. Once the
    // scan counts as aborted it is 007 again.
    EXPECT_EQ(make_raw_error_image_name("R1", 1), "img/Raw/E_006_R1.pgm");
    scan_context().scan.aborted = 1; // the board that ran is the current one
    EXPECT_EQ(make_raw_error_image_name("R1", 1), "img/Raw/E_007_R1.pgm");
    // The request outlives the test if it is not withdrawn here.
    clear_soft_stop();
}

TEST_F(ErrorImages, OneBrochureImagePerPartNumber)
{
    CurrentComponent& c = scan_context().road.component;
    c.x1 = 10;
    c.y1 = 10;
    c.x2 = 30;
    c.y2 = 20;
    // Makes the given component current and then offers it, since save_imagelet_if_new takes no
    // arguments and reads the road's component. The box set above serves for all of them.
    const auto component = [&](const char* name, const char* type, const char* part)
    {
        c.name = name;
        c.type = type;
        c.partNumber = part;
        save_imagelet_if_new();
    };
    component("R1", "r0805", "PN1");
    component("R2", "r0805", "PN1");
    // Another type with the same part number is still no new part: the number alone decides.
    component("R3", "r0603", "PN1");
    component("R4", "r0805", "PN2");
    component("R5_1", "r0805", "PN3"); // part of a split component
    component("N1", "n0000", "PN4");   // not inspected
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "brochure"))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no defined order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"r0805_PN1.pgm", "r0805_PN2.pgm"}));
    EXPECT_EQ(image_save_state().imageletList, "PN1,r0805\nPN2,r0805\n");
    clear_saved_imagelets();
    // PN1 is listed again although its file from the previous board is still in the folder: the
    // list decides, not the disk.
    component("R6", "r0805", "PN1");
    EXPECT_EQ(image_save_state().imageletList, "PN1,r0805\n") << "a new board lists again";
}

TEST_F(ErrorImages, ListLinesAreFoundByTheirKeyAndBoundedInLength)
{
    std::string list;
    // The line "PN1,r0805" and its line break take 10 characters. The next line would need 11,
    // which makes 21 and is too much for 20 but fits in 40.
    EXPECT_EQ(add_to_list(list, 20, "PN1", "r0805"), 1);
    // The key is present already, so -1 is answered even though the value differs.
    EXPECT_EQ(add_to_list(list, 20, "PN1", "c0603"), -1);
    EXPECT_EQ(add_to_list(list, 20, "PN22", "r0805"), 0) << "would not fit in 20";
    EXPECT_EQ(add_to_list(list, 40, "PN22", "r0805"), 1);
    // The answer is the position where the line starts, right after the 10 characters of the
    // first.
    EXPECT_EQ(find_line_in_list(list, "PN22"), 10);
    EXPECT_EQ(find_line_in_list(list, "PN9"), -1);
    EXPECT_EQ(find_line_in_list(list, "PN2"), -1) << "a key is compared whole";
    EXPECT_EQ(find_line_in_list(list, "PN"), -1);
}

TEST_F(ErrorImages, TenFailedWritesStopTheSavedImagesForTheRun)
{
    // The start time becomes the file name of the saved image, 1700000000.pgm.
    scan_context().entry.inspectionStartTime = 1700000000;
    CurrentComponent& c = scan_context().road.component;
    c.type = "r0805";
    c.partNumber = "PN1";
    SetLastBox(10, 10, 30, 20);
    // A file where the folder must go: every write fails.
    std::filesystem::create_directories(root_ / "img");
    // The stream is a temporary, closed at the end of this statement, so the file is in place
    // before the first write is tried.
    std::ofstream(root_ / "img" / "saved") << "in the way";
    // A failed write still answers 1. It is the budget that runs down, by one each time.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(save_component_to_saved_images("R1", "board1.vew", 10, 10, 30, 20), 1) << i;
    // With the obstacle gone a write could succeed, so the 0 that follows shows that the spent
    // budget stops it before the disk is touched.
    std::filesystem::remove(root_ / "img" / "saved");
    EXPECT_EQ(save_component_to_saved_images("R1", "board1.vew", 10, 10, 30, 20), 0);
    EXPECT_FALSE(std::filesystem::exists(root_ / "img" / "saved"));

    reset_saved_images_budget();
    EXPECT_EQ(save_component_to_saved_images("R1", "board1.vew", 10, 10, 30, 20), 1);
    // The folders are the view file's name without its ending and then the component.
    EXPECT_TRUE(std::filesystem::exists(root_ / "img/saved/board1/R1/1700000000.pgm"));
    EXPECT_TRUE(started_.empty()) << "the folder is made without a command line";
}

TEST_F(ErrorImages, ErrorImageOfAFailedComponentOnTheRoad)
{
    CurrentComponent& c = scan_context().road.component;
    c.name = "R1_2";
    c.oldType = "r0805";
    c.partNumber = "PN1";
    c.er = 0x4;
    SetLastBox(2, 2, 40, 30);
    // The bit 4 puts the file number into the name, filled up to three digits: 12 gives 012.
    error_image_settings().saveMode = 4 | 0x20;
    scan_context().scan.fileNumber = 12;
    save_error_image(10, 10, 30, 20, c.name, "r0805");
    EXPECT_TRUE(Exists("img/E_012_R1.pgm")) << "cut at the first _";
    EXPECT_EQ(scan_context().scan.lastErrorSaved, 1);
}

TEST_F(ErrorImages, RowImagesAreListedAndClampedToTheImage)
{
    ViewRoadState& road = scan_context().road;
    AllRowRecord a;
    a.x1 = 2;
    a.y1 = 3;
    a.widthPixels = 20;
    a.heightPixels = 10;
    a.name = "R1";
    road.allRows.push_back(a);
    a.x1 = 120;
    a.name = "C/2";
    road.allRows.push_back(a);
    // The 4 is a margin on every side. The first row spans x 2 to 22 and y 3 to 13, so it becomes
    // 0 to 26 and 0 to 17, with the negative edges held at 0. The second would reach 120 + 20 + 4
    // = 144 and is held to 128.
    EXPECT_EQ(write_all_row_images(4), 0);
    EXPECT_EQ(Read("img/xxx.pgl"), "r    0    0   26   17 img/R1.pgm\n"
                                   "r  116    0  128   17 img/C_2.pgm\n");
    EXPECT_TRUE(Exists("img/R1.pgm"));
    EXPECT_TRUE(Exists("img/C_2.pgm"));
}

// With the remap asked for, a colour frame is shading-corrected (against
// the white reference) over the box it saves before it is written.
TEST_F(ErrorImages, AColourFrameAskedWithTheRemapIsShadingCorrected)
{
    // A uniform white reference of 128 makes the result easy to foresee: a pixel of 40 becomes 40
    // * 255 / 128, which is 79 in whole numbers.
    kyv::ipl::HeaderSpec spec;
    spec.width = XS;
    spec.height = YS;
    auto white = kyv::ipl::CreateImageHeader(spec);
    kyv::ipl::AllocateImage(*white, 128);
    theShading().SetWhiteReference(0, std::move(white));
    do_colour = 1;
    // The program "true" does nothing and succeeds, so the frame can be handed over without a
    // program of the site.
    image_save_state().framePostProgram = "true";
    EXPECT_EQ(save_frame_image(1, 0), 0);
    EXPECT_EQ(vram[0], 40) << "without the remap";
    EXPECT_EQ(save_frame_image(1, 1), 0);
    do_colour = 0;
    // The reference is shared by later tests and is taken out again.
    theShading().SetWhiteReference(0, nullptr);
    EXPECT_EQ(vram[0], 40 * 255 / 128);
    // The last pixel is checked as well as the first, so a correction that stops short of the
    // whole frame is noticed.
    EXPECT_EQ(vram[XS * YS - 1], 40 * 255 / 128);
}

TEST_F(ErrorImages, AColourFrameIsHandedToTheSiteProgramByArgumentList)
{
    EXPECT_EQ(save_frame_image(0, 0), 0);
    EXPECT_TRUE(Exists("img/frame_01.pgm"));
    EXPECT_TRUE(started_.empty()) << "a grey machine runs no program";
    do_colour = 1;
    image_save_state().framePostProgram = "true";
    EXPECT_EQ(save_frame_image(1, 0), 0);
    do_colour = 0;
    // The number goes on from the grey frame's 01, and the colour frame is written as a .ppm.
    EXPECT_TRUE(Exists("img/frame_02.ppm"));
    EXPECT_EQ(started_, (std::vector<std::string>{"true"}));
}

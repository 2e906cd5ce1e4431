// Error images: deletion by board, tile pages of a folder, the snapshot's
// program call, and names from outside that must stay plain names.

#include "OlderImageFixture.h"

#include "engine/image/legacy/files/ErrorImageNames.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/legacy/files/ImageTiles.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/SystemSnapshot.h"
#include "engine/image/links/ErrorImageServices.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{

using kyv::testing::TempDrives;

// Stands in for the running machine. Its answers are fixed except for the barcode and the colour
// flag, which the tests change between calls.
struct Board : ErrorImageServices
{
    std::string barcode = "B123";
    bool colour = false;
    std::string BoardBarcode() override { return barcode; }
    int ReportFileNumber() override { return 7; }
    std::string BoardName() override { return "board1"; }
    std::string ComponentDatabaseName() override { return "dizovid.dat"; }
    bool IsColourMachine() override { return colour; }
};

// Runs the error image functions on the private drive folder with the board above installed as
// their source of names. The settings are global, so they go back to their defaults on both sides
// of a test.
class ErrorImagesTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        viewport_width = kWidth;
        viewport_height = kHeight;
        boardInstalled_ = install_error_image_services(board_);
        error_image_settings() = ErrorImageSettings{};
    }
    void TearDown() override
    {
        // The services are withdrawn before the base fixture clears the planes, and while the
        // board they refer to still exists.
        boardInstalled_.Uninstall();
        error_image_settings() = ErrorImageSettings{};
        OlderImageTest::TearDown();
    }
    // The content is no valid image, which is enough where only file names and times matter.
    void Touch(const std::string& name) { TempDrives::WriteFile(Native(name), "x"); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Native(name)); }
    Board board_;
    LinkInstallation<ErrorImageServices> boardInstalled_;
};

TEST_F(ErrorImagesTest, CurrentImagesAreDeletedByBarcodeOnly)
{
    for (const char* name :
         {"img/E_B123_R1.pgm", "img/E_B999_R1.pgm", "img/T_B123_R1.ppm", "img/Raw/E_B123_R2.pgm"})
        Touch(name);
    // Mode 8 finds the files by barcode. With no deletion bit set, deleting the current images is
    // allowed.
    error_image_settings().saveMode = 8;
    error_image_settings().deletionBits = 0;
    delete_all_current_error_images();
    EXPECT_FALSE(Exists("img/E_B123_R1.pgm"));
    EXPECT_TRUE(Exists("img/E_B999_R1.pgm"));
    EXPECT_TRUE(Exists("img/T_B123_R1.ppm")); // not a colour machine
    EXPECT_TRUE(Exists("img/Raw/E_B123_R2.pgm"));

    board_.colour = true;
    // The same call now also takes the T_ file, because the machine reports colour.
    delete_all_current_error_images();
    EXPECT_FALSE(Exists("img/T_B123_R1.ppm"));

    // A barcode that is no plain name (or a wildcard) deletes nothing.
    for (const char* barcode : {"*", "..", "a/b", "?23"})
    {
        // E_B999_R1.pgm is the file at risk: a barcode of * put into the pattern as it stands
        // would match it.
        board_.barcode = barcode;
        delete_all_current_error_images();
        EXPECT_TRUE(Exists("img/E_B999_R1.pgm")) << barcode;
    }
    // Bit 1 keeps the current images.
    board_.barcode = "B999";
    // The barcode fits the file and is a plain name, so only the value 2, which is bit 1, can be
    // what keeps it.
    error_image_settings().deletionBits = 2;
    delete_all_current_error_images();
    EXPECT_TRUE(Exists("img/E_B999_R1.pgm"));
}

TEST_F(ErrorImagesTest, OldImagesGoAtStartWhenAsked)
{
    Touch("img/E_1.pgm");
    Touch("img/Raw/T_2.ppm");
    Touch("img/FF_3.pgm");
    error_image_settings().deletionBits = 0;
    // Nothing goes while bit 0 is clear. Once it is set, the E_ and T_ files go from both folders,
    // whatever their barcode, and the FF_ file stays.
    delete_old_error_images();
    EXPECT_TRUE(Exists("img/E_1.pgm"));
    error_image_settings().deletionBits = 1;
    delete_old_error_images();
    EXPECT_FALSE(Exists("img/E_1.pgm"));
    EXPECT_FALSE(Exists("img/Raw/T_2.ppm"));
    EXPECT_TRUE(Exists("img/FF_3.pgm"));
}

TEST(ErrorImageNames, PatternsLocationsAndTitles)
{
    // Bit 4 puts the file number into the pattern as three digits. Bit 8 uses the barcode instead
    // and wins when both are set. With neither, only the prefix remains, and bit 8 with an empty
    // barcode gives no pattern at all.
    EXPECT_EQ(*current_error_image_pattern("img", 4, "", 7, "E_", "*"), "img\\E_007_*");
    EXPECT_EQ(*current_error_image_pattern("img", 8 | 4, "B1", 7, "E_", "*"), "img\\E_B1*");
    EXPECT_EQ(*current_error_image_pattern("img", 0, "", 7, "T_", "*"), "img\\T_*");
    EXPECT_FALSE(current_error_image_pattern("img", 8, "", 7, "E_", "*"));
    // The part that identifies the board is removed along with the prefix and the extension, and a
    // dash in the location becomes a colon.
    EXPECT_EQ(location_of_error_image("E_B1_R1-2.pgm", 8, "B1"), "R1:2");
    EXPECT_EQ(location_of_error_image("E_007_C12.pgm", 4, ""), "C12");
    // The number is dropped only behind the prefix: the second name has none, so it keeps
    // everything but its extension.
    EXPECT_EQ(tile_title_of_file("E_1234567_U5.pgm"), "U5");
    EXPECT_EQ(tile_title_of_file("20240101_U5.pgm"), "20240101_U5");
    EXPECT_EQ(file_name_of_path("img/Raw/a.pgm"), "a.pgm");
    EXPECT_EQ(file_name_of_path("a.pgm"), "a.pgm");
}

TEST(TileGrid, ColumnsAndRowsFollowTheFileCount)
{
    struct Case
    {
        int files, maximum, width, height, columns, rows;
    };
    // With 13 files the maximum decides: 12 gives 4 x 3 tiles and 20 gives 5 x 4. With 61 files
    // the shape of the screen decides as well: the same count gives 7 x 5, 8 x 4 or 6 x 6.
    const Case cases[] = {
        {3, 12, 1024, 768, 2, 2},  {6, 12, 1024, 768, 3, 2},  {8, 12, 1024, 768, 4, 2},
        {13, 12, 1024, 768, 4, 3}, {13, 20, 1024, 768, 5, 4}, {31, 12, 1024, 768, 6, 6},
        {61, 12, 1024, 768, 7, 5}, {61, 12, 1200, 600, 8, 4}, {61, 12, 800, 768, 6, 6},
    };
    for (const Case& c : cases)
    {
        int columns = 0;
        int rows = 0;
        tile_grid(c.files, c.maximum, c.width, c.height, &columns, &rows);
        EXPECT_EQ(columns, c.columns) << c.files << " " << c.maximum << " " << c.width;
        EXPECT_EQ(rows, c.rows) << c.files << " " << c.maximum << " " << c.width;
    }
}

TEST_F(ErrorImagesTest, PageShowsAsManyTilesAsTheMaximumAllows)
{
    Fill(vram, [](int x, int y) { return 100 + x + y; });
    // The file numbers start at 10 so that all have two digits and sort in the order of saving.
    // The stored text counts from 0 instead, so the title "loc0" checked below must come from the
    // text in the image and not from the name loc10.
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(save_any_image(vram, ("img/Raw/loc" + std::to_string(10 + i) + ".pgm").c_str(),
                                 ("loc" + std::to_string(i) + " type").c_str(), 0, 0, 6, 6),
                  0);
    error_image_settings().maxSavedImages = 20;
    // The result is the index of the last file shown, counted from 0: 12 for thirteen tiles, and
    // 11 when the maximum cuts the page to twelve.
    EXPECT_EQ(tile_image_page(0, nullptr, 0, 0, 0), 12);
    EXPECT_EQ(tile_slots().size(), 13u);
    EXPECT_EQ(tile_slots()[0].title, "loc0");

    error_image_settings().maxSavedImages = 12;
    EXPECT_EQ(tile_image_page(0, nullptr, 0, 0, 0), 11);
    EXPECT_EQ(tile_slots().size(), 12u);
    // The page centres of a 4 x 3 grid.
    EXPECT_EQ(tile_slots()[5].centreX, kWidth / 8 * 3);
    // Slot 5 is the second column of the second row. Its centre is three half-tiles from the left
    // and from the top, 64 / 8 * 3 = 24 and 48 / 6 * 3 = 24.
    EXPECT_EQ(tile_slots()[5].centreY, kHeight / 6 * 3);

    // A last page that starts late: the list runs out before the page is full.
    EXPECT_EQ(tile_image_page(0, "img/Raw/loc1?.pgm", 0, 3, 5), 0);
    // The pattern matches ten files, loc10 to loc19, and five of them are left for this page. The
    // result of 0 goes with the list having ended.
    EXPECT_EQ(tile_slots().size(), 5u);
}

TEST_F(ErrorImagesTest, NamedImageMustBeAPlainName)
{
    // A name with a folder part is refused with -1, whether it leads out of the image folder or
    // deeper into it.
    EXPECT_EQ(load_named_image("../secret.pgm"), -1);
    EXPECT_EQ(load_named_image("a/b.pgm"), -1);
}

TEST_F(ErrorImagesTest, SnapshotStartsTheSiteProgramWithArguments)
{
    // The number is padded to three digits, and of four names in a group only the first three are
    // passed on.
    EXPECT_EQ(snapshot_arguments("b", 6, "db", {"E_1", "E_2", "E_3", "E_4"}, {},
                                 {"FF_1", "FF_2", "FF_3", "FF_4"}),
              (std::vector<std::string>{"b", "006", "db", "img\\E_1", "img\\E_2", "img\\E_3",
                                        "img\\FF_1", "img\\FF_2", "img\\FF_3"}));
    // When there are T_ images they take the place of the E_ images and are not added to them.
    EXPECT_EQ(snapshot_arguments("b", 6, "db", {"E_1"}, {"T_1", "T_2"}, {}),
              (std::vector<std::string>{"b", "006", "db", "img\\T_1", "img\\T_2"}));

    Touch("img/E_new.pgm");
    Touch("img/E_old.pgm");
    // Made an hour older so that order by time differs from order by name: sorted by name, E_new
    // would come first, but the call below must pass E_old first.
    std::filesystem::last_write_time(Native("img/E_old.pgm"),
                                     std::filesystem::last_write_time(Native("img/E_new.pgm")) -
                                         std::chrono::hours(1));
    std::filesystem::create_directories(Native("log"));
    const std::filesystem::path script = Native("snapshot.bat");
    // The script writes each argument followed by a bar, so the check sees where one ends and the
    // next begins. Its first line lets the system run it through the shell despite the .bat name,
    // and args.txt lands in the working folder, which the fixture has set to the drive.
    TempDrives::WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\n");
    ::chmod(script.c_str(), 0755);
    EXPECT_EQ(snapshot_system(), 0);
    // The board reports file number 7, and the program is given 006.
    EXPECT_EQ(TempDrives::ReadFile(Native("args.txt")),
              "board1|006|dizovid.dat|img\\E_old.pgm|img\\E_new.pgm|");
    EXPECT_NE(TempDrives::ReadFile(Native("log/snapshot.log")).find("snapshot.bat board1 006"),
              std::string::npos);
}

} // namespace

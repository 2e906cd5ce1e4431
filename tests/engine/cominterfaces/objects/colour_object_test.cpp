// The colour object through the engine object: picks of categories over a
// synthetic three-colour image mark the cells of their colours with the
// category's class, the sample store is emptied by ClearColour (a full
// store says so), the whole image classified with the raw table, one plane
// put on the display, and the categories' names and display colours.

#include "EngineWithConsole.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "platform/com/Conversions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Named apart: the test files are compiled together.
namespace colour_object_test
{
namespace
{

struct Rgb
{
    int r, g, b;
};
// The left half of the image one colour, the right half another.
constexpr Rgb kLeft{200, 30, 40};
constexpr Rgb kRight{20, 180, 90};

// The cell rule of the tables, written out here: blue, green and red each
// quantised to 16 levels, blue the most significant.
int CellOf(Rgb c)
{
    return ((c.b / 16) << 8) | ((c.g / 16) << 4) | (c.r / 16);
}

class ColourObject : public object_tests::EngineWithConsole
{
protected:
    ColourObject()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        saved_ = {vram, vram2, vram3};
        savedSize_ = {XS, YS, image_pitch};
        XS = kWidth;
        YS = kHeight;
        image_pitch = kWidth;
        for (std::vector<unsigned char>& plane : planes_)
            plane.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
        vram = planes_[0].data();
        vram2 = planes_[1].data();
        vram3 = planes_[2].data();
        Paint();
        EXPECT_EQ(object_.ClearColour(), S_OK);
        Paint();
    }
    ~ColourObject() override
    {
        object_.ClearColour();
        vram = saved_[0];
        vram2 = saved_[1];
        vram3 = saved_[2];
        XS = savedSize_[0];
        YS = savedSize_[1];
        image_pitch = savedSize_[2];
    }

    // The synthetic image (again: a snap may have replaced it).
    void Paint()
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const Rgb c = x < kWidth / 2 ? kLeft : kRight;
                const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
                planes_[0][at] = static_cast<unsigned char>(c.r);
                planes_[1][at] = static_cast<unsigned char>(c.g);
                planes_[2][at] = static_cast<unsigned char>(c.b);
            }
    }

    // The display point of an image point.
    static void ImageToView(int& x, int& y)
    {
        const CBaseDisplay* display = TheGlobalInfo()->GetDisplay();
        int probeX = 0, probeY = 0;
        if (display != nullptr)
            display->ViewToImage(probeX, probeY);
        x -= probeX;
        y -= probeY;
    }

    void Pick(int imageX, int imageY, int width, int height, int category)
    {
        ImageToView(imageX, imageY);
        ASSERT_EQ(object_.ColourPicker(imageX, imageY, width, height, category, 0), S_OK);
    }

    static int RawClass(Rgb c)
    {
        const auto held = lock_colour_3d_luts();
        return colour_3d_luts().tables[kColour3dRaw][static_cast<std::size_t>(CellOf(c))] & 0xff;
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;
    std::vector<unsigned char> planes_[3];
    std::vector<unsigned char*> saved_;
    std::vector<int> savedSize_;
};

TEST_F(ColourObject, PicksMarkTheCellsOfTheirColoursWithTheCategorysClass)
{
    kyv::com::Bstr status;
    ASSERT_EQ(object_.GetTrainingStatus(&status), S_OK);
    EXPECT_EQ(status.str(), "");
    Pick(40, 60, 10, 10, 0);  // Paste, class 1
    Pick(150, 60, 10, 10, 2); // Lead, class 3
    EXPECT_EQ(RawClass(kLeft), 1);
    EXPECT_EQ(RawClass(kRight), 3);
    EXPECT_TRUE(console_->Holds("RM= 200"));
    ASSERT_EQ(object_.GetTrainingStatus(&status), S_OK);
    EXPECT_EQ(status.str(), "200 Points, 0 Clashes");
    // The same colour picked as another category clashes.
    Pick(40, 60, 4, 1, 5);
    EXPECT_EQ(RawClass(kLeft), 6);
    ASSERT_EQ(object_.GetTrainingStatus(&status), S_OK);
    EXPECT_NE(status.str().find("204 Points, "), std::string::npos) << status.str();
    EXPECT_EQ(status.str().find(" 0 Clashes"), std::string::npos) << status.str();

    // Nothing for an unknown category or an empty box.
    ASSERT_EQ(object_.ClearColour(), S_OK);
    Paint();
    for (const int category : {-1, 6})
        Pick(40, 60, 10, 10, category);
    Pick(40, 60, 0, 10, 0);
    Pick(40, 60, 10, -1, 0);
    EXPECT_EQ(RawClass(kLeft), 0);
    // A box beyond the image's edge takes the part inside it.
    Pick(kWidth - 1, kHeight - 1, 50, 50, 4);
    EXPECT_EQ(RawClass(kRight), 5);
}

TEST_F(ColourObject, ClearColourEmptiesTheFullSampleStore)
{
    // 1000 pixels a pick: the store takes ten and eleven rows of the next.
    for (int i = 0; i < 12; ++i)
        Pick(50, 60, 20, 50, 0);
    EXPECT_TRUE(console_->Holds("Colour sample store full"));
    EXPECT_EQ(RawClass(kLeft), 1);
    ASSERT_EQ(object_.ClearColour(), S_OK);
    EXPECT_TRUE(console_->Holds("Zeroed All Colour Data Banks !"));
    EXPECT_EQ(RawClass(kLeft), 0);
    Paint();
    Pick(150, 60, 20, 50, 1);
    EXPECT_EQ(RawClass(kRight), 2);
}

TEST_F(ColourObject, SavesAsTheBoardsOwnOrMachineWideWithTheCountAndClashTables)
{
    namespace fs = std::filesystem;
    const std::string previous = get_view_file_name();
    set_view_file_name("colourboard.vew");
    const std::string cad = std::string(cad_directory()) + "/colourboard";
    for (const char* file :
         {"colour/count_colour_3d_lut.txt", "colour/clash_colour_3d_lut.txt",
          "colour/smo_count_colour_3d_lut.txt", "colour/smo_clash_colour_3d_lut.txt"})
        fs::remove(file);
    Pick(40, 60, 10, 10, 0);
    ASSERT_EQ(object_.LocalSaveColour(), S_OK);
    EXPECT_TRUE(fs::exists(cad + ".cls"));
    EXPECT_TRUE(fs::exists(cad + ".clr"));
    for (const char* file :
         {"colour/count_colour_3d_lut.txt", "colour/clash_colour_3d_lut.txt",
          "colour/smo_count_colour_3d_lut.txt", "colour/smo_clash_colour_3d_lut.txt"})
        EXPECT_TRUE(fs::exists(file)) << file;
    // Machine-wide: the board's own tables go.
    ASSERT_EQ(object_.SaveColour(), S_OK);
    EXPECT_FALSE(fs::exists(cad + ".cls"));
    EXPECT_FALSE(fs::exists(cad + ".clr"));
    EXPECT_TRUE(fs::exists("colour/smoothed_colour_3d_lut.txt"));
    EXPECT_TRUE(fs::exists("colour/raw_colour_3d_lut.txt"));
    set_view_file_name(previous.c_str());
}

TEST_F(ColourObject, CategoriesAndTheirDisplayColours)
{
    kyv::com::Variant names;
    ASSERT_EQ(object_.GetCategories(&names), S_OK);
    std::vector<std::string> list;
    StringVectorFromVariant(names, list);
    EXPECT_EQ(list, (std::vector<std::string>{"Paste", "CutBackPad", "Lead", "Substrate", "Body",
                                              "DarkBody"}));
    const KyvColour expected[] = {kyvRED, kyvGREEN, kyvBLUE, kyvYELLOW, kyvMAGENTA, kyvCYAN};
    for (int category = 0; category < 6; ++category)
    {
        KyvColour colour = kyvRED;
        ASSERT_EQ(object_.GetColourForCategory(category, &colour), S_OK);
        EXPECT_EQ(colour, expected[category]) << category;
    }
    KyvColour darkBody = kyvRED;
    ASSERT_EQ(object_.GetColourForCategory(5, &darkBody), S_OK);
    EXPECT_EQ(static_cast<int>(darkBody), 3);
}

TEST_F(ColourObject, RefreshColourModeClassifiesTheWholeImageWithTheRawTable)
{
    Pick(40, 60, 10, 10, 0);  // Paste, class 1
    Pick(150, 60, 10, 10, 3); // Substrate, class 4
    {
        const auto held = lock_colour_3d_luts();
        colour_3d_luts().histogram.fill(0);
    }
    ASSERT_EQ(object_.RefreshColourMode(), S_OK);
    const auto held = lock_colour_3d_luts();
    const auto& histogram = colour_3d_luts().histogram;
    EXPECT_EQ(histogram[1], kWidth / 2 * kHeight) << "every pixel of the left half";
    EXPECT_EQ(histogram[4], kWidth / 2 * kHeight) << "every pixel of the right half";
    EXPECT_EQ(histogram[3], 0);
}

// The display's grey at an image point (one byte a pixel, or three alike).
int DisplayGrey(int x, int y)
{
    const CBaseDisplay* display = TheGlobalInfo()->GetDisplay();
    const std::size_t at = static_cast<std::size_t>(y * display->Width() + x);
    const bool threeBytes = display->ColourMode() == 2 || display->ColourMode() == 3;
    return display->ImageBuffer()[threeBytes ? 3 * at : at];
}

TEST_F(ColourObject, RedisplayColoursPutsTheAskedPlaneOnTheDisplay)
{
    const CBaseDisplay* display = TheGlobalInfo()->GetDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->ImageBuffer(), nullptr);
    ASSERT_GT(display->Width(), 10);
    ASSERT_GT(display->Height(), 10);
    // One pixel of its own in each plane.
    const std::size_t marked = 5 * kWidth + 5;
    planes_[0][marked] = 11;
    planes_[1][marked] = 22;
    planes_[2][marked] = 33;
    struct Case
    {
        KyvColour colour;
        int left, mark;
    };
    for (const Case& c :
         {Case{kyvGREEN, kLeft.g, 22}, Case{kyvBLUE, kLeft.b, 33}, Case{kyvRED, kLeft.r, 11}})
    {
        ASSERT_EQ(object_.RedisplayColours(c.colour), S_OK);
        EXPECT_EQ(DisplayGrey(10, 10), c.left) << c.colour;
        EXPECT_EQ(DisplayGrey(5, 5), c.mark) << c.colour;
    }
    // Another colour shows no plane: the display keeps the red one.
    ASSERT_EQ(object_.RedisplayColours(kyvYELLOW), S_OK);
    EXPECT_EQ(DisplayGrey(10, 10), kLeft.r);
}

} // namespace
} // namespace colour_object_test

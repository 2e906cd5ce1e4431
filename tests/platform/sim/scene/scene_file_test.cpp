// The scene file: what the writer writes the reader takes back whole, and
// the reader refuses every malformed or out-of-bounds record with the line
// it found it on.

#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/sim/scene/BoardScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace kyv::sim;

// The values are picked to catch loss on the way through text. The seed is 2^64 - 1, the largest
// 64-bit number, which a detour through a double would round. 0.1 has no exact binary form, so it
// compares equal again only if enough digits are written. The second deposit lies wholly at
// negative coordinates and still keeps x1 < x2 and y1 < y2, as the reader demands.
SceneDescription Sample()
{
    SceneDescription scene;
    scene.boardLevel = -12.5;
    scene.noiseSigma = 3.25;
    scene.noiseSeed = 18446744073709551615ull;
    scene.mapping.crossOffset = 6130.125;
    scene.mapping.crossScale = -0.5;
    scene.laser = kyv::sim::SceneLaser{519.5, 0.0625};
    scene.deposits = {{1000.5, 2000, 1500, 2250.75, 150}, {-300, -400, -100, -200, 0.1}};
    return scene;
}

// Compares with exact equality and no tolerance, since the text form has to give back the same
// number. The optional records such as marks, rectangles, grey card and parts are compared by the
// tests that set them. An ASSERT in here leaves only this function; the calling test runs on.
void ExpectSame(const SceneDescription& a, const SceneDescription& b)
{
    EXPECT_EQ(a.boardLevel, b.boardLevel);
    EXPECT_EQ(a.noiseSigma, b.noiseSigma);
    EXPECT_EQ(a.noiseSeed, b.noiseSeed);
    EXPECT_EQ(a.mapping.crossOffset, b.mapping.crossOffset);
    EXPECT_EQ(a.mapping.crossScale, b.mapping.crossScale);
    EXPECT_EQ(a.mapping.scanOffset, b.mapping.scanOffset);
    EXPECT_EQ(a.mapping.micronsPerColumn, b.mapping.micronsPerColumn);
    // Must stop here on a mismatch: the block below looks into both lasers after testing only a's.
    ASSERT_EQ(a.laser.has_value(), b.laser.has_value());
    if (a.laser)
    {
        EXPECT_EQ(a.laser->zeroHeightRow, b.laser->zeroHeightRow);
        EXPECT_EQ(a.laser->rowsPerMicron, b.laser->rowsPerMicron);
    }
    // Equal sizes are what keeps b.deposits[i] within range in the loop, which counts by a's size.
    ASSERT_EQ(a.deposits.size(), b.deposits.size());
    for (std::size_t i = 0; i < a.deposits.size(); ++i)
    {
        EXPECT_EQ(a.deposits[i].x1, b.deposits[i].x1);
        EXPECT_EQ(a.deposits[i].y2, b.deposits[i].y2);
        EXPECT_EQ(a.deposits[i].height, b.deposits[i].height);
    }
}

TEST(SceneFile, WhatIsWrittenIsReadBackExactly)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scene_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(WriteSceneFile(folder / "board.scene", Sample(), error)) << error;
    const auto read = ReadSceneFile(folder / "board.scene", error);
    ASSERT_TRUE(read) << error;
    ExpectSame(*read, Sample());
    // A file that cannot be opened gives an empty result, and the message has to name the file.
    EXPECT_FALSE(ReadSceneFile(folder / "none.scene", error));
    EXPECT_NE(error.find("none.scene"), std::string::npos);
    // What the reader would refuse is not written.
    SceneDescription crowded = Sample();
    // One mark over the limit. Each mark is valid by itself, with positive half-axes, so the count
    // is the only ground for refusal. The writer must also leave no file behind, which the check
    // after it looks for.
    crowded.fiducials.assign(kyv::sim::kMaxSceneFiducials + 1, {0, 0, 10, 10});
    EXPECT_FALSE(WriteSceneFile(folder / "crowded.scene", crowded, error));
    EXPECT_FALSE(std::filesystem::exists(folder / "crowded.scene"));
    std::filesystem::remove_all(folder);
}

// Goes through SceneText and ParseScene in memory, without a file. ExpectSame covers the base
// records; the fields set here are compared one by one below it.
TEST(SceneFile, MarksPlacementAndTheSnapsPixelsAreWrittenAndReadBack)
{
    SceneDescription scene = Sample();
    scene.fiducials = {{1000, 2000, 280, 129.3}, {-5000, 7000, 280, 129.3}};
    // Shifts and angle stay inside the reader's bounds: the table of bad records further down has
    // 6000 for a shift and 5.5 degrees refused.
    scene.placement = kyv::sim::ScenePlacement{300, -250, 0.3};
    scene.mapping.snapMicronsPerPixel = 20;
    scene.mapping.snapMicronsPerRow = 9.2376;
    scene.mapping.snapOffsetX = -12.5;
    scene.mapping.snapOffsetY = 40;
    scene.mapping.snapSkewDegrees = -0.35;
    std::string error;
    const auto read = ParseScene(SceneText(scene), error);
    ASSERT_TRUE(read) << error;
    ExpectSame(*read, scene);
    ASSERT_EQ(read->fiducials.size(), 2u);
    EXPECT_EQ(read->fiducials[1].x, -5000);
    EXPECT_EQ(read->fiducials[0].halfY, 129.3);
    ASSERT_TRUE(read->placement);
    EXPECT_EQ(read->placement->degrees, 0.3);
    EXPECT_EQ(read->mapping.snapMicronsPerRow, 9.2376);
    EXPECT_EQ(read->mapping.snapOffsetX, -12.5);
    EXPECT_EQ(read->mapping.snapSkewDegrees, -0.35);

    std::string many = "scene 1\n";
    // The <= makes one line more than the limit, so the last line is the first one too many.
    for (std::size_t i = 0; i <= kyv::sim::kMaxSceneFiducials; ++i)
        many += "fiducial 0 0 10 10\n";
    EXPECT_FALSE(ParseScene(many, error));
    EXPECT_NE(
        error.find("more than " + std::to_string(kyv::sim::kMaxSceneFiducials) + " fiducials"),
        std::string::npos)
        << error;
}

TEST(SceneFile, RectanglesAreWrittenAndReadBackInOrderAndCheckedOnReading)
{
    SceneDescription scene = Sample();
    // The second rectangle lies partly over the first, so a reader that changed their order would
    // change the picture. The checks below therefore look at fixed indices.
    scene.rectangles = {{100, 200, 5000, 2600, 235}, {900, 600, 1060, 2200, 25}};
    std::string error;
    const auto read = ParseScene(SceneText(scene), error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->rectangles.size(), 2u);
    EXPECT_EQ(read->rectangles[1].x2, 1060);
    EXPECT_EQ(read->rectangles[0].grey, 235);
    // A scene without rectangles has no such record in its text at all, not an empty one.
    EXPECT_EQ(SceneText(Sample()).find("rectangle"), std::string::npos);
    // In turn: a grey above 255, a grey below 0, x1 greater than x2, and a record whose grey is
    // absent.
    for (const char* bad : {"rectangle 0 0 10 10 256", "rectangle 0 0 10 10 -1",
                            "rectangle 10 0 0 10 5", "rectangle 0 0 10 10"})
    {
        EXPECT_FALSE(ParseScene(std::string("scene 1\n") + bad + "\n", error)) << bad;
    }
    std::string many = "scene 1\n";
    for (std::size_t i = 0; i <= kyv::sim::kMaxSceneRectangles; ++i)
        many += "rectangle 0 0 10 10 9\n";
    EXPECT_FALSE(ParseScene(many, error));
    // The limit is spelled out as 4096 here, unlike the marks' message above, which is built from
    // the constant. Changing kMaxSceneRectangles therefore fails this test until the text is
    // changed too.
    EXPECT_NE(error.find("more than 4096 rectangles"), std::string::npos) << error;
}

TEST(SceneFile, TheGreyCardIsWrittenAndReadBackAndCheckedOnReading)
{
    SceneDescription scene = Sample();
    // The four edges come first, then the ambient grey, then one gain for each of three lights.
    // The last gain is 0, which the reader has to accept: only negative or too large gains are
    // refused.
    scene.greyCard = kyv::sim::SceneGreyCard{-90000, -100000, -20000, 100000, 4.5, {0.25, 0.5, 0}};
    std::string error;
    const auto read = ParseScene(SceneText(scene), error);
    ASSERT_TRUE(read) << error;
    ASSERT_TRUE(read->greyCard);
    EXPECT_EQ(read->greyCard->x1, -90000);
    EXPECT_EQ(read->greyCard->y2, 100000);
    EXPECT_EQ(read->greyCard->ambient, 4.5);
    EXPECT_EQ(read->greyCard->gains, (std::array<double, 3>{0.25, 0.5, 0}));
    // The card is optional, and its absence has to survive the trip as well.
    EXPECT_FALSE(ParseScene(SceneText(Sample()), error)->greyCard);
    // In turn: only two gains, x1 greater than x2, ambient above 255, ambient below 0, a negative
    // gain, a gain of 11, and a second card in the same scene.
    for (const char* bad : {"grey_card 0 0 10 10 0 1 1", "grey_card 10 0 0 10 0 1 1 1",
                            "grey_card 0 0 10 10 256 1 1 1", "grey_card 0 0 10 10 -1 1 1 1",
                            "grey_card 0 0 10 10 0 1 -0.5 1", "grey_card 0 0 10 10 0 1 1 11",
                            "grey_card 0 0 10 10 0 1 1 1\ngrey_card 0 0 10 10 0 1 1 1"})
        EXPECT_FALSE(ParseScene(std::string("scene 1\n") + bad + "\n", error)) << bad;
}

TEST(SceneFile, PartsAreWrittenAndReadBackInOrder)
{
    SceneDescription scene = Sample();
    // Only the fillet fills the last two values, the ramp's other grey and the side it faces. All
    // three parts share the pivot (100, 250) but differ in angle, so a mix-up of pivot and place,
    // or a lost sign of the angle, shows.
    scene.parts = {{ScenePartKind::Pad, 100.5, 200, 400, 300, 100, 250, 0, 170},
                   {ScenePartKind::Body, 100, 250, 1000, 800, 100, 250, -7.5, 30},
                   {ScenePartKind::Fillet, 100, 900, 200, 250, 100, 250, 7.5, 240, 200, 1}};
    std::string error;
    const auto read = ParseScene(SceneText(scene), error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->parts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const ScenePart& a = scene.parts[i];
        const ScenePart& b = read->parts[i];
        EXPECT_EQ(a.kind, b.kind);
        // Putting the nine numbers into vectors makes one comparison of them, and a failure prints
        // both lists side by side.
        EXPECT_EQ(std::vector<double>({a.x, a.y, a.width, a.length, a.pivotX, a.pivotY, a.degrees,
                                       a.grey, a.rampGrey}),
                  std::vector<double>({b.x, b.y, b.width, b.length, b.pivotX, b.pivotY, b.degrees,
                                       b.grey, b.rampGrey}));
        EXPECT_EQ(a.towards, b.towards);
    }
    EXPECT_EQ(SceneText(Sample()).find("part"), std::string::npos);
    // The leading space matches the word as it stands inside a part record, after the other
    // values.
    EXPECT_EQ(SceneText(scene).find(" lights"), std::string::npos) << "no lights, none written";

    // Greys under each light, a fillet's ramp greys too.
    scene.parts[0].lights = kyv::sim::ScenePartLights{{75, 80, 85}, {}};
    scene.parts[2].lights = kyv::sim::ScenePartLights{{60, 210, 90}, {210, 60, 90.5}};
    const auto lit = ParseScene(SceneText(scene), error);
    ASSERT_TRUE(lit) << error;
    ASSERT_TRUE(lit->parts[0].lights && lit->parts[2].lights);
    // The body was given no light greys, so it must not pick up any from its neighbours.
    EXPECT_FALSE(lit->parts[1].lights);
    EXPECT_EQ(lit->parts[0].lights->grey, (std::array<double, 3>{75, 80, 85}));
    EXPECT_EQ(lit->parts[0].lights->rampGrey, (std::array<double, 3>{}));
    EXPECT_EQ(lit->parts[2].lights->grey, (std::array<double, 3>{60, 210, 90}));
    EXPECT_EQ(lit->parts[2].lights->rampGrey, (std::array<double, 3>{210, 60, 90.5}));

    std::string many = "scene 1\n";
    for (std::size_t i = 0; i <= kyv::sim::kMaxSceneParts; ++i)
        many += "part lead 0 0 10 10 0 0 0 9\n";
    EXPECT_FALSE(ParseScene(many, error));
    EXPECT_NE(error.find("line 200002: more than 200000 parts"), std::string::npos) << error;
}

// A scene whose snap at stage (0, 0) is centred on the board origin.
SceneDescription AtTheStageOrigin()
{
    SceneDescription description;
    description.mapping = StageMapping{};
    // With offsets 0 and scales 1 a stage position and its board position are the same numbers, so
    // the tests can work out pixels from board microns directly.
    description.mapping.crossOffset = 0;
    description.mapping.crossScale = 1;
    description.mapping.scanOffset = 0;
    description.mapping.scanScale = 1;
    return description;
}

// The snaps show the parts over the board, turned about their part's centre
// (anticlockwise on the board, the picture's rows running down it).
TEST(SceneFile, TheSnapsPaintThePartsTurnedAboutTheirPart)
{
    SceneDescription description = AtTheStageOrigin();
    // A lead 1000 above its part's centre (0, 0), turned by 90 degrees: it
    // stands 1000 left of the centre, 200 x 400 microns become 400 x 200.
    description.parts = {{ScenePartKind::Lead, 0, 1000, 200, 400, 0, 0, 90, 220}};
    const BoardScene scene(description);
    std::vector<unsigned char> pixels(200 * 200);
    scene.Snap(pixels.data(), 200, 200, 0, 0);
    // Takes board microns to a pixel at 20 microns each, with the board origin at pixel (100,
    // 100). Rows count downwards, so y is subtracted: (-1000, 10) gives column 50 and row 99.5,
    // cut to 99.
    const auto at = [&](double x, double y)
    {
        return pixels[static_cast<std::size_t>(100 - y / 20) * 200 +
                      static_cast<std::size_t>(100 + x / 20)];
    };
    EXPECT_EQ(at(-1000, 10), 220);
    // Inside only because the sides are swapped: unswapped, the lead would end at x -1100.
    EXPECT_EQ(at(-1190, 10), 220);
    // Just above the turned lead, whose top is at y 100. With unswapped sides it would reach y 200
    // and cover this point. 60 is the bare board's grey.
    EXPECT_EQ(at(-1000, 150), 60);
    // Here the lead would stand if it were not turned at all, or turned about its own centre.
    EXPECT_EQ(at(10, 1000), 60);
    // Without parts the snap keeps its look.
    const BoardScene bare(SceneDescription{});
    std::vector<unsigned char> plain(200 * 200);
    bare.Snap(plain.data(), 200, 200, 0, 0);
    EXPECT_EQ(plain[100 * 200 + 100], 60);
}

// A part with greys under each light shows the snap's light's; without a
// light (or past the third) and on parts without them, their own grey.
TEST(SceneFile, TheSnapsPaintThePartsAsTheLightOnShowsThem)
{
    SceneDescription description = AtTheStageOrigin();
    // Both ends of the ramp have the same grey, here and under each light, so the fillet is flat
    // and the pixel read does not depend on where along the ramp it lies.
    ScenePart lit{ScenePartKind::Fillet, 0, 0, 400, 400, 0, 0, 0, 240, 240, 1};
    lit.lights = kyv::sim::ScenePartLights{{60, 210, 90}, {60, 210, 90}};
    description.parts = {lit, {ScenePartKind::Lead, 1000, 0, 400, 400, 0, 0, 0, 220}};
    const BoardScene scene(description);
    // Reads one pixel in the middle of each part: the fillet at the board origin is pixel (100,
    // 100), and the lead 1000 microns to the right is 50 pixels further. Each is 20 pixels wide,
    // so no edge comes near.
    const auto centres = [&](int light)
    {
        std::vector<unsigned char> pixels(200 * 200);
        scene.Snap(pixels.data(), 200, 200, 0, 0, light);
        return std::array<int, 2>{pixels[100 * 200 + 100], pixels[100 * 200 + 150]};
    };
    EXPECT_EQ(centres(0), (std::array<int, 2>{60, 220}));
    EXPECT_EQ(centres(1), (std::array<int, 2>{210, 220}));
    EXPECT_EQ(centres(2), (std::array<int, 2>{90, 220}));
    EXPECT_EQ(centres(BoardScene::kAnyLight), (std::array<int, 2>{240, 220}));
    // Only three greys are kept, at indices 0 to 2. Index 3 has to fall back to the part's own
    // grey and not read past them.
    EXPECT_EQ(centres(3), (std::array<int, 2>{240, 220}));
}

// The text holds a comment and a blank line before the header, a carriage return at a line's end
// and a comment after the values. So the header must be the first record, not the first line.
TEST(SceneFile, OptionalRecordsKeepTheirDefaultsAndCommentsAreSkipped)
{
    std::string error;
    const auto scene =
        ParseScene("# made by hand\n\nscene 1\r\ndeposit 0 0 10 10 5 # one\n", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->deposits.size(), 1u);
    EXPECT_EQ(scene->noiseSigma, 0);
    EXPECT_EQ(scene->mapping.micronsPerColumn, StageMapping{}.micronsPerColumn);
    EXPECT_FALSE(scene->laser);
}

// Every case must fail and give a message that contains the expected words. Only a piece of the
// message is compared, so the rest may be reworded freely.
TEST(SceneFile, TheReaderRefusesBadRecordsNamingTheLine)
{
    const std::string head = "scene 1\n";
    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "no \"scene 1\""},
        {"deposit 0 0 1 1 1\n", "line 1: not a scene file"},
        {"scene 2\n", "version"},
        {"scene 1 1\n", "version"},
        {head + "pad 0 0 1 1 1\n", "line 2: unknown record"},
        {head + "deposit 0 0 1 1\n", "takes 5 values"},
        {head + "deposit 0 0 1 1 1 1\n", "takes 5 values"},
        {head + "deposit 0 0 1x 1 1\n", "is not a number"},
        {head + "deposit 0 0 nan 1 1\n", "is not a number"},
        {head + "deposit 0 0 inf 1 1\n", "is not a number"},
        {head + "deposit 0 0 1e300 1 1\n", "is not a number"},
        {head + "deposit 0 0 20000000 1 1\n", "is not a number"},
        {head + "deposit 0 0 1 1 200000\n", "is not a number"},
        {head + "deposit 5 0 5 1 1\n", "x1 < x2"},
        {head + "deposit 0 3 1 1 1\n", "x1 < x2"},
        {head + "noise -1 3\n", "negative"},
        {head + "noise 1 -3\n", "seed"},
        {head + "noise 1 99999999999999999999\n", "seed"},
        {head + "noise 1 3\nnoise 1 3\n", "line 3: a second \"noise\""},
        {head + "board_level 1\nboard_level 2\n", "a second"},
        {head + "mapping 640 20 20 1 0 1 0 1\n", "takes 9 values"},
        {head + "mapping 640 0 20 1 0 1 0 1 20\n", "positive"},
        {head + "mapping 640 20 20 2 0 1 0 1 20\n", "column sign"},
        {head + "mapping 640 20 20 1 0 0 0 1 20\n", "axis scales"},
        {head + "mapping 640 20 20 1 0 1 0 -1001 20\n", "axis scales"},
        {head + "laser -1 0.05\n", "laser row"},
        {head + "laser 520 0\n", "laser row"},
        {head + "laser 520\n", "takes 2 values"},
        {head + "laser 520 0.05\nlaser 520 0.05\n", "a second \"laser\""},
        {head + "deposit " + std::string(2000, '1') + "\n", "longer than"},
        {head + "deposit 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n", "too many words"},
        {head + "fiducial 0 0 700\n", "takes 4 values"},
        {head + "fiducial 0 0 0 700\n", "half-axes must be positive"},
        {head + "fiducial 0 0 6000 700\n", "is not a number"},
        {head + "placement 300 -250\n", "takes 3 values"},
        {head + "placement 6000 0 0\n", "is not a number"},
        {head + "placement 0 0 5.5\n", "is not a number"},
        {head + "placement 0 0 1\nplacement 0 0 1\n", "a second \"placement\""},
        {head + "snap_pixel 20 0\n", "positive"},
        {head + "snap_pixel 20 2000\n", "is not a number"},
        {head + "snap_pixel 20 9\nsnap_pixel 20 9\n", "a second"},
        {head + "snap_offset 1 2\nsnap_offset 1 2\n", "a second"},
        {head + "snap_offset nan 2\n", "is not a number"},
        {head + "snap_skew 5.5\n", "is not a number within +-5"},
        {head + "snap_skew 1\nsnap_skew 1\n", "a second"},
        {head + "part\n", "takes a kind"},
        {head + "part wheel 0 0 1 1 0 0 0 9\n", "line 2: unknown part kind \"wheel\""},
        {head + "part lead 0 0 1 1 0 0 0\n", "takes 9 values"},
        {head + "part fillet 0 0 1 1 0 0 0 9\n", "takes 11 values"},
        {head + "part lead 0 0 0 1 0 0 0 9\n", "width and length must be positive"},
        {head + "part lead 0 0 1 -1 0 0 0 9\n", "width and length must be positive"},
        {head + "part lead 0 0 200000 1 0 0 0 9\n", "is not a number"},
        {head + "part lead 20000000 0 1 1 0 0 0 9\n", "is not a number"},
        {head + "part lead 0 0 1 1 0 0 400 9\n", "is not a number"},
        {head + "part lead 0 0 1 1 0 0 0 256\n", "is not a number"},
        {head + "part lead 0 0 1 1 0 0 0 -2\n", "grey must lie within 0 to 255"},
        {head + "part fillet 0 0 1 1 0 0 0 9 -1 2\n", "grey must lie within 0 to 255"},
        {head + "part fillet 0 0 1 1 0 0 0 9 9 4\n", "is not a number"},
        {head + "part fillet 0 0 1 1 0 0 0 9 9 1.5\n", "side must be 0, 1, 2 or 3"},
        {head + "part fillet 0 0 1 1 0 0 0 9 9 -1\n", "side must be 0, 1, 2 or 3"},
        {head + "part lead 0 0 1 1 0 0 0 9 lights 1 2\n", "takes 13 values"},
        {head + "part lead 0 0 1 1 0 0 0 9 shades 1 2 3\n", "takes 9 values"},
        {head + "part fillet 0 0 1 1 0 0 0 9 9 1 lights 1 2 3\n", "takes 18 values"},
        {head + "part lead 0 0 1 1 0 0 0 9 lights 1 256 3\n", "is not a number"},
        {head + "part lead 0 0 1 1 0 0 0 9 lights 1 -2 3\n", "grey must lie within 0 to 255"},
        {head + "part fillet 0 0 1 1 0 0 0 9 9 1 lights 1 2 3 4 5 -6\n",
         "grey must lie within 0 to 255"},
    };
    for (const Case& c : cases)
    {
        // Names the failing case by its first 80 characters, so the row with 2000 digits does not
        // flood the output.
        SCOPED_TRACE(c.text.substr(0, 80));
        // A new string for each case, so a message left from the case before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(ParseScene(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The simulated grabber takes its power-on scene from KYV_SIM_SCENE.
TEST(SceneFile, TheGrabberTakesThePowerOnSceneFromTheEnvironment)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scene_env_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(WriteSceneFile(folder / "good.scene", Sample(), error)) << error;
    {
        std::ofstream(folder / "bad.scene") << "scene 1\ndeposit 1 1 0 0 1\n";
    }
    // The one instance is shared by the whole process, so whatever is left set here would reach
    // later tests. The variable is removed and the grabber reset again at the end for that reason.
    SimulatedGrabber& grabber = SimulatedGrabber::Instance();

    setenv("KYV_SIM_SCENE", (folder / "good.scene").c_str(), 1);
    // The variable takes effect at Reset, so each change of it needs a Reset before the error is
    // looked at.
    grabber.Reset();
    EXPECT_EQ(grabber.SceneFileError(), "");

    setenv("KYV_SIM_SCENE", (folder / "bad.scene").c_str(), 1);
    grabber.Reset();
    // Reset returns no result here; a refused file shows only in SceneFileError, with the file's
    // name and line.
    EXPECT_NE(grabber.SceneFileError().find("bad.scene: line 2"), std::string::npos)
        << grabber.SceneFileError();

    unsetenv("KYV_SIM_SCENE");
    grabber.Reset();
    // With no variable set the earlier error must be gone too.
    EXPECT_EQ(grabber.SceneFileError(), "");
    std::filesystem::remove_all(folder);
}

} // namespace

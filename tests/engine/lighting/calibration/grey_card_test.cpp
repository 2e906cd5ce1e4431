// The grey card's location file and the images and grey maps taken over it.

#include "GreyCardFixture.h"
#include "engine/lighting/device/GreyCardLocationFile.h"
#include "platform/process/Spawn.h"
#include "support/RunTool.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using kyv::sim::LightingControllerFamily;
using kyv::testing::GreyCardWorld;
using kyv::testing::RunCaptured;

namespace
{

// Wraps the position elements of a case in an otherwise well-formed file, so that they alone
// decide whether the location is accepted.
std::string LocationFile(const std::string& plate)
{
    return "<?xml version=\"1.0\" ?>\n<AutoCalibration><CalibrationPlatePosition>" + plate +
           "</CalibrationPlatePosition></AutoCalibration>\n";
}

// Only the start is done here: its frames stay in the list, and no card location exists until a
// test writes one.
class LqcGreyCardTest : public ::testing::Test
{
protected:
    LqcGreyCardTest() { EXPECT_TRUE(world.controllerWorld.Start()); }
    GreyCardWorld world{LightingControllerFamily::LQC410};
};

TEST_F(LqcGreyCardTest, TheLocationIsWrittenAsPlainDecimalsAndReadBack)
{
    world.Controller().SetGrayCardLocation(123456, -789, 350.5);
    const std::filesystem::path file = world.workspace.Zqx() / "data" / "GrayCardLocation.xml";
    // xmllint exits with 0 only for well-formed XML, so a parser other than the controller's own
    // reader judges the file.
    const auto lint = RunCaptured("xmllint", {"--noout", file.string()});
    EXPECT_TRUE(lint.started && lint.exitCode == 0) << lint.errorOutput;
    const std::string text = world.workspace.Read("data/GrayCardLocation.xml");
    EXPECT_NE(text.find("<PhysicalPositionX>123456</PhysicalPositionX>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<PhysicalPositionY>-789</PhysicalPositionY>"), std::string::npos);
    // For missing text find answers npos, the largest value. As the X position was found above,
    // this also fails when the conveyor width is missing.
    EXPECT_LT(text.find("AWAConveyorWidth"), text.find("PhysicalPositionX"));
    EXPECT_NE(world.CalibrationLog().find("Physical location of grey card is :(123456,-789)"),
              std::string::npos);

    int x = 0;
    int y = 0;
    world.Controller().ReadLocationFile(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(123456, -789));
    EXPECT_TRUE(world.Controller().LocateCardPosition(x, y));
}

TEST_F(LqcGreyCardTest, OnlyAWholePositionWithinAnIntIsALocation)
{
    struct Case
    {
        const char* plate;
        std::optional<std::pair<int, int>> position;
    };
    // Leading blanks are skipped and reading stops at the first non-digit, so " 12abc" is 12; an
    // empty element counts as 0. Both ends of the int range are accepted, 2147483648 is one too
    // many, and X or Y alone is no location. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {"<PhysicalPositionX> 12abc</PhysicalPositionX><PhysicalPositionY></PhysicalPositionY>",
         std::make_pair(12, 0)},
        {"<PhysicalPositionX>2147483647</PhysicalPositionX>"
         "<PhysicalPositionY>-2147483648</PhysicalPositionY>",
         std::make_pair(2147483647, -2147483647 - 1)},
        {"<PhysicalPositionX>2147483648</PhysicalPositionX><PhysicalPositionY>1</"
         "PhysicalPositionY>",
         std::nullopt},
        {"<PhysicalPositionX>99999999999999999999999</PhysicalPositionX>"
         "<PhysicalPositionY>1</PhysicalPositionY>",
         std::nullopt},
        {"<PhysicalPositionY>5</PhysicalPositionY>", std::nullopt},
        {"<PhysicalPositionX>5</PhysicalPositionX>", std::nullopt},
    };
    for (const Case& c : cases)
    {
        world.workspace.Write("data/GrayCardLocation.xml", LocationFile(c.plate));
        int x = -1;
        int y = -1;
        const bool located = world.Controller().LocateCardPosition(x, y);
        EXPECT_EQ(located, c.position.has_value()) << c.plate;
        if (located && c.position)
        {
            EXPECT_EQ(std::make_pair(x, y), *c.position) << c.plate;
        }
    }
    world.workspace.Write("data/GrayCardLocation.xml", "<AutoCalibration>");
    int x = 0;
    int y = 0;
    EXPECT_FALSE(world.Controller().LocateCardPosition(x, y));
}

// A child process rewrites the location without pause until it is killed, then the parent reads
// what is left. X and Y are written equal, so unequal values would betray a file mixed from two
// writes.
TEST(GreyCardLocationFile, AWriterKilledAtAnyMomentLeavesAWholeFile)
{
    kyv::testing::LightingWorkspace workspace;
    LightingController_IO controller;
    // Written before the first fork, so a child killed before its first write still leaves a file
    // to read.
    controller.CreateLocationFile(1, 1, 0.0);
    for (int round = 0; round < 5; ++round)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The loop has no end: the child must not run on into the parent's checks, and only
            // SIGKILL stops it.
            for (int i = 2;; ++i)
                controller.CreateLocationFile(i, i, 0.0);
        }
        // Waits of 20, 27, 34, 41 and 48 ms let the kill fall at different points of the writing.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        // Once the child has been waited for, nothing can write to the file while the parent reads
        // it.
        waitpid(child, nullptr, 0);
        int x = 0;
        int y = -1;
        ASSERT_TRUE(controller.LocateCardPosition(x, y)) << "round " << round;
        EXPECT_EQ(x, y);
        EXPECT_GE(x, 1);
    }
}

TEST_F(LqcGreyCardTest, WithoutALocationFileNothingMovesAndNoImageIsTaken)
{
    world.Controller().GetRingImagesOverBallbearingForLQC410();
    world.Controller().GetRingImagesOverBallbearing();
    EXPECT_TRUE(world.stage.moves.empty());
    // The frame store notes a light mode at each snap, so an empty list means that no image was
    // taken.
    EXPECT_TRUE(world.frameStore.lightModes.empty());
    const std::string log = world.CalibrationLog();
    EXPECT_NE(log.find("GrayCardLocation.xml doesn't exist"), std::string::npos) << log;
    EXPECT_NE(log.find("NO GrayCardLocation.xml file exists to locate position of ballbearing! "
                       "NO ERROR IMAGE WILL BE SAVED!!!"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(world.workspace.Zqx() / "log" / "BB80.pgm"));
}

TEST_F(LqcGreyCardTest, OlderRingImagesUseLightModes8_9_13AndAreTheCentralHalf)
{
    world.Controller().SetGrayCardLocation(5000, 6000, 0.0);
    set_current_application(3);
    set_current_light_mode_number(77);
    world.Controller().GetRingImagesOverBallbearing();
    // In the older coding 8 is ring 0, 1 is ring 1 and 4 is ring 2, so modes 8, 9 and 13 stand for
    // one, two and three rings: each image adds a ring. One move and one wait serve all three.
    EXPECT_EQ(world.frameStore.lightModes, (std::vector<int>{8, 9, 13}));
    EXPECT_EQ(world.stage.moves, (std::vector<std::pair<int, int>>{{5000, 6000}}));
    EXPECT_EQ(world.stage.waits, 1);
    EXPECT_EQ(get_current_application(), 3);
    EXPECT_EQ(get_current_light_mode_number(), 77);
    for (const char* name : {"BB80.pgm", "BB70.pgm", "BB60.pgm"})
    {
        const auto info = RunCaptured("pamfile", {(world.workspace.Zqx() / "log" / name).string()});
        ASSERT_TRUE(info.started && info.exitCode == 0) << name << info.errorOutput;
        // Half of the 260 x 195 frame is 130 x 97.5, and the height comes out as 98.
        EXPECT_NE(info.output.find("130 by 98"), std::string::npos) << info.output;
    }
    EXPECT_NE(world.workspace.Read("log/BB80.pgm").find("AutoCalibrationErrorImage"),
              std::string::npos);
}

TEST_F(LqcGreyCardTest, Lqc410RingImagesSelectEachRingAndLeaveTheLastSelected)
{
    world.Controller().SetGrayCardLocation(100, 200, 0.0);
    set_current_application(3);
    world.Controller().GetRingImagesOverBallbearingForLQC410();
    const std::vector<std::string> frames = world.Frames();
    // Frames from the start come first, so only the last three are compared. Their masks 1, 2 and
    // 4 have a single bit each: one ring at a time, where the older modes add them up.
    const std::vector<std::string> selects(frames.end() - 3, frames.end());
    EXPECT_EQ(selects, (std::vector<std::string>{"01FF*", "02FF*", "04FF*"}));
    EXPECT_EQ(world.controllerWorld.peer.RingMask(), 4);
    EXPECT_EQ(world.frameStore.lightModes.size(), 3u);
    EXPECT_EQ(world.stage.moves, (std::vector<std::pair<int, int>>{{100, 200}}));
    EXPECT_EQ(get_current_application(), 3);
    EXPECT_TRUE(std::filesystem::exists(world.workspace.Zqx() / "log" / "BB60.pgm"));
}

TEST_F(LqcGreyCardTest, RingGreyMapsAreWrittenWithRingStringsSuppressed)
{
    // The currents go straight into the model, past the controller. The expected means, 100 for
    // 1000 and 20 for 200, correspond to a gain of 0.1.
    world.model->SetCurrent(0, 1000);
    world.model->SetCurrent(1, 500);
    world.model->SetCurrent(2, 200);
    world.Controller().LogLightStatsForLQC410ToFile();
    EXPECT_EQ(world.frameStore.ringStringsSuppressed, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(world.Controller().SuppressingRingStrings());
    const std::string maps = world.workspace.Read("data/pr1_grey_map.txt");
    const std::size_t ring90 = maps.find("90 ");
    const std::size_t ring70 = maps.find("70 ");
    const std::size_t ring60 = maps.find("60 ");
    ASSERT_NE(ring90, std::string::npos) << maps;
    EXPECT_LT(ring90, ring70);
    EXPECT_LT(ring70, ring60);
    EXPECT_NE(maps.find("90      Summary: Mean= 100"), std::string::npos) << maps;
    EXPECT_NE(maps.find("60      Summary: Mean=  20"), std::string::npos);
    const std::vector<std::string> frames = world.Frames();
    EXPECT_EQ(std::vector<std::string>(frames.end() - 3, frames.end()),
              (std::vector<std::string>{"01FF*", "02FF*", "04FF*"}));
    // A second run starts the file afresh.
    world.Controller().LogLightStatsForLQC410ToFile();
    const std::string again = world.workspace.Read("data/pr1_grey_map.txt");
    // The light is unchanged, so an equal size shows that the file was replaced; appending would
    // have made it longer.
    EXPECT_EQ(again.size(), maps.size());
}

} // namespace

// The saved-image run over images the engine's own writer saved from the
// camera image: each image loads back through its header, the unit inspects
// it as its location, and the run takes the unit's verdict and presence: a
// deposit painted away is listed as missing against the limit, the whole one
// is not; a stopped image's colour planes go beside its box.

#include "SavedImageWorld.h"

#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"
#include "support/console/ScriptedConsoleInput.h"

#include <fstream>
#include <sstream>

namespace
{

class SavedImageRunOnTheBoard : public SavedImageWorld
{
protected:
    void SetUp() override
    {
        SavedImageWorld::SetUp();
        LoadPasteLibrary();
        reset_saved_image_runs();
        std::filesystem::remove_all("img/set");
        std::filesystem::create_directories("img/set");
        std::filesystem::create_directories("log");
        for (const char* file : {"missing.txt", "present.txt", "log/auto_image_inspect.log"})
            std::filesystem::remove(file);
        // A camera image of the machine's size (the colour planes of a box
        // are shown only for a box of at most a quarter of its width) with
        // the deposit painted as the world's.
        camera_.assign(kCameraWidth * kCameraHeight, 20);
        for (int y = 45; y <= 54; ++y)
            std::fill_n(camera_.begin() + y * kCameraWidth + 50, 20, 70);
        vram = camera_.data();
        XS = kCameraWidth;
        YS = kCameraHeight;
        image_pitch = kCameraWidth;
        // The component's box of the camera image, as the board run leaves it.
        DispatchState& d = scan_context().road.dispatch;
        d.lastX1 = 10;
        d.lastY1 = 0;
        d.lastX2 = 110;
        d.lastY2 = 100;
        ASSERT_GE(save_component_image_as("img/set/a_whole.pgm", "2:r1", "pasyn", "saved", 0), 0);
        // The same place with its deposit gone.
        for (int y = 45; y <= 54; ++y)
            std::fill_n(camera_.begin() + y * kCameraWidth + 50, 20, 20);
        ASSERT_GE(save_component_image_as("img/set/b_gone.pgm", "1:r1", "pasyn", "saved", 0), 0);
    }
    void TearDown() override
    {
        reset_saved_image_runs();
        SavedImageWorld::TearDown();
    }

    static constexpr int kCameraWidth = 640;
    static constexpr int kCameraHeight = 480;
    std::vector<std::uint8_t> camera_;

    static std::string Read(const char* file)
    {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SavedImageRunOnTheBoard, TheUnitsPresenceListsTheMissingDeposit)
{
    std::vector<int> presence;
    SavedImageRun run;
    run.pattern = "img/set/*.p*";
    run.folder = "img/set";
    run.presence = &presence;
    run.limit = 500; // per mille of the nominal area
    EXPECT_EQ(run_saved_image_inspection(run), 2);
    EXPECT_NE(Read("log/auto_image_inspect.log").find("for img/set/*.p*, 2 parts"),
              std::string::npos);
    ASSERT_EQ(presence.size(), 2u);
    EXPECT_GT(presence[0], run.limit) << "the whole deposit";
    EXPECT_LT(presence[1], run.limit) << "the deposit painted away";
    const std::string missing = Read("missing.txt");
    EXPECT_NE(missing.find("img/set/b_gone.pgm"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("a_whole"), std::string::npos) << missing;
    // The unit's failures are the run's: the gone deposit fails.
    const SavedImageRunState& s = saved_image_run_state();
    EXPECT_EQ(s.components, 2);
    ASSERT_EQ(s.results.size(), 2u);
    EXPECT_EQ(s.results[1], 1);
    EXPECT_EQ(s.lastRunFailures, s.results[0] + s.results[1]);
    EXPECT_EQ(made_->inspector.store.CurrentRecord().location->name, "1:r1");
}

TEST_F(SavedImageRunOnTheBoard, AStoppedImageShowsItsColourPlanesBesideItsBox)
{
    SavedImageRun run;
    run.pattern = "img/set/b_*.p*";
    run.options.stopOnFail = true;
    int next = 0;
    run.next = &next;
    EXPECT_EQ(run_saved_image_inspection(run), -1);
    EXPECT_EQ(next, 1);
    // The loaded box, centred in the image, and its copy 150 pixels right.
    const LastImageBox& box = last_image_box();
    EXPECT_EQ(box.x1, kCameraWidth / 2 - 50 + 150);
    EXPECT_EQ(box.x2 - box.x1, 100);
}

} // namespace

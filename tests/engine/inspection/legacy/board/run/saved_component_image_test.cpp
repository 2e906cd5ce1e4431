// A component image saved with its header loads back where it was taken and
// is inspected through the list inspection into the unit's results; a list
// naming a component the loaded board lacks is refused and kept.

#include "BoardRunWorld.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/board/BoardInfo.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/unit/OlderCodeBridges.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using namespace boardrun;

class SavedComponentImage : public ::testing::Test
{
protected:
    static constexpr int kPitch = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        made_ = MakePasteBoardWorld();
        ASSERT_TRUE(made_);
        made_->unit->PrepareResults();
        for (const char* location : {"1:r1", "2:r1"})
            made_->inspector.types.storedPadSizes[location] = {4950, 4950};
        pixels_.assign(kPitch * kHeight, 20);
        for (int y = 45; y <= 54; ++y)
            std::fill_n(pixels_.begin() + y * kPitch + 50, 20, 70);
        // The older image writers name files from the working folder.
        previousFolder_ = std::filesystem::current_path();
        const std::filesystem::path folder = kyv::paths::ToNative("c:\\zqx");
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        saved_ = {vram, XS, YS, image_pitch};
        vram = pixels_.data();
        XS = kPitch;
        YS = kHeight;
        image_pitch = kPitch;
    }

    void TearDown() override
    {
        for (ImageContainer* left : take_pending_images().containers)
            left->Pool->Return(left);
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        std::filesystem::current_path(previousFolder_);
    }

    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<BoardWorld> made_;
    std::filesystem::path previousFolder_;
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
};

TEST_F(SavedComponentImage, LoadsBackThroughItsHeaderIntoTheResults)
{
    DispatchState& d = scan_context().road.dispatch;
    d.lastX1 = 10;
    d.lastY1 = 0;
    d.lastX2 = 110;
    d.lastY2 = 100;
    const char* path = "img/D_r1.pgm";
    ASSERT_GE(save_component_image_as(path, "2:r1", "pasyn", "saved", 0), 0);

    // The image back into a cleared buffer at its recorded place.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    char comment[4096];
    int width = 0;
    int height = 0;
    ASSERT_EQ(load_pgm_image(path, comment, -3, -3, &width, &height), 0);
    const std::optional<SavedImageHeader> h = parse_saved_image_header(comment);
    ASSERT_TRUE(h) << comment;
    EXPECT_GE(pixels_[50 * kPitch + 55], 70) << "the deposit is where it was (save marks on)";
    EXPECT_EQ(pixels_[50 * kPitch + 30], 20);

    add_image_to_container(vram, h->x1, h->y1, h->x2, h->y2, image_pitch, h->name.c_str(),
                           h->type.c_str());
    EXPECT_EQ(inspect_listed_images(), 1);
    EXPECT_EQ(pending_image_count(), 0u);
    // A batch of one image is a single-location result.
    const ResultRecord record = made_->inspector.store.CurrentRecord();
    ASSERT_NE(record.location, nullptr);
    EXPECT_EQ(record.location->name, "2:r1");
}

TEST_F(SavedComponentImage, AComponentTheBoardLacksKeepsTheList)
{
    add_image_to_container(vram, 10, 0, 110, 100, image_pitch, "r9", "pasyn");
    EXPECT_EQ(inspect_listed_images(), 0);
    EXPECT_EQ(pending_image_count(), 1u);
    EXPECT_TRUE(made_->CommittedNames().empty());
}

} // namespace

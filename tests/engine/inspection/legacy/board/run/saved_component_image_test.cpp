// A component image saved with its header loads back where it was taken and
// is inspected through the list inspection into the unit's results; a list
// naming a component the loaded board lacks is refused and kept.

#include "SavedImageWorld.h"

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/saved/BatchImageLoader.h"
#include "engine/image/legacy/files/MappedPgm.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/board/BoardInfo.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{

using namespace boardrun;

using SavedComponentImage = SavedImageWorld;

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

    add_image_to_container(vram, h->x1, h->y1, h->x2, h->y2, image_pitch, YS, h->name.c_str(),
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
    add_image_to_container(vram, 10, 0, 110, 100, image_pitch, YS, "r9", "pasyn");
    EXPECT_EQ(inspect_listed_images(), 0);
    EXPECT_EQ(pending_image_count(), 1u);
    EXPECT_TRUE(made_->CommittedNames().empty());
}

} // namespace

namespace
{

// The batch loader: a saved image's box listed under its name for the batch,
// and headers whose boxes do not fit the image refused with nothing listed.
class SavedImageForBatch : public SavedComponentImage
{
protected:
    // A library to make the images' types in.
    void SetUp() override
    {
        SavedComponentImage::SetUp();
        LoadPasteLibrary();
    }
};

TEST_F(SavedImageForBatch, TheBoxIsListedForTheBatchAndInspected)
{
    const std::filesystem::path folder = kyv::paths::ToNative("c:\\zqx\\img");
    std::filesystem::create_directories(folder);
    std::vector<unsigned char> grey(40 * 30, 20);
    std::fill_n(grey.begin() + 15 * 40 + 10, 20, 70);
    ASSERT_TRUE(write_pgm_file((folder / "r1.pgm").string(), grey.data(), 40, 30,
                               "2:r1 pasyn 0 0 40 30 0 100 100 100 100 999 -999 0 ! x ^ 1 2 3"));

    ASSERT_EQ(load_component_image_for_batch("img/r1.pgm", 0, 0, 0), 0);
    EXPECT_EQ(pending_image_count(), 1u);
    EXPECT_EQ(scan_context().road.component.name, "2:r1");
    // The image centred in the planes, the box over it.
    EXPECT_EQ(pixels_[60 * kPitch + 70 + 5], 70);
    const DispatchState& d = scan_context().road.dispatch;
    EXPECT_EQ(d.lastX1, 60);
    EXPECT_EQ(d.lastY1, 45);
    EXPECT_EQ(d.lastX2, 100);
    EXPECT_EQ(d.lastY2, 75);
    // Again from the loader's own record of the file.
    ASSERT_EQ(load_component_image_for_batch("", 0, 0, 0), 0);
    EXPECT_EQ(pending_image_count(), 2u);
    EXPECT_EQ(inspect_listed_images(), 1);
    EXPECT_EQ(pending_image_count(), 0u);
}

TEST_F(SavedImageForBatch, BoxesOutsideTheImageAreRefused)
{
    const std::filesystem::path folder = kyv::paths::ToNative("c:\\zqx\\img");
    std::filesystem::create_directories(folder);
    const std::vector<unsigned char> grey(40 * 30, 50);
    for (const char* box : {"10 10 5 5", "0 0 400 20", "150 100 190 130",
                            "-2147483648 0 2147483647 10", "0 0 99999999999 10"})
    {
        SCOPED_TRACE(box);
        const std::string comment =
            std::string("2:r1 pasyn ") + box + " 0 100 100 100 100 999 -999 0 ! x ^ 1 2 3";
        ASSERT_TRUE(write_pgm_file((folder / "bad.pgm").string(), grey.data(), 40, 30, comment));
        EXPECT_LT(load_component_image_for_batch("img/bad.pgm", 1, 0, 0), 0);
        EXPECT_EQ(pending_image_count(), 0u);
    }
    EXPECT_EQ(load_component_image_for_batch("img/missing.pgm", 0, 0, 0), -1);
}

} // namespace

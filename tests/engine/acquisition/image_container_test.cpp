/*
 * Tests the container that holds a few images, either copied or referring to an outside buffer,
 * and the pool that lends such containers out. AddImage returns null and leaves the count alone
 * when the container is full or the arguments do not fit. Clearing a container makes it reusable,
 * and returning it to the pool has the same effect on its images and type. The pool grows by a
 * percentage when it runs empty, hands out the lowest address first, and must neither lose nor
 * duplicate a container when several threads use it.
 */
#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"

#include "support/console/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <memory>

#include <numeric>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

std::vector<std::uint8_t> Ramp(std::size_t count)
{
    std::vector<std::uint8_t> pixels(count);
    // Values would wrap after 255, but the largest buffer asked for here has 60 bytes, so every
    // pixel in it is distinct.
    std::iota(pixels.begin(), pixels.end(), 0);
    return pixels;
}

std::string LogHistory()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

TEST(ImageContainer, CopiesRegionsRowByRowOrAsOneBlock)
{
    // (width, height, parent width): a region inside a wider buffer, and the
    // whole buffer, which is copied in one block.
    struct Case
    {
        int width, height, parentWidth;
    };
    for (const Case c : {Case{3, 4, 10}, Case{10, 4, 10}, Case{1, 1, 1}, Case{0, 5, 7}})
    {
        // Six rows leave room for the start offset of one byte. The largest case reads up to index
        // 1 + 3 * 10 + 9 = 40 of 60.
        const std::vector<std::uint8_t> source = Ramp(static_cast<std::size_t>(c.parentWidth) * 6);
        ImageContainer container(2, nullptr);
        // The cast only satisfies the parameter type; the test expects the source to be read, not
        // written.
        ImageInfo* info = container.AddImage(const_cast<std::uint8_t*>(source.data()) + 1, c.width,
                                             c.height, c.parentWidth, false);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->ExternalBuffer);
        // The copy is packed: its rows follow each other without the gap of the wider source, so
        // the parent width becomes the image width.
        EXPECT_EQ(info->ParentWidth, c.width);
        EXPECT_NE(info->ImageStart, source.data() + 1);
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column)
                ASSERT_EQ(info->ImageStart[row * c.width + column],
                          source[1 + row * c.parentWidth + column])
                    << c.width << "x" << c.height << " in " << c.parentWidth;
    }
}

TEST(ImageContainer, RefusesAThirdImageWithAConsoleMessage)
{
    kyv::testing::ConsoleCapture console;
    std::vector<std::uint8_t> pixels(16, 7);
    ImageContainer container(2, nullptr);
    EXPECT_NE(container.AddImage(pixels.data(), 4, 4, 4, true), nullptr);
    EXPECT_NE(container.AddImage(pixels.data(), 4, 4, 4, false), nullptr);
    EXPECT_EQ(container.AddImage(pixels.data(), 4, 4, 4, false), nullptr);
    // Copied and external images count alike towards the capacity, and the refused third leaves
    // the count at 2.
    EXPECT_EQ(container.CurrentImageCount, 2);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0], "Error - ImageContainer too many images.. ");
}

TEST(ImageContainer, RefusesACopyThatWouldReadPastItsRows)
{
    std::vector<std::uint8_t> pixels(16, 7);
    ImageContainer container(2, nullptr);
    // A width of 5 in rows of 4 would run into the next row. The negative width below is refused
    // even for an external buffer, where nothing is copied.
    EXPECT_EQ(container.AddImage(pixels.data(), 5, 2, 4, false), nullptr);
    EXPECT_EQ(container.AddImage(pixels.data(), -1, 2, 4, true), nullptr);
    EXPECT_EQ(container.AddImage(nullptr, 2, 2, 4, false), nullptr);
    EXPECT_EQ(container.CurrentImageCount, 0);
}

TEST(ImageContainer, ClearFreesOnlyOwnedBuffersAndKeepsTheLocation)
{
    std::vector<std::uint8_t> pixels(16, 7);
    ImageContainer container(2, nullptr);
    container.AddImage(pixels.data(), 4, 4, 4, false);
    container.AddImage(pixels.data(), 4, 4, 4, true);
    container.type = AcquisitionPointEndMarker;
    // The address serves only as a recognisable value to compare after Clear.
    Location* marker = reinterpret_cast<Location*>(&pixels);
    container.Location = marker;
    container.Clear();
    EXPECT_EQ(container.CurrentImageCount, 0);
    EXPECT_EQ(container.type, LocationImage);
    EXPECT_FALSE(container.Images[0].ExternalBuffer);
    // This slot was marked external before, so Clear must reset the flag as well as the count.
    EXPECT_FALSE(container.Images[1].ExternalBuffer);
    EXPECT_EQ(container.Location, marker);
    EXPECT_EQ(pixels[0], 7); // the external buffer is untouched
}

TEST(ImageContainer, DumpsItsImagesOrANullHandle)
{
    std::ostringstream none;
    none << static_cast<const ImageContainer*>(nullptr);
    EXPECT_EQ(none.str(), " handle is NULL ");

    std::vector<std::uint8_t> pixels(16, 7);
    ImageContainer container(1, nullptr);
    ImageInfo* info = container.AddImage(pixels.data(), 4, 3, 4, true);
    info->SourceX1 = 10;
    info->SourceY1 = 20;
    info->SourceX2 = 14;
    info->SourceY2 = 23;
    info->UpsideDown = true;
    std::ostringstream dump;
    dump << &container;
    std::ostringstream start;
    // Only the address is hexadecimal. The dump has to return to decimal after it, or SourceX1
    // would read a instead of 10.
    start << std::hex << reinterpret_cast<std::uintptr_t>(pixels.data());
    EXPECT_EQ(
        dump.str(),
        "\nImageContainer: type=0\n\tCurrentImageCount=1\nImageInfo ImageStart=0x" + start.str() +
            "\n\tImageWidth=4\n\tImageHeight=3\n\tParentWidth=4\n\tSourceX1=10\n\tSourceY1=20\n"
            "\tSourceX2=14\n\tSourceY2=23\n\tUpsideDown=true\n");
}

TEST(ICPool, GrowsByItsPercentageWhenEmptyAndLogsIt)
{
    // The log history outlives single tests, so older messages are removed before searching it.
    ClearLogHistory();
    ICPool pool(2200, 10, 2);
    std::vector<ImageContainer*> taken;
    for (int i = 0; i < 2200; ++i)
        taken.push_back(pool.Get());
    EXPECT_EQ(pool.GetSize(), 2200);
    // Taking the very last container does not trigger growth; only the next request does.
    EXPECT_EQ(LogHistory().find("Ran out"), std::string::npos);

    ImageContainer* extra = pool.Get();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Capacity, 2);
    EXPECT_EQ(extra->Pool, &pool);
    EXPECT_EQ(pool.GetSize(), 2420);
    // Growth adds 10 percent of 2200, which is 220, and one of these is handed out at once.
    EXPECT_EQ(pool.FreeCount(), 219);
    EXPECT_NE(LogHistory().find("ICPool               Ran out of imageContainers, increasing pool "
                                "size from 2200 to 2420"),
              std::string::npos);
    taken.push_back(extra);
    for (ImageContainer* container : taken)
        pool.Return(container);
    EXPECT_EQ(pool.FreeCount(), 2420);
}

// Containers a released queue or an aborted run never gave back go with the
// pool (the sanitizer build's leak check sees any that would not).
TEST(ICPool, ContainersStillOutGoWithThePool)
{
    // Half of 3 is rounded down, so the pool grows by 1 and the fourth Get succeeds with a size of
    // 4.
    auto pool = std::make_unique<ICPool>(3, 50, 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(pool->Get(), nullptr);
    EXPECT_EQ(pool->GetSize(), 4);
    pool.reset();
}

TEST(ICPool, APoolThatCannotGrowAnswersNull)
{
    // 10 percent of 1 rounds down to 0, so there is nothing to add and Get has to answer null.
    ICPool pool(1, 10, 1);
    ImageContainer* only = pool.Get();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.GetSize(), 1);
    pool.Return(only);
    EXPECT_EQ(pool.Get(), only);
    pool.Return(only);
}

TEST(ICPool, HandsOutTheLowestAddressAndIgnoresADoubleReturn)
{
    ICPool pool(5, 10, 1);
    std::vector<ImageContainer*> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(pool.Get());
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    std::vector<std::uint8_t> pixels(4, 1);
    taken[3]->AddImage(pixels.data(), 2, 2, 2, false);
    taken[3]->type = AcquisitionEndMarker;
    pool.Return(taken[3]);
    // The second return must not enter the container twice, or two callers could later receive the
    // same one.
    pool.Return(taken[3]);
    pool.Return(taken[1]);
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(taken[3]->CurrentImageCount, 0);
    EXPECT_EQ(taken[3]->type, LocationImage);
    // Number 1 was returned last but has the lower address, so it comes out before number 3.
    EXPECT_EQ(pool.Get(), taken[1]);
    EXPECT_EQ(pool.Get(), taken[3]);
    for (ImageContainer* container : taken)
        pool.Return(container);
}

TEST(ICPool, KeepsEveryContainerOnceUnderConcurrentUse)
{
    // Eight threads hold at most two containers each, 16 of the 64, so the pool never runs empty
    // and Get does not answer null.
    ICPool pool(64, 10, 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&pool]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    ImageContainer* a = pool.Get();
                    ImageContainer* b = pool.Get();
                    pool.Return(a);
                    pool.Return(b);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // A lost container would make the free count too small, and one entered twice would make it
    // too large.
    EXPECT_EQ(pool.FreeCount(), pool.GetSize());
}

} // namespace

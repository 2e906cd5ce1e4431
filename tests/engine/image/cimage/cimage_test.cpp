// CImage: creation, states, borrowing, cloning, regions and pixel access.

#include <gtest/gtest.h>

#include <vector>

#include "ImageTestSupport.h"
#include "engine/image/CImage.h"

// Checks how a CImage gets, shares and gives up its pixels, and what its header, region and state
// report after each step. Create allocates a zeroed buffer, while Attach borrows the caller's
// memory unless IMAGE_OWNS_DATA is passed. That flag tells the two kinds apart, and copies get a
// buffer of their own. Failures show in the returned state or in State(), not as exceptions.
TEST(CImage, CreateGivesAZeroFilledOwnedImage)
{
    CImage image;
    EXPECT_EQ(image.State(), IMAGE_STATE_EMPTY);
    ASSERT_EQ(image.Create(10, 4, IMAGE_GRAY_8U), IMAGE_STATE_VALID);
    EXPECT_EQ(image.Flags(), IMAGE_GRAY_8U | IMAGE_OWNS_DATA);
    EXPECT_EQ(image.Channels(), 1);
    EXPECT_EQ(image.BytesPerChannel(), 1);
    // Rows are padded to a multiple of 8 bytes, so 10 grey pixels need a step of at least 16;
    // address rows by WidthStep, not Width.
    EXPECT_EQ(image.WidthStep() % 8, 0);
    ASSERT_NE(image.ROI(), nullptr);
    EXPECT_EQ(image.ROI()->width, 10);
    EXPECT_EQ(image.GetPixel(9, 3)[0], 0);
}

TEST(CImage, BadArgumentsLeaveNoHeader)
{
    struct Case
    {
        int width;
        int height;
        int flags;
    };
    // The first two cases fail on size, the others on depth: 0x23 combines the depth bits of 0x21
    // and 0x22, and 0x20 has none.
    for (const auto& c : {Case{0, 5, 0x21}, Case{5, -1, 0x21}, Case{5, 5, 0x23}, Case{5, 5, 0x20}})
    {
        CImage image;
        EXPECT_EQ(image.Create(c.width, c.height, c.flags), IMAGE_STATE_BAD_ARGUMENTS) << c.flags;
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(CImage, DepthAndChannelFlags)
{
    struct Case
    {
        int flags;
        int channels;
        int bytes;
    };
    // With both 0x10 and 0x20 set, as in 0x31, colour wins and gives three channels; with neither,
    // as in 0x01, there is one.
    for (const auto& c : {Case{0x21, 1, 1}, Case{0x22, 1, 2}, Case{0x24, 1, 4}, Case{0x28, 1, 1},
                          Case{0x11, 3, 1}, Case{0x31, 3, 1}, Case{0x01, 1, 1}})
    {
        CImage image;
        ASSERT_EQ(image.Create(6, 3, c.flags), IMAGE_STATE_VALID) << c.flags;
        EXPECT_EQ(image.Channels(), c.channels) << c.flags;
        EXPECT_EQ(image.BytesPerChannel(), c.bytes) << c.flags;
    }
}

TEST(CImage, PixelAtChecksTheBufferPixelPtrDoesNot)
{
    CImage image;
    image.Create(16, 3, IMAGE_GRAY_8U);
    const int last = image.Header()->imageSize - 1;
    // The check is against the whole buffer, not the row, so a column far past the width is
    // accepted while its byte lies inside.
    EXPECT_EQ(image.PixelAt(last, 0), image.Data() + last);
    EXPECT_EQ(image.PixelAt(last + 1, 0), nullptr);
    EXPECT_EQ(image.PixelAt(-1, 0), nullptr);
    // This address is one past the end, so it may be compared but not read.
    EXPECT_EQ(image.PixelPtr(last + 1, 0), image.Data() + last + 1);
    EXPECT_EQ(image.PixelAt(3, 2), image.Data() + 3 + 2 * image.WidthStep());
}

TEST(CImage, PutAndGetPixelStayInsideTheImage)
{
    CImage colour;
    colour.Create(5, 5, 0x11);
    colour.PutPixel(4, 4, CImage::Pixel{1, 2, 3});
    colour.PutPixel(5, 0, CImage::Pixel{9, 9, 9});
    colour.PutPixel(0, -1, CImage::Pixel{9, 9, 9});
    EXPECT_EQ(colour.GetPixel(4, 4), (CImage::Pixel{1, 2, 3}));
    EXPECT_EQ(colour.GetPixel(5, 0), (CImage::Pixel{0, 0, 0}));
    EXPECT_EQ(colour.GetPixel(0, 4), (CImage::Pixel{0, 0, 0}));
}

TEST(CImage, BorrowedPixelsAreNeverFreedOrCopiedBack)
{
    std::vector<std::uint8_t> pixels(16 * 4, 7);
    {
        CImage image;
        ASSERT_EQ(image.Attach(16, 4, pixels.data(), IMAGE_GRAY_8U), IMAGE_STATE_VALID);
        EXPECT_EQ(image.Flags() & IMAGE_OWNS_DATA, 0);
        EXPECT_EQ(image.GetPixel(3, 3)[0], 7);
        image.PutPixel(1, 1, CImage::Pixel{42, 0, 0});
        EXPECT_EQ(pixels[16 + 1], 42);
        // Copying a borrowing image allocates, so the copy does not depend on the vector's
        // lifetime.
        CImage copy(image);
        EXPECT_NE(copy.Data(), pixels.data());
        EXPECT_EQ(copy.Flags() & IMAGE_OWNS_DATA, IMAGE_OWNS_DATA);
    }
    EXPECT_EQ(pixels[0], 7); // still ours to read after the image has gone
    CImage owned;
    // Asking for ownership makes Attach copy the pixels, as the image could not free memory that
    // belongs to the vector.
    ASSERT_EQ(owned.Attach(8, 2, pixels.data(), IMAGE_GRAY_8U | IMAGE_OWNS_DATA),
              IMAGE_STATE_VALID);
    EXPECT_NE(owned.Data(), pixels.data());
}

TEST(CImage, CloneAndAssignCopyPixelsAndRegion)
{
    CImage image;
    image.Create(8, 8, IMAGE_GRAY_8U);
    image.PutPixel(2, 3, CImage::Pixel{99, 0, 0});
    image.SetROI(1, 2, 4, 5);
    CImage copy;
    // A different size and depth beforehand shows that Assign replaces the old format along with
    // the pixels.
    copy.Create(3, 3, 0x22);
    copy.Assign(image);
    EXPECT_EQ(copy.Width(), 8);
    EXPECT_EQ(copy.GetPixel(2, 3)[0], 99);
    EXPECT_EQ(copy.ROI()->xOffset, 1);
    EXPECT_EQ(copy.ROI()->height, 5);
    EXPECT_NE(copy.Data(), image.Data());
    const std::uint8_t* before = image.Data();
    // Assigning an image to itself must keep the buffer; releasing it first would lose the pixels
    // to be copied.
    image.Assign(image);
    EXPECT_EQ(image.Data(), before);
    EXPECT_EQ(image.State(), IMAGE_STATE_VALID);
}

TEST(CImage, SetDataAndSizeResetsARegionPastTheNewWidth)
{
    CImage image;
    image.Create(100, 10, IMAGE_GRAY_8U);
    image.SetROI(60, 2, 40, 3);
    // The region starts at column 60, past the new width 50, so its columns become 0 to 49 while
    // its row offset stays.
    ASSERT_EQ(image.SetDataAndSize(image.Data(), 50, 10), 0);
    EXPECT_EQ(image.ROI()->xOffset, 0);
    EXPECT_EQ(image.ROI()->width, 50);
    EXPECT_EQ(image.ROI()->yOffset, 2);
    // The step is now exactly the width, without padding, which makes the size 50 * 10 = 500.
    EXPECT_EQ(image.WidthStep(), 50);
    EXPECT_EQ(image.Header()->imageSize, 500);
}

TEST(CImage, SetROIRefusesEmptySizes)
{
    CImage image;
    image.Create(10, 10, IMAGE_GRAY_8U);
    EXPECT_EQ(image.SetROI(1, 1, 0, 4), IMAGE_STATE_BAD_ARGUMENTS);
    EXPECT_EQ(image.SetData(image.Data()), IMAGE_STATE_BAD_ARGUMENTS); // only in state 0
    EXPECT_EQ(image.SetROI(1, 1, 3, 4), IMAGE_STATE_VALID);
}

TEST(CImage, CopyROIMakesANewImageOfTheRegion)
{
    CImage image;
    image.Create(10, 10, IMAGE_GRAY_8U);
    image.PutPixel(4, 5, CImage::Pixel{200, 0, 0});
    image.SetROI(3, 4, 5, 2);
    auto part = image.CopyROI(IMAGE_GRAY_8U);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Width(), 5);
    EXPECT_EQ(part->Height(), 2);
    // Pixel (4, 5) less the region's offset (3, 4) is (1, 1) in the new image.
    EXPECT_EQ(part->GetPixel(1, 1)[0], 200);
    EXPECT_FALSE(image.CopyROI(0x23));
    // The failed copy returns null and leaves its error in the source image's state.
    EXPECT_EQ(image.State(), IMAGE_STATE_ALLOCATION_FAILED);
}

TEST(CImage, FreeReturnsToEmpty)
{
    CImage image;
    image.Create(4, 4, IMAGE_GRAY_8U);
    EXPECT_EQ(image.Free(), IMAGE_STATE_EMPTY);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.ROI(), nullptr);
    EXPECT_EQ(image.Free(), IMAGE_STATE_EMPTY);
}

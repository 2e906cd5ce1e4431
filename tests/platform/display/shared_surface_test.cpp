/*
 * Checks the shared-memory surface through which the display and its engine exchange header words
 * and pixels. The first tests use SharedSurface alone: segment names, sizes, access from a forked
 * child and the lifetime of a name. The later ones call AttachWindow, which makes the process-wide
 * host create or grow the surface, then open the same name a second time to play the engine's
 * side. The fixture releases the host after each test, since what one test attached would
 * otherwise carry into the next.
 */
#include "platform/display/DisplayHost.h"
#include "platform/display/SharedSurface.h"
#include "platform/display/SurfaceLayout.h"
#include "platform/kernel/NamedObjects.h"
#include "support/installation/TestDisplayNamespace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace kd = kyv::display;

namespace
{

class SharedSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { UseOwnDisplayNamespace(); }
    void TearDown() override { kd::TheDisplayHost().Release(); }
};

TEST_F(SharedSurfaceTest, SegmentNamesStayInsideTheSharedMemoryFolder)
{
    for (const char* name : {"ZqxImageMap", "../../etc/passwd", "a/b\\c", ""})
    {
        const std::string segment = kd::SharedSurface::SegmentName(name);
        // The search starts at 1 because position 0 holds the leading slash; a second slash would
        // name something in another folder.
        EXPECT_EQ(segment.find('/', 1), std::string::npos) << name;
        EXPECT_EQ(segment[0], '/');
    }
    // Replacing each slash by an underscore and nothing more would make these two names share one
    // segment.
    EXPECT_NE(kd::SharedSurface::SegmentName("a/b"), kd::SharedSurface::SegmentName("a_b"));
}

TEST_F(SharedSurfaceTest, SizeForAnImageRefusesEmptyAndOverflowingSizes)
{
    EXPECT_EQ(kd::SurfaceBytes(2352, 2000, 1), 1120u + 2352u * 2000u);
    // 1120 + 10 * 10 * 3 = 1420, so rows are packed: padding each 30-byte row to 32 would give
    // 1440.
    EXPECT_EQ(kd::SurfaceBytes(10, 10, 3), 1420u);
    EXPECT_EQ(kd::SurfaceBytes(0, 10, 1), 0u);
    EXPECT_EQ(kd::SurfaceBytes(-5, 10, 1), 0u);
}

TEST_F(SharedSurfaceTest, AnotherProcessSeesWordsAndBytes)
{
    auto created = kd::SharedSurface::Create(kd::DisplayObjectName("Probe"), 4096);
    ASSERT_TRUE(created);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        auto opened = kd::SharedSurface::OpenExisting(kd::DisplayObjectName("Probe"));
        if (!opened || opened->Size() != created->Size())
            _exit(1);
        opened->SetWord(kd::kWordZoom, 4);
        opened->Data()[4000] = 0x5A;
        // _exit ends the child here, so it does not run on into the parent's half of the test.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The child has exited by now, so both of its writes are complete before they are read through
    // the parent's own mapping.
    EXPECT_EQ(created->Word(kd::kWordZoom), 4);
    EXPECT_EQ(created->Data()[4000], 0x5A);
}

TEST_F(SharedSurfaceTest, OpeningANameNobodyCreatedFails)
{
    EXPECT_FALSE(kd::SharedSurface::OpenExisting(kd::DisplayObjectName("NeverMade")));
}

TEST_F(SharedSurfaceTest, ClosingTheCreatorRemovesTheName)
{
    {
        auto created = kd::SharedSurface::Create(kd::DisplayObjectName("Gone"), 64);
        ASSERT_TRUE(created);
    }
    // The inner scope has destroyed the creator, and the name must go with it.
    EXPECT_FALSE(kd::SharedSurface::OpenExisting(kd::DisplayObjectName("Gone")));
}

TEST_F(SharedSurfaceTest, AttachWindowCreatesSurfaceAndEventForTheFrame)
{
    EXPECT_EQ(kd::AttachWindow(77, 0, 0, 480, 1), 0);
    ASSERT_EQ(kd::AttachWindow(77, 0, 640, 480, 1), 1);
    auto surface = kd::SharedSurface::OpenExisting(kd::DisplayObjectName(kd::kSurfaceName));
    ASSERT_TRUE(surface);
    EXPECT_GE(surface->Size(), kd::SurfaceBytes(640, 480, 1));
    EXPECT_TRUE(kyv::kernel::OpenSharedEvent(kd::DisplayObjectName(kd::kSubClassEventName)));

    // Before the engine has written its viewport, the frame size.
    EXPECT_EQ(kd::GetViewPortWidth(), 640);
    EXPECT_EQ(kd::GetViewPortHeight(), 480);
    surface->SetWord(kd::kWordViewportWidth, 512);
    surface->SetWord(kd::kWordViewportHeight, 384);
    EXPECT_EQ(kd::GetViewPortWidth(), 512);
    EXPECT_EQ(kd::GetViewPortHeight(), 384);
}

TEST_F(SharedSurfaceTest, BindingALargerFrameGrowsTheSameSurface)
{
    ASSERT_EQ(kd::AttachWindow(1, 0, 100, 100, 1), 1);
    auto engineView = kd::SharedSurface::OpenExisting(kd::DisplayObjectName(kd::kSurfaceName));
    ASSERT_TRUE(engineView);
    engineView->SetWord(kd::kWordImageWidth, 100);

    ASSERT_EQ(kd::AttachWindow(2, 0, 200, 200, 3), 1);
    auto surface = kd::TheDisplayHost().Surface();
    ASSERT_TRUE(surface);
    // The first frame needed 1120 + 100 * 100 = 11120 bytes; this one needs 1120 + 200 * 200 * 3 =
    // 121120.
    EXPECT_GE(surface->Size(), kd::SurfaceBytes(200, 200, 3));
    // Still one area: what the engine wrote is there, and the name lives on.
    EXPECT_EQ(surface->Word(kd::kWordImageWidth), 100);
    EXPECT_EQ(kd::TheDisplayHost().Window(), 2);
    EXPECT_TRUE(kd::SharedSurface::OpenExisting(kd::DisplayObjectName(kd::kSurfaceName)));
}

} // namespace

// While the machine is in use the display the engine shows draws directly:
// the system state's change reaches the display object's bitmap through the
// control services the engine program installs, seen on the shared surface
// the GUI reads.

#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/DirectDisplay.h"
#include "platform/display/DisplayHost.h"
#include "platform/display/SurfaceLayout.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"
#include "support/installation/TestDisplayNamespace.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace kd = kyv::display;

namespace
{

constexpr std::int32_t kSurfaceWindow = 4321;
constexpr int kSurfaceWidth = 64;
constexpr int kSurfaceHeight = 48;

// The engine's global information with a display on the GUI's surface.
struct DisplayOnSurface
{
    DisplayOnSurface() : image(kSurfaceWidth * kSurfaceHeight, 0)
    {
        UseOwnDisplayNamespace();
        if (kd::AttachWindow(kSurfaceWindow, 0, kSurfaceWidth, kSurfaceHeight, 1) != 1)
            return;
        surface = kd::TheDisplayHost().Surface();
        display = new CDirectDisplay(kSurfaceWidth, kSurfaceHeight, kSurfaceWidth, kSurfaceHeight,
                                     kSurfaceWindow, image.data(), 0);
        info.SetDisplay(MakeDevicePtr<CBaseDisplay>(display, &DeleteDevice<CBaseDisplay>));
        theGlobalInfo.store(&info);
    }
    ~DisplayOnSurface()
    {
        theGlobalInfo.store(nullptr);
        kd::TheDisplayHost().Release();
    }
    int Pixel(int i) const { return surface->Data()[kd::kPixelOffset + i]; }

    kyv::testing::TempDrives drives;
    std::vector<unsigned char> image;
    std::shared_ptr<kd::SharedSurface> surface;
    CGlobalInfo info;
    CDirectDisplay* display = nullptr;
};

} // namespace

TEST(DirectDrawLink, MachineInUseZoomsTheSurfaceToOneAndItsEndShowsTheLatestPicture)
{
    kyv::testing::InstalledEngineLinks links;
    DisplayOnSurface shown;
    ASSERT_TRUE(shown.surface);
    ASSERT_EQ(shown.display->Initialise(), 1);
    ASSERT_EQ(shown.display->SetZoom(2), 1);
    ASSERT_EQ(shown.surface->Word(kd::kWordZoom), 2);
    shown.surface->SetWord(kd::kWordReacquire, 1);

    CSystemState state(nullptr, nullptr);
    ASSERT_TRUE(state.SetState(kStateWaitingForBoard, kCauseNone));
    EXPECT_EQ(shown.surface->Word(kd::kWordZoom), 2) << "only the machine in use switches";

    ASSERT_TRUE(state.SetState(kStateMachineInUse, kCauseNone));
    EXPECT_EQ(shown.surface->Word(kd::kWordZoom), 1);
    EXPECT_EQ(shown.surface->Word(kd::kWordReacquire), 0);
    // The GUI's window cannot be drawn into from the engine's process: the
    // picture keeps coming through the surface.
    EXPECT_EQ(shown.surface->Word(kd::kWordDirectMode), 0);

    // Drawn while in use and not painted: the end of the use shows it.
    std::fill(shown.image.begin(), shown.image.end(), 9);
    EXPECT_EQ(shown.Pixel(kSurfaceWidth + 5), 0);
    ASSERT_TRUE(state.SetState(kStateWaitingForBoard, kCauseNone));
    EXPECT_EQ(shown.Pixel(kSurfaceWidth + 5), 9);
    EXPECT_EQ(shown.Pixel(kSurfaceWidth * kSurfaceHeight - 1), 9);
}

TEST(DirectDrawLink, WithoutADisplayTheStateChangesAlone)
{
    kyv::testing::InstalledEngineLinks links;
    kyv::testing::TempDrives drives;
    CSystemState state(nullptr, nullptr);
    EXPECT_TRUE(state.SetState(kStateMachineInUse, kCauseNone));
    EXPECT_TRUE(state.SetState(kStateWaitingForBoard, kCauseNone));
    EXPECT_EQ(state.GetState(), kStateWaitingForBoard);
}

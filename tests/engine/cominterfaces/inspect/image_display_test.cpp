// The image display methods of the inspect interface on a display in memory
// and a control object of their own: the threshold under a display point,
// the tiling and display-all state kept between calls (written only once the
// request is admitted), too short a display-all list, and the whole screen
// saved as a colour file.

#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/cominterfaces/inspect/InspectState.h"
#include "engine/cominterfaces/links/InspectRoutinesLink.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/image/PnmFile.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "platform/com/Conversions.h"
#include "support/images/GoldenImage.h"
#include "support/images/ProjectFont.h"
#include "tools/roadworld/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// One byte per pixel: the screen buffer holds 640 * 480 = 307200 bytes, the count that the tests
// compare with for an empty screen.
constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kIdleMask = 203;

// Answers each display-all run with its position moved on by ten.
struct RecordedRuns : InspectRoutinesLink
{
    int InspectSavedImages(const std::array<int, 5>& options, int position, int choice) override
    {
        // Recorded before the answer goes back, so a test sees the position the run was given and
        // not the moved one.
        runs.push_back({options, position, choice});
        return position + 10;
    }
    struct Run
    {
        std::array<int, 5> options;
        int position;
        int choice;
    };
    std::vector<Run> runs;
    // Declared after the vector, so the runs can be recorded from the moment the link is installed
    // until it is gone.
    LinkInstallation<InspectRoutinesLink> installed = install_inspect_routines_link(*this);
};

class ImageDisplay : public ::testing::Test
{
protected:
    // The order matters: the font is in place before the text set-up is reset and pointed to it,
    // and the screen has its full size before the display takes its address.
    ImageDisplay()
    {
        // The instruction screen's text needs the project font.
        const fs::path data = drives_.DriveC() / "zqx" / "data";
        fs::create_directories(data);
        fs::copy_file(kyv::testing::ProjectFontFile(), data / "vile.fnt",
                      fs::copy_options::overwrite_existing);
        reset_screen_text();
        set_font_file("c:\\zqx\\data\\vile.fnt");
        // The display keeps working on this memory, so a test may fill the vector but must not
        // resize it, which could move the bytes.
        screen_.assign(static_cast<std::size_t>(kW * kH), 0);
        display_ = std::make_unique<CDirectDisplay>(kW, kH, kW, kH, 0, screen_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(control_.Initialise());
        control_.SystemState().SetState(kStateWaitingForBoard, 0);
        ResetState();
    }
    ~ImageDisplay() override
    {
        // Requests still running may use the display and the tiling state, so they are waited for
        // before either is taken away.
        control_.WaitForAsynchRequestEnd(0);
        ResetState();
        reset_screen_text();
        // Cleared before the member display_ is destroyed, so the engine does not keep a pointer
        // to a dead display.
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
    }
    // The tiling state lives outside the fixture and outlasts it. It is reset before and after
    // each test so that no test continues another's run.
    static void ResetState()
    {
        InspectTilingState& state = inspect_tiling_state();
        state.imagePlane = 0;
        state.choice = 0;
        state.position = 0;
        for (auto& option : state.displayAllOptions)
            option = 0;
    }
    CRequestGuard Asynchronous() { return {&control_, kRequestSingle, true, kIdleMask}; }
    // Sends one display-all list through an admission of its own and waits for the worker, so the
    // caller can read the recorded runs at once. Gives the request's id, or -1 when nothing was
    // started.
    int DisplayAll(const std::vector<std::int32_t>& values)
    {
        kyv::com::Variant list;
        VariantFromIntVector(values, &list);
        // Neither an id nor the -1 of a request not started, so an output that was never written
        // shows.
        int requestId = -2;
        CRequestGuard admission = Asynchronous();
        // The call returns 0 even when the request is refused or the list is too short; only the
        // id tells the difference.
        EXPECT_EQ(inspect_.DisplayAllImages(&list, &requestId, admission), 0);
        control_.WaitForAsynchRequestEnd(0);
        return requestId;
    }
    // Works as DisplayAll does, with a plane and a choice in place of the list.
    int Tile(int plane, int choice)
    {
        int requestId = -2;
        CRequestGuard admission = Asynchronous();
        EXPECT_EQ(inspect_.TileImages(plane, choice, &requestId, admission), 0);
        control_.WaitForAsynchRequestEnd(0);
        return requestId;
    }

    kyv::testing::TempDrives drives_;
    // Declared before display_, so the memory is freed only after the display that draws into it.
    std::vector<unsigned char> screen_;
    std::unique_ptr<CDirectDisplay> display_;
    CControl control_{std::make_unique<CTransmitQueue>(), 4};
    CIInspect inspect_{nullptr, engine_interface_services()};
};

TEST_F(ImageDisplay, ThresholdIsTheImageXLessOneHundredAndTwenty)
{
    // The second point lies left of 120 and gives -20: the result is not held at 0.
    for (const auto& [x, expected] : std::vector<std::pair<int, int>>{{120, 0}, {100, -20}})
    {
        int threshold = 99;
        EXPECT_EQ(inspect_.GetThreshold(x, 7, &threshold), 0);
        EXPECT_EQ(threshold, expected) << x;
    }
}

TEST_F(ImageDisplay, ALaterTilingKeepsThePlaneOfTheOneThatStarted)
{
    EXPECT_GE(Tile(3, 0), 0);
    // Choice 0 starts a tiling and stores its plane; choice 1 continues it. The plane 0 passed
    // here is dropped, and only the choice is taken over.
    EXPECT_GE(Tile(0, 1), 0);
    EXPECT_EQ(inspect_tiling_state().imagePlane.load(), 3);
    EXPECT_EQ(inspect_tiling_state().choice.load(), 1);
}

TEST_F(ImageDisplay, DisplayAllContinuesFromTheReturnedPositionWithTheStoredOptions)
{
    RecordedRuns runs;
    EXPECT_GE(DisplayAll({1, 2, 3, 4, 5, 0}), 0);
    // The sixth value is the choice. With 1 the run goes on, so the five nines are ignored for the
    // stored 1 to 5, and the position is the 10 that the first run answered.
    EXPECT_GE(DisplayAll({9, 9, 9, 9, 9, 1}), 0);
    ASSERT_EQ(runs.runs.size(), 2U);
    EXPECT_EQ(runs.runs[1].position, 10);
    EXPECT_EQ(runs.runs[1].options, (std::array<int, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(runs.runs[1].choice, 1);
    // A new run starts again at 0.
    EXPECT_GE(DisplayAll({6, 6, 6, 6, 6, 0}), 0);
    // The second run answered 20, so a 0 here can only come from starting again.
    EXPECT_EQ(runs.runs.back().position, 0);
}

TEST_F(ImageDisplay, FewerThanSixDisplayAllValuesDoNothing)
{
    RecordedRuns runs;
    // Neither the reset value nor one that a run would leave, so any write to the position shows.
    inspect_tiling_state().position = 7;
    EXPECT_EQ(DisplayAll({1, 2, 3, 4, 0}), -1);
    EXPECT_TRUE(runs.runs.empty());
    EXPECT_EQ(inspect_tiling_state().position.load(), 7);
}

TEST_F(ImageDisplay, ARefusedCallLeavesTheSharedState)
{
    RecordedRuns runs;
    // Values that differ from what the two refused calls carry: an admitted Tile(5, 0) would leave
    // plane 5 and choice 0.
    inspect_tiling_state().imagePlane = 2;
    inspect_tiling_state().position = 7;
    inspect_tiling_state().choice = 4;
    // An exclusive request held on the same control makes it turn down the single ones below.
    CRequestGuard exclusive(&control_, kRequestExclusive, false, 255);
    ASSERT_TRUE(exclusive.Acquire());
    EXPECT_EQ(Tile(5, 0), -1);
    EXPECT_EQ(DisplayAll({1, 2, 3, 4, 5, 0}), -1);
    exclusive.Release();
    EXPECT_EQ(inspect_tiling_state().imagePlane.load(), 2);
    EXPECT_EQ(inspect_tiling_state().position.load(), 7);
    EXPECT_EQ(inspect_tiling_state().choice.load(), 4);
    EXPECT_TRUE(runs.runs.empty());
}

TEST_F(ImageDisplay, AColourFrameIsSavedUnderThePpmName)
{
    const fs::path folder = drives_.DriveC() / "frames";
    fs::create_directories(folder / "img");
    // The frame's name is relative, so it is resolved against the current folder. That folder
    // belongs to the whole process and is put back before the first ASSERT could leave the test.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(inspect_.SaveImageFrame(2, "img/frame1.pgm"), 0);
    fs::current_path(before);
    const fs::path written = folder / "img" / "frame1.ppm";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(folder / "img" / "frame1.pgm"));
    // pamfile, a Netpbm tool that must be installed, reads the header and fails on a file that is
    // not a valid image.
    const std::string check = "pamfile '" + written.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(ImageDisplay, AGreyFrameHoldsTheScreenAsItWasAndTheScreenIsClearedAfter)
{
    const fs::path folder = drives_.DriveC() / "frames";
    fs::create_directories(folder / "img");
    // The grey plane the frame is saved from is the screen's memory.
    std::fill(screen_.begin(), screen_.end(), 77);
    // The global plane pointer is kept and put back after the save, as the screen's memory dies
    // with the fixture.
    unsigned char* const plane = vram;
    vram = screen_.data();
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(inspect_.SaveImageFrame(0, "img/frame2"), 0);
    fs::current_path(before);
    vram = plane;
    PnmImageRecord saved;
    ASSERT_TRUE(read_pnm_image("c:\\frames\\img\\frame2.pgm", saved));
    // Without this an empty image would pass the next check, with 0 equal to 0.
    ASSERT_FALSE(saved.data.empty());
    EXPECT_EQ(std::count(saved.data.begin(), saved.data.end(), 77),
              static_cast<std::ptrdiff_t>(saved.data.size()));
    // The file holds only 77 and the screen only 0, so the clearing came after the pixels were
    // read.
    EXPECT_EQ(std::count(screen_.begin(), screen_.end(), 0), kW * kH)
        << "the screen is cleared after the save";
}

TEST_F(ImageDisplay, AMissingFileDrawsNoHistogramButTheInstructionScreen)
{
    // Counts afresh at each call: true as soon as one byte of the screen is not 0.
    const auto drawn = [this] { return std::count(screen_.begin(), screen_.end(), 0) != kW * kH; };
    // A missing file is no error to the caller: the answer is 0 and the screen stays empty.
    EXPECT_EQ(inspect_.DisplayHistogram("c:\\nowhere\\missing.pgm"), 0);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(inspect_.DisplayImage(""), 0);
    EXPECT_TRUE(drawn());
}

TEST_F(ImageDisplay, AFolderIsNoImageFileAndIsRefused)
{
    // The folder carries an image file's name, so the name alone would let it through. Unlike a
    // missing file it is refused with an error.
    fs::create_directories(drives_.DriveC() / "images.pgm");
    EXPECT_EQ(inspect_.DisplayHistogram("c:\\images.pgm"), E_INVALIDARG);
    EXPECT_EQ(std::count(screen_.begin(), screen_.end(), 0), kW * kH);
}

TEST_F(ImageDisplay, AnImageFileGetsItsHistogramDrawn)
{
    const fs::path file = drives_.DriveC() / "grey.pgm";
    // A binary grey image of 16 * 16 = 256 pixels, half of them 40 and half 200. The cast keeps
    // the byte for 200 even where char is signed.
    std::string pgm = "P5\n16 16\n255\n";
    for (int i = 0; i < 256; ++i)
        pgm.push_back(static_cast<char>(i < 128 ? 40 : 200));
    kyv::testing::TempDrives::WriteFile(file, pgm);
    EXPECT_EQ(inspect_.DisplayHistogram("c:\\grey.pgm"), 0);
    EXPECT_NE(std::count(screen_.begin(), screen_.end(), 0), kW * kH);
}

TEST_F(ImageDisplay, TheInstructionScreenAndAHistogramEqualTheirGoldens)
{
    EXPECT_EQ(inspect_.DisplayImage(""), 0);
    EXPECT_TRUE(kyv::testing::MatchesGoldenImage(screen_, kW, kH, IMAGE_DISPLAY_GOLDEN_DIR,
                                                 "instruction_screen"));
    // Grey 40 on the left half, 200 on the right, and a ramp of every
    // eighth level along row 2 (the histogram's rectangle starts at (2, 2)).
    std::string pgm = "P5\n32 16\n255\n";
    // Column * 8 runs from 0 to 248 over the 32 columns, so the ramp stays within a byte.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 32; ++column)
            pgm.push_back(static_cast<char>(row == 2 ? column * 8 : column < 16 ? 40 : 200));
    kyv::testing::TempDrives::WriteFile(drives_.DriveC() / "levels.pgm", pgm);
    // The instruction screen is still there and would show through around the histogram.
    std::fill(screen_.begin(), screen_.end(), 0);
    EXPECT_EQ(inspect_.DisplayHistogram("c:\\levels.pgm"), 0);
    EXPECT_TRUE(kyv::testing::MatchesGoldenImage(screen_, kW, kH, IMAGE_DISPLAY_GOLDEN_DIR,
                                                 "levels_histogram"));
}

} // namespace

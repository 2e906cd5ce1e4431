// The ready control's calibration files as the engine program loads them:
// the height calibration's data file into the global information object's
// calibration, which the paste measures read.

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/links/CalibrationFilesLink.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/area/CCalPasteArea.h"
#include "platform/paths/Paths.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// A frame store of 1024 rows that keeps the window it is told.
class WindowFrameStore : public CBaseFS
{
public:
    // The 1024 rows are the limit a loaded window is held against in the window test.
    WindowFrameStore() : CBaseFS(1280, 1024, 0, 8) {}
    int Initialise(int) override { return 1; }
    int Snap() override { return 0; }
    void SetWOI(int startRow, int height) override { window = {startRow, height}; }
    // No loaded window can start at row -1, so this pair means that SetWOI was not called.
    std::pair<int, int> window{-1, -1};
};

// Publishes a global information object holding a height calibration and a frame store for the
// length of one test. Members are destroyed in reverse order, so info goes before the links and
// the temporary drives it was used with.
struct CalibrationWorld
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    CGlobalInfo info;
    // Not owned through this pointer: the constructor hands the store to info, whose device
    // pointer carries the deleter. The raw pointer stays only so that a test can read the recorded
    // window.
    WindowFrameStore* store = new WindowFrameStore;

    CalibrationWorld()
    {
        info.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
        info.SetFrameStore(MakeDevicePtr<CBaseFS>(store, &DeleteDevice<CBaseFS>));
        theGlobalInfo.store(&info);
    }
    // theGlobalInfo holds a plain address, so it is cleared here, before info itself is destroyed.
    ~CalibrationWorld() { theGlobalInfo.store(nullptr); }
    void Write(const std::string& file, const std::string& text)
    {
        // The rooted path is built with a backslash and turned into a native one before the file
        // system sees it. Writing the same file again replaces its text, which the window test
        // uses for its second load.
        const std::filesystem::path path = kyv::paths::ToNative(MakeRootedPath("data\\" + file));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

TEST(CalibrationFilesForReadyControl, ALoadedWindowInsideTheImageBecomesTheFrameStoresWindow)
{
    CalibrationWorld world;
    // Before any file: the sources keep their own window and laser row.
    EXPECT_FALSE(height_calibration_link().Calibration().has_value());

    world.Write("Paste_3D_Calibration_Data.txt", "g 4 ! G\nt 60 ! theta\nz 112\nw 527 32\n");
    ASSERT_EQ(calibration_files_link().LoadHeightCalibration("Paste_3D_Calibration_Data.txt", 0),
              std::optional<bool>(true));
    // The file's w line gives the bottom row and the height, while SetWOI takes the start row: 527
    // - 32 + 1 = 496, so rows 496 to 527 are used.
    EXPECT_EQ(world.store->window, std::make_pair(496, 32));
    const auto loaded = height_calibration_link().Calibration();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_DOUBLE_EQ(loaded->windowBottomRow, 527);
    EXPECT_DOUBLE_EQ(loaded->laserBottomOffset, 112);
    EXPECT_DOUBLE_EQ(loaded->greyToHeight, 4);

    // A window whose end lies beyond the image's 1024 rows leaves the frame
    // store's window and the calibration's as they were.
    world.store->window = {-1, -1};
    // Rows count from 0, so the last one is 1023 and a bottom row of 1024 is one too far. The load
    // still answers true: only the window is left out, so the result does not tell whether it was
    // taken.
    world.Write("Paste_3D_Calibration_Data.txt", "g 4 ! G\nt 60 ! theta\nz 112\nw 1024 32\n");
    ASSERT_EQ(calibration_files_link().LoadHeightCalibration("Paste_3D_Calibration_Data.txt", 0),
              std::optional<bool>(true));
    EXPECT_EQ(world.store->window, std::make_pair(-1, -1));
    EXPECT_DOUBLE_EQ(height_calibration_link().Calibration()->windowBottomRow, 527);
}

// The optional answer keeps two cases apart: empty means there is no object to load into, and a
// value tells how the load itself went.
TEST(CalibrationFilesForReadyControl, LoadsTheDataFileIntoTheGlobalCalibration)
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    const std::string file = "Paste_3D_Calibration_Data_Scan.txt";
    // No global information object: nothing to load into.
    EXPECT_FALSE(calibration_files_link().LoadHeightCalibration(file, 1).has_value());

    CGlobalInfo info;
    // No frame store is set in this test, and the load is still expected to succeed although the
    // file has a w line.
    info.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
    theGlobalInfo.store(&info);
    const std::filesystem::path path = kyv::paths::ToNative(MakeRootedPath("data\\" + file));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "g 4 ! G\nt 60 ! theta\nz 100\nw 511 64\n";

    EXPECT_EQ(calibration_files_link().LoadHeightCalibration(file, 1), std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(info.GetCalPaste()->GetGreyToHeight(), 4.0);
    // The load was called with 1 as its second argument, and the calibration is expected to be in
    // scan mode afterwards.
    EXPECT_EQ(info.GetCalPaste()->GetMode(), kCalPasteModeScan);
    // Without an area calibration object nothing is loaded.
    EXPECT_FALSE(
        calibration_files_link().LoadAreaCalibration("Paste_2D_Calibration_Data.txt").has_value());
    // Must come before info leaves scope, or the global would keep the address of a destroyed
    // object.
    theGlobalInfo.store(nullptr);
}

TEST(CalibrationFilesForReadyControl, LoadsTheAreaFileIntoTheGlobalAreaCalibration)
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    CGlobalInfo info;
    info.SetCalPasteArea(
        MakeDevicePtr<CCalPasteArea>(new CCalPasteArea, &DeleteDevice<CCalPasteArea>));
    theGlobalInfo.store(&info);
    const std::string file = "Paste_2D_Calibration_Data.txt";
    // The area calibration exists but its file has not been written yet, so the answer is false
    // and not empty. Comparing with a filled optional tells the two apart, which a plain check for
    // truth would not.
    EXPECT_EQ(calibration_files_link().LoadAreaCalibration(file), std::optional<bool>(false));
    std::ofstream(kyv::paths::ToNative(MakeRootedPath("data\\" + file))) << "a 1.08\nv 0.95\n";
    EXPECT_EQ(calibration_files_link().LoadAreaCalibration(file), std::optional<bool>(true));
    // The a line becomes the area factor and the v line the volume factor.
    EXPECT_DOUBLE_EQ(info.GetCalPasteArea()->GetAreaCalibration(), 1.08);
    EXPECT_DOUBLE_EQ(info.GetCalPasteArea()->GetVolumeCalibration(), 0.95);
    theGlobalInfo.store(nullptr);
}

TEST(PlateCalibrationForUnit, AnswersFromTheGlobalHeightCalibration)
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    // No calibration: one mode, no camera value.
    EXPECT_FALSE(unit_plate_calibration_link().ThreeModes());
    EXPECT_FALSE(unit_plate_calibration_link().CameraValue().has_value());
    CGlobalInfo info;
    info.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
    theGlobalInfo.store(&info);
    // Having a calibration object is not enough for three modes; a new one still answers with one.
    EXPECT_FALSE(unit_plate_calibration_link().ThreeModes());
    unit_plate_calibration_link().SetCurrentMode(2);
    // The unit's mode number 2 arrives in the shared calibration as the ROI mode, so the change is
    // visible to other readers of that object.
    EXPECT_EQ(info.GetCalPaste()->GetMode(), kCalPasteModeRoi);
    // This test loads no file, so 4.0 is what the new calibration object holds by itself in this
    // mode.
    EXPECT_EQ(unit_plate_calibration_link().CameraValue(), std::optional<double>(4.0));
    theGlobalInfo.store(nullptr);
}

} // namespace

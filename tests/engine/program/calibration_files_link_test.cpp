// The ready control's calibration files as the engine program loads them:
// the height calibration's data file into the global information object's
// calibration, which the paste measures read.

#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/links/CalibrationFilesLink.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "platform/paths/Paths.h"

#include "support/InstalledEngineLinks.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(CalibrationFilesForReadyControl, LoadsTheDataFileIntoTheGlobalCalibration)
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    const std::string file = "Paste_3D_Calibration_Data_Scan.txt";
    // No global information object: nothing to load into.
    EXPECT_FALSE(calibration_files_link().LoadHeightCalibration(file, 1).has_value());

    CGlobalInfo info;
    info.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
    theGlobalInfo.store(&info);
    const std::filesystem::path path = kyv::paths::ToNative(MakeRootedPath("data\\" + file));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "g 4 ! G\nt 60 ! theta\nz 100\nw 511 64\n";

    EXPECT_EQ(calibration_files_link().LoadHeightCalibration(file, 1), std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(info.GetCalPaste()->GetGreyToHeight(), 4.0);
    EXPECT_EQ(info.GetCalPaste()->GetMode(), kCalPasteModeScan);
    // The area calibration is not loaded by the program yet.
    EXPECT_FALSE(
        calibration_files_link().LoadAreaCalibration("Paste_2D_Calibration_Data.txt").has_value());
    theGlobalInfo.store(nullptr);
}

} // namespace

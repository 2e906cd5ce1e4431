// ICalibration's laser alignment frame: the GUI's laser set-up page calls
// it every tick. In 3-D mode it snaps the laser alone, shows the laser
// line's values, reports where the line lies in the camera's window of
// interest and, when asked, applies a new window to the camera and keeps
// its bottom offset in the height calibration. The part that switches
// outputs and the camera runs only while the machine is idle.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/framestore/CameraCommandFrame.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/acquisition/profile/PixelPrecision.h"
#include "engine/cominterfaces/algorithm/AlgorithmTable.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/laserline/LaserValues.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>

namespace
{

// The laser and its second head on the machine outputs: off while the laser
// is set up alone.
constexpr int kLaserOutputs[] = {7, 8};
// Dark pixels are raised to this level before the line is measured.
constexpr unsigned char kDarkFloor = 9;
// The largest window heights of the large-format camera and of the others.
constexpr int kLargeFormatMaxWindow = 61;
constexpr int kMaxWindow = 256;

[[gnu::format(printf, 1, 2)]] void LogAlign(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV("ICalibration::DisplayAlignLaser", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                format, arguments);
    va_end(arguments);
}

void ShowNot3DMode()
{
    clear_display();
    display_set_colour(1);
    dsp_str("Laser Setup is not available in 2D mode.", 50, 50);
    dsp_str("Switch the machine to 3D mode to set up the laser.", 50, 80);
    refresh_screen();
}

// Raises dark pixels and, when asked, mirrors every row of the image.
void PrepareImage(bool mirror)
{
    for (int y = 0; y < YS; ++y)
    {
        unsigned char* row = vram + static_cast<std::ptrdiff_t>(y) * image_pitch;
        std::replace_if(
            row, row + XS, [](unsigned char p) { return p < kDarkFloor; }, kDarkFloor);
        if (mirror)
            std::reverse(row, row + XS);
    }
}

// The laser line check of the engine's objects; a fault in it is logged and
// the frame goes on.
void ShowLaserValues()
{
    try
    {
        if (!check_laser_line(0, YS, vram, XS, YS))
            LogAlign("the laser line was not measured");
    }
    catch (const std::exception& fault)
    {
        ConsolePuts("Exception in oLaserValues.CalculateAndDisplayLaserValues(...)\n");
        LogAlign("the laser line check failed: %s", fault.what());
    }
}

// The zero-height laser row inside a window of `height` rows from the
// height calibration's bottom offset; the window's middle without one.
int LaserRowInWindow(const CCalPaste& calibration, int height)
{
    const std::optional<double> row =
        NominalLaserRow(height - 1, calibration.GetLaserBottomOffset(),
                        calibration.GetGreyToHeight(), calibration.GetCalibratedSubPixelFactor());
    const double found = row && std::isfinite(*row) ? *row : height / 2.0;
    return std::clamp(static_cast<int>(std::lround(std::clamp(found, -1e6, 1e6))), 0,
                      std::max(0, height - 1));
}

// The bottom offset (microns) that puts the zero-height row `position` rows
// into a window of `height` rows.
int BottomOffsetFor(const CCalPaste& calibration, int position, int height)
{
    const double microns = static_cast<double>(height - 1 - position) *
                           calibration.GetCalibratedSubPixelFactor() *
                           calibration.GetGreyToHeight();
    return static_cast<int>(std::lround(std::clamp(microns, -1e9, 1e9)));
}

// Saves the prepared frame as "log/LaserLine_<n>.pgm", n counting up from
// 1 past every frame of this folder, so the frames of earlier sessions stay.
void SaveLaserFrame()
{
    static std::mutex numbering;
    static int next = 1;
    const std::lock_guard lock(numbering);
    std::string path;
    std::error_code error;
    do
        path = "log/LaserLine_" + std::to_string(next++) + ".pgm";
    while (std::filesystem::exists(path, error) && next < 1'000'000);
    if (save_any_image(vram, path.c_str(), "LaserLine", 0, 0, XS, YS) != 0)
        LogAlign("%s was not saved", path.c_str());
}

// The camera's sub-pixel precision for a window of `height` rows; the
// operator is told when the window needs a coarser step than the height
// calibration was made at.
void SetPixelPrecisionFor(CBaseFS& store, const CCalPaste& calibration, int height)
{
    const PixelPrecisionChoice choice =
        ChoosePixelPrecision(height, calibration.GetCalibratedSubPixelFactor());
    store.SetPixelPrecision(choice.precision);
    if (choice.NeedsRecalibration())
        operator_question_link().Post("System calibrated for 1/" +
                                      std::to_string(1 << choice.calibrated) +
                                      " pixel precision!\n" +
                                      "New WOI size requires that the system be recalibrated "
                                      "for 1/" +
                                      std::to_string(1 << choice.allowed) + " pixel precision!\n");
}

void DrawWindowLimits(int top, int height)
{
    display_set_colour(2);
    for (const int row : {top, top + height - 1})
        if (row >= 0 && row < YS)
            display_line(0, row, XS - 1, row);
    display_set_colour(1);
    dsp_str(("WOI bottom = " + std::to_string(top + height)).c_str(), 50, 50);
    refresh_screen();
}

} // namespace

int CICalibration::DisplayAlignLaser(bool AutoIntTime, bool wrapImage, int* integrationTime,
                                     bool bSaveLaserWOIBottomOffset, int iLaserPosNew,
                                     int* piLaserPosExisting, int* piWindowHeight,
                                     bool* pbPromptForSaveOnExit, bool bSaveChanges)
{
    CBaseFS* store = TheFrameStore();
    CCalPaste* calibration = TheCalPaste();
    if ((kyv::cominterfaces::current_algorithm_mode() & kyv::cominterfaces::kAlgorithmMode3D) == 0)
    {
        ShowNot3DMode();
        return 0;
    }
    if (store == nullptr || calibration == nullptr)
    {
        LogAlign("no camera or no height calibration: nothing set up");
        return 0;
    }
    CHardwareGate gate(Control());
    if (!gate.Admitted())
    {
        LogAlign("refused: the machine is in use or stopped");
        return 0;
    }
    if (CBaseMachineIO* io = engine_machine_io())
        for (const int output : kLaserOutputs)
            io->SetOutput(output, false);

    const int current = store->GetIntegrationTime2D();
    const int wanted = integrationTime != nullptr ? *integrationTime : current;
    calibration->SetIntegrationTimeChanged(wanted != current);
    calibration->SetAutoIntegrationTime(AutoIntTime);
    const auto applyIntegrationTime = [store, wanted]
    {
        store->SetIntegrationTime2D(wanted);
        store->ApplyIntegrationTime();
    };
    if (!bSaveChanges)
        applyIntegrationTime();

    ip_snap_update(1);
    if (vram == nullptr || XS < 1 || YS < 1)
    {
        LogAlign("no camera image");
        return 0;
    }
    PrepareImage(wrapImage);
    if (bSaveLaserWOIBottomOffset)
        SaveLaserFrame();
    ShowLaserValues();
    if (integrationTime != nullptr && AutoIntTime)
        *integrationTime = store->GetIntegrationTime2D();

    int windowTop = 0;
    int windowHeight = 0;
    store->GetWOI(windowTop, windowHeight);
    const int existing = LaserRowInWindow(*calibration, std::max(1, windowHeight));
    if (piLaserPosExisting != nullptr)
        *piLaserPosExisting = existing;
    if (piWindowHeight != nullptr && *piWindowHeight == -1)
        *piWindowHeight = windowHeight;
    const int largest =
        store->GetCameraType() == CameraTypeA402k ? kLargeFormatMaxWindow : kMaxWindow;
    const int height =
        std::clamp(piWindowHeight != nullptr ? *piWindowHeight : windowHeight, 1, largest);
    if (piWindowHeight != nullptr)
        *piWindowHeight = height;
    const int position = std::clamp(iLaserPosNew >= 0 ? iLaserPosNew : existing, 0, height - 1);
    const int top = std::max(0, windowTop + existing - position);
    DrawWindowLimits(top, height);

    if (bSaveLaserWOIBottomOffset || bSaveChanges)
    {
        SetPixelPrecisionFor(*store, *calibration, height);
        store->SetWOI(top, height);
        store->ApplyWOI();
        calibration->SetLaserBottomOffset(BottomOffsetFor(*calibration, position, height));
        calibration->SetWoi(height, top + height - 1);
        if (!calibration->SaveForCurrentMode(false))
            LogAlign("the height calibration file was not saved");
    }
    if (pbPromptForSaveOnExit != nullptr)
        *pbPromptForSaveOnExit = top != windowTop || height != windowHeight || position != existing;
    if (bSaveChanges)
        applyIntegrationTime();
    return 0;
}

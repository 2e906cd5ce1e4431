// The camera settings of CEuresysFS: integration times, window of interest,
// the laser-line algorithm and the camera type.
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/startup/GlobalInfo.h"

#include <algorithm>

namespace
{

// Tags this unit's log lines with the same stem that the class's other sources use.
constexpr char kStem[] = "EuresysFS";

// Clearing the lowest set bit leaves zero only when a single bit was set: 64 & 63 is 0, while 48 &
// 47 is 32. Zero and negative values are refused first.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// An out-of-range value becomes the fallback, not the nearest limit: 300 against 0..255 with
// fallback 15 gives 15. Both limits themselves are accepted.
int InRangeOr(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}

} // namespace

// Only stores the time. The camera receives it at the next ApplyIntegrationTime3D, or at
// ApplyIntegrationTime in mode 1.
void CEuresysFS::SetIntegrationTime3D(int value)
{
    m_integrationTime3D = value;
}

void CEuresysFS::SetIntegrationTime2D(int value)
{
    m_integrationTime2D = value;
}

int CEuresysFS::GetIntegrationTime2D()
{
    return m_integrationTime2D;
}

int CEuresysFS::GetIntegrationTime3D()
{
    return m_integrationTime3D;
}

// There is one saved slot, so a second save overwrites the first.
void CEuresysFS::SaveIntegrationTime2D()
{
    m_savedIntegrationTime2D = m_integrationTime2D;
}

// Changes the stored value only; ApplyIntegrationTime must follow before the camera exposes with
// it.
void CEuresysFS::RestoreIntegrationTime2D()
{
    m_integrationTime2D = m_savedIntegrationTime2D;
}

// In 2-D mode the A402k takes its exposure over the serial link, but the A501k takes it as a
// channel parameter, so the channel has to exist first. The return value is 0 on each path and
// carries no outcome.
int CEuresysFS::ApplyIntegrationTime()
{
    if (m_cameraMode == 1)
        ApplyIntegrationTime3D();
    else if (IsA402k())
        CameraCommand(166, m_integrationTime2D);
    else
        m_lastResult = McSetParamInt(m_channel, kMcExposeTime, m_integrationTime2D);
    return 0;
}

int CEuresysFS::ApplyIntegrationTime3D()
{
    // The A501k is spared a repeat of the value last sent. The A402k gets the command each time,
    // because command 166 also carries its 2-D time and the remembered 3-D value would not show
    // what the camera now holds.
    if (!IsA402k())
    {
        if (m_integrationTime3D == m_sentIntegrationTime)
            return m_integrationTime3D;
        m_sentIntegrationTime = m_integrationTime3D;
    }
    return CameraCommand(166, m_integrationTime3D) ? m_integrationTime3D : 1;
}

void CEuresysFS::GetWOI(int& startRow, int& height)
{
    startRow = m_windowStart;
    height = m_windowHeight;
}

// Stores the window without sending it; ApplyWOI does that. The last row is inclusive: start 500
// and height 64 give 563.
void CEuresysFS::SetWOI(int startRow, int height)
{
    UnitLogInfo(kStem, "Setting WOI : " + std::to_string(startRow) + " " + std::to_string(height));
    m_windowStart = startRow;
    m_windowHeight = height;
    m_windowLastRow = startRow + height - 1;
}

void CEuresysFS::ApplyWOI()
{
    // 2-D mode opens the A402k to its full frame and leaves the stored window alone, so a later
    // switch to 3-D can still apply it. The A501k gets no window command here.
    if (m_cameraMode == 0)
    {
        if (IsA402k())
        {
            CameraCommand(171, m_fullWidth2D);
            CameraCommand(168, 1);
            CameraCommand(170, m_fullHeight);
        }
        return;
    }
    if (IsA402k())
    {
        CameraCommand(171, m_fullWidth3D);
        CameraCommand(168, m_windowStart);
        CameraCommand(170, m_windowHeight);
    }
    else
    {
        // On the A501k only the values that differ from those last sent go out, between a 160/20
        // and a 160/13 command.
        const bool heightChanged = m_windowHeight != m_sentWindowHeight;
        const bool startChanged = m_windowStart != m_sentWindowStart;
        if (heightChanged || startChanged)
        {
            CameraCommand(160, 20);
            if (heightChanged)
                CameraCommand(192, m_windowHeight);
            if (startChanged)
                CameraCommand(194, m_windowStart);
            m_sentWindowHeight = m_windowHeight;
            m_sentWindowStart = m_windowStart;
        }
        // Sent even when the window is unchanged, because ConfigureCamera2D leaves command 160 at
        // 20.
        CameraCommand(160, 13);
    }
    // The calibration needs the same height and inclusive last row as the camera, so it is told on
    // each 3-D apply.
    height_calibration_link().SetWindow(m_windowHeight, m_windowStart + m_windowHeight - 1);
    // A height of 64 or 32 skips the table, while 48 loads it.
    if (!IsPowerOfTwo(m_windowHeight))
        LoadLut();
}

// Changes the scan height while holding the last row: with last row 563 and height 32 the start
// becomes 532, and 532 + 32 - 1 is 563 again. A height that reaches above row 0 starts at 0, and
// SetWOI then recomputes the last row. The third argument is ignored.
bool CEuresysFS::SetScanWindow(int height, int integrationTime, int)
{
    // Under manual override the request counts as done, although neither the window nor the time
    // changes.
    if (m_manualOverride)
        return true;
    // Refused before anything is stored, so the earlier time and window stay in force.
    if (integrationTime < 4)
        return false;
    SetIntegrationTime3D(integrationTime);
    ApplyIntegrationTime3D();
    SetWOI(std::max(0, m_windowLastRow - height + 1), height);
    ApplyWOI();
    return true;
}

// On the A501k nothing is sent and the result is true, so callers can apply the same settings to
// either camera without asking for its type.
bool CEuresysFS::A402kCommand(int command, int value)
{
    return !IsA402k() || CameraCommand(command, value) != 0;
}

// Goes to both camera types, unlike most of the setters below, so it fails on the A501k too when
// the command is not acknowledged.
bool CEuresysFS::SetAlgThreshold(int value)
{
    return CameraCommand(199, value) != 0;
}
bool CEuresysFS::SetAlgThresholdUpper(int value)
{
    return A402kCommand(208, value);
}
bool CEuresysFS::SetAlgThresholdDark(int value)
{
    return A402kCommand(209, value);
}
bool CEuresysFS::SetMaxCountXB(int value)
{
    return A402kCommand(210, value);
}
bool CEuresysFS::SetMinCountXB(int value)
{
    return A402kCommand(211, value);
}
bool CEuresysFS::SetMaxCountXHigh(int value)
{
    return A402kCommand(212, value);
}
bool CEuresysFS::SetMinCountXHigh(int value)
{
    return A402kCommand(213, value);
}
bool CEuresysFS::SetMinNonZeroResults(int value)
{
    return A402kCommand(214, value);
}
bool CEuresysFS::SetMaxPixelTransitions(int value)
{
    return A402kCommand(215, value);
}
bool CEuresysFS::SetIgnoreRestOfColumn(int value)
{
    return A402kCommand(216, value);
}
// Also sent to both camera types.
bool CEuresysFS::SetPixelPrecision(int value)
{
    return CameraCommand(198, value) != 0;
}
bool CEuresysFS::SetCentreThresholdCorrection(int value)
{
    return A402kCommand(217, value);
}
bool CEuresysFS::SendCommand172(int value)
{
    return A402kCommand(172, value);
}

// Replaces each out-of-range setting by its own default, then sends it. The A501k takes the
// threshold alone. The integration times are only stored here and reach the camera at the next
// apply.
void CEuresysFS::SetCameraAlgorithmParameters(const CameraAlgorithmParameters& p)
{
    const int threshold = InRangeOr(p.AlgThreshold, 0, 255, 15);
    SetAlgThreshold(threshold);
    if (!IsA402k())
        return;
    SetIntegrationTime2D(InRangeOr(p.IntegrationTime2D, 4, 320000, 13000));
    // Saved at once, so that RestoreIntegrationTime2D comes back to the configured time.
    SaveIntegrationTime2D();
    SetIntegrationTime3D(InRangeOr(p.IntegrationTime3D, 4, 150, 30));
    const int upper = InRangeOr(p.AlgThresholdUpper, 0, 255, 255);
    // Keeps the upper threshold from falling below the lower one: threshold 100 with upper 50
    // sends 101, while an equal pair is sent as it stands.
    SetAlgThresholdUpper(upper < threshold ? threshold + 1 : upper);
    SetAlgThresholdDark(InRangeOr(p.SetAlgThresholdDark, 0, 63, 2));
    SetMaxCountXB(InRangeOr(p.MaxCountXB, 0, 63, 20));
    SetMinCountXB(InRangeOr(p.MinCountXB, 0, 63, 2));
    SetMaxCountXHigh(InRangeOr(p.MaxCountXHigh, 0, 63, 12));
    SetMinCountXHigh(InRangeOr(p.MinCountXHigh, 0, 63, 2));
    SetMinNonZeroResults(InRangeOr(p.MinNonZeroResults, 0, 11, 5));
    SetMaxPixelTransitions(InRangeOr(p.MaxPixelTransitions, 0, 63, 12));
    SetIgnoreRestOfColumn(InRangeOr(p.IgnoreRestOfColumn, 0, 1, 1));
    SetCentreThresholdCorrection(InRangeOr(p.CentreThresholdCorrection, 0, 255, 0));
}

// Each missing step, from the global info to the image source, returns with the present camera
// type and sizes untouched.
void CEuresysFS::ReadCameraType()
{
    CGlobalInfo* info = TheGlobalInfo();
    if (!info)
        return;
    ConfigSectionPtr config = info->GetConfigPointer();
    if (!config)
        return;
    ConfigSectionPtr source =
        config->GetSection("/Config/InspectionUnit/Acquisition/ImageSources/ImageSource");
    if (source && source->IsValid())
        SetCameraTypeFromName(source->GetStringValue("Camera"));
}

// The match is exact, and any other name selects the A501k. The full sizes and the window are
// overwritten as well, so values set earlier through SetWOI or SetFullWidth2D are lost.
void CEuresysFS::SetCameraTypeFromName(const std::string& name)
{
    m_cameraType = name == "CAMERA_A402K" ? 2 : 1;
    if (IsA402k())
    {
        m_fullWidth2D = m_fullWidth3D = 2352;
        m_fullHeight = 1726;
        m_windowStart = 850;
        m_windowHeight = 32;
    }
    else
    {
        m_fullWidth2D = m_fullWidth3D = 1280;
        m_fullHeight = 1024;
        m_windowStart = 500;
        m_windowHeight = 64;
    }
    // Kept in step with the new window, since SetScanWindow counts from it: 850 + 32 - 1 is 881
    // for the A402k.
    m_windowLastRow = m_windowStart + m_windowHeight - 1;
}

// m_cameraMode must already be 0, because ApplyIntegrationTime and ApplyWOI both choose their
// commands by it. SetCameraMode sees to that.
bool CEuresysFS::ConfigureCamera2D()
{
    if (!IsA402k())
        return CameraCommand(160, 20) != 0;
    CameraCommand(0, 0);
    CameraCommand(160, 5);
    ApplyIntegrationTime();
    CameraCommand(169, 1);
    ApplyWOI();
    CameraCommand(241, 0);
    return true;
}

// Needs m_cameraMode at 1 for the same reason. For the A501k, ApplyWOI does all the work and no
// integration time is sent.
bool CEuresysFS::ConfigureCamera3D()
{
    if (!IsA402k())
        ApplyWOI();
    else
    {
        CameraCommand(4, 0);
        CameraCommand(160, 5);
        ApplyIntegrationTime();
        CameraCommand(171, m_fullWidth3D);
        CameraCommand(169, 1);
        ApplyWOI();
        CameraCommand(241, 3);
    }
    UnitLogInfo(kStem, "Camera Temperature : " + std::to_string(GetCameraTemperature()));
    return true;
}

int CEuresysFS::GetCameraTemperature()
{
    // The reply is never read back: the first byte of the cleared buffer.
    return m_serialLink ? m_serialLink->ReadReply(0, 1)[0] : 0;
}

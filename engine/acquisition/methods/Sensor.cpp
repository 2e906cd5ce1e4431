/*
 * Ties one image source to a mode, image sizes and a block length read from configuration.
 * Initialise resolves the mode and passes the sizes on to a Euresys grabber; after that
 * PrepareScan turns a length into lines, and StartAcquire, WaitForAcquireEnd and StopAcquire drive
 * the source. The source is not owned and must outlive the sensor, whose destructor may still stop
 * it.
 */
#include "engine/acquisition/methods/Sensor.h"

#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/startup/GlobalInfo.h"

namespace
{

constexpr char kStem[] = "Sensor";

// Microns per scan line, truncated; 0 when the scales are not there.
int LineLength()
{
    // Truncation means 22.7 microns count as 22, and anything below 1 becomes 0, which PrepareScan
    // refuses.
    return static_cast<int>(scale_link().ScanLinesToMicrons(1.0).value_or(0.0));
}

} // namespace

Sensor::~Sensor()
{
    Release();
}

bool Sensor::Initialise(ConfigSectionPtr section, ImageSource* source)
{
    if (m_initialised || !section || !section->IsValid() || !source)
        return false;
    m_imageSource = source;
    m_name = section->GetStringValue("Name");
    std::string modeName = section->GetStringValue("ImageSourceMode");
    CBaseFS* frameStore = TheFrameStore();
    // Without a frame store the type is -1, which selects the same default sizes as any camera
    // type other than 1.
    const int cameraType = frameStore ? frameStore->GetCameraType() : -1;
    Width = section->GetIntValue("Width", -1);
    if (Width == -1)
        Width = cameraType == 1 ? 1280 : 2352;
    Height = section->GetIntValue("Height", -1);
    if (Height == -1)
        Height = cameraType == 1 ? 1024 : 1726;
    // The cast gives null for a missing or different frame store, and the grabber sizes are then
    // left alone.
    if (auto* grabber = dynamic_cast<CEuresysFS*>(frameStore))
    {
        if (modeName == "3D")
            grabber->SetFullWidth3D(Width);
        else if (modeName == "2D")
        {
            grabber->SetFullWidth2D(Width);
            grabber->SetFullHeight(Height);
        }
    }
    LinesPerEvent = section->GetIntValue("LinesPerEvent", -1);
    if (LinesPerEvent == -1)
        LinesPerEvent = 1000;
    modeName = section->GetStringValue("ImageSourceMode");
    if (modeName.empty())
    {
        UnitLogInfo(kStem, "No associated ImageSource mode specified");
        // A sensor without a mode is valid and keeps m_mode at -1.
        m_initialised = true;
        return true;
    }
    UnitLogInfo(kStem, "Associated ImageSource mode=" + modeName);
    m_mode = source->FindMode(modeName);
    if (m_mode == -1)
    {
        UnitLogError(kStem, "Sensor Mode=" + modeName +
                                " not supported by ImageSource=" + source->GetType());
        return false;
    }
    UnitLogInfo(kStem,
                "Sensor Mode=" + modeName + " is supported by ImageSource=" + source->GetType());
    m_initialised = true;
    return true;
}

bool Sensor::Release()
{
    if (!m_initialised)
        return false;
    // Must come before the flag is cleared, because StopAcquire returns early on an uninitialised
    // sensor.
    StopAcquire();
    m_initialised = false;
    return true;
}

bool Sensor::ApplyMode(bool apply)
{
    if (!m_initialised)
        return false;
    return apply ? m_imageSource->SetMode(m_mode) : true;
}

bool Sensor::PrepareScan(Channel* channel, AcquisitionPoint* swath, int& length, int& lines)
{
    if (!m_initialised)
        return false;
    const int lineLength = LineLength();
    if (lineLength < 1)
    {
        UnitLogError(kStem, "Scan line length of " + std::to_string(lineLength) +
                                " microns: the scan cannot be prepared");
        return false;
    }
    // Always one line more than the whole quotient: 1000 microns at 30 per line give 33 + 1 = 34
    // lines, and length becomes 1020. An exact 900 gives 31 lines and 930.
    lines = length / lineLength + 1;
    const bool ok = m_imageSource->ValidateAcquire(channel, swath, lines, LinesPerEvent);
    length = LineLength() * lines;
    return ok;
}

bool Sensor::StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines)
{
    // Sensors can share a source, so a scan started through another sensor also blocks this one.
    if (!m_initialised || m_imageSource->IsAcquiring())
        return false;
    return m_imageSource->StartAcquire(channel, swath, lines, LinesPerEvent);
}

bool Sensor::WaitForAcquireEnd(int timeoutMs)
{
    if (!m_initialised || !m_imageSource)
        return false;
    return m_imageSource->WaitForAcquireEnd(timeoutMs);
}

bool Sensor::StopAcquire()
{
    if (!m_initialised)
        return false;
    m_imageSource->StopAcquire();
    return true;
}

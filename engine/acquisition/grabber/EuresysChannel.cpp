// The frame-grabber channels of CEuresysFS: channels, surfaces and the 3-D
// look-up table.
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/grabber/ScanLookUpTable.h"
#include "engine/acquisition/links/AcquisitionLinks.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr char kStem[] = "EuresysFS";

} // namespace

// An existing channel is kept and the arguments are ignored, so a new layout or camera file needs
// DeleteChannel first. The camera file must be chosen beforehand, as it is handed over here.
int CEuresysFS::CreateChannel(std::int64_t totalBytes, int linesPerSurface, unsigned char* memory)
{
    if (m_channelExists)
        return 1;
    UnitLogInfo(kStem, "Creating Channel : ");
    if (!memory)
    {
        UnitLogInfo(kStem, "Using m_pCurrentAcquireBuffer");
        memory = m_acquirePointer;
    }
    McHandle channel = 0;
    if ((m_lastResult = McCreate(kMcChannelModel, &channel)) != kMcOk)
        return 0;
    if ((m_lastResult = McSetParamInt(channel, kMcChannelConnector, 0)) != kMcOk ||
        (m_lastResult = McSetParamStr(channel, kMcCamFile, m_camFile.c_str())) != kMcOk)
    {
        // The half-made channel is removed before any member changes, so the object still reads as
        // having none.
        McDelete(channel);
        return 0;
    }
    // Set before the surfaces are made, because CreateSurface attaches them to this handle.
    m_channel = channel;
    // Pixels take one byte, so a surface is lines times width. With width 1280, 1310720 bytes make
    // one surface of 1024 lines or 16 of 64 lines. The guard avoids a division by zero.
    const std::int64_t surfaceBytes = static_cast<std::int64_t>(linesPerSurface) * m_width;
    const std::int64_t count = surfaceBytes > 0 ? totalBytes / surfaceBytes : 0;
    UnitLogInfo(kStem, "CreateChannel : " + std::to_string(totalBytes) + " " +
                           std::to_string(linesPerSurface) + " " + std::to_string(surfaceBytes) +
                           " " + std::to_string(count));
    // Bytes left over after the last whole surface are logged but belong to no surface.
    UnitLogInfo(kStem, "lLastBlockSize = " +
                           std::to_string(surfaceBytes > 0 ? totalBytes % surfaceBytes : 0));
    m_channelExists = true;
    // Surfaces lie end to end in the memory, and their order there is their order in the cluster.
    for (std::int64_t i = 0; i < count; ++i)
        CreateSurface(surfaceBytes, memory ? memory + i * surfaceBytes : nullptr,
                      static_cast<int>(i), false);
    m_surfaceCount = static_cast<int>(count);
    m_lastResult = McSetParamInt(m_channel, kMcClusterReady, 1);
    // WaitSnap waits for the surface-filled signal, so it has to be enabled here.
    for (int signal : {kMcSigSurfaceFilled, kMcSigAcquisitionFailure, kMcSigTriggerViolation})
        McSetParamInt(m_channel, kMcSignalEnable + static_cast<std::uint32_t>(signal), kMcSignalOn);
    return 1;
}

std::intptr_t CEuresysFS::CreateSurface(std::int64_t size, unsigned char* memory, int index,
                                        bool detached)
{
    McHandle surface = 0;
    if ((m_lastResult = McCreate(kMcSurfaceModel, &surface)) != kMcOk)
        return -1;
    // Recorded before the parameters are set, so DeleteChannel also frees a surface whose setup
    // failed. A detached one is not recorded and is left to the caller.
    if (!detached)
        m_surfaces.push_back(surface);
    unsigned char* address = memory ? memory : m_acquirePointer;
    if ((m_lastResult = McSetParamInt(surface, kMcSurfaceSize, static_cast<std::intptr_t>(size))) !=
            kMcOk ||
        (m_lastResult = McSetParamInt(surface, kMcSurfaceAddress,
                                      reinterpret_cast<std::intptr_t>(address))) != kMcOk ||
        (m_lastResult = McSetParamInt(surface, kMcSurfaceSampleBits, 8)) != kMcOk ||
        (m_lastResult = McSetParamInt(surface, kMcSurfacePlanes, 1)) != kMcOk)
        return -1;
    if (!detached &&
        (m_lastResult = McSetParamInt(m_channel, kMcCluster + static_cast<std::uint32_t>(index),
                                      surface)) != kMcOk)
        return -1;
    return surface;
}

// The channel goes before the surfaces its cluster refers to. The detached look-up surface is not
// in the list and survives.
void CEuresysFS::DeleteChannel()
{
    if (!m_channelExists)
        return;
    McDelete(m_channel);
    for (McHandle surface : m_surfaces)
        McDelete(surface);
    m_surfaces.clear();
    m_surfaceCount = 0;
    m_channel = 0;
    m_channelExists = false;
}

void CEuresysFS::ForgetLut()
{
    m_lutHandle = 0;
    m_lutBuffer.reset();
}

// Buffer and surface are made once and then refilled. The surface holds the buffer's address, so
// the buffer must not be replaced while the handle is in use.
bool CEuresysFS::LoadLut()
{
    if (!m_lutBuffer)
        m_lutBuffer = std::make_unique<std::uint8_t[]>(kLutEntries);
    if (!m_lutHandle)
    {
        const std::intptr_t surface = CreateSurface(kLutEntries, m_lutBuffer.get(), 1, true);
        if (surface < 0)
            return false;
        m_lutHandle = static_cast<McHandle>(surface);
    }
    // Until the calibration supplies a sub-pixel factor, the starting factor is used.
    const auto table = ScanLookUpTable(
        m_windowHeight,
        height_calibration_link().SubPixelFactor().value_or(kStartingSubPixelFactor));
    std::copy(table.begin(), table.end(), m_lutBuffer.get());
    // Set on every load, because a newly created channel does not know the table yet.
    if ((m_lastResult = McSetParamInt(m_channel, kMcLutEnable, 1)) != kMcOk ||
        (m_lastResult = McSetParamInt(m_channel, kMcLutSurface, m_lutHandle)) != kMcOk)
        return false;
    return true;
}

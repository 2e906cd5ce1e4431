// The scans of the camera image source: preparation, start, the wait for
// the end with its recovery, abort and the saved scan files.
#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/CallbackBlock.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>

namespace
{

constexpr char kStem[] = "EuresysImageSource";
// Added to the caller's timeout while scans are being saved, so a wait of 10000 ms becomes 30000
// ms.
constexpr int kSaveExtraWaitMs = 20000;
constexpr int kRecoveryPauseMs = 200;

std::string Ms(PerfTimer& timer)
{
    return std::to_string(static_cast<int>(timer.ElapsedMs())) + "ms";
}

} // namespace

// Prepares what StartAcquire relies on: a buffer large enough for whole surfaces, lines marked as
// unwritten and the grabber's timeout. `lines` comes back rounded up to full surfaces unless the
// exact length is on. Zero lines pass, but a surface length of zero or less is refused because it
// is the divisor.
bool EuresysImageSource::ValidateAcquire(Channel* channel, AcquisitionPoint* swath, int& lines,
                                         int linesPerSurface)
{
    if (linesPerSurface <= 0 || lines < 0 || !m_frameStore)
        return false;
    // Rounds up to whole surfaces: 2500 lines at 1000 per surface give (2500 + 999) / 1000 = 3
    // surfaces, so 3000 lines. The 64-bit arithmetic keeps the sum and product from overflowing
    // before the range check.
    const std::int64_t rounded =
        static_cast<std::int64_t>(linesPerSurface) *
        ((static_cast<std::int64_t>(lines) + linesPerSurface - 1) / linesPerSurface);
    if (rounded > std::numeric_limits<int>::max() / 2)
        return false;
    // With the exact length on, the caller keeps its 2500 lines, while the buffer and the marks
    // still cover the rounded 3000.
    if (!m_exactLength)
        lines = static_cast<int>(rounded);
    if (rounded > m_bufferLines && !ResizeBuffer(static_cast<int>(rounded), channel))
        return false;
    const std::size_t pitch = static_cast<std::size_t>(m_frameStore->GetWidth());
    // Comes after the resize, which replaces the buffer. Without fresh marks, lines left from the
    // previous scan would look already written.
    for (std::int64_t line = 0; line < rounded; ++line)
        std::memcpy(m_scanBuffer.data() + static_cast<std::size_t>(line) * pitch, kUnwrittenMark,
                    sizeof kUnwrittenMark);
    if (swath && swath->Speed > 0)
    {
        // Travel time in milliseconds plus 3 seconds of slack: 3000 lines of 0.01 at speed 10 take
        // 3 s, so 6000 ms. Without a swath or a positive speed the timeout is not set here.
        const double timeout =
            static_cast<double>(rounded) * swath->YResolution / swath->Speed * 1000.0 + 3000.0;
        McSetParamInt(m_frameStore->GetChannel(), kMcAcqTimeoutMs,
                      static_cast<std::intptr_t>(timeout));
    }
    return true;
}

bool EuresysImageSource::ResizeBuffer(int lines, Channel* channel)
{
    UnitLogInfo(kStem, "Validated Acquire has " + std::to_string(lines) + " lines");
    UnitLogError(kStem, "Buffer is only " + std::to_string(m_bufferLines) + " lines long");
    // One tenth more than asked for: 3000 lines give 3300, so a later scan of up to 3300 lines
    // fits without another resize.
    const int newLines = lines + lines * 10 / 100;
    UnitLogInfo(kStem, "Attempting to resize buffer to " + std::to_string(newLines) + " lines");
    // The old buffer stays until the channel lies over the new one.
    std::vector<unsigned char> old;
    old.swap(m_scanBuffer);
    std::unique_ptr<ScanImage> oldImage = std::move(m_image);
    const int oldLines = m_bufferLines;
    // A failed allocation puts the old buffer, image and line count back together, so the three
    // still match each other.
    if (!AllocateScanBuffer(newLines))
    {
        m_scanBuffer.swap(old);
        m_image = std::move(oldImage);
        m_bufferLines = oldLines;
        return false;
    }
    // The old image is destroyed when this method returns, so the channel must not keep pointing
    // at it.
    if (channel)
        channel->ImageSlot = m_image.get();
    // Forced, because mode 1 may already be current and its set-up would then stay on the old
    // memory.
    SetMode(1, true);
    UnitLogInfo(kStem, "Created new buffer OK");
    return true;
}

// Picks the kind of acquisition from the counts: both non-zero starts a scan that runs on after
// the return, a zero in either takes one frame before returning. The line count is kept because
// SaveScan reads it after the scan.
bool EuresysImageSource::StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines,
                                      int linesPerSurface)
{
    RememberAcquire(channel, swath);
    m_linesToAcquire.store(lines);
    m_linesPerSurface.store(linesPerSurface);
    m_surfacesProcessed.store(0);
    if (!m_frameStore)
        return false;
    if (lines != 0 && linesPerSurface != 0)
    {
        // The scan lands in this source's buffer: the channel's image slot
        // shows the sink where, also when the buffer was big enough already.
        if (channel)
            channel->ImageSlot = m_image.get();
        return StartScan(lines, linesPerSurface);
    }
    return TakeFrame();
}

bool EuresysImageSource::StartScan(int lines, int linesPerSurface)
{
    if (lines < 0 || linesPerSurface < 0)
        return false;
    theAcquireTimer.Start();
    CEuresysFS& fs = *m_frameStore;
    if (McSetParamInt(fs.GetChannel(), kMcChannelState, kMcChannelIdle) != kMcOk)
    {
        fs.Release();
        fs.Initialise(0);
        UnitLogError(kStem, "Could not set Channel's state to IDLE");
        // The re-initialised store is in 2-D: the scan needs its 3-D channel back.
        SetMode(1, true);
    }
    // Read only now, since the recovery above may have replaced the channel.
    const McHandle channel = fs.GetChannel();
    if (McSetParamInt(channel, kMcSurfaceIndex, 0) != kMcOk)
    {
        UnitLogError(kStem, "Could not set Surface index to 0");
        return false;
    }
    const int surfaces = (lines + linesPerSurface - 1) / linesPerSurface;
    UnitLogInfo(kStem, "About to acquire " + std::to_string(lines) + " lines");
    // An exact line count left from the previous scan is cleared before the surface count changes;
    // the new one is set after it.
    if (m_exactLength && McSetParamInt(channel, kMcExactLines, 0) != kMcOk)
        return false;
    if (McSetParamInt(channel, kMcSeqLengthFrames, surfaces) != kMcOk)
        return false;
    theScanSurfaceCount.store(surfaces);
    if (m_exactLength && McSetParamInt(channel, kMcExactLines, lines) != kMcOk)
        return false;
    UnitLogInfo(kStem,
                "About to Acquire 3D: " + std::to_string(surfaces) + " " + std::to_string(lines));
    // The count, the end event and the hand-over are reset before the channel goes active.
    // Resetting the event after the start could wipe out the end of a very short scan and leave
    // WaitForAcquireEnd to time out.
    m_callbackCount.store(0);
    m_acquisitionEnd.Reset();
    // The start goes to the processing thread before any surface can.
    if (m_block)
        m_block->Clear();
    CallbackEvent(0, -1);
    const McStatus started = McSetParamInt(channel, kMcChannelState, kMcChannelActive);
    if (started != kMcOk)
    {
        UnitLogError(kStem, "Could not set Channel's state to ACTIVE : Error State = " +
                                std::to_string(started));
        // No scan runs: the source is not acquiring.
        m_acquisitionEnd.Set();
        return false;
    }
    MarkScanActive(true);
    UnitLogInfo(kStem, "StartAcquire took " + Ms(theAcquireTimer));
    return true;
}

// Runs on the calling thread: once the snap has been tried the end event is set again, also when
// it failed, so a later wait does not block.
bool EuresysImageSource::TakeFrame()
{
    if (GetMode() != 0)
    {
        UnitLogError(kStem, "Attempted to acquire 2D image while in 3D mode");
        return false;
    }
    m_acquisitionEnd.Reset();
    LightModeLink& lights = light_mode_link();
    const std::optional<int> lightMode = lights.CurrentLightMode();
    if (lightMode)
        lights.SetCurrentLightMode(0);
    const bool snapped = m_frameStore->Snap() == 1;
    if (lightMode)
        lights.SetCurrentLightMode(*lightMode);
    m_acquisitionEnd.Set();
    ConsolePrintf("**Set at StartAcquire()\n");
    return snapped;
}

// True means that the end event was set, which StopAcquire does too, so it does not prove a
// complete scan. A failure to idle the channel or to save the scan is only logged.
bool EuresysImageSource::WaitForAcquireEnd(int timeoutMs)
{
    if (!m_frameStore)
        return false;
    const int surfaces = m_frameStore->GetSurfaceCount();
    UnitLogInfo(kStem, "WaitForAcquireEnd : timeout=" + std::to_string(timeoutMs) +
                           " sleep=" + std::to_string(surfaces > 0 ? timeoutMs / surfaces : 0) +
                           "  surfaces=" + std::to_string(surfaces));
    const int wait = timeoutMs + (m_saveScan || m_imageSaveActive ? kSaveExtraWaitMs : 0);
    if (m_acquisitionEnd.Wait(kyv::kernel::Timeout(wait)) != kyv::kernel::WaitStatus::Signalled)
    {
        MarkScanActive(false);
        UnitLogError(kStem, "Scan timeout - Attempting to recover");
        // The order matters: the channel is stopped, then the hand-over to the sink is ended, and
        // only then is the set-up rebuilt, so that no surface is being delivered meanwhile.
        StopAcquire();
        GiveUpScan();
        kyv::timing::SleepFor(std::chrono::milliseconds(kRecoveryPauseMs));
        SetMode(1, true);
        return false;
    }
    if (McSetParamInt(m_frameStore->GetChannel(), kMcChannelState, kMcChannelIdle) != kMcOk)
        UnitLogError(kStem, "Can't Set Framegrabber state to IDLE");
    MarkScanActive(false);
    if (m_saveScan)
        SaveScan();
    return true;
}

void EuresysImageSource::GiveUpScan()
{
    // The caller frees what the sink keeps for the scan once the wait has
    // returned: a surface being handed over now ends first.
    if (!m_block || !m_block->GiveUpScan())
        return;
    UnitLogInfo(kStem, "Scan timeout - waiting for the surface being handed over");
    m_block->WaitUntilHandedOver();
}

// Writes the scan as an 8-bit binary PGM, then zeroes the saved pixels whether or not the write
// succeeded. With saving on, the pixels can no longer be read from the buffer once
// WaitForAcquireEnd has returned.
void EuresysImageSource::SaveScan()
{
    const int lines = std::min(m_linesToAcquire.load(), m_bufferLines);
    const std::size_t pitch = static_cast<std::size_t>(m_frameStore->GetWidth());
    const int width = std::min(m_width, static_cast<int>(pitch));
    if (lines <= 0 || width <= 0)
        return;
    const std::string name = MakeRootedPath("img\\scans\\") + "Scan" +
                             std::to_string(theScanSaveCounter.fetch_add(1)) + ".pgm";
    ConsolePrintf("Writing %s\n", name.c_str());
    std::string content = "P5\n" + std::to_string(width) + " " + std::to_string(lines) + "\n255\n";
    for (int line = 0; line < lines; ++line)
        content.append(reinterpret_cast<const char*>(m_scanBuffer.data()) + line * pitch,
                       static_cast<std::size_t>(width));
    const std::filesystem::path target = kyv::paths::ToNative(name);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (!kyv::files::WriteFileAtomic(target, content, error))
        UnitLogError(kStem, "Could not write " + name + ": " + error.message());
    for (int line = 0; line < lines; ++line)
        std::memset(m_scanBuffer.data() + line * pitch, 0, static_cast<std::size_t>(width));
    ConsolePrintf("Finished writing image");
}

// Setting the event releases a thread blocked in WaitForAcquireEnd. The processing thread is not
// waited for here; GiveUpScan sees to that after a timeout.
bool EuresysImageSource::StopAcquire()
{
    UnitLogInfo(kStem, "Aborting acquire");
    if (m_frameStore)
        McSetParamInt(m_frameStore->GetChannel(), kMcChannelState, kMcChannelIdle);
    m_acquisitionEnd.Set();
    ConsolePrintf("**Set at StopAcquire()\n");
    return true;
}

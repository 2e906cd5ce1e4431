/*
 * Keeps a set of page-allocated image buffers for a camera and supplies defaults that derived
 * stores can override. Snaps go to the buffer chosen by SelectAcquireBuffer, so the methods that
 * take several images switch that selection around calls to the derived class's Snap.
 * AllocateBuffers has to succeed before images can be copied between buffers. Many of the setting
 * defaults touch no hardware and just answer with a fixed value.
 */
#include "engine/acquisition/framestore/BaseFS.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/PageMemory.h"
#include "engine/acquisition/links/FrameStoreLink.h"

#include <cstring>
#include <string>

// The claim comes back even when refused, so the caller must test owns_lock() and keep the object
// for as long as it uses the camera.
CBaseFS::UseClaim CBaseFS::TryClaim(const char* operation, std::chrono::milliseconds wait)
{
    UseClaim claim = m_useGate.Enter(wait);
    if (!claim.owns_lock())
        UnitLogError("FrameStore",
                     std::string(operation) + " refused: an acquisition is using the camera");
    return claim;
}

// Sets sizes only and takes no memory. A 640 by 480 image has 307200 image bytes, and with 24
// display bits the display buffer has 921600.
CBaseFS::CBaseFS(int width, int height, int displayOffset, int displayBits)
    : m_imageBytes(width * height),
      m_displayBytes(displayBits == 24 ? width * height * 3 : width * height),
      m_displayBits(displayBits), m_width(width), m_height(height), m_constructedWidth(width),
      m_constructedHeight(height), m_displayOffset(displayOffset)
{
}

CBaseFS::~CBaseFS()
{
    // Inside a destructor this call reaches this class's FreeBuffers, not an override in a derived
    // class.
    FreeBuffers();
}

int CBaseFS::AllocateBuffers()
{
    if (m_imageBytes <= 0)
        return 0;
    for (int i = 0; i < kBufferCount; ++i)
    {
        // Buffers that exist are kept, so a call after a partial failure goes on where the last
        // one stopped.
        if (m_buffers[i])
            continue;
        const std::size_t bytes =
            static_cast<std::size_t>(i == kDisplayBuffer ? m_displayBytes : m_imageBytes);
        m_buffers[i] = AllocatePages(bytes);
        if (!m_buffers[i])
            return 0;
        m_bufferSizes[i] = bytes;
    }
    SelectAcquireBuffer(kDisplayBuffer);
    return 1;
}

bool CBaseFS::FreeBuffers()
{
    bool allReleased = true;
    for (int i = 0; i < kBufferCount; ++i)
    {
        if (!m_buffers[i])
            continue;
        // FreePages stands first in the expression so that an earlier failure does not skip the
        // remaining buffers.
        allReleased = FreePages(m_buffers[i], m_bufferSizes[i]) && allReleased;
        m_buffers[i] = nullptr;
        m_bufferSizes[i] = 0;
    }
    m_acquirePointer = nullptr;
    return allReleased;
}

unsigned char* CBaseFS::GetBuffer(int index) const
{
    return index >= 0 && index < kBufferCount ? m_buffers[index] : nullptr;
}

int CBaseFS::IsPresent()
{
    return 1;
}

int CBaseFS::Release()
{
    return FreeBuffers() ? 1 : 0;
}

// The pointer is worked out at the time of the call, so a selection made before the buffers exist
// gives null until it is made again. An index outside the range is accepted but also gives null.
int CBaseFS::SelectAcquireBuffer(int index)
{
    m_currentBuffer = index;
    if (index == kDisplayBuffer)
        m_acquirePointer =
            m_buffers[kDisplayBuffer] ? m_buffers[kDisplayBuffer] + m_displayOffset : nullptr;
    else
        m_acquirePointer = GetBuffer(index);
    m_acquireBytes = m_imageBytes;
    return 1;
}

int CBaseFS::ResetCamera()
{
    return 1;
}
// The default takes the whole image at once, which is why the default WaitSnap has nothing to wait
// for.
int CBaseFS::StartSnap()
{
    return Snap();
}
int CBaseFS::WaitSnap(int)
{
    return 1;
}

// With buffer 2 selected, a count of 3 snaps twice into buffer 1 and once into buffer 2. A count
// of 1 or less still takes one image, and failures of the earlier snaps are not reported.
int CBaseFS::MultiSnap(int count)
{
    if (count > 1)
    {
        m_savedBuffer = m_currentBuffer;
        SelectAcquireBuffer(kDisplayBuffer);
        for (int i = 0; i < count - 1; ++i)
            Snap();
        SelectAcquireBuffer(m_savedBuffer);
    }
    if (m_currentBuffer == kDisplayBuffer)
        SelectAcquireBuffer(0);
    const int result = Snap();
    SelectAcquireBuffer(kDisplayBuffer);
    return result;
}

int CBaseFS::UpdateDisplayBuffer()
{
    if (!m_buffers[0] || !m_buffers[kDisplayBuffer] || m_imageBytes <= 0)
        return 0;
    std::memcpy(m_buffers[kDisplayBuffer], m_buffers[0], static_cast<std::size_t>(m_imageBytes));
    return 1;
}

int CBaseFS::LoadImage(const unsigned char* source)
{
    if (!source || !m_buffers[kDisplayBuffer] || m_imageBytes <= 0)
        return 0;
    std::memcpy(m_buffers[kDisplayBuffer], source, static_cast<std::size_t>(m_imageBytes));
    return 1;
}

int CBaseFS::SetContrast(int)
{
    return 1;
}
int CBaseFS::SetBrightness(int)
{
    return 1;
}
int CBaseFS::AcceptSetting(int)
{
    return 1;
}
int CBaseFS::SetGain(int)
{
    return 1;
}
int CBaseFS::SelectCamera(int)
{
    return 1;
}

int CBaseFS::GetLines(int firstRow, int lastRow, unsigned char* destination)
{
    // Both rows are included, so 10 to 19 copies ten rows; a single row, such as 5 to 5, is
    // refused.
    if (!destination || firstRow < 0 || firstRow >= lastRow || lastRow >= m_height || !m_buffers[0])
        return 0;
    const std::size_t rowBytes = static_cast<std::size_t>(m_width);
    std::memcpy(destination, m_buffers[0] + rowBytes * static_cast<std::size_t>(firstRow),
                rowBytes * static_cast<std::size_t>(lastRow - firstRow + 1));
    return 1;
}

int CBaseFS::OverlayClearNeeded()
{
    return 0;
}
int CBaseFS::HandlesLighting()
{
    return 0;
}
int CBaseFS::IsFileSource()
{
    return 0;
}

// In the three-image case buffers 0, 2 and 3 are filled under lighting 0, 1 and 2, stepping over
// display buffer 1. The answer is 1 whatever the snaps return.
int CBaseFS::ColourSnap(int flag)
{
    const int saved = m_currentBuffer;
    FrameStoreLink& link = frame_store_link();
    if (flag || (m_displayBits == 24 && m_sampleBits == 8))
    {
        link.SetApplicationLighting(0);
        SelectAcquireBuffer(0);
        Snap();
        link.SetApplicationLighting(1);
        SelectAcquireBuffer(2);
        Snap();
        link.SetApplicationLighting(2);
        SelectAcquireBuffer(3);
        Snap();
    }
    else
    {
        SelectAcquireBuffer(0);
        Snap();
        UpdateDisplayBuffer();
    }
    SelectAcquireBuffer(saved);
    return 1;
}

void CBaseFS::SetIntegrationTime3D(int) {}
void CBaseFS::SetIntegrationTime2D(int) {}
int CBaseFS::GetIntegrationTime2D()
{
    return -1;
}
int CBaseFS::GetIntegrationTime3D()
{
    return -1;
}
void CBaseFS::SaveIntegrationTime2D() {}
void CBaseFS::RestoreIntegrationTime2D() {}
int CBaseFS::ApplyIntegrationTime()
{
    return -1;
}
int CBaseFS::ApplyIntegrationTime3D()
{
    return -1;
}

int CBaseFS::SetCameraMode(int mode)
{
    m_cameraMode = mode;
    return 1;
}

void CBaseFS::GetWOI(int& startRow, int& height)
{
    startRow = -1;
    height = -1;
}

void CBaseFS::SetWOI(int, int) {}
void CBaseFS::ApplyWOI() {}
// False tells the caller that the setting was not applied, as in the setters that follow.
bool CBaseFS::SetScanWindow(int, int, int)
{
    return false;
}
bool CBaseFS::SetAlgThreshold(int)
{
    return false;
}
bool CBaseFS::SetAlgThresholdUpper(int)
{
    return false;
}
bool CBaseFS::SetAlgThresholdDark(int)
{
    return false;
}
bool CBaseFS::SetMaxCountXB(int)
{
    return false;
}
bool CBaseFS::SetMinCountXB(int)
{
    return false;
}
bool CBaseFS::SetMaxCountXHigh(int)
{
    return false;
}
bool CBaseFS::SetMinCountXHigh(int)
{
    return false;
}
bool CBaseFS::SetMinNonZeroResults(int)
{
    return false;
}
bool CBaseFS::SetMaxPixelTransitions(int)
{
    return false;
}
bool CBaseFS::SetIgnoreRestOfColumn(int)
{
    return false;
}
bool CBaseFS::SetPixelPrecision(int)
{
    return false;
}
bool CBaseFS::SetCentreThresholdCorrection(int)
{
    return false;
}
bool CBaseFS::SendCommand172(int)
{
    return false;
}
void CBaseFS::SetCameraAlgorithmParameters(const CameraAlgorithmParameters&) {}
void CBaseFS::ReadCameraType() {}
int CBaseFS::GetCameraType()
{
    return -1;
}
int CBaseFS::GetZProfileRange()
{
    return -1;
}
void CBaseFS::SetZProfileRange(int) {}
void CBaseFS::SetZProfileWeighting(int) {}
int CBaseFS::GetZProfileWeighting()
{
    return -1;
}
std::uint8_t CBaseFS::GetUsePlanDirection()
{
    return m_usePlanDirection;
}
void CBaseFS::SetUsePlanDirection(std::uint8_t flag)
{
    m_usePlanDirection = flag;
}

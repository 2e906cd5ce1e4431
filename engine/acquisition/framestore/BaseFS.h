#pragma once
// CBaseFS: the base of the engine's one camera-image device. It owns the five
// page-allocated image buffers that the older code, the display and the COM
// layer read as plain 8-bit images, selects the buffer the next snap writes,
// and gives every camera operation a default. The frame-grabber camera and
// the single-file store derive from it.

#include "engine/acquisition/framestore/CameraControl.h"
#include "engine/acquisition/framestore/CameraUseGate.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

// The camera's on-board laser-line algorithm settings, in this order.
struct CameraAlgorithmParameters
{
    int IntegrationTime2D = 0;
    int IntegrationTime3D = 0;
    int AlgThreshold = 0;
    int AlgThresholdUpper = 0;
    int SetAlgThresholdDark = 0;
    int MaxCountXB = 0;
    int MinCountXB = 0;
    int MaxCountXHigh = 0;
    int MinCountXHigh = 0;
    int MinNonZeroResults = 0;
    int MaxPixelTransitions = 0;
    int IgnoreRestOfColumn = 0;
    int CentreThresholdCorrection = 0;
};

class CBaseFS
{
public:
    static constexpr int kBufferCount = 5;
    static constexpr int kDisplayBuffer = 1;

    // The camera serves one user at a time. An inspection's acquisition
    // claims it for its whole run (it rebuilds the channel for its scans and
    // back); a snap for the display or a calibration page waits a little for
    // the claim and is refused when the run still holds it, so that it never
    // rebuilds the channel under a scan. The claim is the thread's: a run's
    // own snaps pass.
    using UseClaim = kyv::acquisition::CameraUseGate::Claim;
    static constexpr std::chrono::milliseconds kClaimWait{2000};
    UseClaim ClaimForRun() { return m_useGate.Enter(); }
    // Owns the claim when it was had within `wait`; a refusal of
    // `operation` is logged.
    UseClaim TryClaim(const char* operation, std::chrono::milliseconds wait = kClaimWait);

    // displayBits is 8 or 24.
    CBaseFS(int width, int height, int displayOffset, int displayBits);
    CBaseFS(const CBaseFS&) = delete;
    CBaseFS& operator=(const CBaseFS&) = delete;

    // Buffers 0..4 (display bytes for buffer 1, image bytes for the others);
    // 1 and buffer 1 selected on success; 0 when image bytes is 0 or pages
    // cannot be had (the buffers already made are kept).
    virtual int AllocateBuffers();
    // Releases every buffer; true when all releases succeeded.
    virtual bool FreeBuffers();
    virtual int IsPresent();
    // Frees the buffers and deletes the camera control.
    virtual ~CBaseFS();
    virtual int Initialise(int allocate) = 0;
    virtual int Release();
    virtual int SelectAcquireBuffer(int index);
    // 1 when an image was taken.
    virtual int Snap() = 0;
    virtual int ResetCamera();
    virtual int StartSnap();
    virtual int WaitSnap(int timeoutMs);
    // n - 1 snaps into the display buffer, the last into the buffer selected
    // before the call (buffer 0 when that was the display buffer); buffer 1
    // selected afterwards. The last snap's result.
    virtual int MultiSnap(int count);
    // Buffer 0 into buffer 1 (image bytes); 0 without buffers.
    virtual int UpdateDisplayBuffer();
    // image bytes from source into buffer 1; 0 for a null source or without buffers.
    virtual int LoadImage(const unsigned char* source);
    virtual int SetContrast(int value);
    virtual int SetBrightness(int value);
    virtual int AcceptSetting(int value);
    virtual int SetGain(int value);
    virtual int SelectCamera(int value);
    // Rows first..last inclusive of buffer 0 (width bytes each) into
    // destination; 0 for a null destination, first < 0, first >= last, or a
    // last row outside the image.
    virtual int GetLines(int firstRow, int lastRow, unsigned char* destination);
    virtual int OverlayClearNeeded();
    virtual int HandlesLighting();
    virtual int IsFileSource();
    virtual int ColourSnap(int flag);
    virtual void SetIntegrationTime3D(int value);
    virtual void SetIntegrationTime2D(int value);
    virtual int GetIntegrationTime2D();
    virtual int GetIntegrationTime3D();
    virtual void SaveIntegrationTime2D();
    virtual void RestoreIntegrationTime2D();
    virtual int ApplyIntegrationTime();
    virtual int ApplyIntegrationTime3D();
    // 0 internal trigger (2-D), 1 external trigger (3-D).
    virtual int SetCameraMode(int mode);
    virtual void GetWOI(int& startRow, int& height);
    virtual void SetWOI(int startRow, int height);
    virtual void ApplyWOI();
    virtual bool SetScanWindow(int height, int integrationTime, int value);
    virtual bool SetAlgThreshold(int value);
    virtual bool SetAlgThresholdUpper(int value);
    virtual bool SetAlgThresholdDark(int value);
    virtual bool SetMaxCountXB(int value);
    virtual bool SetMinCountXB(int value);
    virtual bool SetMaxCountXHigh(int value);
    virtual bool SetMinCountXHigh(int value);
    virtual bool SetMinNonZeroResults(int value);
    virtual bool SetMaxPixelTransitions(int value);
    virtual bool SetIgnoreRestOfColumn(int value);
    virtual bool SetPixelPrecision(int value);
    virtual bool SetCentreThresholdCorrection(int value);
    virtual bool SendCommand172(int value);
    virtual void SetCameraAlgorithmParameters(const CameraAlgorithmParameters& parameters);
    virtual void ReadCameraType();
    virtual int GetCameraType();
    virtual int GetZProfileRange();
    virtual void SetZProfileRange(int value);
    virtual void SetZProfileWeighting(int value);
    virtual int GetZProfileWeighting();
    virtual std::uint8_t GetUsePlanDirection();
    virtual void SetUsePlanDirection(std::uint8_t flag);

    // The engine frame attaches one; the frame store owns it from then on.
    void SetCameraControl(std::unique_ptr<CameraControlBase> control)
    {
        m_cameraControl = std::move(control);
    }
    CameraControlBase* GetCameraControl() const { return m_cameraControl.get(); }

    bool IsInitialised() const { return m_initialised != 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetImageBytes() const { return m_imageBytes; }
    int GetDisplayBytes() const { return m_displayBytes; }
    int GetDisplayBits() const { return m_displayBits; }
    int GetCurrentBuffer() const { return m_currentBuffer; }
    int GetCameraMode() const { return m_cameraMode; }
    // Null outside 0..4 or before allocation.
    unsigned char* GetBuffer(int index) const;
    unsigned char* GetAcquirePointer() const { return m_acquirePointer; }
    int GetAcquireBytes() const { return m_acquireBytes; }

protected:
    int m_initialised = 0;
    std::unique_ptr<CameraControlBase> m_cameraControl;
    std::array<unsigned char*, kBufferCount> m_buffers{};
    std::array<std::size_t, kBufferCount> m_bufferSizes{};
    int m_imageBytes = 0;
    int m_sampleBits = 8;
    int m_displayBytes = 0;
    int m_displayBits = 8;
    int m_width = 0;
    int m_height = 0;
    const int m_constructedWidth;
    const int m_constructedHeight;
    int m_displayOffset = 0;
    unsigned char* m_acquirePointer = nullptr;
    int m_acquireBytes = 0;
    int m_currentBuffer = kDisplayBuffer;
    int m_savedBuffer = kDisplayBuffer;
    int m_cameraMode = 0;
    int m_integrationTime2D = 0;
    int m_integrationTime3D = 0;
    int m_savedIntegrationTime2D = 13000;
    std::uint8_t m_usePlanDirection = 0;

private:
    kyv::acquisition::CameraUseGate m_useGate;
};

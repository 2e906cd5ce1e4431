#pragma once
// The image source of the machine's frame-grabber camera. In mode "3D" the
// camera runs on the stage encoder's trigger with its laser-line algorithm;
// the grabber fills a cluster of surfaces laid over this source's scan
// buffer, its callback notes each filled surface, and the source's
// processing thread hands the scan to the ProgressSink surface by surface
// while the stage still moves: events at 0, L, 2L, ... and the total, L the
// lines per surface. In mode "2D" it takes single frames through the frame
// store's snap.

#include "engine/acquisition/ImageSource.h"
#include "platform/kernel/Event.h"
#include "platform/vendor/grabber/FrameGrabberDriver.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class CEuresysFS;
class CallbackBlock;

class EuresysImageSource : public ImageSource
{
public:
    // Marker of a scan line not yet written (its first two bytes).
    static constexpr unsigned char kUnwrittenMark[2] = {0x55, 0xAA};

    // The frame store of the global information object, or `frameStore`
    // when given.
    explicit EuresysImageSource(CEuresysFS* frameStore = nullptr);
    ~EuresysImageSource() override;

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool SetMode(int mode) override { return SetMode(mode, false); }
    // `force` rebuilds the mode's set-up even when it is already current.
    bool SetMode(int mode, bool force);
    bool ValidateAcquire(Channel* channel, AcquisitionPoint* swath, int& lines,
                         int linesPerSurface) override;
    bool StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines,
                      int linesPerSurface) override;
    bool WaitForAcquireEnd(int timeoutMs) override;
    bool IsAcquiring() override { return !m_acquisitionEnd.IsSet(); }
    bool StopAcquire() override;
    int GetWidth() override { return m_width; }
    int GetSurfacesProcessed() override { return m_surfacesProcessed.load(); }
    void SetSurfacesProcessed(int count) override { m_surfacesProcessed.store(count); }
    bool HasExactLength() override { return m_exactLength; }
    void SetCameraAlgorithm(ConfigSectionPtr section) override;
    int GetLaserNominalY() override { return m_laserNominalY; }

    // The grabber's callback (its driver thread).
    static void GrabCallback(McSignalInfo* info);

    ScanImage* GetImage() const { return m_image.get(); }
    int GetBufferLines() const { return m_bufferLines; }
    int GetSurfaceLength() const { return m_surfaceLength; }
    // The acquisition sets it before every scan: save the scan it delivers.
    void SetSaveScan(bool on) { m_saveScan = on; }
    // Surface events handed to the processing thread since the last start.
    int GetCallbackCount() const { return m_callbackCount.load(); }

private:
    CEuresysFS* FrameStore() const;
    bool ReadSettings(ConfigSectionPtr section);
    bool SetUpWindow();
    void SetUpPixelPrecision(int windowHeight);
    bool AllocateScanBuffer(int lines);
    bool ResizeBuffer(int lines, Channel* channel);
    bool SetMode3D(bool force);
    bool SetMode2D(bool force);
    bool StartScan(int lines, int linesPerSurface);
    bool TakeFrame();
    // Tells the processing thread (mode 1) or the sink (mode 0).
    void CallbackEvent(int line, int surface);
    void OnSurfaceFilled(McSignalInfo* info);
    void OnAcquisitionFailure();
    void ProcessCallBack(CallbackBlock* block);
    void DeliverSurface(int surface, int& processed);
    void WaitUntilFilled(int surface);
    void FinishScan();
    void StopProcessingThread();
    // After a wait that ran out: nothing more of the scan reaches the sink.
    void GiveUpScan();
    void SaveScan();
    int WrittenLines() const;

    CEuresysFS* m_givenFrameStore;
    CEuresysFS* m_frameStore = nullptr;
    int m_width = -1;
    int m_bufferLength = -1;
    int m_bandYStart = 0;
    int m_bandYEnd = 0;
    int m_laserNominalY = 0;
    int m_surfaceLength = 1000;
    bool m_saveScan = false;
    bool m_imageSaveActive = false;
    bool m_manualOverride = false;
    bool m_negateImageWithLut = false;
    bool m_exactLength = false;

    std::vector<unsigned char> m_scanBuffer;
    std::unique_ptr<ScanImage> m_image;
    int m_bufferLines = 0;

    std::atomic<int> m_linesToAcquire{0};
    std::atomic<int> m_linesPerSurface{0};
    std::atomic<int> m_surfacesProcessed{0};
    std::atomic<int> m_callbackCount{0};
    std::atomic<int> m_currentMode{-1};

    // Signalled while no scan runs.
    kyv::kernel::Event m_acquisitionEnd{kyv::kernel::EventReset::Manual, false};
    std::unique_ptr<CallbackBlock> m_block;
    std::thread m_processingThread;
};

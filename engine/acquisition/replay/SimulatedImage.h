#pragma once
// The image source of type "File": replays stored 3-D scans, one binary PGM
// file per scan, so that a board can be inspected off line. It finds each
// scan's file from the off-line directory, the loaded board, the image set
// being replayed and the acquisition point, maps it and hands it to its sink
// in blocks of 1000 lines, all inside StartAcquire on the caller's thread.

#include "engine/acquisition/ImageSource.h"
#include "platform/kernel/Event.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class SimulatedImage : public ImageSource
{
public:
    static constexpr int kBlockLines = 1000;
    // Grey of the rows added below a file shorter than the scan (no data).
    static constexpr unsigned char kPaddingGrey = 9;

    SimulatedImage();
    ~SimulatedImage() override = default;

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool SetMode(int mode) override;
    void SetModeValue(int) override {}
    bool ValidateAcquire(Channel*, AcquisitionPoint*, int&, int) override { return true; }
    bool StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines,
                      int linesPerSurface) override;
    bool WaitForAcquireEnd(int timeoutMs) override;
    bool IsAcquiring() override { return !m_acquisitionEnd.IsSet(); }
    bool StopAcquire() override;
    int GetWidth() override { return m_width; }
    int GetSurfacesProcessed() override { return m_surfacesProcessed.load(); }
    void SetSurfacesProcessed(int count) override { m_surfacesProcessed.store(count); }
    bool HasExactLength() override { return false; }
    void SetCameraAlgorithm(ConfigSectionPtr) override {}
    int GetLaserNominalY() override { return 0; }

    // Board name and scan path base from the inspection unit; false (both
    // kept) without an initialised unit.
    bool SetImagePath();
    // Replays the scan of the current swath; false when its file is missing,
    // cannot be mapped or does not have the configured width.
    bool ReplayScan();

    const std::string& GetOfflineDirectory() const { return m_offlineDirectory; }
    const std::string& GetBoardName() const { return m_boardName; }
    const std::string& GetScanPathBase() const { return m_scanPathBase; }
    // The file of scan `scanNumber` under the current base.
    std::string ScanFilePath(int scanNumber) const;

private:
    std::string ScanFolder() const;
    // Hands `image` to the sink: 0, 1000, ... below `height`, then `height`.
    void DeliverBlocks(int height);

    kyv::kernel::Event m_acquisitionEnd{kyv::kernel::EventReset::Manual, false};
    int m_width = -1;
    int m_height = -1;
    int m_requestedLines = 0;
    std::string m_offlineDirectory;
    std::string m_boardName;
    std::string m_scanPathBase;
    std::unique_ptr<ScanImage> m_image;
    std::vector<unsigned char> m_padded;
    int m_scanNumber = 0;
    std::atomic<int> m_surfacesProcessed{0};
};

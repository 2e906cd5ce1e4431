#pragma once
// CEuresysFS: the frame store of the machine's Camera Link line-scan camera
// on the frame grabber. It opens the grabber's driver, configures the camera
// over its serial link, builds channels with clusters of surfaces over its
// own image buffers (2-D) or over the image source's scan buffer (3-D), takes
// snaps, resets and recovers the camera, and carries the camera's window of
// interest, integration times and laser-line algorithm settings. Two cameras
// are known: the A402k (type 2) and the A501k (type 1, the default).

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/framestore/CameraSerialLink.h"
#include "platform/vendor/grabber/FrameGrabberDriver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEuresysFS : public CBaseFS
{
public:
    static constexpr int kLutEntries = 256;
    static_assert(kLutEntries == 256, "the 3-D look-up table has 256 entries");

    // The 2-D image size; the camera type comes from the acquisition
    // configuration ("Camera" of the first image source).
    CEuresysFS(int width, int height, int integrationTime2D = 0);
    ~CEuresysFS() override;

    int Initialise(int allocate) override;
    int Release() override;
    int SelectAcquireBuffer(int index) override;
    int Snap() override;
    int ResetCamera() override;
    int StartSnap() override;
    int WaitSnap(int timeoutMs) override;
    void SetIntegrationTime3D(int value) override;
    void SetIntegrationTime2D(int value) override;
    int GetIntegrationTime2D() override;
    int GetIntegrationTime3D() override;
    void SaveIntegrationTime2D() override;
    void RestoreIntegrationTime2D() override;
    int ApplyIntegrationTime() override;
    int ApplyIntegrationTime3D() override;
    int SetCameraMode(int mode) override;
    void GetWOI(int& startRow, int& height) override;
    void SetWOI(int startRow, int height) override;
    void ApplyWOI() override;
    bool SetScanWindow(int height, int integrationTime, int value) override;
    bool SetAlgThreshold(int value) override;
    bool SetAlgThresholdUpper(int value) override;
    bool SetAlgThresholdDark(int value) override;
    bool SetMaxCountXB(int value) override;
    bool SetMinCountXB(int value) override;
    bool SetMaxCountXHigh(int value) override;
    bool SetMinCountXHigh(int value) override;
    bool SetMinNonZeroResults(int value) override;
    bool SetMaxPixelTransitions(int value) override;
    bool SetIgnoreRestOfColumn(int value) override;
    bool SetPixelPrecision(int value) override;
    bool SetCentreThresholdCorrection(int value) override;
    bool SendCommand172(int value) override;
    void SetCameraAlgorithmParameters(const CameraAlgorithmParameters& parameters) override;
    void ReadCameraType() override;
    int GetCameraType() override { return m_cameraType; }
    int GetZProfileRange() override { return m_zProfileRange; }
    void SetZProfileRange(int value) override { m_zProfileRange = value; }
    void SetZProfileWeighting(int value) override { m_zProfileWeighting = value; }
    int GetZProfileWeighting() override { return m_zProfileWeighting; }

    // The 3-D output table over the window height and the calibration's
    // sub-pixel factor, loaded into the channel; false without a channel or
    // when the grabber refuses it.
    virtual bool LoadLut();

    void SetFullWidth2D(int width) { m_fullWidth2D = width; }
    void SetFullWidth3D(int width) { m_fullWidth3D = width; }
    void SetFullHeight(int height) { m_fullHeight = height; }
    int GetFullWidth2D() const { return m_fullWidth2D; }
    int GetFullWidth3D() const { return m_fullWidth3D; }
    int GetFullHeight() const { return m_fullHeight; }

    // A channel of surfaces of linesPerSurface image lines over `memory`
    // (the acquire buffer when null); 1 when made or already there, 0 on a
    // driver failure.
    int CreateChannel(std::int64_t totalBytes, int linesPerSurface, unsigned char* memory);
    void DeleteChannel();
    // A surface of `size` bytes over `memory`; unless detached it becomes
    // cluster member `index`. The handle, or -1.
    std::intptr_t CreateSurface(std::int64_t size, unsigned char* memory, int index, bool detached);
    bool ConfigureCamera2D();
    bool ConfigureCamera3D();
    int GetCameraTemperature();
    void SetManualOverride(bool on) { m_manualOverride = on; }
    bool GetManualOverride() const { return m_manualOverride; }
    void SetCameraTypeFromName(const std::string& name);
    // The camera's acknowledge: 1, or 0 (also without a serial link).
    int CameraCommand(int command, int value);

    // What the camera image source reads and sets.
    bool ChannelExists() const { return m_channelExists; }
    McHandle GetChannel() const { return m_channel; }
    int GetSurfaceCount() const { return m_surfaceCount; }
    McStatus GetLastMcResult() const { return m_lastResult; }
    const std::string& GetCamFile() const { return m_camFile; }
    // The row SetScanWindow counts from (the window's last row).
    void SetWindowLastRow(int row) { m_windowLastRow = row; }
    int GetWindowLastRow() const { return m_windowLastRow; }
    // The next LoadLut makes a new table and surface.
    void ForgetLut();

    // Camera files by camera type and mode.
    static const char* CamFileFor(int cameraType, int mode);

private:
    bool IsA402k() const { return m_cameraType == 2; }
    // Sends to the A402k only; true on the A501k.
    bool A402kCommand(int command, int value);
    void ClearSentValues();
    void ResetTheCamera();

    int m_cameraType = 1;
    int m_fullWidth2D = 1280;
    int m_fullWidth3D = 1280;
    int m_fullHeight = 1024;
    std::string m_camFile;
    std::vector<McHandle> m_surfaces;
    McStatus m_lastResult = kMcOk;
    int m_windowStart = 500;
    int m_windowHeight = 64;
    int m_windowLastRow = 563;
    int m_sentIntegrationTime = 0;
    int m_sentWindowStart = 0;
    int m_sentWindowHeight = 0;
    McSignalInfo m_signalRecord;
    bool m_channelExists = false;
    bool m_manualOverride = false;
    std::unique_ptr<CameraSerialLink> m_serialLink;
    McHandle m_channel = 0;
    int m_surfaceCount = 0;
    McHandle m_lutHandle = 0;
    std::unique_ptr<std::uint8_t[]> m_lutBuffer;
    int m_zProfileRange = 0;
    int m_zProfileWeighting = 0;
};

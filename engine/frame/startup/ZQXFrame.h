#pragma once
// CZQXFrame: the root of the engine's run-time state. The engine object makes
// one per start (InitialiseKT4), runs its start-up sequence and keeps it until
// ReleaseKT4. The frame owns the global information object (theGlobalInfo),
// the start-up log "log\Initialise.log" and the error text handed back to the
// GUI with the start-up code.
//
// Every way out of a started engine goes through one teardown: the kill
// request is set, the asynchronous request asked to stop, every engine thread
// joined, then the devices released and everything deleted, the process-wide
// start-up objects with them. Deleting a frame whose start-up failed runs the
// same teardown.

#include "engine/frame/log/FileLog.h"
#include "engine/frame/startup/StartupCodes.h"

#include <cstdint>
#include <memory>
#include <string>

class CGlobalInfo;
class FrameHost;

class CZQXFrame
{
public:
    // `host` (may be null in tests) makes the event pump and the message
    // list's sink. Builds the global information object and publishes it.
    explicit CZQXFrame(FrameHost* host);
    ~CZQXFrame();
    CZQXFrame(const CZQXFrame&) = delete;
    CZQXFrame& operator=(const CZQXFrame&) = delete;

    // The whole start-up, in its fixed order; a StartupError code (0 and 10
    // leave a running engine).
    int Initialise(std::int32_t displayWindow, std::int32_t listBoxWindow);
    // 0 when the frame was not initialised (nothing done), 1 otherwise.
    int Release();

    bool IsInitialised() const { return initialised_ != 0; }
    const std::string& ErrorText() const { return errorText_; }
    CGlobalInfo* GlobalInfo() const { return globalInfo_.get(); }
    // The start-up log; null before it is opened.
    CFileLog* StartupLog() const { return startupLog_.get(); }

    // Lower-cases the type in place and lists it ("\tType = ...").
    void ListDeviceType(std::string& type);
    // Lists "\tActive = <setting>".
    void ListDeviceSetting(const std::string& setting);
    // 1 when a file or folder of that name exists.
    int CheckForFile(const std::string& path);
    // Records the major version (5 on this system); 1.
    int CheckOsVersion();

    // The device steps: 1 success (or no such device), 0 failure.
    int InitialiseFrameStore();
    int InitialiseDisplay();
    int InitialiseMachineType();
    int InitialiseDigitalIO();
    int InitialisePLC();
    int InitialiseMachineIO();
    int IsMachineIOEnabled();
    int IsAWAEnabled();
    bool InitialiseMachineControl();
    int InitialiseBarcode(bool forceDummy);
    int InitialiseLightingController();
    int InitialiseReferencePlane();
    // The service steps: they never fail.
    void InitialiseComm();
    void InitialiseBackup();
    void InitialiseInspectionReports();

    // The frame's error text, where registry errors of the steps go.
    std::string& ErrorTextForSteps() { return errorText_; }
    void StartupInfo(const std::string& text);
    void StartupError(const std::string& text);

private:
    // Steps 1 to 17 (up to the image work buffer); -1 when they all passed.
    int InitialiseBeforeControl(std::int32_t displayWindow, std::int32_t listBoxWindow);
    // Steps 18 to 19: the event pump and the control object.
    int InitialiseControl();
    // Steps 21 to 28; the start-up code.
    int InitialiseServices();
    // Ends the start-up with `code`: the error line to the start-up log, the
    // exit trace.
    int Fail(int code, const char* logLine, const char* trace);
    // The one teardown (see above).
    void TearDown();

    int initialised_ = 0;
    std::unique_ptr<CGlobalInfo> globalInfo_;
    FrameHost* host_;
    std::string errorText_;
    std::unique_ptr<CFileLog> startupLog_;
};

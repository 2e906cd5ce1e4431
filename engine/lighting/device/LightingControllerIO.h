#pragma once
// LightingController_IO: the engine's one serial lighting controller, of the
// LQC410 family (set-current packets per ring, ring strings, queries,
// maximum currents and timing at start-up) or an older controller (type
// "RU101" or any other text: channel commands, rings switched through the
// older code's light modes). The family is asked anew for every operation
// that depends on it (GetLightingControllerType).
//
// It keeps the ring currents of every application mode in the lighting
// configuration files, the sub-modes of the current application, and its
// own log ("Log\LightingController.log") and calibration log.
//
// One lock covers every exchange with the controller: each send, and a
// query with its reply and retries, so that two requests never interleave
// frames on the line. The in-memory records take no lock: the COM layer's
// requests, the start-up worker and the older code's bridges that change
// them are admitted one at a time by the engine.

#include "engine/frame/log/FileLog.h"
#include "engine/frame/serial/SerialIO.h"
#include "engine/frame/xml/XmlDocument.h"
#include "engine/lighting/device/LightingControllerInterface.h"
#include "engine/lighting/device/LightingValueRecords.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LightingController_IO : public kyv::lighting::LightingControllerInterface
{
public:
    LightingController_IO();
    ~LightingController_IO() override;
    LightingController_IO(const LightingController_IO&) = delete;
    LightingController_IO& operator=(const LightingController_IO&) = delete;

    // Opens the kill-request event by name and the serial port; the log
    // switch is accepted and not used. False with `error` set ("Could NOT
    // open COM<n>, ...") and the object released.
    bool Initialise(const std::string& killEventName, int port, int baudRate, int parity,
                    int byteSize, int stopBits, int logSwitch, std::string& error);

    // --- the 31 operations (LightingControllerInterface) ---
    bool Release() override;
    void GetLightingControllerFileAndRingNames(std::string& configurationFilename,
                                               std::string& targetMeansFilename,
                                               std::vector<std::string>& ringNames) override;
    std::string GetLightingControllerType() override;
    void SendStartupLightingValues() override;
    std::string GetApplicationModeName() override;
    void GetRingImagesOverBallbearing() override;
    void SendLightingValuesToController(const std::vector<int>& values) override;
    void SendLightingValuesToLQC410(const std::vector<int>& values, int command) override;
    void SetLightingValues(const std::vector<int>& ringFlags,
                           const std::vector<std::string>& values, bool send) override;
    void SetLightingValues(const std::vector<int>& ringFlags, const std::vector<int>& segmentFlags,
                           const std::vector<std::string>& values, bool send,
                           bool leavingMenu) override;
    void ResetLightingValues(std::vector<int>& values) override;
    void WriteToConfigFile(const std::vector<int>& values, int calibrated, int write) override;
    int AutoCalibrate(std::vector<int>& achievedMeans, std::vector<int>& currents) override;
    int CalibrateOnLocation(std::vector<int>& achievedMeans, std::vector<int>& currents) override;
    bool LocateCardPosition(int& x, int& y) override;
    void CreateLocationFile(int x, int y, double conveyorWidth) override;
    void ReadLocationFile(int& x, int& y) override;
    std::string QueryLQC410(int query) override;
    void InitialiseSubModeInfoFromUnifiedLightMap() override;
    void CreateRingStringAndSendToLightingController(int ringMask, int segmentMask,
                                                     int unused) override;
    void GetSubModesForCurrentApplicationMode(std::string& subModeName,
                                              std::vector<int>& ringValues) override;
    void ToggleThroughSubModesForCurrentApplicationMode(const std::string& currentSubMode,
                                                        std::string& newSubMode,
                                                        std::vector<int>& ringValues) override;
    void SendRawPacket(const char* packet) override;
    void SetGrayCardLocation(int x, int y, double conveyorWidth) override;
    bool GetLightingControllerValues(std::vector<int>& values) override;
    bool GetCalibratedValuesFromFile(std::vector<int>& values) override;
    bool GetTargetGreyMeansFromFile(std::vector<int>& targets) override;
    void SendInitialisationInformationToLightingController(std::vector<int>& minimumCurrents,
                                                           std::vector<int>& maximumCurrents,
                                                           int& maxCurrentToController) override;
    void LogLightStatsForLQC410ToFile() override;
    void SetLightingRingsAndLasersForQM(bool on) override;
    int GetNumberOfRings() override;

    // --- the class's own 14 operations ---
    // Opens the controller log afresh (an empty name: no logs at all) and the
    // calibration log "Log\AutoCalibrationResults.log" for appending.
    virtual bool InitialiseLogging(const std::string& logFileName);
    virtual void GetLightingControllerFileRev();
    // The storing form: the values of the current application mode.
    virtual bool SetLightingValues(const std::vector<int>& values, int calibrated);
    virtual void CreateLightingConfigFile();
    virtual void CreateRev1COSFile(const XmlDocumentHandle& document, const std::string& path);
    virtual void CreateRev2File(const XmlDocumentHandle& document, const std::string& path);
    virtual void CreateCalibratedConfigFile();
    virtual bool GetLightValuesFromFile();
    virtual void InitialiseLQC410Timing(int item);
    virtual std::string GetLQC410FileRevision();
    virtual bool SendInitialisationInformationToLightingController(int table);
    virtual void SendInitialisationInformationToLightingController();
    virtual void
    CalculateToggleLightStringAndSendToController(std::vector<int> ringFlags,
                                                  const std::vector<int>& segmentFlags);
    virtual std::string CalculateBitPatternToToggleLights(const std::vector<int>& flags);

    // --- the automatic light calibration and the grey card ---
    // Each ring lit in turn over the grey card and snapped (log/BB80.pgm,
    // log/BB70.pgm, log/BB60.pgm), through ring selects.
    void GetRingImagesOverBallbearingForLQC410();
    void PerformCalibrationForAllModes(std::vector<int>& achievedMeans, std::vector<int>& currents);
    void PerformCalibration(std::vector<int>& achievedMeans, std::vector<int>& currents);
    // 0, or -1 (spread above 80), -2 (too dark), -3 (current above 4000).
    int SetLightingIntensityForRing(int ring, int target, int& achievedMean, int startCurrent,
                                    int& finalCurrent);
    double TriggerLightAndGetStats(int ring, int& mean, int& sigma, int& spread);
    double TriggerLightAndGetStatsForLQC410(int ring, int& mean, int& sigma, int& spread);
    void SendCalibratedCurrentToLightingController(int ring, int current);
    void SendCalibratedCurrentToLQC410(int ring, int current);
    int CalibrationErrors() const { return m_iCalibrationErrors; }

    // --- non-virtual ---
    bool OpenSerialPort(int port, int baudRate, int parity, int byteSize, int stopBits,
                        std::string& error);
    bool CloseSerialPort();
    void SendPacketInformation(const std::string& packet);
    // Reads one reply ("@RV" payload "*"); `timeoutMs` for each character.
    void ReceivePacket(std::string& reply, int timeoutMs);
    static void CalculateRingValuesFromBitString(std::vector<int>& ringValues, int ringMask);

    // What the tests and the COM layer read.
    const std::vector<ModeLightValues>& ModeLightValuesRecords() const
    {
        return m_aModeLightValues;
    }
    std::vector<ModeLightValues>& ModeCalibrationResults() { return m_aModeCalibrationResults; }
    const std::vector<std::string>& RingNames() const { return m_asRingNames; }
    const std::vector<SubModeRecord>& SubModes() const { return m_aSubModes; }
    const std::string& ApplicationName() const { return m_sApplicationName; }
    const std::vector<int>& CurrentsBeforeCalibration() const
    {
        return m_aiCurrentsBeforeCalibration;
    }
    const std::string& FileRevision() const { return m_sFileRevision; }
    bool HasSerialPort() const { return m_pSerialPort != nullptr; }
    // The machine type is a QM72ii, whose controller is an LQC410.
    bool IsQM72ii() const;
    void SetSuppressRingStrings(bool suppress) { m_bSuppressRingStrings = suppress; }
    bool SuppressingRingStrings() const { return m_bSuppressRingStrings; }

private:
    // The controller log's lines, when there is a log.
    void Log(const std::string& text, bool isError = false);
    // Sends with the lock held; reopens a port dropped by a failed bounce.
    void SendLocked(const std::string& packet);
    bool EnsurePort();
    // Closes the port, waits 100 ms and opens it again.
    void BouncePort();
    // The value order of the callers: slots 0-7, 4 and 5 exchanged on QM72ii.
    int SlotOfPosition(int position) const;
    ModeLightValues* FindRecord(std::vector<ModeLightValues>& records);
    bool ReadGreyMeans(const std::string& path, const char* intro, const char* valueAttribute,
                       const char* lineIntro, std::vector<int>& values);
    void LogCalibratedCurrentsToFile();
    // A line of the calibration log "Log\\AutoCalibrationResults.log".
    void CalibrationLog(const std::string& text);
    // The grey card's stage position from its file; nothing when the file is
    // missing or does not hold a readable position.
    std::optional<std::pair<int, int>> ReadGreyCardPosition();
    // Moves the stage to (x, y) and waits until it stands; logged when the
    // stage cannot be reached.
    void MoveStageTo(int x, int y);
    // Moves the stage over the grey card's stored place; false (logged) when
    // no place is stored.
    bool MoveStageToCard();
    // The calibration of AutoCalibrate and CalibrateOnLocation after their
    // first steps, its results stored as calibrated values.
    // True (logged) while a board is inspected: no calibration then.
    bool RefusedWhileInspecting();
    int CalibrateAndStore(std::vector<int>& achievedMeans, std::vector<int>& currents);
    // One measurement of the grey card's 13 x 13 cells (a fresh snap).
    double MeasureGreyCard(int& mean, int& sigma, int& spread);

    int m_iNumberOfRings = 0;
    std::string m_sConfigurationFilename = "data\\LightingConfigurationValues.xml";
    std::string m_sCalibratedFilename = "data\\CalibratedLightingValues.xml";
    std::string m_sTargetMeansFilename = "data\\LightingControllerIntensityTargets.xml";
    const std::string m_sLQC410FileRevision = "Rev1COS";
    const std::string m_sLQC410ControllerType = "LQC410";
    std::string m_sFileRevision;
    std::string m_sLQC410ValuesFilename = "data\\LQC410LightingValues.xml";
    std::string m_sLQC410InitialisationFilename = "data\\LQC410Initialisation.xml";
    std::string m_sApplicationName;
    int m_iNumberOfSubModes = 0;
    std::vector<std::string> m_asRingNames;
    int m_iMaxCurrentToController = 0;
    std::vector<int> m_aiMinimumCurrents;
    std::vector<int> m_aiMaximumCurrents;
    std::unique_ptr<CSerialIO> m_pSerialPort;
    std::unique_ptr<CFileLog> m_pLog;
    std::unique_ptr<CFileLog> m_pCalibrationLog;
    std::shared_ptr<kyv::kernel::Event> m_hKillEvent;
    int m_iSavedLightMode = 0;
    bool m_bLightModeSaved = false;
    int m_iCalibrationErrors = 0;
    std::string m_sReply;
    bool m_bSuppressRingStrings = false;
    std::string m_sKillEventName;
    int m_iPort = 0;
    int m_iBaudRate = 0;
    int m_iParity = 0;
    int m_iByteSize = 0;
    int m_iStopBits = 0;
    std::vector<ModeLightValues> m_aModeLightValues;
    std::vector<ModeLightValues> m_aModeCalibrationResults;
    std::vector<SubModeRecord> m_aSubModes;
    std::vector<int> m_aiCurrentsBeforeCalibration;
    bool m_bLogCurrentsOnSave = false;
    // Set for the mono pass of the calibration: the mode is named as mono
    // whatever the colour switch says.
    bool m_bCalibratingMono = false;

    std::recursive_mutex m_lineLock; // every exchange with the controller
    XmlLibraryUse m_xmlLibrary;
};

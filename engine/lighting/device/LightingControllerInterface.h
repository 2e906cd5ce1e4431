/*
 * Lets callers drive a lighting controller without knowing its class, serial port or records. It
 * holds no data, so whatever passes between operations lives in the implementation, here
 * LightingController_IO. Results come back through reference parameters, with a bool or int return
 * where an operation reports its outcome.
 */
#pragma once
// The operations of the serial lighting controller that its users (the COM
// lighting interface, the start-up worker, the inspection run, the lighting
// control and the older code's bridges) call, in their fixed slot order:
// the destructor, then 31 operations.

#include <string>
#include <vector>

namespace kyv::lighting
{

// The declaration order fixes the virtual table, so inserting or moving an operation shifts the
// slots after it and breaks callers built against the old order. The implementation marks its
// versions override, so a signature changed only here fails to compile there.
class LightingControllerInterface
{
public:
    // Virtual so that deleting through this interface also runs the implementation's destructor.
    virtual ~LightingControllerInterface() = default;
    virtual bool Release() = 0;
    virtual void GetLightingControllerFileAndRingNames(std::string& configurationFilename,
                                                       std::string& targetMeansFilename,
                                                       std::vector<std::string>& ringNames) = 0;
    // Returned as text and asked anew by operations that depend on the family, so callers should
    // not keep an old answer.
    virtual std::string GetLightingControllerType() = 0;
    virtual void SendStartupLightingValues() = 0;
    virtual std::string GetApplicationModeName() = 0;
    virtual void GetRingImagesOverBallbearing() = 0;
    virtual void SendLightingValuesToController(const std::vector<int>& values) = 0;
    virtual void SendLightingValuesToLQC410(const std::vector<int>& values, int command) = 0;
    // Older controllers.
    virtual void SetLightingValues(const std::vector<int>& ringFlags,
                                   const std::vector<std::string>& values, bool send) = 0;
    // LQC410.
    virtual void SetLightingValues(const std::vector<int>& ringFlags,
                                   const std::vector<int>& segmentFlags,
                                   const std::vector<std::string>& values, bool send,
                                   bool leavingMenu) = 0;
    virtual void ResetLightingValues(std::vector<int>& values) = 0;
    // The two trailing ints stand next to each other and convert freely, so swapped arguments
    // compile without a warning.
    virtual void WriteToConfigFile(const std::vector<int>& values, int calibrated, int write) = 0;
    // Fills both vectors and returns a status, which must be looked at before the currents are
    // used.
    virtual int AutoCalibrate(std::vector<int>& achievedMeans, std::vector<int>& currents) = 0;
    virtual int CalibrateOnLocation(std::vector<int>& achievedMeans,
                                    std::vector<int>& currents) = 0;
    virtual bool LocateCardPosition(int& x, int& y) = 0;
    virtual void CreateLocationFile(int x, int y, double conveyorWidth) = 0;
    // Returns no status, unlike LocateCardPosition, so the caller learns of the stored position
    // through x and y alone.
    virtual void ReadLocationFile(int& x, int& y) = 0;
    virtual std::string QueryLQC410(int query) = 0;
    virtual void InitialiseSubModeInfoFromUnifiedLightMap() = 0;
    virtual void CreateRingStringAndSendToLightingController(int ringMask, int segmentMask,
                                                             int unused) = 0;
    virtual void GetSubModesForCurrentApplicationMode(std::string& subModeName,
                                                      std::vector<int>& ringValues) = 0;
    virtual void ToggleThroughSubModesForCurrentApplicationMode(const std::string& currentSubMode,
                                                                std::string& newSubMode,
                                                                std::vector<int>& ringValues) = 0;
    virtual void SendRawPacket(const char* packet) = 0;
    virtual void SetGrayCardLocation(int x, int y, double conveyorWidth) = 0;
    virtual bool GetLightingControllerValues(std::vector<int>& values) = 0;
    virtual bool GetCalibratedValuesFromFile(std::vector<int>& values) = 0;
    virtual bool GetTargetGreyMeansFromFile(std::vector<int>& targets) = 0;
    // The implementation overloads this name with a table number and with no arguments; only this
    // form, with its three outputs, can be called through the interface.
    virtual void
    SendInitialisationInformationToLightingController(std::vector<int>& minimumCurrents,
                                                      std::vector<int>& maximumCurrents,
                                                      int& maxCurrentToController) = 0;
    virtual void LogLightStatsForLQC410ToFile() = 0;
    virtual void SetLightingRingsAndLasersForQM(bool on) = 0;
    virtual int GetNumberOfRings() = 0;
};

} // namespace kyv::lighting

#pragma once
// The IOptions implementation object (interface place 9): the GUI's trace
// into the general log and its log level, the inspection graphics mode, the
// error-image and action-on-failure options, the board settings values and
// the automatic-bridging ones, the board options (results logging, error
// limit, counters), reverse logic, the CAD remake type, the view reducers,
// the older diagnostics log, the service snapshot and the time stamps.
// Each body runs in the generated request frame, only when admitted.

#include "Veskor/IOptionsOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <string>
#include <vector>

class CIOptions : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IOptionsOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    int GetInspGraphicsMode(int* mode) override;
    int SetInspGraphicsMode(int mode) override;
    // The loaded unit's limit while it is initialised; otherwise the output
    // is left as it came.
    int GetMaxAllowedErrors(int* maxAllowedErrors) override;
    int GetMaxSavedErrorImages(int* maxSavedErrorImages) override;
    int SetMaxSavedErrorImages(int maxSavedErrorImages) override;
    // Set: action on failure without immediate action (2) or with it (0).
    // Get: whether it is without.
    int GetSetAOFEnabled(bool* aofEnabled, bool set) override;
    // One GUI line of the general log ("vb", the GUI level), the indent
    // increment as its direction.
    int GeneralLog(const std::string& functionName, int indentIncrement,
                   const std::string& userString) override;
    int GetGeneralLogLevel(int* logLevel) override;
    // Replaces the log mask; opening a closed log rotates the old one.
    int SetGeneralLogLevel(int logLevel) override;
    int GetProXMLValues(std::vector<std::string>* tags, std::vector<std::string>* values) override;
    int IsPyramidFileEnabled(bool* pyramidEnabled) override;

    int IsLogEnabled(bool* logEnabled) override;
    int SetLogEnabled(bool logEnabled) override;
    // The unit's limit while it is initialised, and always the older limit:
    // the value, or for 0 the current panel's element count + 1 (no limit).
    int SetMaxAllowedErrors(int maxAllowedErrors) override;
    int ResetBoardCounter() override;
    int GetSetReverseLogicMode(bool* reverseLogic, bool set) override;
    // Set stores the fiducial file's view optimiser and saves the file.
    int GetSetCadRemakeType(int* remakeType, bool set) override;
    // Set clamps each to 0..10000 and saves the scales file at once.
    int GetSetViewReducers(int* reducerX, int* reducerY, int* borderX, int* borderY,
                           bool set) override;
    // Writes the board settings file; the plan is made again only when the
    // board may change (not beside an inspection).
    int SetProXMLValues(const kyv::com::Variant& tags, const kyv::com::Variant& values) override;
    int GetAutoBridgeXMLValues(kyv::com::Variant* tags, kyv::com::Variant* values) override;
    int SetAutoBridgeXMLValues(const kyv::com::Variant& tags,
                               const kyv::com::Variant& values) override;
    int SaveSystemSnapshot() override;
    // The older diagnostics log opened or closed; its status.
    int TurnLoggingOn(bool on) override;
    int GetLoggingStatus(bool* on) override;
    // The time stamps since the last write into the client's file, replaced
    // whole; a name holding a control character is refused (logged).
    int CreateTimestampFile(const std::string& timestampFile) override;
};

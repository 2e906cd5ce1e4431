#pragma once
// The implementation objects behind the engine's interfaces, as the control
// object builds, initialises and releases them (seventeen places, index 0
// IKT4 ... 16 ILightingController, index 4 never handed out). The subsystem
// that implements an interface installs a factory for its index; a place
// without a factory stays empty, and the engine object then answers that
// interface's methods as not implemented.

#include "engine/frame/control/InspectAllResults.h"

#include <functional>
#include <memory>
#include <string>

class CControl;

class CInterfaceImplBase
{
public:
    explicit CInterfaceImplBase(CControl* control) : control_(control) {}
    virtual ~CInterfaceImplBase() = default;
    CInterfaceImplBase(const CInterfaceImplBase&) = delete;
    CInterfaceImplBase& operator=(const CInterfaceImplBase&) = delete;

    virtual bool Initialise() { return true; }
    virtual bool Release() { return true; }

    CControl* Control() const { return control_; }

private:
    CControl* control_;
};

// The operations of the IKT4 implementation object (index 0) that the
// machine watcher and the engine object call. Results are the object's own
// codes (0 done, 5 refused, ...); a refused request writes -1 as its id and
// a refused method leaves its outputs as they were. Modes, rails and
// responses are the interface's enumerators as plain values.
class CIKT4Base : public CInterfaceImplBase
{
public:
    using CInterfaceImplBase::CInterfaceImplBase;

    // Submits the engine's start-up request.
    virtual int InitialiseKT4() = 0;
    // `automatic`: started by the machine (a board arrived), not the GUI.
    virtual int StartInspectBoard(bool automatic, int* requestId) = 0;
    virtual int StopAsynchRequest(int requestId) = 0;
    virtual int WaitForAsynchRequestEnd(int requestId) = 0;
    virtual int IsAsychRequestRunning(bool* running) = 0;
    virtual int ClearAlarm() = 0;
    virtual int GetSystemState(int* state) = 0;
    virtual int SetInspectionMode(int mode, int rail) = 0;
    virtual int SetInspectionModeOpto(int mode) = 0;
    virtual int StartInspectAllOfDeviceType(const std::string& deviceType, int* requestId) = 0;
    virtual int GetInspectAllResults(InspectAllResults* lists) = 0;
    virtual int StartRandR(bool shift, int iterations, int* requestId) = 0;
    virtual int StartRandRScript(const std::string& scriptFile, int* requestId) = 0;
    virtual int GetSystemInformation() = 0;
    virtual int SetMessagePipeAsActive() = 0;
    virtual int GetApplicationMode(int* mode) = 0;
    virtual int SetApplicationMode(int mode) = 0;
    virtual int MessagePipeResponse(int response) = 0;
    virtual int MessagePipeBigResponse(int response) = 0;
};

using InterfaceFactory = std::function<std::unique_ptr<CInterfaceImplBase>(CControl*)>;

constexpr int kInterfaceCount = 17;
constexpr int kReservedInterfaceIndex = 4;

// Installs the factory of interface place `index` (an empty one removes it).
void InstallInterfaceFactory(int index, InterfaceFactory factory);
// The factory of place `index`; empty when none is installed.
InterfaceFactory FindInterfaceFactory(int index);

#pragma once
// The implementation objects behind the engine's interfaces, as the control
// object builds, initialises and releases them (seventeen places, index 0
// IKT4 ... 16 ILightingController, index 4 never handed out). The subsystem
// that implements an interface installs a factory for its index; a place
// without a factory stays empty, and the engine object then answers that
// interface's methods as not implemented. The objects' interface operations
// are generated from the interface definition (engine/comobject/operations).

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

namespace kyv::frame
{

// The requests the engine starts on the IKT4 object (place 0) on its own, not
// asked by a client: the start-up request after the engine frame's start-up,
// and the board inspection when a board arrives (the machine watcher, the
// machine I/O's input handler). Each asks for the admission the interface
// definition gives its method (InitialiseKT4, StartInspectBoard).
class EngineStartedRequests
{
public:
    virtual ~EngineStartedRequests() = default;

    // Submits the engine's start-up request; answers 0.
    virtual int SubmitStartupRequest() = 0;
    // Starts the automatic board inspection; answers 0 when the request was
    // started, else 5 (refused: -1 as the request id).
    virtual int StartInspectBoardOnArrival(int* requestId) = 0;
};

} // namespace kyv::frame

using InterfaceFactory = std::function<std::unique_ptr<CInterfaceImplBase>(CControl*)>;

constexpr int kInterfaceCount = 17;
constexpr int kReservedInterfaceIndex = 4;

// Installs the factory of interface place `index` (an empty one removes it).
void InstallInterfaceFactory(int index, InterfaceFactory factory);
// The factory of place `index`; empty when none is installed.
InterfaceFactory FindInterfaceFactory(int index);

#pragma once
// The start-up's process-wide objects: the machine type text, the host event
// processor, the lighting controller, the results store and the
// machine-control notifier. The frame's start-up makes the first four and
// its release (or the teardown after a failed start-up) deletes them.

#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/startup/EventProcessor.h"

#include <memory>
#include <string>

class LightingController_IO;
class ResultsStore;

// The KT-4\MachineType "Type" text as written; empty until the machine-type
// step read it.
extern std::string theMachineType;

CEventProcessor* TheEventProcessor();
// The processor held for the caller: a thread that raises an event keeps it
// alive while the frame's release lets it go.
std::shared_ptr<CEventProcessor> SharedEventProcessor();
void SetEventProcessor(std::unique_ptr<CEventProcessor> processor);
LightingController_IO* TheLightingControllerIO();
void SetLightingControllerIO(DevicePtr<LightingController_IO> controller);
ResultsStore* TheResultsStore();
void SetResultsStore(DevicePtr<ResultsStore> store);

// What the rails' busy states switch and tell: the board outputs of the
// machine I/O and the GUI's board-ready events.
class MachineControlNotifierInterface
{
public:
    virtual ~MachineControlNotifierInterface() = default;
    // A board's result: "Good Board" (1) or "Bad Board" (2) on, then the
    // board-ready event with false.
    virtual void Notify(bool goodBoard) = 0;
    // "Bad Board", "Good Board" and "Stop Boards Loading" off.
    virtual void ResetOutputs() = 0;
    // The board-ready event with true.
    virtual void BoardReady() = 0;
    // Machine output `output` on or off.
    virtual void SwitchOutput(int output, bool on) = 0;
};

// The engine's notifier: outputs through the machine I/O of the global
// information object (nothing without one), events through the control
// object's event pump (nothing without one).
class CMachineControlNotifier : public MachineControlNotifierInterface
{
public:
    void Notify(bool goodBoard) override;
    void ResetOutputs() override;
    void BoardReady() override;
    void SwitchOutput(int output, bool on) override;
};

// Made on first use; lives for the process.
CMachineControlNotifier& theMachineControlNotifier();

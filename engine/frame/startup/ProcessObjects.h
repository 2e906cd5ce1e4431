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
void SetEventProcessor(std::unique_ptr<CEventProcessor> processor);
LightingController_IO* TheLightingControllerIO();
void SetLightingControllerIO(DevicePtr<LightingController_IO> controller);
ResultsStore* TheResultsStore();
void SetResultsStore(DevicePtr<ResultsStore> store);

// Told when a board leaves a rail.
class MachineControlNotifierInterface
{
public:
    virtual ~MachineControlNotifierInterface() = default;
    virtual void Notify(bool goodBoard) = 0;
};

class CMachineControlNotifier : public MachineControlNotifierInterface
{
public:
    // When the engine has machine I/O: machine output 1 (good board) or 2
    // (otherwise) off; then the board-ready event with false through the
    // control object's event pump. Nothing without machine I/O.
    void Notify(bool goodBoard) override;
};

// Made on first use; lives for the process.
CMachineControlNotifier& theMachineControlNotifier();

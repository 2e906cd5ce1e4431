/*
 * Builds an InspectionUnit on in-memory objects and records what the unit does to its
 * surroundings. UnitWorld owns the objects, MakeUnitServices gathers them into the services, and a
 * factory among those services makes the ScriptedAcquisition when it is called. A run then goes
 * through Acquire, which by default puts a null entry on the ready queue to mark the end of the
 * stream. Tests steer the run through the control's public fields and read back counters and
 * recorded calls.
 */
#pragma once
// An inspection unit in memory: the paste and inspector worlds of the
// inspector tests, the fake type library and board services of the loader
// tests, and a scripted acquisition control whose Acquire the test decides.

#include "engine/frame/control/TransmitQueue.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "tools/roadworld/InspectorWorld.h"
#include "tools/roadworld/PlxFakes.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace unittest
{

// Acquire enqueues the end of the run (or what `acquire` does instead).
class ScriptedAcquisition : public AcquisitionControlBase
{
public:
    bool Initialise(ConfigSectionPtr, AcquisitionUnit*, ReadyQueue* q) override
    {
        // The queue is kept even when `initialiseResult` is false. Acquire dereferences it
        // unchecked, so this call has to come first.
        queue = q;
        return initialiseResult;
    }
    bool InitialiseMethods(ConfigSectionPtr) override { return true; }
    bool Release() override
    {
        ++releases;
        return true;
    }
    AcquisitionMethod* FindMethod(const std::string&) override { return nullptr; }
    bool Acquire(AcquisitionPlan*, bool) override
    {
        ++acquires;
        // A set `acquire` takes over completely: it must enqueue the closing null itself, and its
        // result becomes Acquire's.
        if (acquire)
            return acquire(*queue);
        queue->Enqueue(nullptr);
        return true;
    }
    // As the machine's acquisition does, an abort ends the stream.
    bool Abort(bool) override
    {
        // The count goes up before the queue is looked at, so only the very first abort can
        // enqueue the null; later ones are just counted.
        if (aborts++ == 0 && queue != nullptr)
            queue->Enqueue(nullptr);
        return true;
    }
    bool StopCurrentScan() override { return true; }
    void MoveZ() override { ++moves; }
    void SetScanSave(bool save, int saveType, int count) override
    {
        // SetScanSave(true, 2, 10) leaves {1, 2, 10}. GetScanSave does not read this back; it
        // answers from `scanSaveType` and `scanSaveCount`.
        lastScanSave = {save ? 1 : 0, saveType, count};
    }
    bool GetScanSave(int& saveType, int& count) override
    {
        // Both outputs are written even when the result is false, as with a count of 0.
        saveType = scanSaveType;
        count = scanSaveCount;
        return scanSaveCount > 0;
    }
    bool IsAcquiring() override { return false; }
    void SetAcquiring(bool) override {}
    void SetLeftToRight(bool) override {}
    bool IsLeftToRight() override { return true; }

    bool initialiseResult = true;
    // Scans are saved while the count is above 0.
    int scanSaveType = 0;
    int scanSaveCount = 0;
    // The last setting handed in (on, type, count); -1 before one.
    std::array<int, 3> lastScanSave{-1, -1, -1};
    ReadyQueue* queue = nullptr;
    std::function<bool(ReadyQueue&)> acquire;
    // Atomic, so a test can read the counts while another thread calls the control.
    std::atomic<int> acquires{0};
    std::atomic<int> aborts{0};
    std::atomic<int> releases{0};
    std::atomic<int> moves{0};
};

struct RecordingOlderCode : UnitOlderCodeLink
{
    void SetFidsInspected(int value) override { fidsInspected.push_back(value); }
    void EnableForcedHome() override { ++forcedHome; }
    void SetLegacyPanelTransform(int panel) override { transforms.push_back(panel); }
    std::vector<int> fidsInspected;
    int forcedHome = 0;
    std::vector<int> transforms;
};

struct RecordingPump : CTransmitQueue
{
    bool PostMessage(int kind, int, int, bool, int, const std::string& text, int,
                     const std::string&) override
    {
        // Kind 3 with the text "ok" is kept as "3:ok"; the other arguments are dropped.
        messages.push_back(std::to_string(kind) + ":" + text);
        return true;
    }
    std::vector<std::string> messages;
};

// The unit's services over a world's objects.
template <class World> InspectionUnitServices MakeUnitServices(World& world)
{
    // The entries are matched by position, so their order has to follow InspectionUnitServices.
    InspectionUnitServices services{world.inspector.paste.calibration,
                                    world.inspector.paste.area,
                                    world.inspector.paste.summary,
                                    world.inspector.paste.types,
                                    older_paste_scales(),
                                    world.inspector.store,
                                    world.inspector.types,
                                    world.inspector.calibrations,
                                    world.planCalibration,
                                    world.planTypes,
                                    world.sampling,
                                    world.referencePlanes,
                                    world.componentTypes,
                                    world.boardServices};
    services.eventPump = &world.pump;
    return services;
}

struct UnitWorld
{
    inspectortest::InspectorWorld inspector;
    FakeTypeLibrary componentTypes;
    FakeBoardServices boardServices;
    PlanHeightCalibration planCalibration;
    PlanTypeLibrary planTypes;
    PlanBoardSampling sampling;
    PlanReferencePlanes referencePlanes;
    RecordingPump pump;
    RecordingOlderCode olderCode;
    // Declared after `olderCode`, so the link is installed once its target exists and is destroyed
    // before it.
    LinkInstallation<UnitOlderCodeLink> olderCodeInstalled =
        install_unit_older_code_link(olderCode);
    // Null until the factory runs, then the control made last; it dangles once the unit has
    // destroyed that control.
    ScriptedAcquisition* acquisition = nullptr; // owned by the unit
    // Read when the factory runs, so a change affects only controls made afterwards.
    bool acquisitionInitialises = true;
    // Declared last, so it is destroyed before the objects its services were built from.
    std::unique_ptr<InspectionUnit> unit;

    // The unit's display and frame store, when given.
    explicit UnitWorld(CBaseDisplay* display = nullptr, CBaseFS* frameStore = nullptr)
    {
        InspectionUnitServices services = MakeUnitServices(*this);
        services.display = display;
        services.frameStore = frameStore;
        // Captures the world's address, so the world must stay in place and outlive the unit.
        services.makeAcquisitionControl = [this]
        {
            auto made = std::make_unique<ScriptedAcquisition>();
            made->initialiseResult = acquisitionInitialises;
            acquisition = made.get();
            return made;
        };
        unit = std::make_unique<InspectionUnit>(std::move(services));
    }
    // Runs while every member is still alive. It dereferences `unit`, so a test must not leave
    // that pointer empty.
    ~UnitWorld() { unit->Release(); }
};

} // namespace unittest

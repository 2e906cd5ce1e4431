#pragma once
// A queued event for the GUI: built by any engine thread, held by the event
// ring, fired by the event pump as the IEventSet event of its kind, then
// deleted. The base carries the kind, whether it is important (unimportant
// records are refused first when the ring fills up) and three integers; the
// kinds that carry more derive from it.

#include <array>
#include <string>

enum EventKind : int
{
    kEventStateChange = 0,
    kEventAsynchRequest = 1,
    kEventProgress = 2,
    kEventRandRProgress = 3,
    kEventComponentFail = 4,
    kEventSystemError = 5,
    kEventDigitalIOChange = 6,
    kEventKill = 7,
    kEventGeneralMessage = 8,
    kEventPlcEvent = 9,
    kEventPlcMaintanence = 10,
    kEventRefPlaneSelected = 11,
    kEventResultsSummary = 12,
    kEventCycleTime = 13,
    kEventBoardReady = 14,
    kEventInspectAll = 15,
    kEventGeneralEvent = 16,
};

struct EventRecord
{
    EventRecord(int kind_, bool important_, int value1_ = 0, int value2_ = 0, int value3_ = 0)
        : kind(kind_), important(important_), value1(value1_), value2(value2_), value3(value3_)
    {
    }
    virtual ~EventRecord() = default;

    int kind;
    bool important;
    int value1;
    int value2;
    int value3;
};

// Kind 3: value1 current, value2 total.
struct RandRProgressRecord : EventRecord
{
    RandRProgressRecord() : EventRecord(kEventRandRProgress, true) {}
    double xStdDev = 0;
    double yStdDev = 0;
    double aStdDev = 0;
    double viewsPerSecond = 0;
    int time = 0;
    int eventType = 0; // RandREvent
};

// Kind 4 (not important): value1 the error bits.
struct ComponentFailRecord : EventRecord
{
    ComponentFailRecord() : EventRecord(kEventComponentFail, false) {}
    std::string location;
    std::string partNumber;
};

// Kind 8 (value1 type, value2 category, value3 display time) and kind 16
// (only `information`, the event's XML text).
struct MessageRecord : EventRecord
{
    explicit MessageRecord(int kind_) : EventRecord(kind_, true) {}
    std::string information;
    bool asynchronous = false;
    std::string messageString;
    int iconResourceId = 0;
};

// Kind 12. The record keeps the pairs maximum first; EventValues() gives the
// event's parameter order.
struct ResultsSummaryRecord : EventRecord
{
    ResultsSummaryRecord() : EventRecord(kEventResultsSummary, true) {}
    int maxVolume = 0, minVolume = 0;
    int maxArea = 0, minArea = 0;
    int maxHeight = 0, minHeight = 0;
    int maxX = 0, minX = 0;
    int maxY = 0, minY = 0;
    int passed = 0, failed = 0, bridge = 0;

    // passed, failed, min/max volume, min/max area, min/max height, min/max X,
    // min/max Y, bridge.
    std::array<int, 13> EventValues() const
    {
        return {passed,    failed, minVolume, maxVolume, minArea, maxArea, minHeight,
                maxHeight, minX,   maxX,      minY,      maxY,    bridge};
    }
};

// Kind 13.
struct CycleTimeRecord : EventRecord
{
    CycleTimeRecord() : EventRecord(kEventCycleTime, true) {}
    int cycleTime = 0;
    bool rail = false;
    int inspectionTime = 0;
};

// Kind 14.
struct BoardReadyRecord : EventRecord
{
    BoardReadyRecord() : EventRecord(kEventBoardReady, true) {}
    bool boardReady = false;
};

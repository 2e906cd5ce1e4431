#pragma once
// The engine's event queue towards the GUI: a bounded ring of event records
// with one transmit thread. Any thread posts; the transmit thread wakes when
// records arrive and hands them, oldest first, to Pump, which the event pump
// implements by firing each record as its IEventSet event. The last places of
// the ring are kept for important records, so progress and component-fail
// records are the first to be dropped when the GUI falls behind.
//
// A class that derives from this one must call StopTransmitThread() in its
// own destructor, so that the thread has ended before the derived part goes.

#include "engine/frame/control/EventRecord.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

class CTransmitQueue
{
public:
    static constexpr int kCapacity = 5000;
    // Records that are not important are refused from this count on.
    static constexpr int kUnimportantLimit = 4995;

    CTransmitQueue();
    virtual ~CTransmitQueue();
    CTransmitQueue(const CTransmitQueue&) = delete;
    CTransmitQueue& operator=(const CTransmitQueue&) = delete;

    // Hands every queued record to the GUI (Pop until null); transmit thread.
    // The engine object's event pump (a higher library) derives and answers
    // both; the queue alone has no receiver: its records stay queued (until
    // the ring refuses more) and the kill reaches nobody.
    virtual void Pump();
    // Tells the GUI that the engine is being killed; transmit thread, once.
    virtual void OnKill();

    // Opens the kill request "EvZqxKillRequest" and starts the transmit
    // thread. False when already started, when the kill request does not
    // exist or the thread cannot start; records are refused until started.
    virtual bool Start();

    // Each builds a record of its kind and queues it; false when refused
    // (the record is then deleted).
    virtual bool PostBoardReady(bool boardReady);
    virtual bool PostCycleTime(int cycleTime, bool rail, int inspectionTime);
    virtual bool PostResultsSummary(int passed, int failed, int minVolume, int maxVolume,
                                    int minArea, int maxArea, int minHeight, int maxHeight,
                                    int minX, int maxX, int minY, int maxY, int bridgeCount);
    // kind 8 (a general message) or 16 (a general event: only `information`).
    virtual bool PostMessage(int kind, int type, int category, bool asynchronous, int displayTime,
                             const std::string& messageString, int iconResourceId,
                             const std::string& information);
    virtual bool PostSystemError(int error);
    virtual bool PostComponentFail(int error, const std::string& location,
                                   const std::string& partNumber);
    virtual bool PostRandRProgress(int current, int total, double xStdDev, double yStdDev,
                                   double aStdDev, double viewsPerSecond, int time, int eventType);
    virtual bool PostProgress(int current, int total, int progressBar);
    virtual bool PostAsynchRequest(int requestId, int cause);
    virtual bool PostStateChange(int state, int cause);
    // A plain important record of any kind.
    virtual bool PostEvent(int kind, int value1, int value2, int value3);

    // Queues `record` when there is room for it (taking it over); false
    // when not started, null, or refused (the caller keeps it).
    bool Push(std::unique_ptr<EventRecord>& record);
    // Push; a refused record is deleted.
    bool PushOrDelete(std::unique_ptr<EventRecord> record);
    // The oldest record, or null when none is queued or not started.
    std::unique_ptr<EventRecord> Pop();

    int Count() const;
    bool Started() const;

protected:
    // Ends the transmit thread (without OnKill) and waits for it; safe to
    // call more than once.
    void StopTransmitThread();

private:
    void Run(kyv::kernel::ThreadControl& control);

    mutable std::mutex mutex_; // guards the ring; always the last lock taken
    std::shared_ptr<kyv::kernel::Event> killEvent_;
    std::shared_ptr<kyv::kernel::Event> transmitEvent_;
    std::array<std::unique_ptr<EventRecord>, kCapacity> ring_;
    int head_ = 0;
    int tail_ = 0;
    int count_ = 0;
    bool started_ = false;
    kyv::kernel::Thread thread_;
};

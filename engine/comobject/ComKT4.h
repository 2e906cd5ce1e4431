#pragma once
// The engine's one shared object (class KT4 at /KT4): every client talks to
// this object. It answers the IKT4 methods it owns itself (version, roots,
// initialise, release, the log lines round clear alarm), keeps the
// connection point's sink list and fires the IEventSet events on it.
// Initialising it runs the start-up of an engine frame (the devices, the
// control object and its event pump) and takes the implementation objects
// from the control object; releasing it ends every engine thread and
// destroys them. Every other method is served by the interface's generated
// forwarder (Veskor.operations) with the implementation object at the
// interface's place; until the engine is initialised they refuse with
// E_FAIL, and while an implementation object, or its body of the method, is
// not built they answer E_NOTIMPL and log one line. The answers of the
// implementation object are not passed on: a forwarded call answers S_OK,
// and a refused request shows only in its out values (a request id of -1).
//
// Several clients may initialise and release at once: the engine is in one
// state (absent, starting, up, releasing) under one lock, and one start or
// release runs at a time. An InitialiseKT4 that comes while a start runs
// waits for it and then answers as for an engine already initialised (or
// starts anew when that start failed); a ReleaseKT4 that comes while a start
// or release runs waits for it too.

#include "Veskor/VeskorForwarders.h"
#include "engine/frame/control/InterfaceImplBase.h"
#include "engine/frame/links/FrameHost.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

class CZQXFrame;

class CComKT4 final : public FrameHost,
                      public kyv::comobject::IKT4Forwarder,
                      public kyv::comobject::IBoardForwarder,
                      public kyv::comobject::IActionOnFailureForwarder,
                      public kyv::comobject::IViewForwarder,
                      public kyv::comobject::IDisplayForwarder,
                      public kyv::comobject::IFiducialForwarder,
                      public kyv::comobject::IStageForwarder,
                      public kyv::comobject::IDatabaseForwarder,
                      public kyv::comobject::IOptionsForwarder,
                      public kyv::comobject::IInspectForwarder,
                      public kyv::comobject::ICalibrationForwarder,
                      public kyv::comobject::IAlgorithmForwarder,
                      public kyv::comobject::IColourForwarder,
                      public kyv::comobject::IImagesForwarder,
                      public kyv::comobject::ICadForwarder,
                      public kyv::comobject::ILightingControllerForwarder
{
public:
    CComKT4();
    ~CComKT4() override;
    CComKT4(const CComKT4&) = delete;
    CComKT4& operator=(const CComKT4&) = delete;

    // IKT4, answered by the object itself.
    HRESULT InitialiseKT4(std::int32_t displayWindow, std::int32_t listBoxWindow,
                          ::StartupError* error, kyv::com::Bstr* errorString) override;
    HRESULT ReleaseKT4() override;
    HRESULT GetVersion(kyv::com::Bstr* versionNumber) override;
    HRESULT GetRegistryRoot(kyv::com::Bstr* sRegistryRoot) override;
    HRESULT GetZQXRoot(kyv::com::Bstr* sZQXRoot) override;
    // Forwarded between an entry and an exit line of the general log.
    HRESULT ClearAlarm() override;

    // The answer of every method whose implementation object, or its body of
    // the method, is not there.
    HRESULT Refuse(const char* interfaceName, const char* methodName) override;

    bool IsInitialised() const { return initialised_.load(); }

    // The object's one operation that no interface reaches: the text goes to
    // the board's implementation object, which takes and gives back a shared
    // request. False before the engine is initialised or when refused.
    bool PassSharedRequest(const std::string& text);

    // Where the operator console lines go (the bus server's signal); none
    // until the server sets it.
    void SetConsoleLineSender(std::function<void(const std::string&)> send);

    // FrameHost: the engine frame's event pump and message list.
    std::unique_ptr<CTransmitQueue> MakeEventPump() override;
    std::shared_ptr<MessageListSink> MakeMessageListSink(std::int32_t window) override;

    // The connection point. A sink receives every event from the next one
    // fired; the cookie names it for Unadvise (E_POINTER for a null sink or
    // cookie, CONNECT_E_NOCONNECTION for an unknown cookie).
    HRESULT Advise(std::shared_ptr<::IEventSet> sink, std::uint32_t* cookie);
    HRESULT Unadvise(std::uint32_t cookie);
    std::size_t SinkCount() const;

    // The firing operations, called by the event pump only. Texts are the
    // engine's 8-bit texts; each answers whether the last sink call
    // succeeded. A sink whose process has gone (RPC_E_SERVER_UNAVAILABLE) is
    // dropped; the others still receive the event.
    bool FireEvStateChange(int state, int cause);
    bool FireEvAsynchRequest(int requestId, int cause);
    bool FireEvProgress(int current, int total, int progressBar);
    bool FireEvRandRProgress(int eventType, int current, int total, double xStdDev, double yStdDev,
                             double aStdDev, double viewsPerSecond, int time);
    bool FireEvComponentFail(int error, const std::string& location, const std::string& partNumber);
    bool FireEvDigitalIOChange(int pinNumber, int value, int ioType);
    bool FireEvSystemError(int error);
    bool FireEvGeneralMessage(int type, int category, bool asynchronous, int displayTime,
                              const std::string& message, int iconResourceId,
                              const std::string& information);
    bool FireEvPlcEvent(int event, int error);
    bool FireEvPlcMaintanence(int code);
    bool FireEvRefPlaneSelected(int vendor);
    bool FireEvKill();
    bool FireEvResultsSummary(const int (&values)[13]);
    bool FireEvBoardReadyForInsecption(bool ready);
    bool FireEvCycleTime(int cycleTime, bool rail, int inspectionTime);
    bool FireEvInspectAll(int status);
    // The sinks are called without the sink list's lock held (a sink may
    // answer slowly); its answer text is dropped.
    bool FireEvGeneralEvent(const std::string& details);

private:
    enum class EngineState
    {
        Absent,
        Starting,
        Up,
        Releasing,
    };
    class StateChange;

    // Brings the engine up (only while the state is Starting): answers the
    // HRESULT of InitialiseKT4 and whether the engine is up afterwards.
    HRESULT StartEngine(std::int32_t displayWindow, std::int32_t listBoxWindow,
                        ::StartupError* error, kyv::com::Bstr* errorString, bool* up);
    // Ends every engine thread and destroys what StartEngine built (only
    // while the state is Releasing).
    void ReleaseEngine();
    // Waits until no start or release runs, then moves from `from` to `to`;
    // false (nothing changes) when the state then is not `from`.
    bool BeginChange(EngineState from, EngineState to);

    template <class Call> bool FireToSinks(Call&& call);

    // The forwarders' object at `place`: none before the engine is
    // initialised. The object cannot go while the lease is held.
    kyv::comobject::ImplementationLease LeaseImplementation(int place) override;

    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    EngineState state_ = EngineState::Absent;
    // The state is Up (read by the forwarders without the state's lock).
    std::atomic<bool> initialised_{false};

    // The engine frame (which owns the control object) and the
    // implementation objects taken from its control object; forwarders hold
    // the lock shared, InitialiseKT4 and ReleaseKT4 alone.
    std::shared_mutex implementationsMutex_;
    std::unique_ptr<CZQXFrame> frame_;
    std::array<CInterfaceImplBase*, kInterfaceCount> implementations_{};

    // The object's critical section: guards the sink list.
    mutable std::mutex sinkMutex_;
    // Slot i holds the sink of cookie i + 1; empty slots are reused.
    std::vector<std::shared_ptr<::IEventSet>> sinks_;

    std::mutex consoleMutex_;
    std::function<void(const std::string&)> consoleSend_;
};

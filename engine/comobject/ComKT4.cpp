/*
 * Runs the life of the one engine object and carries its events to the clients' sinks. A start or
 * release first claims the state through BeginChange, does its work without the state's lock, and
 * lets a StateChange publish the result and wake the waiters. StartEngine fills the table of
 * implementation objects, calls borrow from it through leases, and ReleaseEngine takes it apart
 * again. Sinks sit in numbered slots, and the FireEv methods convert their arguments and send them
 * round those slots. State, implementations, sinks and console sender each have their own mutex.
 */
#include "engine/comobject/ComKT4.h"

#include "engine/comobject/BusConsoleSink.h"
#include "engine/comobject/EngineVersion.h"
#include "engine/comobject/EventPump.h"
#include "engine/comobject/operations/SharedRequestPass.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ZQXFrame.h"

using kyv::com::Bstr;

namespace
{

// The control object's place of IBoard's implementation object.
constexpr int kBoardPlace = 1;

VARIANT_BOOL AsVariantBool(bool flag)
{
    return flag ? VARIANT_TRUE : VARIANT_FALSE;
}

// Two events carry their flag as the byte value widened: 1 for true.
VARIANT_BOOL AsWidenedByte(bool flag)
{
    return flag ? 1 : 0;
}

} // namespace

// Ends a state change: the state becomes `to` (or `failed` when the change
// did not complete), and everyone waiting for the change hears of it.
class CComKT4::StateChange
{
public:
    // The change starts out aimed at `failed`, so an exception that leaves the method before EndIn
    // still ends in a settled state and frees the waiters.
    StateChange(CComKT4& object, EngineState failed) : object_(object), to_(failed) {}
    ~StateChange()
    {
        {
            std::lock_guard lock(object_.stateMutex_);
            object_.state_ = to_;
        }
        object_.stateChanged_.notify_all();
    }
    StateChange(const StateChange&) = delete;
    StateChange& operator=(const StateChange&) = delete;
    void EndIn(EngineState to) { to_ = to; }

private:
    CComKT4& object_;
    EngineState to_;
};

CComKT4::CComKT4() = default;

CComKT4::~CComKT4()
{
    ReleaseKT4();
}

// A caller that gets true must build a StateChange at once: until its destructor settles the
// state, other calls of BeginChange wait without a time limit.
bool CComKT4::BeginChange(EngineState from, EngineState to)
{
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait(lock, [this]
                       { return state_ == EngineState::Absent || state_ == EngineState::Up; });
    // The state may have changed during the wait: a second InitialiseKT4 finds Up and gets false,
    // or finds Absent after a failed start and goes on.
    if (state_ != from)
        return false;
    state_ = to;
    return true;
}

HRESULT CComKT4::InitialiseKT4(std::int32_t displayWindow, std::int32_t listBoxWindow,
                               ::StartupError* error, Bstr* errorString)
{
    if (!BeginChange(EngineState::Absent, EngineState::Starting))
        return S_OK; // already initialised: nothing is started, nothing written
    StateChange change(*this, EngineState::Absent);
    bool up = false;
    const HRESULT result = StartEngine(displayWindow, listBoxWindow, error, errorString, &up);
    change.EndIn(up ? EngineState::Up : EngineState::Absent);
    return result;
}

HRESULT CComKT4::ReleaseKT4()
{
    if (!BeginChange(EngineState::Up, EngineState::Releasing))
        return E_FAIL;
    StateChange change(*this, EngineState::Absent);
    ReleaseEngine();
    return S_OK;
}

HRESULT CComKT4::StartEngine(std::int32_t displayWindow, std::int32_t listBoxWindow,
                             ::StartupError* error, Bstr* errorString, bool* up)
{
    auto frame = std::make_unique<CZQXFrame>(this);
    const int code = frame->Initialise(displayWindow, listBoxWindow);
    // Code and text are written before the code is judged, so the caller learns the reason for a
    // failed start-up, whose HRESULT is S_OK as well.
    if (error)
        *error = static_cast<::StartupError>(code);
    if (errorString)
        *errorString = Bstr(frame->ErrorText());
    // Only these two codes leave a running engine; the frame's teardown ends
    // whatever a failed start-up had started.
    if (code != kyvOK && code != kyvErrorBarcode)
        return S_OK;

    kyv::frame::EngineStartedRequests* kt4 = nullptr;
    {
        // The table is filled and the flag set under the exclusive lock, so a lease sees either no
        // engine or the complete table.
        std::unique_lock lock(implementationsMutex_);
        frame_ = std::move(frame);
        CControl* control = frame_->GlobalInfo()->GetControl();
        // Places whose implementation object is not built stay empty; their
        // methods answer E_NOTIMPL.
        for (int i = 0; i < kInterfaceCount; ++i)
            if (i != kReservedInterfaceIndex)
                implementations_[static_cast<std::size_t>(i)] = control->GetInterface(i);
        // The pointer stays good after the lock is dropped: the state is still Starting, so no
        // release can destroy the object.
        kt4 = dynamic_cast<kyv::frame::EngineStartedRequests*>(implementations_[0]);
        initialised_.store(true);
    }
    *up = true;
    if (kt4)
        kt4->SubmitStartupRequest(); // its answer is not looked at
    return S_OK;
}

// The order matters: the flag falls first, so new leases come back empty; then the kill lets calls
// in progress return; only then can the exclusive lock be had and the table be emptied.
void CComKT4::ReleaseEngine()
{
    initialised_.store(false);
    std::unique_ptr<CZQXFrame> frame;
    {
        // Shared, because forwarded calls may hold this lock through their leases while they wait
        // for a request; asking for it exclusively here would block before the kill that ends
        // their wait.
        std::shared_lock lock(implementationsMutex_);
        // Every engine thread ends; calls that wait for a request return.
        if (CControl* control = frame_ ? frame_->GlobalInfo()->GetControl() : nullptr)
            control->RequestKill();
    }
    {
        std::unique_lock lock(implementationsMutex_);
        implementations_.fill(nullptr);
        // Moved out so that the joining below runs without the lock; a thread being joined that
        // asks for a lease gets an empty one rather than a deadlock.
        frame = std::move(frame_);
    }
    // The frame's release joins every engine thread, then destroys what
    // they used.
    frame->Release();
    frame.reset();
}

// An empty function turns sending off. Lines are sent under the same mutex, so once this returns
// the former sender is no longer running.
void CComKT4::SetConsoleLineSender(std::function<void(const std::string&)> send)
{
    std::lock_guard lock(consoleMutex_);
    consoleSend_ = std::move(send);
}

std::unique_ptr<CTransmitQueue> CComKT4::MakeEventPump()
{
    return std::make_unique<CEventPump>(this);
}

std::shared_ptr<MessageListSink> CComKT4::MakeMessageListSink(std::int32_t /*window*/)
{
    // The sender is looked up for every line, so that a server that has gone
    // is never called.
    return std::make_shared<BusConsoleSink>(
        [this](const std::string& line)
        {
            // Held during the send, so the sender must not call SetConsoleLineSender itself. The
            // capture of `this` requires the object to outlive the sink's use.
            std::lock_guard lock(consoleMutex_);
            if (consoleSend_)
                consoleSend_(line);
        });
}

HRESULT CComKT4::GetVersion(Bstr* versionNumber)
{
    if (!versionNumber)
        return E_POINTER;
    *versionNumber = Bstr(kEngineVersionText);
    return S_OK;
}

HRESULT CComKT4::GetRegistryRoot(Bstr* sRegistryRoot)
{
    if (!sRegistryRoot)
        return E_POINTER;
    *sRegistryRoot = Bstr(MakeRegistryKeyPath(""));
    return S_OK;
}

HRESULT CComKT4::GetZQXRoot(Bstr* sZQXRoot)
{
    if (!sZQXRoot)
        return E_POINTER;
    *sZQXRoot = Bstr(MakeRootedPath(""));
    return S_OK;
}

HRESULT CComKT4::ClearAlarm()
{
    LogMessage("CComKT4::ClearAlarm", "RESET ESTOP", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    // The qualified name calls the base version directly; an unqualified call would come back here
    // without end.
    const HRESULT result = IKT4Forwarder::ClearAlarm();
    LogMessage("CComKT4::ClearAlarm", "RESET ESTOP", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return result;
}

kyv::comobject::ImplementationLease CComKT4::LeaseImplementation(int place)
{
    // The flag is tested under the lock, and the lock then moves into the lease: ReleaseEngine
    // cannot empty the table until the lease ends. A valid place may still hold a null pointer.
    std::shared_lock lock(implementationsMutex_);
    if (!initialised_.load() || place < 0 || place >= kInterfaceCount)
        return {};
    return {std::move(lock), implementations_[static_cast<std::size_t>(place)]};
}

bool CComKT4::PassSharedRequest(const std::string& text)
{
    const kyv::comobject::ImplementationLease lease = LeaseImplementation(kBoardPlace);
    auto* board = lease.As<kyv::comobject::SharedRequestPass>();
    return board != nullptr && board->PassSharedRequest(text);
}

HRESULT CComKT4::Refuse(const char* interfaceName, const char* methodName)
{
    if (!initialised_.load())
        return E_FAIL;
    LogMessage("CComKT4::Refuse", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s::%s: not built",
               interfaceName, methodName);
    return E_NOTIMPL;
}

HRESULT CComKT4::Advise(std::shared_ptr<::IEventSet> sink, std::uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    std::lock_guard lock(sinkMutex_);
    // With cookies 1, 2 and 3 given out and 2 released, the next sink takes slot 1 and gets cookie
    // 2; with no gap it is appended and gets 4.
    for (std::size_t i = 0; i < sinks_.size(); ++i)
    {
        if (!sinks_[i])
        {
            sinks_[i] = std::move(sink);
            *cookie = static_cast<std::uint32_t>(i + 1);
            return S_OK;
        }
    }
    sinks_.push_back(std::move(sink));
    *cookie = static_cast<std::uint32_t>(sinks_.size());
    return S_OK;
}

HRESULT CComKT4::Unadvise(std::uint32_t cookie)
{
    std::lock_guard lock(sinkMutex_);
    // Zero is tested first, since cookie - 1 would wrap round to the largest unsigned value.
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1])
        return CONNECT_E_NOCONNECTION;
    // The slot is emptied, not erased, because erasing would shift later sinks and make their
    // cookies wrong.
    sinks_[cookie - 1].reset();
    return S_OK;
}

std::size_t CComKT4::SinkCount() const
{
    std::lock_guard lock(sinkMutex_);
    std::size_t count = 0;
    for (const auto& sink : sinks_)
        count += sink ? 1 : 0;
    return count;
}

template <class Call> bool CComKT4::FireToSinks(Call&& call)
{
    // The lock is held while the sinks run, so a sink must not call Advise, Unadvise or SinkCount
    // back on the same thread, and events sent this way go out one at a time.
    std::lock_guard lock(sinkMutex_);
    HRESULT last = S_OK;
    for (auto& sink : sinks_)
    {
        if (!sink)
            continue;
        // Only the answer of the last sink called counts: failure then success gives true, and
        // with no sinks `last` stays S_OK, also true.
        last = call(*sink);
        if (last == RPC_E_SERVER_UNAVAILABLE)
            sink.reset();
    }
    return SUCCEEDED(last);
}

bool CComKT4::FireEvStateChange(int state, int cause)
{
    return FireToSinks(
        [&](::IEventSet& sink) {
            return sink.EvStateChange(static_cast<::SystemState>(state),
                                      static_cast<::Alarm>(cause));
        });
}

bool CComKT4::FireEvAsynchRequest(int requestId, int cause)
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvAsynchRequest(requestId, cause); });
}

bool CComKT4::FireEvProgress(int current, int total, int progressBar)
{
    return FireToSinks([&](::IEventSet& sink)
                       { return sink.EvProgress(current, total, progressBar); });
}

bool CComKT4::FireEvRandRProgress(int eventType, int current, int total, double xStdDev,
                                  double yStdDev, double aStdDev, double viewsPerSecond, int time)
{
    return FireToSinks(
        [&](::IEventSet& sink)
        {
            return sink.EvRandRProgress(static_cast<::RandREvent>(eventType), current, total,
                                        xStdDev, yStdDev, aStdDev, viewsPerSecond, time);
        });
}

bool CComKT4::FireEvComponentFail(int error, const std::string& location,
                                  const std::string& partNumber)
{
    // Converted once, before the lock is taken, and shared by the sinks.
    const Bstr locationText(location);
    const Bstr partNumberText(partNumber);
    return FireToSinks(
        [&](::IEventSet& sink) {
            return sink.EvComponentFail(static_cast<::Errors>(error), locationText, partNumberText);
        });
}

bool CComKT4::FireEvDigitalIOChange(int pinNumber, int value, int ioType)
{
    return FireToSinks([&](::IEventSet& sink)
                       { return sink.EvDigitalIOChange(pinNumber, value, ioType); });
}

bool CComKT4::FireEvSystemError(int error)
{
    return FireToSinks([&](::IEventSet& sink)
                       { return sink.EvSystemError(static_cast<::SystemError>(error)); });
}

bool CComKT4::FireEvGeneralMessage(int type, int category, bool asynchronous, int displayTime,
                                   const std::string& message, int iconResourceId,
                                   const std::string& information)
{
    const Bstr messageText(message);
    const Bstr informationText(information);
    return FireToSinks(
        [&](::IEventSet& sink)
        {
            return sink.EvGeneralMessage(static_cast<::MessageType>(type),
                                         static_cast<::MessageStyle>(category),
                                         AsVariantBool(asynchronous), displayTime, messageText,
                                         iconResourceId, informationText);
        });
}

bool CComKT4::FireEvPlcEvent(int event, int error)
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvPlcEvent(event, error); });
}

bool CComKT4::FireEvPlcMaintanence(int code)
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvPlcMaintanence(code); });
}

bool CComKT4::FireEvRefPlaneSelected(int vendor)
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvRefPlaneSelected(vendor); });
}

bool CComKT4::FireEvKill()
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvKill(); });
}

// The array reference fixes the length at compile time, so an array of another size does not
// compile and v[12] exists.
bool CComKT4::FireEvResultsSummary(const int (&v)[13])
{
    return FireToSinks(
        [&](::IEventSet& sink)
        {
            return sink.EvResultsSummary(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                         v[10], v[11], v[12]);
        });
}

bool CComKT4::FireEvBoardReadyForInsecption(bool ready)
{
    return FireToSinks([&](::IEventSet& sink)
                       { return sink.EvBoardReadyForInsecption(AsWidenedByte(ready)); });
}

bool CComKT4::FireEvCycleTime(int cycleTime, bool rail, int inspectionTime)
{
    return FireToSinks(
        [&](::IEventSet& sink)
        { return sink.EvCycleTime(cycleTime, AsWidenedByte(rail), inspectionTime); });
}

bool CComKT4::FireEvInspectAll(int status)
{
    return FireToSinks([&](::IEventSet& sink) { return sink.EvInspectAll(status); });
}

// Copies one sink at a time under the lock and calls it without the lock, so Advise and Unadvise
// can go on meanwhile; the copied shared_ptr keeps the sink alive even if it is unadvised during
// the call.
bool CComKT4::FireEvGeneralEvent(const std::string& details)
{
    const Bstr detailsText(details);
    HRESULT last = S_OK;
    for (std::size_t slot = 0;; ++slot)
    {
        std::shared_ptr<::IEventSet> sink;
        {
            std::lock_guard lock(sinkMutex_);
            if (slot >= sinks_.size())
                break;
            sink = sinks_[slot];
        }
        if (!sink)
            continue;
        Bstr response; // the sink's answer has no effect
        last = sink->EvGeneralEvent(detailsText, &response);
        if (last == RPC_E_SERVER_UNAVAILABLE)
        {
            std::lock_guard lock(sinkMutex_);
            // During the call the slot may have been given to another sink, which must not be
            // dropped in its place.
            if (slot < sinks_.size() && sinks_[slot] == sink)
                sinks_[slot].reset();
        }
    }
    return SUCCEEDED(last);
}

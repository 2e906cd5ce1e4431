#include "engine/comobject/EngineServer.h"

#include "Veskor/VeskorServer.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "platform/bus/BusNames.h"
#include "platform/bus/Session.h"
#include "platform/process/ProcessInfo.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <future>
#include <thread>

namespace
{

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The GUI program, which the fatal-error path ends by its process id.
constexpr const char* kGuiProgramName = "qmgui";

constexpr const char* kBusDaemon = "org.freedesktop.DBus";
constexpr const char* kBusDaemonPath = "/org/freedesktop/DBus";

} // namespace

EngineServer::EngineServer(CComKT4& object, ServerModule& module, kyv::bus::CallPoolLimits limits)
    : object_(object), module_(module), pool_(limits), router_(pool_)
{
    // A client may wait on a request that only another client's stop ends:
    // such waits never take the threads that the stop and the status calls need.
    router_.SetWaitingMethods({"Veskor.IKT4.WaitForAsynchRequestEnd"});
}

EngineServer::~EngineServer()
{
    Close(kNoLimit);
    if (busThread_.joinable())
    {
        connection_->leaveEventLoop();
        busThread_.join();
    }
}

bool EngineServer::Start(std::string* problem, std::unique_ptr<sdbus::IConnection> connection)
{
    try
    {
        connection_ = connection ? std::move(connection) : sdbus::createSessionBusConnection();
        connection_->addMatch(
            "type='signal',sender='org.freedesktop.DBus',"
            "interface='org.freedesktop.DBus',member='NameOwnerChanged'",
            [this](sdbus::Message& signal) { OnNameOwnerChanged(signal); }, sdbus::floating_slot);
        // Every message a client sends us passes here first, whatever it
        // calls (Introspect and Ping are answered by the bus library itself).
        connection_->addMatch(
            "type='method_call'", [this](sdbus::Message& message) { OnMessage(message); },
            sdbus::floating_slot);
        busObject_ = sdbus::createObject(*connection_, kyv::bus::kEngineObjectPath);
        kyv::bus::server::RegisterKT4(*busObject_, router_, object_);
        kyv::bus::RegisterSession(*busObject_, router_);
        busObject_->finishRegistration();
        object_.Advise(std::make_shared<kyv::bus::server::IEventSetEmitter>(*busObject_),
                       &sinkCookie_);
        object_.SetConsoleLineSender([this](const std::string& line) { SendConsoleLine(line); });
        // The names first, the bus thread after: a call that arrives while a
        // name is being taken waits in the connection's queue, and the bus
        // thread starts by working through that queue.
        connection_->requestName(kyv::bus::kEngineServiceName);
        connection_->requestName(kyv::bus::kEngineAliasServiceName);
        busThread_ = std::thread([this] { ServeBus(); });
        return true;
    }
    catch (const sdbus::Error& error)
    {
        if (problem)
            *problem = error.what();
        return false;
    }
}

bool EngineServer::Close(std::chrono::milliseconds limit)
{
    if (closing_)
        return closedCleanly_;
    closing_ = true;
    if (!connection_)
        return closedCleanly_ = true;
    const bool limited = limit != kNoLimit;
    const auto deadline = std::chrono::steady_clock::now() + (limited ? limit : limit.zero());

    ReleaseNames();
    router_.Close();
    pool_.Close();
    if (!ReleaseObject(deadline, limited))
        return false;
    if (limited)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!pool_.WaitUntilIdle(std::max(left, std::chrono::milliseconds(0))))
            return false;
    }
    else
    {
        pool_.Shutdown();
    }
    // A start that a last queued call made ends too.
    if (!ReleaseObject(deadline, limited))
        return false;
    Revoke();
    return closedCleanly_ = true;
}

void EngineServer::ReleaseNames()
{
    // Through the bus thread (a direct release from here could leave the
    // messages read meanwhile unseen in the connection's queue).
    try
    {
        auto bus = sdbus::createProxy(*connection_, kBusDaemon, kBusDaemonPath);
        for (const char* name : {kyv::bus::kEngineServiceName, kyv::bus::kEngineAliasServiceName})
        {
            std::uint32_t result = 0;
            bus->callMethod("ReleaseName")
                .onInterface(kBusDaemon)
                .withArguments(std::string(name))
                .storeResultsTo(result);
        }
    }
    catch (const sdbus::Error&)
    {
        // The bus has gone: there is nothing left to give up.
    }
}

bool EngineServer::ReleaseObject(std::chrono::steady_clock::time_point deadline, bool limited)
{
    if (!object_.IsInitialised())
        return true;
    std::promise<void> released;
    auto done = released.get_future();
    std::thread releaser(
        [this, released = std::move(released)]() mutable
        {
            object_.ReleaseKT4();
            released.set_value();
        });
    if (limited && done.wait_until(deadline) != std::future_status::ready)
    {
        // A request that ignores the kill: the process ends under it.
        releaser.detach();
        return false;
    }
    releaser.join();
    return true;
}

void EngineServer::ServeBus()
{
    try
    {
        connection_->enterEventLoop();
    }
    catch (const std::exception& error)
    {
        // Whatever ended the loop (the connection failing, mostly), no
        // message is read any more: the serving ends instead of the process.
        LogMessage("EngineServer", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "the bus connection failed: %s", error.what());
        busLost_.Set();
    }
}

void EngineServer::Revoke()
{
    // Before the lock: a console line on its way holds the engine object's
    // sender and then asks for this lock.
    object_.SetConsoleLineSender(nullptr);
    {
        std::unique_lock lock(revokeMutex_);
        if (revoked_)
            return;
        revoked_ = true;
        if (sinkCookie_)
            object_.Unadvise(sinkCookie_);
        connection_->leaveEventLoop();
    }
    // The bus thread ends before the object goes, so that no message is
    // dispatched to the object while it is being unregistered.
    if (busThread_.joinable())
        busThread_.join();
    std::unique_lock lock(revokeMutex_);
    if (busObject_)
        busObject_->unregister();
}

void EngineServer::SendConsoleLine(const std::string& line)
{
    std::shared_lock lock(revokeMutex_);
    if (!busObject_ || revoked_)
        return;
    try
    {
        kyv::bus::EmitConsoleLine(*busObject_, kyv::com::Bstr(line));
    }
    catch (const sdbus::Error&)
    {
        // A console line that cannot be sent is dropped.
    }
}

std::size_t EngineServer::ClientCount() const
{
    std::lock_guard lock(clientsMutex_);
    return clients_.size();
}

void EngineServer::OnMessage(sdbus::Message& message)
{
    try
    {
        const std::string sender = message.getSender();
        if (sender != kBusDaemon)
            OnCaller(sender);
    }
    catch (const sdbus::Error&)
    {
        // A message without a sender counts no client; it is still delivered.
    }
}

void EngineServer::OnCaller(const std::string& sender)
{
    {
        std::lock_guard lock(clientsMutex_);
        if (sender.empty() || !clients_.insert(sender).second)
            return;
    }
    module_.Lock();
    // Name the client's program for the fatal-error path; a client whose
    // process cannot be found is still served.
    try
    {
        auto bus = sdbus::createProxy(*connection_, kBusDaemon, kBusDaemonPath);
        std::uint32_t pid = 0;
        bus->callMethod("GetConnectionUnixProcessID")
            .onInterface(kBusDaemon)
            .withArguments(sender)
            .storeResultsTo(pid);
        const auto program = kyv::process::ProgramName(static_cast<pid_t>(pid));
        if (program && !program->empty())
        {
            const std::string name = Lowered(*program);
            AddProcessName(name + ".exe");
            if (name == kGuiProgramName)
            {
                RegisterGuiProcess(static_cast<pid_t>(pid));
                std::lock_guard lock(clientsMutex_);
                guiProcesses_[sender] = static_cast<pid_t>(pid);
            }
        }
    }
    catch (const sdbus::Error&)
    {
    }
}

void EngineServer::OnNameOwnerChanged(sdbus::Message& signal)
{
    std::string name, oldOwner, newOwner;
    try
    {
        signal >> name >> oldOwner >> newOwner;
    }
    catch (const sdbus::Error&)
    {
        return;
    }
    if (!newOwner.empty())
        return;
    pid_t guiProcess = 0;
    {
        std::lock_guard lock(clientsMutex_);
        if (clients_.erase(name) == 0)
            return;
        if (auto gui = guiProcesses_.find(name); gui != guiProcesses_.end())
        {
            guiProcess = gui->second;
            guiProcesses_.erase(gui);
        }
    }
    if (guiProcess)
        UnregisterGuiProcess(guiProcess);
    module_.Unlock();
}

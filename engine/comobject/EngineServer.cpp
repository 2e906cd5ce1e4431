#include "engine/comobject/EngineServer.h"

#include "Veskor/VeskorServer.h"
#include "engine/frame/log/CrashLog.h"
#include "platform/bus/BusNames.h"
#include "platform/bus/Session.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace
{

// The program name of a process, from /proc (empty when unknown).
std::string ProgramNameOf(std::uint32_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The GUI program, which the fatal-error path ends by its process id.
constexpr const char* kGuiProgramName = "qmgui";

} // namespace

EngineServer::EngineServer(CComKT4& object, ServerModule& module)
    : object_(object), module_(module),
      router_(pool_, [this](const std::string& sender) { OnCaller(sender); })
{
}

EngineServer::~EngineServer()
{
    Revoke();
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
        busObject_ = sdbus::createObject(*connection_, kyv::bus::kEngineObjectPath);
        kyv::bus::server::RegisterKT4(*busObject_, router_, object_);
        kyv::bus::RegisterSession(*busObject_, router_);
        busObject_->finishRegistration();
        object_.Advise(std::make_shared<kyv::bus::server::IEventSetEmitter>(*busObject_),
                       &sinkCookie_);
        object_.SetConsoleLineSender([this](const std::string& line) { SendConsoleLine(line); });
        connection_->enterEventLoopAsync();
        connection_->requestName(kyv::bus::kEngineServiceName);
        connection_->requestName(kyv::bus::kEngineAliasServiceName);
        return true;
    }
    catch (const sdbus::Error& error)
    {
        if (problem)
            *problem = error.what();
        return false;
    }
}

void EngineServer::Revoke()
{
    if (revoked_ || !connection_)
        return;
    object_.SetConsoleLineSender(nullptr);
    revoked_ = true;
    if (sinkCookie_)
        object_.Unadvise(sinkCookie_);
    for (const char* name : {kyv::bus::kEngineServiceName, kyv::bus::kEngineAliasServiceName})
    {
        try
        {
            connection_->releaseName(name);
        }
        catch (const sdbus::Error&)
        {
            // Not ours (any more): nothing to give up.
        }
    }
    connection_->leaveEventLoop();
    busObject_->unregister();
}

bool EngineServer::FinishCalls(std::chrono::milliseconds limit)
{
    return pool_.ShutdownWithin(limit);
}

void EngineServer::SendConsoleLine(const std::string& line)
{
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
        auto bus =
            sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::uint32_t pid = 0;
        bus->callMethod("GetConnectionUnixProcessID")
            .onInterface("org.freedesktop.DBus")
            .withArguments(sender)
            .storeResultsTo(pid);
        const std::string program = Lowered(ProgramNameOf(pid));
        if (!program.empty())
        {
            AddProcessName(program + ".exe");
            if (program == kGuiProgramName)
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

// The engine program: a server on the session bus with the one engine object.
//
//   Veskor                 serve until the last client has gone (5 s idle) or
//                          the emergency kill event is set
//   Veskor -RegServer      write the bus service files and exit
//   Veskor -UnregServer    remove them and exit
// (either "-" or "/", any case). A second engine exits with 1 at once.

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/ServerModule.h"
#include "engine/comobject/ServiceFiles.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/program/EngineLinks.h"
#include "platform/instance/Pelorin.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/SharedEvent.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

// The process-wide instance object, built before main runs.
Pelorin::Instance theInstance("Veskor");

// The last-resort handler: an exception nobody caught.
[[noreturn]] void ExceptionHandler()
{
    const std::string crashLog = WriteCrashLog("Veskor", 144);
    {
        std::ofstream out(kyv::paths::ToNative(crashLog), std::ios::app);
        out << "Unhandled exception, caught by ExceptionHandler in kt4\n";
        out << "Exception Information :\n";
        if (auto current = std::current_exception())
        {
            try
            {
                std::rethrow_exception(current);
            }
            catch (const std::exception& exception)
            {
                out << "\nException :" << exception.what() << "\n\n";
            }
            catch (...)
            {
                out << "\nException :unknown\n\n";
            }
        }
    }
    HandleFatalError(false);
    std::_Exit(1);
}

std::string CommandLineOf(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    if (!Pelorin::Instance::CheckVersion("0.00.01"))
        return 1;
    if (!theInstance.Lock())
        return 1;

    switch (ScanServerSwitch(CommandLineOf(argc, argv)))
    {
    case ServerSwitch::RegServer:
        return SUCCEEDED(RegisterServer(std::filesystem::canonical("/proc/self/exe"))) ? 0 : 1;
    case ServerSwitch::UnregServer:
        return SUCCEEDED(UnregisterServer()) ? 0 : 1;
    case ServerSwitch::None:
        break;
    }

    ReadInstallationRoots();
    InstallEngineLinks();

    kyv::kernel::Event quit(kyv::kernel::EventReset::Manual);
    ServerModule module;
    module.StartMonitor([&quit] { quit.Set(); });

    CComKT4 engineObject;
    EngineServer server(engineObject, module);
    std::string problem;
    if (!server.Start(&problem))
        LogMessage("WinMain", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "the engine object is not on the bus: %s", problem.c_str());

    auto kill = kyv::kernel::SharedEvent::CreateOrOpen(
        theInstance.GetEmergencyKillEventName(), kyv::kernel::EventReset::Manual, false, nullptr);
    std::set_terminate(ExceptionHandler);

    if (kill)
    {
        const auto woken = kyv::kernel::WaitAny({kill.get(), &quit}, kyv::kernel::kInfinite);
        if (woken.status == kyv::kernel::WaitStatus::Signalled && woken.index == 0)
            kill->Reset();
    }
    else
    {
        quit.Wait();
    }

    module.StopMonitor();
    kill.reset();
    server.Revoke();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (!server.FinishCalls(std::chrono::milliseconds(0)))
    {
        // A call still waits (for a request that will never end): the process
        // ends under it rather than destroying what it uses.
        std::fflush(nullptr);
        ::_exit(0);
    }
    return 0;
}

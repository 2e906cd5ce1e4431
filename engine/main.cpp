// The engine program: a server on the session bus with the one engine object.
//
//   Veskor                 serve until the last client has gone (5 s idle) or
//                          the emergency kill event is set
//   Veskor -RegServer      write the bus service files and exit
//   Veskor -UnregServer    remove them and exit
// (either "-" or "/", any case). An engine that cannot run (another engine
// on the same session bus, no session bus) says why on stderr and exits 1.

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/ServeLoop.h"
#include "engine/comobject/ServerModule.h"
#include "engine/comobject/ServiceFiles.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/FatalSignals.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/program/EngineLinks.h"
#include "platform/instance/Pelorin.h"
#include "platform/kernel/SharedEvent.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace
{

// The process-wide instance object, built before main runs.
Pelorin::Instance theInstance("Veskor");

// The origin the crash logs of the last-resort handlers name.
constexpr const char* kCrashOrigin = "Veskor";
constexpr int kCrashOriginLine = 144;

// Blocks of at least this size are mapped on their own, so that the memory of
// a large call (a big array in a variant) goes back to the system with it.
constexpr int kLargeBlockBytes = 1 << 20;

// The last-resort handler: an exception nobody caught.
[[noreturn]] void ExceptionHandler()
{
    const std::string crashLog = WriteCrashLog(kCrashOrigin, kCrashOriginLine);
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

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "Veskor: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    if (!Pelorin::Instance::CheckVersion("0.00.01"))
        return Refuse("the instance library is not version 0.00.01");
    if (!theInstance.Lock())
        return Refuse(theInstance.LockFailure());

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
    InstallFatalSignalHandlers(kCrashOrigin, kCrashOriginLine);
    std::set_terminate(ExceptionHandler);

    ServerModule module;
    CComKT4 engineObject;
    EngineServer server(engineObject, module);
    std::string problem;
    if (!server.Start(&problem))
    {
        LogMessage("WinMain", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "the engine object is not on the bus: %s", problem.c_str());
        return Refuse("cannot serve on the session bus: " + problem);
    }

    auto kill = kyv::kernel::SharedEvent::CreateOrOpen(
        theInstance.GetEmergencyKillEventName(), kyv::kernel::EventReset::Manual, false, nullptr);
    const ServeEnd end = ServeUntilEnd(server, module, kill.get(), [] { theInstance.Unlock(); });
    kill.reset();
    if (end == ServeEnd::CallsStillRunning)
    {
        // A call still waits (for a request that ignores the kill): the
        // process ends under it rather than destroying what it uses; its
        // client sees the engine's connection close.
        std::fflush(nullptr);
        ::_exit(0);
    }
    return 0;
}

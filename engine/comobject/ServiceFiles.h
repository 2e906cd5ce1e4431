#pragma once
// Registration of the engine with the session bus: a service file for each
// of its names in $XDG_DATA_HOME/dbus-1/services (default
// ~/.local/share/dbus-1/services), naming the program by its absolute path,
// so that the first client that calls a name starts the engine.

#include "platform/com/HResult.h"

#include <filesystem>
#include <string>

// The folder the service files go to.
std::filesystem::path ServiceFileFolder();

// Writes both service files for `program` (an absolute path).
HRESULT RegisterServer(const std::filesystem::path& program);
// Removes both service files; a file that is not there is no failure.
HRESULT UnregisterServer();

// The registration switch the command line asks for, scanned as the engine
// always has: each "-" or "/" starts a candidate, and the whole rest of the
// command line after it must be "RegServer" or "UnregServer" (any case).
enum class ServerSwitch
{
    None,
    RegServer,
    UnregServer,
};
ServerSwitch ScanServerSwitch(const std::string& commandLine);

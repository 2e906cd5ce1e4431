#pragma once
// Installs the engine program's links and factories for the length of a test
// (the helper every start-up test uses), and restores the defaults after.

#include "engine/program/EngineLinks.h"

namespace kyv::testing
{

class InstalledEngineLinks
{
public:
    InstalledEngineLinks() { InstallEngineLinks(); }
    ~InstalledEngineLinks() { RemoveEngineLinks(); }
    InstalledEngineLinks(const InstalledEngineLinks&) = delete;
    InstalledEngineLinks& operator=(const InstalledEngineLinks&) = delete;
};

} // namespace kyv::testing

#pragma once
// Gives this test process display object names of its own, so that tests
// running in parallel never share a surface or an event.

#include <cstdlib>
#include <string>
#include <unistd.h>

inline void UseOwnDisplayNamespace()
{
    const std::string space = "kyvtest" + std::to_string(getpid());
    setenv("KYV_DISPLAY_NAMESPACE", space.c_str(), 1);
}

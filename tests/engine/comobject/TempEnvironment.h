#pragma once
// The comobject tests' one temporary registry and drive set, made by the
// first test that needs it and removed when the program ends.

#include "support/installation/TempDrives.h"

inline kyv::testing::TempDrives& TheTempEnvironment()
{
    static kyv::testing::TempDrives environment;
    return environment;
}

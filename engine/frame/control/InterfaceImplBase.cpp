/*
 * Keeps one factory per interface place behind a mutex, so installing and looking up may happen on
 * different threads.
 */
#include "engine/frame/control/InterfaceImplBase.h"

#include <array>
#include <mutex>

namespace
{

std::mutex factoriesMutex;
std::array<InterfaceFactory, kInterfaceCount> factories;

} // namespace

void InstallInterfaceFactory(int index, InterfaceFactory factory)
{
    if (index < 0 || index >= kInterfaceCount)
        return;
    std::lock_guard lock(factoriesMutex);
    factories[static_cast<std::size_t>(index)] = std::move(factory);
}

InterfaceFactory FindInterfaceFactory(int index)
{
    if (index < 0 || index >= kInterfaceCount)
        return {};
    std::lock_guard lock(factoriesMutex);
    // Returns a copy, so the caller can run the factory after the lock is gone.
    return factories[static_cast<std::size_t>(index)];
}

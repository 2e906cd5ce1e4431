#pragma once
// Creating and opening kernel objects by name, as the engine's threads and
// device classes share them ("EvZqxKillRequest", "MuZqxRequest", ...).
//
// Names are compared exactly. Creating an object under a name that already
// holds one of the same kind returns that object with `alreadyExists` set
// (the given initial state then plays no part); a name held by an object of
// another kind gives no object. An empty name makes an unnamed object. An
// object lives while someone holds it; the name goes with it.
//
// The Create/Open functions share objects within this process. Names that
// must cross processes use the SharedEvent functions below.

#include "platform/kernel/Event.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/SharedEvent.h"

#include <memory>
#include <string_view>

namespace kyv::kernel
{

template <class T> struct Created
{
    std::shared_ptr<T> object; // null on failure
    bool alreadyExists = false;
};

Created<Event> CreateEvent(std::string_view name, EventReset reset, bool initiallySignalled);
std::shared_ptr<Event> OpenEvent(std::string_view name);

Created<Mutex> CreateMutex(std::string_view name, bool initiallyOwned);
std::shared_ptr<Mutex> OpenMutex(std::string_view name);

Created<Semaphore> CreateSemaphore(std::string_view name, long initialCount, long maximumCount);
std::shared_ptr<Semaphore> OpenSemaphore(std::string_view name);

// Events shared with other processes. Within this process the same name
// gives the same object.
Created<SharedEvent> CreateSharedEvent(std::string_view name, EventReset reset,
                                       bool initiallySignalled);
std::shared_ptr<SharedEvent> OpenSharedEvent(std::string_view name);

} // namespace kyv::kernel

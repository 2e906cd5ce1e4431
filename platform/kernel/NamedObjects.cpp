/*
 * Creates and opens kernel objects by name, so that callers using one name share one object. Two
 * tables, one for local objects and one for shared events, map names to weak references; a named
 * create or open looks in its table first and runs its maker or opener only when no live object is
 * found. The tables keep nothing alive: that is up to the holders of the returned pointers.
 */
#include "platform/kernel/NamedObjects.h"

#include <map>
#include <mutex>
#include <string>

namespace kyv::kernel
{

namespace
{

class NameTable
{
public:
    // Finds the live object of `name`; `clash` is set when it is of another kind.
    template <class T> std::shared_ptr<T> Find(const std::string& name, bool& clash)
    {
        clash = false;
        const auto it = objects_.find(name);
        if (it == objects_.end())
            return nullptr;
        std::shared_ptr<Waitable> object = it->second.lock();
        if (!object)
        {
            // The last owner has gone, so the name is free again, even for another kind.
            objects_.erase(it);
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(object);
        clash = typed == nullptr;
        return typed;
    }

    template <class T, class Make> Created<T> Create(std::string_view name, Make make)
    {
        // Unnamed objects are never stored, so each call makes a new one, and make gets no flag to
        // write to.
        if (name.empty())
            return {make(nullptr), false};
        const std::string key(name);
        std::lock_guard lock(mutex_);
        bool clash = false;
        // make does not run here, so its captured arguments are ignored and the existing object
        // keeps its state.
        if (auto existing = Find<T>(key, clash))
            return {existing, true};
        if (clash)
            return {};
        bool existedOutside = false;
        // Still under mutex_, so two threads creating one name cannot both make an object. A null
        // result is not stored, and the next call tries again.
        std::shared_ptr<T> object = make(&existedOutside);
        if (object)
            objects_[key] = object;
        return {object, existedOutside};
    }

    template <class T, class Opener> std::shared_ptr<T> Open(std::string_view name, Opener open)
    {
        const std::string key(name);
        std::lock_guard lock(mutex_);
        bool clash = false;
        if (auto existing = Find<T>(key, clash))
            return existing;
        if (clash)
            return nullptr;
        std::shared_ptr<T> object = open();
        if (object)
            objects_[key] = object;
        return object;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<Waitable>> objects_;
};

NameTable& LocalNames()
{
    static NameTable table;
    return table;
}

NameTable& SharedNames()
{
    static NameTable table;
    return table;
}

} // namespace

Created<Event> CreateEvent(std::string_view name, EventReset reset, bool initiallySignalled)
{
    return LocalNames().Create<Event>(
        name, [&](bool*) { return std::make_shared<Event>(reset, initiallySignalled); });
}

std::shared_ptr<Event> OpenEvent(std::string_view name)
{
    return LocalNames().Open<Event>(name, [] { return std::shared_ptr<Event>(); });
}

Created<Mutex> CreateMutex(std::string_view name, bool initiallyOwned)
{
    // When the name already exists, initiallyOwned has no effect and the caller must still lock
    // the mutex.
    return LocalNames().Create<Mutex>(name, [&](bool*)
                                      { return std::make_shared<Mutex>(initiallyOwned); });
}

std::shared_ptr<Mutex> OpenMutex(std::string_view name)
{
    // The opener yields null, as a local mutex can be found only through the table.
    return LocalNames().Open<Mutex>(name, [] { return std::shared_ptr<Mutex>(); });
}

Created<Semaphore> CreateSemaphore(std::string_view name, long initialCount, long maximumCount)
{
    return LocalNames().Create<Semaphore>(
        name, [&](bool*) { return std::make_shared<Semaphore>(initialCount, maximumCount); });
}

std::shared_ptr<Semaphore> OpenSemaphore(std::string_view name)
{
    return LocalNames().Open<Semaphore>(name, [] { return std::shared_ptr<Semaphore>(); });
}

Created<SharedEvent> CreateSharedEvent(std::string_view name, EventReset reset,
                                       bool initiallySignalled)
{
    // With an empty name, Create would pass CreateOrOpen a null existed pointer.
    if (name.empty())
        return {};
    return SharedNames().Create<SharedEvent>(
        name, [&](bool* existed)
        { return SharedEvent::CreateOrOpen(name, reset, initiallySignalled, existed); });
}

std::shared_ptr<SharedEvent> OpenSharedEvent(std::string_view name)
{
    return SharedNames().Open<SharedEvent>(name, [&] { return SharedEvent::OpenExisting(name); });
}

} // namespace kyv::kernel

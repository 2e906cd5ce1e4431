/*
 * Keeps one process-wide section pointer behind a mutex and hands out copies, so a reader's
 * section stays alive while another thread swaps in a new one.
 */
#include "engine/frame/config/InspUnitConfigPointer.h"

#include <mutex>
#include <utility>

namespace
{

struct ConfigPointer
{
    std::mutex mutex;
    ConfigSectionPtr section;
};

ConfigPointer& TheConfigPointer()
{
    static ConfigPointer pointer;
    return pointer;
}

} // namespace

ConfigSectionPtr GetConfigPointer()
{
    ConfigPointer& pointer = TheConfigPointer();
    std::lock_guard<std::mutex> lock(pointer.mutex);
    return pointer.section;
}

void SetConfigPointer(ConfigSectionPtr config)
{
    ConfigPointer& pointer = TheConfigPointer();
    // Declared before the locked block so that destroying a whole document cannot hold up readers.
    ConfigSectionPtr old;
    {
        std::lock_guard<std::mutex> lock(pointer.mutex);
        old = std::exchange(pointer.section, std::move(config));
    }
    // `old` is released here, outside the lock.
}

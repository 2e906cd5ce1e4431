/*
 * Holds one atomic flag that starts at 0; any non-zero value is stored as 1.
 */
#include "engine/board/legacy/DeveloperMode.h"

#include <atomic>

namespace
{

std::atomic<int> developerMode{0};

} // namespace

int developer_mode()
{
    return developerMode.load();
}

void set_developer_mode(int flag)
{
    developerMode.store(flag != 0 ? 1 : 0);
}

/*
 * Keeps the alarm configuration in one structure behind a mutex and fills it from a text file.
 * Callers get copies, so the lock is held just for a copy or an assignment. A reload is requested
 * and marked done through a flag that loading itself leaves alone.
 */
#include "engine/inspection/legacy/lineside/AlarmConfig.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"

#include <cstdio>
#include <mutex>

namespace
{

// Room for a configuration line; the rest of a longer line is skipped.
constexpr std::size_t kConfigLineRoom = 200;

std::mutex theConfigLock;
AlarmConfig theConfig;

} // namespace

AlarmConfig alarm_config()
{
    const std::lock_guard hold(theConfigLock);
    return theConfig;
}

void request_alarm_config_reload()
{
    const std::lock_guard hold(theConfigLock);
    theConfig.reloadNeeded = true;
}

void mark_alarm_config_loaded()
{
    const std::lock_guard hold(theConfigLock);
    theConfig.reloadNeeded = false;
}

void reset_alarm_config()
{
    const std::lock_guard hold(theConfigLock);
    theConfig = AlarmConfig{};
}

int load_alarm_config(const char* path)
{
    std::FILE* file = open_older_file(path, "r");
    if (!file)
    {
        log_printf("Alarm: Error Cannot Open %s", path);
        return -1;
    }
    // Starting from the current values means a line missing from the file leaves its setting as it
    // was. The call takes the lock itself, so it must stay outside the locked block below.
    AlarmConfig read = alarm_config();
    char line[kConfigLineRoom];
    while (read_bounded_line(file, line, sizeof line))
    {
        if (line[0] == 'A')
        {
            // A short line sets the masks it holds, as the older reader did.
            std::sscanf(line, "%*s %d %d %d %d", &read.actionMasks[0], &read.actionMasks[1],
                        &read.actionMasks[2], &read.actionMasks[3]);
        }
        else if (line[0] == 'T')
        {
            std::sscanf(line, "%*s %d", &read.displaySeconds);
        }
    }
    std::fclose(file);
    {
        const std::lock_guard hold(theConfigLock);
        // The flag is taken afresh, so a reload requested while the file was being read is not
        // lost.
        read.reloadNeeded = theConfig.reloadNeeded;
        theConfig = read;
    }
    log_printf("Alarm: loaded <%s> ActionBits [ %2d %2d %2d %2d ]  DisplayTime %d", path,
               read.actionMasks[0], read.actionMasks[1], read.actionMasks[2], read.actionMasks[3],
               read.displaySeconds);
    return 0;
}

int alarm_action_flags(const AlarmConfig& config, int alarmBits)
{
    // With the default masks {1, 1, 6, 6}, alarm bits 5 pick masks 0 and 2: 1 | 6 = 7.
    int flags = 0;
    for (int k = 0; k < 4; ++k)
        if ((alarmBits & (1 << k)) != 0)
            flags |= config.actionMasks[static_cast<std::size_t>(k)];
    return flags;
}

#pragma once
// The actions a line-side alarm asks for: which actions each of the alarm
// bits 1, 2, 4 and 8 triggers and how long a timed alarm message stays up,
// read from "data/alarm_config.txt". The older inspection's thread handles
// the alarms; the state has a lock of its own all the same, so a reader on
// another thread sees a whole configuration.

#include <array>

inline constexpr const char* kAlarmConfigFile = "data/alarm_config.txt";

// Action bits of a mask.
inline constexpr int kAlarmTimedMessage = 1;
inline constexpr int kAlarmOutput = 2;
inline constexpr int kAlarmAskOperator = 4;
inline constexpr int kAlarmProgram1 = 8;
inline constexpr int kAlarmProgram2 = 0x10;
inline constexpr int kAlarmProgram3 = 0x20;

struct AlarmConfig
{
    std::array<int, 4> actionMasks{1, 1, 6, 6};
    int displaySeconds = 5;
    bool reloadNeeded = true;
};

// A copy of the current configuration.
AlarmConfig alarm_config();
// The next alarm file loads the configuration again.
void request_alarm_config_reload();
void mark_alarm_config_loaded();
// Back to the load-time values (tests and a new start-up).
void reset_alarm_config();

// Reads the "A" (four masks, first word skipped) and "T" (display seconds)
// lines; 0, or -1 when the file cannot be opened (the previous values stay).
int load_alarm_config(const char* path);

// The OR of the action masks of the alarm bits 2^k (k = 0-3) that are set.
int alarm_action_flags(const AlarmConfig& config, int alarmBits);

#pragma once
// Alarm files: another program on the machine (a process-control or
// statistics tool) raises an alarm for the operator by writing
// "log/alarm.csv". Before a board check_alarm shows its text and bar
// charts, performs the actions data/alarm_config.txt gives the alarm's bits
// (a timed or a waiting operator message, the alarm output, the site's alarm
// programs, a log) and moves the file over "log/last_alarm.csv", so that
// each alarm is handled once.

#include "platform/process/Spawn.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>

inline constexpr const char* kAlarmFile = "log/alarm.csv";
inline constexpr const char* kLastAlarmFile = "log/last_alarm.csv";
inline constexpr const char* kAlarmsLog = "log/alarms.log";

inline constexpr int kAlarmChartValues = 12;
// Room for the alarm text (the older code's 1100 characters).
inline constexpr std::size_t kAlarmTextLimit = 1100;

// What an alarm file holds once read.
struct AlarmReading
{
    int bits = 0;
    std::string text;
    int chartsDrawn = 0;
};

// The chart being collected while an alarm file is read.
struct AlarmChart
{
    std::string title;
    std::array<int, kAlarmChartValues> values{};
    std::array<std::string, kAlarmChartValues> names;
    int count = 0;
};

// Reads the alarm lines of `file`: "E"/"A" alarm lines, "c" chart titles and
// values, "d" draws the chart so far (through `draw`, with the chart's top),
// "re" reloads the configuration. Lines longer than the older reader's 199
// characters are cut, with a log line.
AlarmReading read_alarm_lines(std::FILE* file,
                              const std::function<void(const AlarmChart&, int top)>& draw);

// What check_alarm does outside itself: the operator messages, the alarm
// output and the alarm programs. Tests replace them to record the actions.
struct AlarmOutside
{
    std::function<int(const std::string& text)> askOperator;
    std::function<void(const std::string& text, int displayMilliseconds)> postMessage;
    std::function<void(int state)> setAlarmOutput;
    std::function<kyv::process::RunResult(const kyv::process::SpawnRequest&)> runProgram;
};
AlarmOutside& alarm_outside();
// The engine's own actions again.
void reset_alarm_outside();

// Handles "log/alarm.csv" when it exists; nothing happens when it cannot be
// opened.
void check_alarm();

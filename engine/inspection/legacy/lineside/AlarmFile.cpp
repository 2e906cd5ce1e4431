/*
 * Handles an alarm file from detection to clearing. check_alarm opens it, loads the configuration
 * if a reload is due, lets read_alarm_lines gather bits, text and charts, and turns the bits into
 * action flags. The actions run in a fixed order: alarm output, programs, then the operator
 * message, after which the output is reset and the file is moved away. Messages, output and
 * programs go through one shared set of replaceable functions, so replacing one changes what the
 * next alarm does.
 */
#include "engine/inspection/legacy/lineside/AlarmFile.h"

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/lineside/AlarmConfig.h"
#include "engine/inspection/legacy/lineside/BarChart.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// Room for one alarm line: the older reader's 199 characters.
constexpr std::size_t kAlarmLineRoom = 200;
// The name of a chart value: the rest of a longer name is not kept.
constexpr int kChartNameChars = 39;
constexpr int kChartLeft = 530;
constexpr int kChartRight = 730;
constexpr int kChartHeight = 200;
constexpr int kChartSpacing = 250;
constexpr int kFirstChartTop = 30;
// A program the engine waits for ends within this time or is ended.
constexpr std::chrono::seconds kWaitedProgramLimit{60};

// The number after an alarm line's first character, kept to the int range.
int AlarmNumber(const char* digits)
{
    // strtoll gives 0 when it finds no digits, so such a line adds no alarm bits.
    const long long value = std::strtoll(digits, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void AddChartLine(const char* line, AlarmChart& chart)
{
    if (chart.count >= kAlarmChartValues)
        return; // a full chart ignores every further "c" line, titles too
    // Commas are already blanks here. "cT,Volume" arrives as "cT Volume" and starts a new chart
    // titled "Volume"; "c,R12,85" arrives as "c R12 85" and adds the value 85 under the name
    // "R12".
    if (line[1] != '\0' && line[2] == ' ')
    {
        chart.title = line + 3;
        chart.count = 0;
        return;
    }
    if (line[1] == '\0')
        return;
    char name[kChartNameChars + 1] = {};
    int value = 0;
    // A name without a number is kept with the value 0; a line without a name is dropped.
    if (std::sscanf(line + 2, "%39s %d", name, &value) < 1)
        return;
    const auto slot = static_cast<std::size_t>(chart.count++);
    chart.names[slot] = name;
    chart.values[slot] = value;
}

void AddAlarmLine(const char* line, bool first, AlarmReading& reading)
{
    // The bits count even when the text below no longer fits. "A4,Low paste" gives bit 4 and the
    // text "Low paste": the text is taken from the fourth character on, which matches a one-digit
    // number.
    reading.bits |= AlarmNumber(line + 1);
    const char* text = std::strlen(line) >= 3 ? line + 3 : "";
    if (first)
    {
        reading.text = text;
        return;
    }
    // A line that would not fit is not appended.
    if (reading.text.size() + 1 + std::strlen(text) <= kAlarmTextLimit)
        reading.text.append("\n").append(text);
}

kyv::process::SpawnRequest AlarmProgram(const char* program, bool wait)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = {kyv::paths::ToNative(kAlarmFile).string()};
    request.wait = wait;
    if (wait)
        request.timeout = kWaitedProgramLimit;
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    return request;
}

// The site's alarm programs, each started with the alarm file as its one
// argument: the first two run on alone, the engine waits for the third.
void StartAlarmPrograms(int flags)
{
    struct Choice
    {
        int bit;
        const char* program;
        bool wait;
    };
    static constexpr Choice kPrograms[] = {{kAlarmProgram1, "alarm_program_1", false},
                                           {kAlarmProgram2, "alarm_program_2", false},
                                           {kAlarmProgram3, "alarm_program_3", true}};
    for (const Choice& choice : kPrograms)
    {
        if ((flags & choice.bit) == 0)
            continue;
        const kyv::process::SpawnRequest request = AlarmProgram(choice.program, choice.wait);
        const kyv::process::RunResult result = alarm_outside().runProgram(request);
        // A program that runs on alone is judged by its start. A waited one must also finish in
        // time with exit code 0, or its result is logged.
        if (!result.started || (choice.wait && (!result.finished || result.exitCode != 0)))
            SCAN_LOG("check_alarm", "%s", kyv::process::DescribeResult(request, result).c_str());
    }
}

int DisplayMilliseconds(int seconds)
{
    // Multiplied in 64 bits and then clamped: 5 gives 5000, -1 gives 0, and 3000000 gives INT_MAX
    // instead of overflowing.
    const long long milliseconds = static_cast<long long>(seconds) * 1000;
    return static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX));
}

// One rename puts the alarm over the last one: at every moment one of the
// two files holds it.
void KeepAsLastAlarm()
{
    std::error_code error;
    std::filesystem::rename(kyv::paths::ToNative(kAlarmFile), kyv::paths::ToNative(kLastAlarmFile),
                            error);
    if (!error)
        return;
    SCAN_LOG("check_alarm", "could not move %s over %s: %s", kAlarmFile, kLastAlarmFile,
             error.message().c_str());
    // The alarm has been handled: it must not come back before every board.
    std::filesystem::remove(kyv::paths::ToNative(kAlarmFile), error);
}

AlarmOutside EngineActions()
{
    AlarmOutside actions;
    actions.askOperator = [](const std::string& text) {
        return ask_operator(text, CEngineMessagePipe::kTypeOK, CEngineMessagePipe::kStyleCritical,
                            -1);
    };
    actions.postMessage = [](const std::string& text, int milliseconds)
    { post_operator_message(text, CEngineMessagePipe::kStyleCritical, milliseconds, -1); };
    actions.setAlarmOutput = [](int state) { set_board_fail_state_bits(state); };
    actions.runProgram = [](const kyv::process::SpawnRequest& request)
    { return kyv::process::RunProgram(request); };
    return actions;
}

AlarmOutside theOutside = EngineActions();

} // namespace

AlarmOutside& alarm_outside()
{
    return theOutside;
}

void reset_alarm_outside()
{
    theOutside = EngineActions();
}

AlarmReading read_alarm_lines(std::FILE* file,
                              const std::function<void(const AlarmChart&, int top)>& draw)
{
    AlarmReading reading;
    AlarmChart chart;
    int top = kFirstChartTop;
    bool haveText = false;
    char line[kAlarmLineRoom];
    bool cut = false;
    while (read_bounded_line(file, line, sizeof line, &cut))
    {
        if (cut)
            SCAN_LOG("check_alarm", "alarm line cut to %zu characters", sizeof line - 1);
        std::replace(line, line + std::strlen(line), ',', ' ');
        SCAN_LOG("check_alarm", "Alarm <%s>", line);
        switch (line[0])
        {
        case 'r':
            // This loads at once, so the new masks already apply to this alarm: check_alarm copies
            // the configuration after the reading.
            if (line[1] == 'e')
                load_alarm_config(kAlarmConfigFile);
            break;
        case 'E':
        case 'A':
            AddAlarmLine(line, !haveText, reading);
            haveText = true;
            break;
        case 'c':
            AddChartLine(line, chart);
            break;
        case 'd':
            // Drawing does not empty the chart; a later title line starts it over. Tops run 30,
            // 280, 530, which leaves 50 between charts of height 200.
            draw(chart, top);
            ++reading.chartsDrawn;
            top += kChartSpacing;
            break;
        default:
            break;
        }
    }
    return reading;
}

void check_alarm()
{
    std::FILE* file = open_older_file(kAlarmFile, "r");
    if (!file)
        return;
    // The flag is cleared even when the load fails. The values then stay as they were, and the
    // next try through this flag waits for a new request.
    if (alarm_config().reloadNeeded)
    {
        load_alarm_config(kAlarmConfigFile);
        gem_aware_sleep_seconds(1);
        mark_alarm_config_loaded();
    }
    SCAN_LOG("check_alarm", "Detected An alarm file");
    clear_screen();
    display_fill_rect(0, 0, 520, 590, 1);
    const AlarmReading reading = read_alarm_lines(
        file,
        [](const AlarmChart& chart, int top)
        {
            draw_bar_chart(chart.values.data(), chart.count, kChartLeft, top, kChartRight,
                           top + kChartHeight, chart.names.data(), chart.title, 0, 0);
        });
    display_refresh(0, 0, 0, 0);
    // The file has to be closed before the rename at the end, since Windows can refuse to rename
    // an open file.
    std::fclose(file);

    const AlarmConfig config = alarm_config();
    const int flags = alarm_action_flags(config, reading.bits);
    AlarmOutside& outside = alarm_outside();
    // The output gets 2 or 0 and keeps it through the programs and the operator message, until the
    // reset below.
    outside.setAlarmOutput(flags & kAlarmOutput);
    StartAlarmPrograms(flags);

    // Read once, so the log entries for the alarm and for its clearing are either both attempted
    // or both left out.
    const bool logging = (older_config().alarmSettings[1] & 1) != 0;
    if (logging)
    {
        const std::string line = std::string(current_date_time()) + " " + reading.text + "\n";
        append_text_to_file(kAlarmsLog, line.c_str());
    }
    // The question takes precedence over the timed message: flags 7 ask the operator and post
    // nothing.
    if ((flags & kAlarmAskOperator) != 0)
        outside.askOperator(reading.text);
    else if ((flags & kAlarmTimedMessage) != 0)
        outside.postMessage(reading.text, DisplayMilliseconds(config.displaySeconds));

    outside.setAlarmOutput(0);
    show_status_screen();
    if (logging)
    {
        const std::string line = std::string(current_date_time()) + " Alarm: Cleared\n";
        append_text_to_file(kAlarmsLog, line.c_str());
    }
    // This comes last because the alarm programs are given the path of this file.
    KeepAsLastAlarm();
}

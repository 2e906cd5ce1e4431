// Feeds one input as the alarm configuration and as the alarm file, then
// handles the alarm with every action recorded instead of performed and the
// charts drawn on a display of their own. Nothing may crash, hang or draw
// past the display.

#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/lineside/AlarmConfig.h"
#include "engine/inspection/legacy/lineside/AlarmFile.h"
#include "fuzz/common/FuzzWorkspace.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void RecordOnly()
{
    AlarmOutside& outside = alarm_outside();
    outside.askOperator = [](const std::string&) { return 0; };
    outside.postMessage = [](const std::string&, int) {};
    outside.setAlarmOutput = [](int) {};
    outside.runProgram = [](const kyv::process::SpawnRequest&)
    {
        kyv::process::RunResult result;
        result.started = true;
        return result;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    static kyv::timing::TestClock clock{0.0};
    static const bool ready = []
    {
        kyv::timing::SetClock(&clock);
        RecordOnly();
        return true;
    }();
    (void)ready;
    static std::vector<unsigned char> image(kWidth * kHeight);
    static CDirectDisplay display(kWidth, kHeight, kWidth, kHeight, 0, image.data(), 0);
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);

    const std::string input(reinterpret_cast<const char*>(data), size);
    reset_alarm_config();
    WriteFuzzFile("data/alarm_config.txt", input);
    load_alarm_config("data/alarm_config.txt");
    alarm_action_flags(alarm_config(), static_cast<int>(size));
    WriteFuzzFile("log/alarm.csv", input);
    check_alarm();
    return 0;
}

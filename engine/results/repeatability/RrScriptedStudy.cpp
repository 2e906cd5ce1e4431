// The scripted study: the test run once for each group of the script's
// settings lines, with a line of figures per group in "r_r_tiny_qm72.txt".

#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/repeatability/RrScript.h"
#include "engine/results/repeatability/RrStudy.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{

constexpr const char* kTinyFile = "r_r_tiny_qm72.txt";
constexpr const char* kAccuracyFile = "rac_tiny_qm72.txt";
constexpr int kEventInner = 0;

void LogStudy(const std::string& text)
{
    LogMessage("rr_study_from_files", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               text.c_str());
}

// The settings file is copied aside for the study (an older copy left by an
// interrupted study is kept: it holds the settings from before that study)
// and put back whole at its end.
class SettingsFileBackup
{
public:
    explicit SettingsFileBackup(std::string path) : path_(std::move(path))
    {
        if (!path_.empty())
            CopyFileWhole(path_, path_ + ".bak", true);
    }
    // Runs on the way out of the study, after its last use of the settings. The backup is removed
    // only once it has been copied back, so a failed restore leaves it on disk.
    ~SettingsFileBackup()
    {
        if (path_.empty())
            return;
        const std::string backup = path_ + ".bak";
        if (PathExists(backup) && CopyFileWhole(backup, path_, false) == 0)
            RemoveFile(backup);
    }
    // A copied object would restore the same file a second time at its own end.
    SettingsFileBackup(const SettingsFileBackup&) = delete;
    SettingsFileBackup& operator=(const SettingsFileBackup&) = delete;

private:
    std::string path_;
};

} // namespace

// The field d decides what value1 and value2 mean. With 0 they go with the XY speeds, with 1 to 5
// they are not used and d is the number of snaps, and with anything else they go with the
// acquisition timing, where the sign of d is dropped: -7 is passed as 7.
void RrStudy::ApplyScriptSettings(const RrScriptGroup& group)
{
    RepeatabilityMachineLink& machine = services_.machine();
    const RrSettings& s = group.settings;
    if (s.d == 0)
    {
        // This happens when a script opens with camera lines: d still has its default 0 but the
        // acceleration texts are empty, and strtod would turn them into speeds of 0.
        if (!group.settingsKnown)
        {
            LogStudy("camera settings before any settings line: the XY speeds are not set");
            return;
        }
        machine.SetXySpeeds(std::strtod(s.xAcceleration.c_str(), nullptr),
                            std::strtod(s.yAcceleration.c_str(), nullptr), s.value1, s.value2);
    }
    else if (s.d >= 1 && s.d <= 5)
        machine.SetSnaps(s.d);
    else
        machine.SetAcquisitionTiming(std::abs(s.d), s.value1,
                                     s.value2); // the reader refuses INT_MIN
}

void RrStudy::StudyFromFiles(const std::string& scriptPath)
{
    // Both this check and the failed open return before the flag, the backup or any machine
    // setting is touched.
    if (scriptPath.size() > kRrScriptLineChars)
    {
        LogStudy("the script file name is too long: no study");
        return;
    }
    std::ifstream script(kyv::paths::ToNative(scriptPath));
    if (!script)
    {
        LogStudy("cannot open the script " + scriptPath + ": no study");
        return;
    }
    // While this is set, RunTest doesn't prompt for the mode and the offsets, so the script runs
    // through without an operator. It must be cleared again at the end, or a later test started by
    // hand would not ask either.
    rrFlag_ = true;
    // The window that follows the study file is the operator's to open here.
    ConsolePrintf("R & R study: follow %s for its progress\n", kTinyFile);
    // Must stay a named object of the whole function: its destructor puts the scan settings back
    // after the last group.
    const SettingsFileBackup backup(services_.scanSettingsPath());
    const long long first = services_.reportCounter();
    long long files = 0;
    bool headerWritten = false;
    RrScriptReader reader(script);
    while (const std::optional<RrScriptGroup> group = reader.NextGroup())
    {
        const RrSettings& s = group->settings;
        // Taken before the test runs, so that the accuracy command of this group starts at the
        // group's own first report; first keeps the same figure for the whole study.
        long long runFirst = services_.reportCounter();
        if (group->hasSettingsLine)
        {
            // The sticky fast setting is the fourth field, so four fields read mean it was given
            // on this line.
            if (group->fieldsRead >= 4)
                services_.setStickyFast(s.stickyFast);
            // Speed and resolution are the last two fields and are written together, so all nine
            // must have been read.
            if (group->fieldsRead == kRrSettingsFields)
                services_.writeScanSettings(s.scanSpeed, s.scanResolution);
        }
        if (group->camera)
            services_.machine().SetFrameStoreSettings(*group->camera);
        // Each run inspects three boards. The multiplication is done in long long because a large
        // run count from the script could overflow an int.
        const long long boards = 3LL * s.runs;
        // The header waits for the first group because it shows the fast setting that this group
        // may just have changed. Its board count is that of the first group.
        if (!headerWritten)
        {
            const std::string header = FormatText(
                "\n%s Run of %lld at %s, XV= %d, NV= %d, Fast= %d, for %s\nStartRepFileNo= %3lld\n",
                scriptPath.c_str(), boards, current_date_time(),
                services_.machine().ViewSizeX() / 100, services_.machine().NumberOfViews(),
                services_.stickyFast(), services_.boardName().c_str(), first);
            services_.appendText(kTinyFile, header);
            if (accuracyReference_ != 0)
                services_.appendText(kAccuracyFile, header);
            headerWritten = true;
        }
        ApplyScriptSettings(*group);
        RunTest(s.runs);
        // After RunTest, rrTime_ holds the length of the whole test in seconds and no longer a
        // starting time.
        const long long seconds = rrTime_;
        // With 0 or fewer runs the test loop does nothing, and a negative count must not lower the
        // total.
        if (s.runs > 0)
            files += boards;
        // With 10 views, 15 boards and 90 seconds this is 12 * 15 / 90 = 2.0. A test shorter than
        // a second gives 0 instead of a division by zero.
        const double viewsPerSecond =
            seconds > 0 ? static_cast<double>(services_.machine().NumberOfViews() + 2) *
                              static_cast<double>(boards) / static_cast<double>(seconds)
                        : 0.0;
        // RunTest has left averages in sums_, in the order height, volume, area, X, Y, skew.
        const std::string line = FormatText(
            "Ht RR%5.1f, Vol %5.1f, Ar %5.1f, X %5.1f, Y %5.1f, A %5.1f, T= %3lld, XAC=%4s Y%4s "
            "As=%5d D%5d M%3d %4.2f MPS\n",
            sums_[0], sums_[1], sums_[2], sums_[3], sums_[4], sums_[5], seconds,
            s.xAcceleration.c_str(), s.yAcceleration.c_str(), s.value1, s.d, s.value2,
            viewsPerSecond);
        post_randr_progress(0, -1, sums_[3], sums_[4], sums_[5], viewsPerSecond,
                            static_cast<int>(seconds), kEventInner);
        services_.appendText(kTinyFile, line);
        if (accuracyReference_ != 0)
        {
            services_.appendText(kAccuracyFile, line);
            services_.runAccuracyCommand(runFirst, boards);
        }
        // Tested after the group's line is written, so a stopped study still shows the group it
        // was stopped in, and the closing steps below still run.
        if (stopped_)
            break;
    }
    if (accuracyReference_ != 0)
    {
        services_.appendText(
            kAccuracyFile,
            FormatText("Huge Run Results for %3lld files starting at %lld\n", files, first));
        // Covers the range of all groups together, starting from the counter read before the first
        // one.
        services_.runAccuracyCommand(first, files);
    }
    rrFlag_ = false;
}

/*
 * Plays a frame grabber's driver in process. The Mc functions at the end change one shared
 * GrabberState under its mutex, and a driver thread moves active channels on. Setting a channel
 * active fixes the run's settings in Activate; the thread then writes pictures or scan lines into
 * the caller's surfaces through Step and posts signals, which reach the program by callback or
 * McWaitSignal. The driver must be opened before channels and surfaces are created, and a channel
 * needs its cam file and cluster before it starts. SimulatedGrabber's methods set the scene and
 * the faults and read the state back.
 */
#include "platform/sim/grabber/SimulatedGrabber.h"

#include "platform/sim/grabber/GreyCardLight.h"
#include "platform/sim/grabber/SnapExposure.h"
#include "platform/sim/grabber/SnapLaserLine.h"

#include "platform/lightline/LaserLight.h"
#include "platform/lightline/SnapLight.h"

#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/motion/MotionSimulator.h"
#include "platform/sim/scene/BoardScene.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace kyv::sim
{

namespace
{

using namespace std::chrono_literals;

// Channels and surfaces draw ids from one counter, and the tag tells the handles apart: id 1 as a
// channel is 0x80000001, id 2 as a surface is 0x40000002.
constexpr McHandle kChannelTag = 0x80000000u;
constexpr McHandle kSurfaceTag = 0x40000000u;
constexpr int kLutEntries = kScanLutEntries;
// Lines written per step of the driver thread, so that other calls get in.
constexpr int kLinesPerStep = 256;

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A buffer the program registered. The memory at `address` is the program's own and must hold
// `size` bytes while a channel may write to it; deleting the surface drops this record and frees
// no memory.
struct Surface
{
    std::intptr_t size = 0;
    std::intptr_t address = 0;
    // Stored and read back; the picture and scan code does not look at sampleBits or planes.
    std::intptr_t sampleBits = 0;
    std::intptr_t planes = 0;
    std::intptr_t state = kMcSurfaceFree;
};

// What one start of a channel runs.
struct Run
{
    bool lineScan = false;
    int width = 0;
    // Lines wanted over the whole scan, spread over as many surfaces as it takes.
    long long totalLines = 0;
    long long linesDone = 0;
    // Lines already in the surface being filled; linesDone counts over the whole scan and is the
    // line number given to the trigger.
    long long lineInSurface = 0;
    int surfacesFilled = 0;
    // The camera's window, sub-pixel steps and the loaded look-up table.
    ScanLineWindow window;
    // When the scan last got a line, or when it started; the acquisition time-out counts from
    // here.
    std::int64_t lastProgressNs = 0;
    // Lines to leave out of the last surface. Negative means none; 0 leaves nothing out but still
    // ends the scan with a failure signal.
    int missingInLast = -1;
    bool triggerViolation = false;
    // A snap's light, taken when it starts: the engine may switch the next
    // light on while the picture is still being delivered.
    int light = kyv::lightline::kNoLightRecorded;
    // The factor of a snap's greys for the integration time the camera had
    // when it started (SnapExposure).
    double exposureGain = 1.0;
};

// One channel as the program configured it, with its current run. `cluster` maps a member index to
// a surface handle, `surfaceIndex` is the member a scan fills next, and `pending` holds signals
// until McWaitSignal takes them or the next start clears them.
struct GrabberChannel
{
    std::map<std::uint32_t, std::intptr_t> params;
    std::string camFile;
    std::map<int, McHandle> cluster;
    std::intptr_t state = kMcChannelIdle;
    std::intptr_t surfaceIndex = 0;
    McCallback callback = nullptr;
    void* context = nullptr;
    std::deque<McSignalInfo> pending;
    Run run;

    std::intptr_t Param(std::uint32_t parameter) const
    {
        // A parameter that was not set counts as 0, so the code that reads one treats "unset" and
        // "0" alike.
        const auto found = params.find(parameter);
        return found == params.end() ? 0 : found->second;
    }
};

// A callback with its own copy of the signal, so it can be called after the lock is released even
// if the channel has been changed or deleted by then.
struct Delivery
{
    McCallback callback;
    McSignalInfo info;
};

// Faults asked for by tests or knobs. The two for the next scan are used up when it starts, and
// the counted ones go down with each use; openFails and silent hold until they are changed.
struct Faults
{
    bool openFails = false;
    int snapFailures = 0;
    int snapFailSignal = kMcSigAcquisitionFailure;
    int missingInLastSurface = -1;
    long long lostScan = 0; // the 3-D scan since power-on that loses lines (0: none)
    bool triggerViolation = false;
    bool silent = false;
    std::intptr_t refusedState = 0;
    int refusedStateTimes = 0;
    int refusedIndexTimes = 0;
};

// What tells one version of a scene file from another: the board on the
// simulated machine's table changes when the conveyor replaces the file.
struct SceneFileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    off_t size = 0;
    bool operator==(const SceneFileStamp&) const = default;
};

// Nothing when the file cannot be looked up. Two such results compare equal, so a file that stays
// away does not count as changed.
std::optional<SceneFileStamp> StampOf(const char* file)
{
    struct stat info
    {
    };
    if (::stat(file, &info) != 0)
        return std::nullopt;
    return SceneFileStamp{info.st_dev, info.st_ino,
                          std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
                          info.st_size};
}

void GradientImage(unsigned char* pixels, int width, int height)
{
    // The sum wraps at 256: column 200 in row 100 gives 300 & 0xFF = 44.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = static_cast<unsigned char>((x + y) & 0xFF);
}

// The state behind the driver functions. `mutex` guards the data; the thread holds it while it
// steps channels and gives it up while callbacks run. `work` wakes the driver thread, `changed`
// those who wait for signals or for idle channels.
class GrabberState
{
public:
    ~GrabberState() { StopThread(); }

    std::mutex mutex;
    std::condition_variable work;
    mutable std::condition_variable changed; // signals posted, channels idle
    bool open = false;
    bool stopping = false;
    bool delivering = false; // callbacks of a step are running
    std::thread thread;
    std::map<McHandle, GrabberChannel> channels;
    std::map<McHandle, Surface> surfaces;
    McHandle nextId = 1;
    McHandle lastChannel = 0;
    Faults faults;
    GrabberCounts counts;
    // Null means a flat board.
    std::shared_ptr<const HeightProvider> heights;
    std::shared_ptr<LineTrigger> trigger = std::make_shared<FixedRateTrigger>(0.0);
    LaserGeometry geometry;
    SnapImage snapImage = GradientImage;
    // The light of the snap being painted (set under the lock).
    int snapLight = kyv::lightline::kNoLightRecorded;
    // The scene is the one of the file KYV_SIM_SCENE names (no test set its
    // own), read when the file looked as `sceneStamp` says (nothing: it did
    // not exist).
    bool sceneFollowsFile = false;
    std::optional<SceneFileStamp> sceneStamp;
    std::function<void(const McSignalInfo&)> observer;

    // Call it without the mutex, which the loop needs in order to finish, and not from a callback,
    // since the driver thread cannot join itself.
    void StopThread()
    {
        {
            std::lock_guard lock(mutex);
            // Set under the lock so that the loop cannot test the flag, miss the notification and
            // then sleep on.
            stopping = true;
        }
        work.notify_all();
        if (thread.joinable())
            thread.join();
        // Cleared after the join so that a later StartThread gets a loop that runs.
        stopping = false;
    }

    void StartThread()
    {
        // McOpenDriver calls this with the mutex held; the new thread waits at its first lock
        // until that call is done.
        thread = std::thread([this] { Loop(); });
    }

    // Under the lock.
    void Post(McHandle handle, GrabberChannel& channel, int signal, McHandle info,
              std::vector<Delivery>& out)
    {
        // Neither queued nor delivered, so callbacks stay quiet and waiters run into their
        // time-out. The channel's state still changes.
        if (faults.silent)
            return;
        McSignalInfo record;
        record.instance = handle;
        record.signal = signal;
        record.signalInfo = info;
        // Queued even when a callback gets the signal too, so both ways of listening work side by
        // side. The queued copy is made before the context is filled in.
        channel.pending.push_back(record);
        changed.notify_all();
        if (channel.callback &&
            channel.Param(kMcSignalEnable + static_cast<std::uint32_t>(signal)) == kMcSignalOn)
        {
            record.context = channel.context;
            out.push_back({channel.callback, record});
        }
    }

    // Ends a run without a signal of its own; callers post one first where the program should
    // learn why. A surface that was being filled keeps its state and its lines.
    void GoIdle(GrabberChannel& channel)
    {
        channel.state = kMcChannelIdle;
        changed.notify_all();
    }

    void Activate(McHandle handle, GrabberChannel& channel);
    void Step(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out);
    void StepSnap(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out);
    void StepScan(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out);
    void WriteLine(const Run& run, unsigned char* row, double stageX, double stageY) const;

    void Loop()
    {
        std::unique_lock lock(mutex);
        while (!stopping)
        {
            // Signals of this round are gathered under the lock and handed out after the channels
            // have been stepped, so no callback runs while the map is being walked.
            std::vector<Delivery> out;
            bool busy = false;
            for (auto& [handle, channel] : channels)
                if (channel.state == kMcChannelActive)
                {
                    busy = true;
                    Step(handle, channel, out);
                }
            if (!out.empty())
            {
                // Tells WaitIdle that callbacks are still running although the channels may
                // already be idle.
                delivering = true;
                // A copy, because the observer may be replaced while the lock is released. It sees
                // the signals that go to a callback, not those that are merely queued.
                const auto watch = observer;
                // Callbacks may call the driver functions, which take this mutex; holding it here
                // would deadlock.
                lock.unlock();
                for (Delivery& delivery : out)
                {
                    if (watch)
                        watch(delivery.info);
                    delivery.callback(&delivery.info);
                }
                lock.lock();
                delivering = false;
                changed.notify_all();
                // Goes round again without waiting, as a callback may have started a channel or
                // the scan may have more lines due.
                continue;
            }
            // While a channel runs, its trigger is looked at about once a millisecond. When idle,
            // Activate's notification ends the longer wait early.
            work.wait_for(lock, busy ? 1ms : 50ms);
        }
    }
};

// Lines the scan named by the lose-scan knob (KYV_SIM_LOSE_SCAN) misses at
// the end of its last surface, as the in-process tests' lost scans do.
constexpr int kLostScanLines = 11;
constexpr long long kMaxLostScan = 1'000'000;

// Why the scene file named by KYV_SIM_SCENE was not taken (empty: taken or
// none named).
std::string& DefaultSceneError()
{
    static std::string error;
    return error;
}

// The power-on scene: the synthesised board of the file KYV_SIM_SCENE names,
// for its heights and its snaps; a flat board when none is named or the file
// is refused.
void ApplyDefaultScene(GrabberState& s)
{
    DefaultSceneError().clear();
    const char* file = std::getenv("KYV_SIM_SCENE");
    s.sceneFollowsFile = file != nullptr && *file != '\0';
    if (!s.sceneFollowsFile)
        return;
    // Taken before the file is read: if the file is replaced during the read, the stamps differ
    // later and it is read again.
    s.sceneStamp = StampOf(file);
    std::string error;
    auto description = ReadSceneFile(file, error);
    if (!description)
    {
        // The scene stays as it was before the call. The stamp is kept, so a refused file is not
        // tried again until it changes.
        DefaultSceneError() = error;
        return;
    }
    // A scene without laser data leaves the geometry as it stands.
    if (description->laser)
        s.geometry = {description->laser->zeroHeightRow, description->laser->rowsPerMicron};
    auto scene = std::make_shared<const BoardScene>(std::move(*description));
    s.heights = scene;
    // The board lies on the stage: its lines come from the stage's pulses.
    s.trigger = std::make_shared<MotionPulseTrigger>();
    std::shared_ptr<GreyCardLight> card;
    if (const auto& described = scene->Description().greyCard)
        card = std::make_shared<GreyCardLight>(*described);
    // The function shares ownership of the scene and the card, so they live as long as it is
    // installed or copied. The state is held by reference, which works because it is a static
    // object.
    s.snapImage = [scene, card, &s](unsigned char* pixels, int width, int height)
    {
        // The scan axis (0) runs along board Y, the cross axis (1) along X;
        // the parts and the grey card look as the snap's light shows them.
        scene->Snap(pixels, width, height, Controller().ReportedPosition(1),
                    Controller().ReportedPosition(0), s.snapLight,
                    card ? std::optional<double>(card->Grey()) : std::nullopt);
    };
}

// The power-on scene, whatever scene there was (under the lock).
void PowerOnScene(GrabberState& s)
{
    // Everything the scene file can set goes back to its default first, so nothing of the old
    // board remains if the new file is missing or refused.
    s.heights.reset();
    s.trigger = std::make_shared<FixedRateTrigger>(0.0);
    s.geometry = LaserGeometry{};
    s.snapImage = GradientImage;
    ApplyDefaultScene(s);
}

// The scene file read again when it has changed since it was read (the
// conveyor has put another board on the table, or taken it away), unless a
// test set a scene of its own (under the lock).
void FollowSceneFile(GrabberState& s)
{
    if (!s.sceneFollowsFile)
        return;
    const char* file = std::getenv("KYV_SIM_SCENE");
    // Also true when the file has appeared or gone since the last look, as a missing file has an
    // empty stamp.
    if (file != nullptr && *file != '\0' && StampOf(file) != s.sceneStamp)
        PowerOnScene(s);
}

void ApplyGrabberEnvironment();

GrabberState& State()
{
    // The state is fully built before the environment is applied, because ApplyGrabberEnvironment
    // comes back here through Instance(); doing it inside this initialiser would enter the
    // initialisation of the same static twice.
    static GrabberState& state = []() -> GrabberState&
    {
        static GrabberState made;
        ApplyDefaultScene(made);
        return made;
    }();
    static FirstUse environment;
    environment.Once(&ApplyGrabberEnvironment);
    return state;
}

// The key under which the camera's algorithm values hold the sub-pixel setting that Activate
// reads.
std::uint32_t PrecisionKey(CameraModel model)
{
    return model == CameraModel::A402k ? 0x5001 : 0xC6;
}

// Starts a run, with the lock held. Camera window, look-up table, line count, faults and light are
// fixed here, so later changes to them affect the next start. surfaceIndex is left alone: a scan
// begins at the member the program or the previous scan left it at.
void GrabberState::Activate(McHandle handle, GrabberChannel& channel)
{
    // Comes first, because it may replace the trigger that is armed below and the heights the
    // lines are made from.
    FollowSceneFile(*this);
    Run run;
    const auto info = SimulatedGrabber::CamFileInfo(channel.camFile);
    run.lineScan = info && info->lineScan;
    run.width = info ? info->width : 0;
    // Signals of an earlier run that nobody fetched are dropped, so a wait after this start cannot
    // take one for its own.
    channel.pending.clear();
    for (auto& [index, surfaceHandle] : channel.cluster)
        if (auto found = surfaces.find(surfaceHandle); found != surfaces.end())
            found->second.state = kMcSurfaceFree;
    if (run.lineScan)
    {
        SimulatedCamera& camera = SimulatedCamera::Instance();
        const WindowOfInterest window = camera.Window();
        const bool a402k = camera.Model() == CameraModel::A402k;
        // The camera's own window width, when set, takes the place of the cam file's.
        if (window.width && *window.width > 0)
            run.width = static_cast<int>(*window.width);
        run.window.start = static_cast<int>(window.start.value_or(a402k ? 850 : 500));
        run.window.height = static_cast<int>(window.height.value_or(a402k ? 32 : 64));
        const auto values = camera.AlgorithmValues();
        const auto precision = values.find(PrecisionKey(camera.Model()));
        // The low three bits are a power of two: a value of 3 gives 2^3 = 8 steps per camera row.
        // Without a setting there is one step per row.
        run.window.subPixel =
            precision == values.end() ? 1.0 : std::ldexp(1.0, int(precision->second & 7));
        if (channel.Param(kMcLutEnable) == 1)
            if (auto lut = surfaces.find(static_cast<McHandle>(channel.Param(kMcLutSurface)));
                lut != surfaces.end() && lut->second.address && lut->second.size >= kLutEntries)
            {
                const auto* table = reinterpret_cast<const std::uint8_t*>(lut->second.address);
                // Copied, so the program may change or delete the table's surface while the scan
                // runs.
                run.window.lut.assign(table, table + kLutEntries);
            }
        const long long frames = std::max<std::intptr_t>(1, channel.Param(kMcSeqLengthFrames));
        long long surfaceLines = 0;
        // Member 0 gives the lines per surface for the whole count, so the members are expected to
        // be equal in size.
        if (auto first = channel.cluster.find(0); first != channel.cluster.end() && run.width > 0)
            if (auto surface = surfaces.find(first->second); surface != surfaces.end())
                surfaceLines = surface->second.size / run.width;
        run.totalLines = frames * surfaceLines;
        // An exact line count can shorten the scan but not lengthen it. Surfaces of 1000 lines and
        // 3 frames give 3000 lines; an exact count of 2500 makes it 2500.
        const std::intptr_t exact = channel.Param(kMcExactLines);
        if (exact > 0 && exact < run.totalLines)
            run.totalLines = exact;
        // The two faults move into this run and are cleared, so the scan after it runs normally.
        run.missingInLast = faults.missingInLastSurface;
        run.triggerViolation = faults.triggerViolation;
        faults.missingInLastSurface = -1;
        faults.triggerViolation = false;
        // Armed before the channel becomes active, so the driver thread does not ask an unarmed
        // trigger for lines.
        if (trigger)
            trigger->Arm();
        ++counts.scans;
        // Counted from 1, as the count has just gone up. This takes the place of a lose-lines
        // fault set for the same scan.
        if (counts.scans == faults.lostScan)
            run.missingInLast = kLostScanLines;
    }
    else
    {
        ++counts.snaps;
        run.light = kyv::lightline::LastLightSubMode();
        const SimulatedCamera& camera = SimulatedCamera::Instance();
        const CameraModel model = camera.Model();
        run.exposureGain =
            SnapExposureGain(model, SnapIntegrationUs(model, channel.Param(kMcExposeTime),
                                                      camera.IntegrationTime()));
    }
    run.lastProgressNs = SteadyNs();
    channel.run = std::move(run);
    channel.state = kMcChannelActive;
    (void)handle;
    // Ends the loop's idle wait, which could otherwise delay the start by up to 50 ms.
    work.notify_all();
}

void GrabberState::Step(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out)
{
    if (channel.run.lineScan)
        StepScan(handle, channel, out);
    else
        StepSnap(handle, channel, out);
}

// Does a whole snap in one step: a picture into cluster member 0 and one signal, or a failure
// signal. Either way the channel is idle afterwards and must be started again for the next
// picture.
void GrabberState::StepSnap(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out)
{
    if (faults.snapFailures > 0)
    {
        // Each failed start uses up one of the ordered failures and leaves the surface untouched.
        --faults.snapFailures;
        Post(handle, channel, faults.snapFailSignal, 0, out);
        GoIdle(channel);
        return;
    }
    const auto info = SimulatedGrabber::CamFileInfo(channel.camFile);
    const auto first = channel.cluster.find(0);
    auto surface = first == channel.cluster.end() ? surfaces.end() : surfaces.find(first->second);
    // A channel without a known cam file ends up here too, since Activate treats it as a snap.
    if (!info || surface == surfaces.end() || !surface->second.address || info->width <= 0)
    {
        Post(handle, channel, kMcSigClusterUnavailable, 0, out);
        GoIdle(channel);
        return;
    }
    // A surface smaller than the picture gets as many whole rows as fit, so nothing is written
    // past its end.
    const int rows =
        static_cast<int>(std::min<std::intptr_t>(info->height, surface->second.size / info->width));
    // The default scene's snap image reads this member, so it must be set before the call.
    snapLight = channel.run.light;
    auto* pixels = reinterpret_cast<unsigned char*>(surface->second.address);
    if (snapImage)
        snapImage(pixels, info->width, rows);
    // The laser goes on top of the finished picture and before the exposure factor, which
    // therefore scales the line as well.
    if (kyv::lightline::LasersOn())
        PaintSnapLaserLine(heights.get(), geometry, Controller().ReportedPosition(1),
                           Controller().ReportedPosition(0), pixels, info->width, rows);
    ExposeSnapPicture(pixels,
                      static_cast<std::size_t>(info->width) * static_cast<std::size_t>(rows),
                      channel.run.exposureGain);
    surface->second.state = kMcSurfaceFilled;
    ++counts.surfacesFilled;
    Post(handle, channel, kMcSigSurfaceFilled, first->second, out);
    GoIdle(channel);
}

void GrabberState::WriteLine(const Run& run, unsigned char* row, double stageX, double stageY) const
{
    RenderScanLine(heights.get(), geometry, run.window, row, run.width, stageX, stageY);
}

// Writes the lines that have become due, at most kLinesPerStep, into the current surface and
// signals when it is full. Progress is kept in the channel's Run, so a surface may take many
// steps. The scan ends after its last surface, on a time-out or when a surface is missing.
void GrabberState::StepScan(McHandle handle, GrabberChannel& channel, std::vector<Delivery>& out)
{
    Run& run = channel.run;
    const std::int64_t now = SteadyNs();
    const long long available = trigger ? trigger->LinesAvailable() : 0;
    // Nothing new has been triggered. The scan fails once this has lasted longer than the
    // time-out; with a time-out of 0 or less it waits on.
    if (available <= run.linesDone)
    {
        const std::intptr_t timeoutMs = channel.Param(kMcAcqTimeoutMs);
        if (timeoutMs > 0 && now - run.lastProgressNs > timeoutMs * 1000000LL)
        {
            Post(handle, channel, kMcSigAcquisitionFailure, 0, out);
            GoIdle(channel);
        }
        return;
    }
    const int clusterSize = static_cast<int>(channel.cluster.size());
    const auto member = clusterSize ? channel.cluster.find(static_cast<int>(channel.surfaceIndex))
                                    : channel.cluster.end();
    auto surface = member == channel.cluster.end() ? surfaces.end() : surfaces.find(member->second);
    // The size check also makes surfaceLines below at least 1, so the divisions by it are defined.
    if (surface == surfaces.end() || !surface->second.address || run.width <= 0 ||
        surface->second.size < run.width)
    {
        Post(handle, channel, kMcSigClusterUnavailable, 0, out);
        GoIdle(channel);
        return;
    }
    const long long surfaceLines = surface->second.size / run.width;
    // Rounded up: 2500 lines in surfaces of 1000 need (2500 + 999) / 1000 = 3 surfaces.
    const long long totalSurfaces = (run.totalLines + surfaceLines - 1) / surfaceLines;
    const bool last = run.surfacesFilled + 1 >= totalSurfaces;
    // The last surface may be partly filled: with 2500 lines and two surfaces done, 500 remain. A
    // loss of 11 lines lowers that to 489, and a loss larger than the surface gives 0.
    long long limit = std::min(surfaceLines, run.totalLines - run.surfacesFilled * surfaceLines);
    if (last && run.missingInLast >= 0)
        limit = std::max(0LL, limit - run.missingInLast);
    surface->second.state = kMcSurfaceFilling;
    auto* base = reinterpret_cast<unsigned char*>(surface->second.address);
    // With 1000 lines triggered and 100 done, 900 are due and this step writes 256 of them.
    long long budget = std::min<long long>(kLinesPerStep, available - run.linesDone);
    // Read once per step, so the lines of one step share a cross position.
    const double stageX = trigger->StageX();
    while (budget-- > 0 && run.lineInSurface < limit)
    {
        WriteLine(run, base + run.lineInSurface * run.width, stageX,
                  trigger->StageY(run.linesDone));
        ++run.lineInSurface;
        ++run.linesDone;
        run.lastProgressNs = now;
    }
    // The surface is not full yet; the next step carries on at lineInSurface.
    if (run.lineInSurface < limit)
        return;
    surface->second.state = kMcSurfaceFilled;
    ++run.surfacesFilled;
    ++counts.surfacesFilled;
    run.lineInSurface = 0;
    // The cluster is used as a ring: after member 2 of 3 comes member 0. A long scan writes over
    // surfaces it filled earlier, whether or not the program has read them.
    channel.surfaceIndex = (channel.surfaceIndex + 1) % clusterSize;
    if (last && run.missingInLast >= 0)
    {
        // The short surface is reported by the failure signal in place of the filled one, and the
        // signal carries its handle.
        Post(handle, channel, kMcSigAcquisitionFailure, member->second, out);
        GoIdle(channel);
        return;
    }
    Post(handle, channel, kMcSigSurfaceFilled, member->second, out);
    // Follows the first surface's filled signal and does not stop the scan.
    if (run.triggerViolation && run.surfacesFilled == 1)
        Post(handle, channel, kMcSigTriggerViolation, 0, out);
    if (last)
        GoIdle(channel);
}

bool IsChannel(McHandle handle)
{
    return (handle & kChannelTag) != 0;
}

} // namespace

std::string SimulatedGrabber::SceneFileError() const
{
    std::lock_guard lock(State().mutex);
    return DefaultSceneError();
}

SimulatedGrabber& SimulatedGrabber::Instance()
{
    static SimulatedGrabber grabber;
    // Makes sure the state, the default scene and the environment's faults are in place before the
    // caller uses the grabber. The object above is already built by then, so the environment code
    // can call Instance() again.
    State();
    return grabber;
}

std::optional<SimulatedGrabber::CamFileGeometry>
SimulatedGrabber::CamFileInfo(const std::string& camFile)
{
    // Full picture width and height, and whether the file is for line scans. Names must match
    // exactly; others are refused by McSetParamStr.
    static const std::map<std::string, CamFileGeometry> files{
        {"A501k_P59RG", {1280, 1024, false}},
        {"Tessary-A501k_Ext_3D_B_RC", {1280, 1024, true}},
        {"Tessary-A402RG", {2352, 1726, false}},
        {"Tessary-A402k_Ext_3D_A_RC", {2352, 1726, true}},
    };
    const auto found = files.find(camFile);
    if (found == files.end())
        return std::nullopt;
    return found->second;
}

// Goes back to the power-on state, with the driver closed and without channels or surfaces.
// Handles from before are invalid, and as ids restart at 1 their numbers may be given out again.
void SimulatedGrabber::Reset()
{
    GrabberState& s = State();
    // The thread must be gone before the maps are cleared, and it is stopped before the lock is
    // taken because it needs the lock to finish.
    s.StopThread();
    std::unique_lock lock(s.mutex);
    s.open = false;
    s.channels.clear();
    s.surfaces.clear();
    s.nextId = 1;
    s.lastChannel = 0;
    s.faults = Faults{};
    s.counts = GrabberCounts{};
    s.observer = nullptr;
    PowerOnScene(s);
    // The knobs applied next take the same mutex, which is not recursive.
    lock.unlock();
    ApplyGrabberEnvironment();
}

// Like the three setters after it, this ends the following of the scene file; otherwise the next
// start could replace the test's setting with the file's scene.
void SimulatedGrabber::SetHeightProvider(std::shared_ptr<const HeightProvider> provider)
{
    std::lock_guard lock(State().mutex);
    State().sceneFollowsFile = false;
    State().heights = std::move(provider);
}

void SimulatedGrabber::SetLineTrigger(std::shared_ptr<LineTrigger> trigger)
{
    // With a null trigger no lines come, so a scan ends by its time-out if it has one.
    std::lock_guard lock(State().mutex);
    State().sceneFollowsFile = false;
    State().trigger = std::move(trigger);
}

void SimulatedGrabber::SetLaserGeometry(LaserGeometry geometry)
{
    std::lock_guard lock(State().mutex);
    State().sceneFollowsFile = false;
    State().geometry = geometry;
}

void SimulatedGrabber::SetSnapImage(SnapImage image)
{
    // With an empty function a snap leaves the surface's old bytes in place as the picture, before
    // laser and exposure.
    std::lock_guard lock(State().mutex);
    State().sceneFollowsFile = false;
    State().snapImage = std::move(image);
}

void SimulatedGrabber::SetSignalObserver(std::function<void(const McSignalInfo&)> observer)
{
    std::lock_guard lock(State().mutex);
    State().observer = std::move(observer);
}

void SimulatedGrabber::SetDriverOpenFails(bool fails)
{
    std::lock_guard lock(State().mutex);
    State().faults.openFails = fails;
}

void SimulatedGrabber::FailSnaps(int count, int signal)
{
    std::lock_guard lock(State().mutex);
    State().faults.snapFailures = count;
    State().faults.snapFailSignal = signal;
}

void SimulatedGrabber::FailLastSurface(int missingLines)
{
    // Holds for the next scan that starts; a negative number means no loss.
    std::lock_guard lock(State().mutex);
    State().faults.missingInLastSurface = missingLines;
}

void SimulatedGrabber::RaiseTriggerViolation()
{
    std::lock_guard lock(State().mutex);
    State().faults.triggerViolation = true;
}

void SimulatedGrabber::SetSilent(bool silent)
{
    std::lock_guard lock(State().mutex);
    State().faults.silent = silent;
}

void SimulatedGrabber::RefuseChannelState(std::intptr_t state, int times)
{
    // Requests for other states pass and do not use up the count.
    std::lock_guard lock(State().mutex);
    State().faults.refusedState = state;
    State().faults.refusedStateTimes = times;
}

void SimulatedGrabber::RefuseSurfaceIndex(int times)
{
    std::lock_guard lock(State().mutex);
    State().faults.refusedIndexTimes = times;
}

GrabberCounts SimulatedGrabber::Counts() const
{
    std::lock_guard lock(State().mutex);
    return State().counts;
}

bool SimulatedGrabber::DriverOpen() const
{
    std::lock_guard lock(State().mutex);
    return State().open;
}

int SimulatedGrabber::ChannelCount() const
{
    std::lock_guard lock(State().mutex);
    return static_cast<int>(State().channels.size());
}

McHandle SimulatedGrabber::LastChannel() const
{
    std::lock_guard lock(State().mutex);
    // 0 when the channel created last has been deleted, even if older ones still exist.
    return State().channels.count(State().lastChannel) ? State().lastChannel : 0;
}

std::optional<std::intptr_t> SimulatedGrabber::Parameter(McHandle instance,
                                                         std::uint32_t parameter) const
{
    std::intptr_t value = 0;
    // No lock is taken here, because McGetParamInt takes it.
    if (McGetParamInt(instance, parameter, &value) != kMcOk)
        return std::nullopt;
    return value;
}

std::string SimulatedGrabber::CamFile(McHandle channel) const
{
    std::lock_guard lock(State().mutex);
    const auto found = State().channels.find(channel);
    return found == State().channels.end() ? std::string() : found->second.camFile;
}

std::vector<std::uint8_t> SimulatedGrabber::LoadedLut(McHandle channel) const
{
    GrabberState& s = State();
    std::lock_guard lock(s.mutex);
    const auto found = s.channels.find(channel);
    // The conditions are those of Activate, so an empty result means that a scan started now would
    // run without a table.
    if (found == s.channels.end() || found->second.Param(kMcLutEnable) != 1)
        return {};
    const auto lut = s.surfaces.find(static_cast<McHandle>(found->second.Param(kMcLutSurface)));
    if (lut == s.surfaces.end() || !lut->second.address || lut->second.size < kLutEntries)
        return {};
    const auto* table = reinterpret_cast<const std::uint8_t*>(lut->second.address);
    return {table, table + kLutEntries};
}

// True once no channel is active and no callback is running, false when the time runs out first.
// Called from a callback it cannot succeed, as `delivering` is set for as long as that callback
// runs.
bool SimulatedGrabber::WaitIdle(unsigned timeoutMs) const
{
    GrabberState& s = State();
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&]
                              {
                                  if (s.delivering)
                                      return false;
                                  for (const auto& [handle, channel] : s.channels)
                                      if (channel.state == kMcChannelActive)
                                          return false;
                                  return true;
                              });
}

// ------------------------------------------------------------ fault knobs

namespace
{

using Row = FaultKnobRow<SimulatedGrabber>;

// Reads the faults under the grabber's lock.
template <class Read> std::string FaultText(Read read)
{
    // `read` runs with the lock held, so it must look at the faults it is given and not call the
    // grabber's locking methods.
    GrabberState& s = State();
    std::lock_guard lock(s.mutex);
    return read(s.faults);
}

// Each row holds a knob's name, its help text, a setter that returns false for a value it refuses,
// and a reader for the current value. The setters written out here check the whole value before
// they change anything. Those without a grabber method to call take the lock themselves.
const Row kRows[] = {
    {"driver-open-fails", "1: opening the driver fails (no board found)",
     &SetFlag<SimulatedGrabber, &SimulatedGrabber::SetDriverOpenFails>,
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return FlagText(f.openFails); }); }},
    {"fail-snaps",
     "\"<count> [<signal>]\": the next <count> 2-D starts end with <signal> "
     "(acquisition failure when left out) and no image",
     [](SimulatedGrabber& g, std::string_view value)
     {
         const auto words = ValueWords(value);
         // "3" fails three snaps with the default signal and "3 7" with signal 7; "3 x", an empty
         // value or a third word is refused.
         const auto count = words.empty() ? std::nullopt : ParseWhole(words[0], 0, INT_MAX);
         const auto signal = words.size() > 1 ? ParseWhole(words[1], 0, INT_MAX)
                                              : std::optional<long long>(kMcSigAcquisitionFailure);
         if (!count || !signal || words.size() > 2)
             return false;
         g.FailSnaps(static_cast<int>(*count), static_cast<int>(*signal));
         return true;
     },
     [](SimulatedGrabber&)
     {
         return FaultText(
             [](const Faults& f)
             { return std::to_string(f.snapFailures) + " " + std::to_string(f.snapFailSignal); });
     }},
    {"lose-lines",
     "\"<lines>\": the next scan's last surface misses its last <lines> lines and "
     "ends with signal 7; -1: none",
     &SetWhole<SimulatedGrabber, &SimulatedGrabber::FailLastSurface, -1, INT_MAX>,
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return std::to_string(f.missingInLastSurface); }); }},
    {"lose-scan",
     "\"<n>\": the n-th 3-D scan since power-on (1: the first) loses its last 11 "
     "lines and ends with signal 7; 0: none (KYV_SIM_LOSE_SCAN)",
     [](SimulatedGrabber&, std::string_view value)
     {
         // Compared with the number of scans started since power-on, so a number that has already
         // gone by has no effect until a Reset.
         const auto scan = ParseWhole(value, 0, kMaxLostScan);
         if (!scan)
             return false;
         GrabberState& s = State();
         std::lock_guard lock(s.mutex);
         s.faults.lostScan = *scan;
         return true;
     },
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return std::to_string(f.lostScan); }); }},
    {"trigger-violation", "1: the next scan signals 4 after its first surface and goes on",
     [](SimulatedGrabber&, std::string_view value)
     {
         const auto on = ParseFlag(value);
         if (!on)
             return false;
         GrabberState& s = State();
         std::lock_guard lock(s.mutex);
         s.faults.triggerViolation = *on;
         return true;
     },
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return FlagText(f.triggerViolation); }); }},
    {"silent", "1: no signal at all (lines are still written)",
     &SetFlag<SimulatedGrabber, &SimulatedGrabber::SetSilent>,
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return FlagText(f.silent); }); }},
    {"refuse-channel-state",
     "\"<state> <times>\": the next <times> requests to set a channel to "
     "<state> are refused",
     [](SimulatedGrabber& g, std::string_view value)
     {
         const auto words = ValueWords(value);
         // Both words are required, as no default state would make sense.
         if (words.size() != 2)
             return false;
         // Any int is accepted as a state, negative ones included; one that the program does not
         // request simply never matches.
         const auto state = ParseWhole(words[0], INT_MIN, INT_MAX);
         const auto times = ParseWhole(words[1], 0, INT_MAX);
         if (!state || !times)
             return false;
         g.RefuseChannelState(static_cast<std::intptr_t>(*state), static_cast<int>(*times));
         return true;
     },
     [](SimulatedGrabber&)
     {
         return FaultText(
             [](const Faults& f) {
                 return std::to_string(f.refusedState) + " " + std::to_string(f.refusedStateTimes);
             });
     }},
    {"refuse-surface-index",
     "\"<times>\": the next <times> requests to set the surface index "
     "are refused",
     &SetWhole<SimulatedGrabber, &SimulatedGrabber::RefuseSurfaceIndex, 0, INT_MAX>,
     [](SimulatedGrabber&)
     { return FaultText([](const Faults& f) { return std::to_string(f.refusedIndexTimes); }); }},
};

// KYV_SIM_FAULTS' settings of "grabber", then KYV_SIM_LOSE_SCAN as the
// lose-scan knob (a value it refuses loses no scan).
void ApplyGrabberEnvironment()
{
    FaultKnobs<SimulatedGrabber> knobs = SimulatedGrabber::Instance().Knobs();
    // Applied first, so a lose-scan setting in KYV_SIM_LOSE_SCAN replaces one given here.
    ApplyEnvironmentFaults(knobs, "grabber");
    if (const char* scan = std::getenv("KYV_SIM_LOSE_SCAN"))
    {
        // Takes the knob's error text, which is not reported.
        std::string ignored;
        knobs.Set("lose-scan", scan, ignored);
    }
}

} // namespace

std::span<const FaultKnobRow<SimulatedGrabber>> SimulatedGrabber::FaultKnobRows()
{
    return kRows;
}

} // namespace kyv::sim

using kyv::sim::GrabberChannel;
using kyv::sim::State;
using kyv::sim::Surface;

// Opening an open driver succeeds without a second thread or another count. The ordered failure is
// tested first, so it also applies while the driver is open.
McStatus McOpenDriver(const char*)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.faults.openFails)
        return kMcNoBoardFound;
    if (!s.open)
    {
        s.open = true;
        ++s.counts.driverOpens;
        s.StartThread();
    }
    return kMcOk;
}

McStatus McCloseDriver()
{
    auto& s = State();
    {
        // This lock ends before StopThread, which would otherwise wait for a thread that waits for
        // the lock. Callbacks already under way finish before the channels are cleared, so a
        // callback must not close the driver itself.
        std::lock_guard lock(s.mutex);
        if (!s.open)
            return kMcNotOpen;
    }
    s.StopThread();
    std::lock_guard lock(s.mutex);
    s.open = false;
    // Handles are invalid from here on; the program's own buffers are untouched. Runs in progress
    // end without a signal.
    s.channels.clear();
    s.surfaces.clear();
    ++s.counts.driverCloses;
    return kMcOk;
}

McStatus McCreate(McHandle model, McHandle* instance)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!instance)
        return kMcBadParameter;
    if (!s.open)
        return kMcNotOpen;
    // The id is used up even when the model turns out to be unknown.
    const McHandle id = s.nextId++;
    if (model == kMcChannelModel)
    {
        *instance = kyv::sim::kChannelTag | id;
        // Looking the new handle up in the map creates the channel with its defaults: idle,
        // without surfaces or callback.
        s.channels[*instance];
        s.lastChannel = *instance;
        return kMcOk;
    }
    if (model == kMcSurfaceModel)
    {
        *instance = kyv::sim::kSurfaceTag | id;
        s.surfaces[*instance];
        return kMcOk;
    }
    return kMcBadParameter;
}

McStatus McDelete(McHandle instance)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.channels.erase(instance) || s.surfaces.erase(instance))
    {
        // Wakes a McWaitSignal on this channel, which then finds the handle gone and returns. A
        // deleted surface may still be named in a cluster; the run that reaches it ends with the
        // cluster-unavailable signal.
        s.changed.notify_all();
        return kMcOk;
    }
    return kMcInvalidHandle;
}

// Sets a value on a surface or a channel, whichever owns the handle. On a channel, the state, the
// surface index and the cluster members have effects of their own and are checked; other
// parameters are stored as given.
McStatus McSetParamInt(McHandle instance, std::uint32_t parameter, std::intptr_t value)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (auto found = s.surfaces.find(instance); found != s.surfaces.end())
    {
        Surface& surface = found->second;
        switch (parameter)
        {
        case kMcSurfaceSize:
            if (value < 0)
                return kMcBadValue;
            surface.size = value;
            return kMcOk;
        case kMcSurfaceAddress:
            // The address is taken unchecked, and the driver thread writes straight to it.
            surface.address = value;
            return kMcOk;
        case kMcSurfaceSampleBits:
            surface.sampleBits = value;
            return kMcOk;
        case kMcSurfacePlanes:
            surface.planes = value;
            return kMcOk;
        default:
            // The surface's state is not settable: it can be read, but the driver sets it.
            return kMcBadParameter;
        }
    }
    const auto found = s.channels.find(instance);
    if (found == s.channels.end())
        return kMcInvalidHandle;
    GrabberChannel& channel = found->second;
    if (parameter == kMcChannelState)
    {
        // A refused request changes nothing on the channel, and the program may repeat it.
        if (s.faults.refusedStateTimes > 0 && value == s.faults.refusedState)
        {
            --s.faults.refusedStateTimes;
            return kMcBusy;
        }
        if (value == kMcChannelActive)
        {
            // Setting a running channel active again succeeds but does not restart it.
            if (channel.state != kMcChannelActive)
                s.Activate(instance, channel);
            return kMcOk;
        }
        if (value == kMcChannelIdle)
        {
            // Stops a run between two steps, with no signal to the program. Starting again begins
            // a new run and does not resume this one.
            s.GoIdle(channel);
            return kMcOk;
        }
        return kMcBadValue;
    }
    if (parameter == kMcSurfaceIndex)
    {
        if (s.faults.refusedIndexTimes > 0)
        {
            --s.faults.refusedIndexTimes;
            return kMcBusy;
        }
        // With an empty cluster there is no upper limit to test yet, so an index of 0 or more is
        // stored.
        if (value < 0 || (!channel.cluster.empty() &&
                          value >= static_cast<std::intptr_t>(channel.cluster.size())))
            return kMcBadValue;
        channel.surfaceIndex = value;
        return kMcOk;
    }
    // Parameter kMcCluster + 2 sets member 2. Members should be set from 0 without gaps: scans
    // step through 0 to size - 1, and snaps use member 0.
    if (parameter >= kMcCluster && parameter < kMcCluster + 0x1000)
    {
        if (!s.surfaces.count(static_cast<McHandle>(value)))
            return kMcInvalidHandle;
        channel.cluster[static_cast<int>(parameter - kMcCluster)] = static_cast<McHandle>(value);
        return kMcOk;
    }
    // A table must exist as a surface when it is named; its address and size are checked at the
    // start of a scan.
    if (parameter == kMcLutSurface && !s.surfaces.count(static_cast<McHandle>(value)))
        return kMcInvalidHandle;
    channel.params[parameter] = value;
    return kMcOk;
}

McStatus McSetParamStr(McHandle instance, std::uint32_t parameter, const char* value)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto found = s.channels.find(instance);
    if (found == s.channels.end())
        return kMcInvalidHandle;
    if (parameter != kMcCamFile || !value)
        return kMcBadParameter;
    // Unknown names are refused here, so a stored cam file is one that CamFileInfo knows; until
    // one is set the name is empty.
    if (!kyv::sim::SimulatedGrabber::CamFileInfo(value))
        return kMcBadValue;
    found->second.camFile = value;
    return kMcOk;
}

// Reads back what McSetParamInt stored, and the surface state besides. `value` is left unchanged
// on failure.
McStatus McGetParamInt(McHandle instance, std::uint32_t parameter, std::intptr_t* value)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!value)
        return kMcBadParameter;
    if (auto found = s.surfaces.find(instance); found != s.surfaces.end())
    {
        const Surface& surface = found->second;
        switch (parameter)
        {
        case kMcSurfaceSize:
            *value = surface.size;
            return kMcOk;
        case kMcSurfaceAddress:
            *value = surface.address;
            return kMcOk;
        case kMcSurfaceSampleBits:
            *value = surface.sampleBits;
            return kMcOk;
        case kMcSurfacePlanes:
            *value = surface.planes;
            return kMcOk;
        case kMcSurfaceState:
            *value = surface.state;
            return kMcOk;
        default:
            return kMcBadParameter;
        }
    }
    const auto found = s.channels.find(instance);
    if (found == s.channels.end())
        return kMcInvalidHandle;
    const GrabberChannel& channel = found->second;
    if (parameter == kMcChannelState)
        *value = channel.state;
    else if (parameter == kMcSurfaceIndex)
        *value = channel.surfaceIndex;
    else if (parameter >= kMcCluster && parameter < kMcCluster + 0x1000)
    {
        // A member or parameter that was not set is an error here, whereas the driver's own
        // Param() reads it as 0.
        const auto member = channel.cluster.find(static_cast<int>(parameter - kMcCluster));
        if (member == channel.cluster.end())
            return kMcBadParameter;
        *value = member->second;
    }
    else if (const auto stored = channel.params.find(parameter); stored != channel.params.end())
        *value = stored->second;
    else
        return kMcBadParameter;
    return kMcOk;
}

McStatus McStartAcq(McHandle instance)
{
    // Handle 0 stands for the driver as a whole: this reports whether it is open and starts no
    // channel.
    if (instance == 0)
    {
        std::lock_guard lock(State().mutex);
        return State().open ? kMcOk : kMcNotOpen;
    }
    // McSetParamInt takes the lock, so it must not be held here. The refuse-channel-state fault
    // applies to this way of starting too.
    return McSetParamInt(instance, kMcChannelState, kMcChannelActive);
}

McStatus McStopAcq(McHandle instance)
{
    if (instance != 0)
        return McSetParamInt(instance, kMcChannelState, kMcChannelIdle);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.open)
        return kMcNotOpen;
    // Handle 0 stops every channel, past the refuse-channel-state fault, as GoIdle is called
    // directly.
    for (auto& [handle, channel] : s.channels)
        s.GoIdle(channel);
    return kMcOk;
}

// Takes signals from the channel's queue until the wanted one, a failure or the deadline comes.
// Signals of other kinds met on the way are thrown away, so a program that needs two kinds must
// wait for them in the order they are posted.
McStatus McWaitSignal(McHandle instance, int signal, unsigned timeoutMs, McSignalInfo* info)
{
    auto& s = State();
    std::unique_lock lock(s.mutex);
    if (!s.channels.count(instance))
        return kMcInvalidHandle;
    // The driver waits in real time, whatever clock the program runs on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Looked up anew in each round, because the channel may have been deleted while the wait
        // had released the lock.
        auto found = s.channels.find(instance);
        if (found == s.channels.end())
            return kMcInvalidHandle;
        auto& pending = found->second.pending;
        while (!pending.empty())
        {
            const McSignalInfo got = pending.front();
            pending.pop_front();
            const bool failure = got.signal == kMcSigOverrun ||
                                 got.signal == kMcSigAcquisitionFailure ||
                                 got.signal == kMcSigClusterUnavailable;
            // A failure ends the wait early with kMcNoSignal and is passed out in `info`, so the
            // program need not sit out its time-out. Waiting for a failure signal itself gives
            // kMcOk.
            if (got.signal == signal || failure)
            {
                if (info)
                    *info = got;
                return got.signal == signal ? kMcOk : kMcNoSignal;
            }
        }
        if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout)
        {
            // A signal may have arrived just as the time ran out; if one is queued, the loop goes
            // round once more instead of reporting a time-out.
            const auto again = s.channels.find(instance);
            if (again == s.channels.end())
                return kMcInvalidHandle;
            if (again->second.pending.empty())
                return kMcTimeout;
        }
    }
}

McStatus McRegisterCallback(McHandle instance, McCallback callback, void* context)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto found = s.channels.find(instance);
    // Surfaces have no signals, so their handles are refused.
    if (found == s.channels.end() || !kyv::sim::IsChannel(instance))
        return kMcInvalidHandle;
    // A null callback turns delivery off and leaves the signals to McWaitSignal. With a callback
    // set, a signal still has to be enabled by its own parameter before it is delivered.
    found->second.callback = callback;
    found->second.context = context;
    return kMcOk;
}

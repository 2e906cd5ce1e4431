// Initialisation of the motion controller's stage driver: the controller
// objects, the controller's configuration tool, the drive parameters and
// the event service.

#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Brings the stage driver up in a single pass through doinit. File paths and count scales come
// from the arguments or from defaults; the controller objects are then created, the configuration
// tool is run, each drive is matched to its parameter file and event delivery is started. The
// handles are kept in the shared state of mei_state(), and later steps build on earlier ones:
// everything hangs from the control handle, the drive nodes are needed before drives can be
// configured, and the event service needs the event manager. The first step that fails ends the
// pass with a nonzero result.
constexpr const char* kControllerVersion = "20021212.1.7.1";
constexpr const char* kConfigTool = "c:\\MEI\\xmp\\bin\\WinNT\\config.exe";
// The tool writes the controller's flash; it ends within seconds when the
// controller answers.
constexpr int kConfigToolTimeoutMs = 120000;
// One mask serves both the motion's event setting and the notify object, so the two agree on which
// events are passed on.
constexpr std::uint32_t kNotifyEventMask = 0x3fff;
constexpr int kEventServicePriority = 15;

// The order is the file format: the name at position i must be the i-th name in the drive file,
// and its number goes to value[i]. For example "mencres" is seventh and fills value[6]. Reordering
// the names would send numbers to the wrong drive parameter.
constexpr const char* kDriveParameterNames[kMeiDriveConfigValues] = {
    "mpitch",    "motortype", "mipeak",    "micont",  "mspeed",  "mkt",       "mencres",
    "menctype",  "mencoff",   "mlmin",     "mphase",  "mpoles",  "mbemfcomp", "mlgainc",
    "mlgainp",   "mtanglc",   "mtanglp",   "mvanglf", "mvanglh", "mhinva",    "mhinvb",
    "mhinvc",    "vbus",      "ilim",      "icont",   "vlim",    "mfbdir",    "anoff1",
    "anoff2",    "initgain",  "iencstart", "uvmode",  "uvtime",  "uvrecover", "thermmode",
    "thermtype", "izero",
};

// The number tells which step failed, so each check in the start-up passes its own; 21 gives
// "doinit() - 21 NON-ZERO Return Code = ".
void LogDoinit(int number, int code)
{
    const std::string text = "doinit() - " + std::to_string(number) + " NON-ZERO Return Code = ";
    MEI_log_error(text.c_str(), code);
}

// Validates a created object; logs the numbered message on failure.
bool Valid(int code, int number)
{
    if (code == 0)
        return true;
    LogDoinit(number, code);
    return false;
}

// Accepts a text only when all of it is a decimal integer: "12" gives 12, while "12.5" and "0x10"
// are refused because strtol stops before the end. On refusal the value is left as it was.
bool ParseInt(const std::string& text, std::int32_t& value)
{
    // For an empty text strtol stops at the terminator, which the check below would take for a
    // valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// Unlike ParseInt this reads with %i, so "0x10" gives 16 and "010" gives 8. A null text, or one
// that doesn't start with a number, gives the fallback.
int ScanInt(const char* text, int fallback)
{
    int value = fallback;
    if (text != nullptr)
        std::sscanf(text, "%i", &value);
    return value;
}

struct InitFiles
{
    std::string parameters;
    std::string drive[kMeiAxes];
};

// Runs the tool twice on the same file, first with "set" and then with "-flash"; the second run is
// skipped when the first gives -1. Any other result counts as a completed run.
int RunConfigTool(const std::string& parameterFile)
{
    for (const char* action : {"set", "-flash"})
    {
        const int result =
            meiConfigToolRun({kConfigTool, action, parameterFile}, kConfigToolTimeoutMs);
        if (result == -1)
        {
            log_printf("MEI init: %s %s %s could not be run to its end", kConfigTool, action,
                       parameterFile.c_str());
            return -1;
        }
    }
    return 0;
}

// Brings one drive's configuration in line with its parameter file.
int ConfigureDrive(int axis, const std::string& file)
{
    MeiDriverState& m = mei_state();
    // Message numbers per axis. The first table is for the file read, where 0 marks the axis
    // without a message. The second is the base for the drive calls: get uses it as it is, set
    // adds 1 and save adds 2, so axis 1 logs 28, 29 and 30.
    static const int kReadMessage[kMeiAxes] = {0, 27, 31};
    static const int kFirstMessage[kMeiAxes] = {24, 28, 32};

    MeiDriveConfig wanted;
    const int read = MEI_read_drive_file(file.c_str(), &wanted);
    if (read != 0)
    {
        if (axis != 0)
            LogDoinit(kReadMessage[axis], read);
        return -1;
    }
    MeiDriveConfig present;
    if (const int code = meiSqNodeDriveConfigGet(m.node[axis], 0, &present))
    {
        LogDoinit(kFirstMessage[axis], code);
        return code;
    }
    // Set and save are reached only when at least one value differs, so a drive that already
    // matches its file is not written again at each start.
    bool same = true;
    for (int i = 0; i < kMeiDriveConfigValues; ++i)
        same = same && present.value[i] == wanted.value[i];
    if (same)
        return 0;
    if (const int code = meiSqNodeDriveConfigSet(m.node[axis], 0, &wanted))
    {
        LogDoinit(kFirstMessage[axis] + 1, code);
        return code;
    }
    // Saved only after the set succeeded, so values the drive refused are not stored.
    if (const int code = meiSqNodeDriveParameterSave(m.node[axis], 0))
    {
        LogDoinit(kFirstMessage[axis] + 2, code);
        return code;
    }
    return 0;
}

// The create calls hand back a handle and no code, so each handle is validated before the next
// step uses it. The numbers follow the axis: a bad axis 2 logs 2 + 2 = 4, a bad motor 0 logs 15.
int CreateControllerObjects()
{
    MeiDriverState& m = mei_state();
    m.control = mpiControlCreate(0, 0);
    if (!Valid(mpiControlValidate(m.control), 38))
        return -1;
    if (const int code = mpiControlInitMethod(m.control, kControllerVersion))
    {
        LogDoinit(39, code);
        MEI_log_error("doinit() - 1a NON-ZERO Return Code = ", 0);
        return -1;
    }
    // Half a second passes between the controller's initialisation and the first object created on
    // it.
    meiPlatformSleep(500);

    for (int a = 0; a < kMeiAxes; ++a)
    {
        m.axis[a] = mpiAxisCreate(m.control, a);
        if (!Valid(mpiAxisValidate(m.axis[a]), 2 + a))
            return -1;
    }
    for (int a = 0; a < kMeiAxes; ++a)
    {
        m.filter[a] = mpiFilterCreate(m.control, a);
        if (!Valid(mpiFilterValidate(m.filter[a]), 5 + a))
            return -1;
    }
    // The combined motion starts with axis 0 and gets the others appended in order, so index 0, 1
    // and 2 of its positions and trajectories mean X, Y and Z everywhere in the driver.
    m.combined = mpiMotionCreate(m.control, 0, m.axis[0]);
    if (!Valid(mpiMotionValidate(m.combined), 8))
        return -1;
    for (int a = 1; a < kMeiAxes; ++a)
        if (!Valid(mpiMotionAxisAppend(m.combined, m.axis[a]), 8 + a))
            return -1;
    for (int a = 0; a < kMeiAxes; ++a)
    {
        // Motion number 0 belongs to the combined motion, hence 1 + a here. These motions are
        // created with an empty axis handle.
        m.single[a] = mpiMotionCreate(m.control, 1 + a, MpiAxis{});
        if (!Valid(mpiMotionValidate(m.single[a]), 11 + a))
            return -1;
    }
    for (int a = 0; a < kMeiAxes; ++a)
    {
        m.motor[a] = mpiMotorCreate(m.control, a);
        if (!Valid(mpiMotorValidate(m.motor[a]), 15 + a))
            return -1;
    }
    for (int a = 0; a < kMeiAxes; ++a)
    {
        m.capture[a] = mpiCaptureCreate(m.control, a);
        if (!Valid(mpiCaptureValidate(m.capture[a]), 18 + a))
            return -1;
    }
    return 0;
}

} // namespace

// Reads pairs of name and integer separated by white space. The result is 13 for a null argument
// or a file that can't be opened, and 14 for a missing pair, a name out of order or a value that
// isn't an integer. After a 14 the entries before the bad pair are already filled in.
int MEI_read_drive_file(const char* path, MeiDriveConfig* config)
{
    if (path == nullptr || config == nullptr)
        return 13;
    std::ifstream file(kyv::paths::ToNative(path));
    if (!file)
        return 13;
    for (int i = 0; i < kMeiDriveConfigValues; ++i)
    {
        std::string name;
        std::string value;
        if (!(file >> name >> value) || name != kDriveParameterNames[i] ||
            !ParseInt(value, config->value[i]))
            return 14;
    }
    return 0;
}

int doinit(int argc, char** argv)
{
    MeiDriverState& m = mei_state();
    log_printf("MEI init, argc= %d", argc);
    MEI_open_log();
    m.initialised = 1;

    InitFiles files;
    // Index 1 is the parameter file, 2 to 4 the drive files of X, Y and Z, and 5 and 6 the count
    // scales; index 7 must be present as well, hence at least 8 entries.
    if (argc >= 8 && argv != nullptr)
    {
        files.parameters = argv[1];
        for (int a = 0; a < kMeiAxes; ++a)
            files.drive[a] = argv[2 + a];
        // The current value is the fallback, so an unreadable argument leaves the scale unchanged.
        m.countsPerMicron = ScanInt(argv[5], m.countsPerMicron);
        m.zCountsPerUnit = ScanInt(argv[6], m.zCountsPerUnit);
        // argv[7], the firmware file, is kept by the controller's tool.
    }
    else
    {
        MEI_log_error("Invalid number of parameters specified in the ASLRC file - using defaults",
                      0);
        files.parameters = MakeRootedPath("data\\mei\\dravelt.xmp");
        files.drive[0] = MakeRootedPath("data\\mei\\x.txt");
        files.drive[1] = MakeRootedPath("data\\mei\\y.txt");
        files.drive[2] = MakeRootedPath("data\\mei\\z.txt");
        m.countsPerMicron = 2;
        m.zCountsPerUnit = 4;
    }

    if (CreateControllerObjects() != 0)
        return -1;
    if (RunConfigTool(files.parameters) != 0)
        return -1;
    for (int a = 0; a < kMeiAxes; ++a)
    {
        m.node[a] = meiSqNodeCreate(m.control, a);
        if (!Valid(meiSqNodeValidate(m.node[a]), 21 + a))
            return -1;
    }
    // Passes on ConfigureDrive's own result, so a failure here may be a controller code and not
    // just -1.
    for (int a = 0; a < kMeiAxes; ++a)
        if (const int result = ConfigureDrive(a, files.drive[a]))
            return result;

    if (!Valid(mpiMotionEventNotifySet(m.combined, kNotifyEventMask), 35))
        return -1;
    m.notify = mpiNotifyCreate(kNotifyEventMask, m.combined);
    if (!Valid(mpiNotifyValidate(m.notify), 36))
        return -1;
    m.eventManager = mpiEventMgrCreate(m.control);
    if (!Valid(mpiEventMgrValidate(m.eventManager), 37))
        return -1;
    // No validate call follows for the service; a nonzero id is the sign that it was created.
    m.eventService = meiEventServiceCreate(m.eventManager, kEventServicePriority, -1);
    return m.eventService.id != 0 ? 0 : -1;
}

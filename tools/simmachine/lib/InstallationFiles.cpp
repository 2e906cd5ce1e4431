// The installation folder's files of the simulated machine.

#include "tools/simmachine/lib/ProfileFiles.h"

#include "platform/paths/Files.h"

#include <system_error>

namespace kyv::simmachine
{

namespace fs = std::filesystem;

namespace
{

// The stage on the MEI driver over the simulated motion controller, named
// with its controller and drive parameter files under data\mei\, two counts
// a micron and four Z counts a unit (the driver's own values), the table's Y
// the controller's scan axis.
constexpr const char* kStartupCommands =
    "# start-up commands of the simulated machine\n"
    "stage driver MEI\n"
    "MEI init c:\\zqx\\data\\mei\\dravelt.xmp c:\\zqx\\data\\mei\\x.txt "
    "c:\\zqx\\data\\mei\\y.txt c:\\zqx\\data\\mei\\z.txt 2 4 fw\n"
    "MEI reverse 1\n";

// The table's software limits in table microns (x min, x max, y min, y max),
// as a machine's limit finding records them: the simulated axes' limit
// switches stand at raw -10000 and 1200000 counts, two counts a micron from
// the origin at raw -2000 that homing leaves, X reversed; so X runs from
// -601000 to 4000 and Y from -4000 to 601000. The limits stay 1000 microns
// inside the switches.
constexpr const char* kStageLimits = "stage_limits -600000 3000 -3000 600000\n";

// The parameters a drive's file must list, in this order.
constexpr const char* kDriveParameters[] = {
    "mpitch",    "motortype", "mipeak",    "micont",  "mspeed",  "mkt",       "mencres",
    "menctype",  "mencoff",   "mlmin",     "mphase",  "mpoles",  "mbemfcomp", "mlgainc",
    "mlgainp",   "mtanglc",   "mtanglp",   "mvanglf", "mvanglh", "mhinva",    "mhinvb",
    "mhinvc",    "vbus",      "ilim",      "icont",   "vlim",    "mfbdir",    "anoff1",
    "anoff2",    "initgain",  "iencstart", "uvmode",  "uvtime",  "uvrecover", "thermmode",
    "thermtype", "izero"};

// The LQC410's start-up frames and current limits, and the rings' currents
// of each light mode.
// The inspection reports of every board, into the installation's "reports"
// folder.
constexpr const char* kInspectionReportsConfig = R"(<?xml version="1.0" ?>
<InspectionReports>
	<File RootFolder="c:\zqx\reports" Contents="All"/>
	<MachineName>SimQM</MachineName>
</InspectionReports>
)";

constexpr const char* kLqc410Initialisation = R"(<?xml version="1.0" ?>
<LQC410Initialisation>
	<ExposureTime>@0ET2000</ExposureTime>
	<TriggerLeadingEdge>@0TL1</TriggerLeadingEdge>
	<MaximumCurrentToController>1500</MaximumCurrentToController>
	<MaximumCurrentOutputs>
		<Ring1 Name="90-I" Maximum="800"/>
		<Ring2 Name="90-M" Maximum="800"/>
		<Ring3 Name="90-O" Maximum="800"/>
		<Ring4 Name="45r" Maximum="800"/>
		<Ring5 Name="45b" Maximum="800"/>
		<Ring6 Name="45g" Maximum="800"/>
		<Ring7 Name="45L" Maximum="800"/>
		<Ring8 Name="30" Maximum="800"/>
	</MaximumCurrentOutputs>
	<MinimumCurrentOutputs>
		<Ring1 Name="90-I" Minimum="10"/>
		<Ring2 Name="90-M" Minimum="10"/>
		<Ring3 Name="90-O" Minimum="10"/>
		<Ring4 Name="45r" Minimum="10"/>
		<Ring5 Name="45b" Minimum="10"/>
		<Ring6 Name="45g" Minimum="10"/>
		<Ring7 Name="45L" Minimum="10"/>
		<Ring8 Name="30" Minimum="10"/>
	</MinimumCurrentOutputs>
</LQC410Initialisation>
)";

// The LQC410's applications: the paste application (6, the start-up's) with
// two light lines, its first (rings 1, 3 and 6: mask 25) lit at the start-up.
// The lines of the simulated digital I/O board (data\opto_new.cfg: name,
// bit, input or output, active high or low): the light tower and a buzzer on
// port 0, the handshake to the next machine on port 1, three inputs on the
// read-only port 3. The buzzer is switched by nothing but the engineer.
constexpr const char* kDigitalLines = R"(! the simulated machine's digital I/O board
alarm             0 o h
green             1 o h
red               2 o h
amber             3 o h
buzzer            4 o h
finished          8 o h
inspecting        9 o h
failed           10 o h
door_closed      24 i l
air_pressure     25 i h
downstream_ready 26 i h
)";

constexpr const char* kUnifiedLightMap = R"(# applications of the simulated machine
# A <number> <kind: m mono, c colour, else both> <name>
# L <ring mask, hexadecimal> <segment mask> <intensity>
A 6 X Paste
L 25 00 1.0
L 0a 00 0.8
R 200 200 200 200 200 200 200 200
E
a 6
)";

// The rings of the four lighting modes, each with one attribute: the
// currents file (Current) and the grey levels auto-calibration aims at
// (TargetGreyMean).
std::string LightingValues(const std::string& attribute, const std::string& value)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<LightingValues>\n"
                       "\t<LightingControllerHeader>\n\t\t<FileRevision>Rev1COS</FileRevision>\n"
                       "\t\t<ControllerType>LQC410</ControllerType>\n"
                       "\t</LightingControllerHeader>\n";
    for (const char* mode : {"PreMono", "PreColour", "Post", "PostColour"})
    {
        text += std::string("\t<") + mode + ">\n";
        for (const char* ring : {"90-I", "90-M", "90-O", "45r", "45b", "45g", "45L", "30"})
            text += std::string("\t\t<LightingRing Name=\"") + ring + "\" " + attribute + "=\"" +
                    value + "\"/>\n";
        text += std::string("\t</") + mode + ">\n";
    }
    return text + "</LightingValues>\n";
}

std::string DriveFile()
{
    std::string text;
    for (const char* name : kDriveParameters)
        text += std::string(name) + "  0\n";
    return text;
}

bool Write(const fs::path& file, const std::string& text, std::string& error)
{
    std::error_code failure;
    fs::create_directories(file.parent_path(), failure);
    if (!failure && files::WriteFileAtomic(file, text, failure))
        return true;
    error = "cannot write " + file.string() + ": " + failure.message();
    return false;
}

} // namespace

bool WriteInstallationFiles(const ProfileLayout& layout, const ProfileSettings& settings,
                            std::string& error)
{
    const fs::path zqx = layout.Installation();
    const std::string config = siminstall::MachineConfigText(
        {.noFiducialsNeeded = !settings.fiducialsNeeded,
         .noOperatorAction = true,
         .secsGem = settings.gemServer,
         .rotationOnlyTransform = settings.fiducialsNeeded,
         .errorImages = settings.errorImages,
         .errorTextImages = settings.errorTextImages,
         .dualFiles = settings.dualFiles,
         .digitalIoFitted = settings.arrivals.has_value() || settings.digitalIo});
    const std::string unitConfig =
        siminstall::InspectionUnitConfigFile(siminstall::InspectionUnitSection(
            {.rig = settings.offline ? siminstall::SimulatedRig::OfflineStation
                                     : siminstall::SimulatedRig::GrabberAndMei,
             .frameWidth = settings.frameWidth,
             .frameHeight = settings.frameHeight,
             .scanWidth = settings.frameWidth,
             .active = !settings.olderRoad}));
    const std::pair<fs::path, std::string> files[] = {
        {zqx / "asalrc", kStartupCommands},
        {zqx / "data" / "config.txt", config},
        {zqx / "data" / "names.txt", "b " + settings.board + ".vew\n"},
        {zqx / "data" / "InspUnitConfig.xml", unitConfig},
        {zqx / "data" / "scale.wqn", ScalesFileText()},
        {zqx / "data" / "Paste_3D_Calibration_Data.txt", HeightCalibrationText()},
        {zqx / "data" / "LQC410Initialisation.xml", kLqc410Initialisation},
        {zqx / "data" / "LQC410LightingValues.xml", LightingValues("Current", "200")},
        {zqx / "data" / "LightingControllerIntensityTargets.xml",
         LightingValues("TargetGreyMean", "128")},
        {zqx / "data" / "unified_light_map.txt", kUnifiedLightMap},
        {zqx / "data" / "xy_parms.txt", kStageLimits},
        {zqx / "data" / "mei" / "x.txt", DriveFile()},
        {zqx / "data" / "mei" / "y.txt", DriveFile()},
        {zqx / "data" / "mei" / "z.txt", DriveFile()},
        {zqx / "config" / "logConfig.xml", siminstall::kLogConfig},
        {zqx / "config" / "InspectionReportsConfig.xml", kInspectionReportsConfig},
    };
    for (const auto& [file, text] : files)
        if (!Write(file, text, error))
            return false;
    if (settings.digitalIo && !Write(zqx / "data" / "opto_new.cfg", kDigitalLines, error))
        return false;
    if (settings.dualFiles &&
        !Write(zqx / "data" / "DualFiles.xml", siminstall::DualFilesText(settings.board), error))
        return false;
    // The board synthesiser merges its types into the library: one that is
    // there already stays.
    const fs::path library = zqx / "data" / kLibraryFile;
    std::error_code failure;
    if (!fs::exists(library, failure) && !Write(library, "", error))
        return false;
    if (settings.offline)
    {
        // The saved image sets the station replays (the board synthesiser
        // writes them there).
        const fs::path offline = zqx.parent_path() / siminstall::kOfflineFolderName;
        fs::create_directories(offline, failure);
        if (failure)
        {
            error = "cannot make " + offline.string() + ": " + failure.message();
            return false;
        }
    }
    for (const char* folder : {"log", "res", "cad", "tmp"})
    {
        fs::create_directories(zqx / folder, failure);
        if (failure)
        {
            error = "cannot make " + (zqx / folder).string() + ": " + failure.message();
            return false;
        }
    }
    return true;
}

} // namespace kyv::simmachine

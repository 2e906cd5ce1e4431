#pragma once
// The installation files of a simulated machine, built in one place for both
// machines that run the engine on this box:
//
// - `SimulatedRig::GrabberAndMei`: the machine profile of tools/simmachine,
//   the MEI stage and strobe on the simulated motion controller, the frame
//   grabber over the simulated camera, no area correction for the laser's
//   shadow (the simulated camera sees none), the scan at 100 mm/s;
// - `SimulatedRig::FileReplay`: the bus tests' machine, a dummy stage and
//   strobe, the File image source replaying the scans of the off-line image
//   folder;
// - `SimulatedRig::OfflineStation`: the profile's off-line station, the File
//   image source and dummy stage of the bus tests' machine with the image
//   processing and scan settings of the grabber rig.
//
// Both: the unit active with its log, no camera view, the board's own scan
// settings (board profiling on), defect priority off, the laser under the
// board's lighting controller, the 3-D sensor "Scan3D" and the 2-D sensor
// "Camera2D" of the frame's size, and the method "3DPaste".

#include <string>

namespace kyv::siminstall
{

enum class SimulatedRig
{
    GrabberAndMei,
    FileReplay,
    // The off-line station of the simulated machine: the machine's image
    // processing and scan settings, its saved scans replayed by the File
    // image source on a dummy stage and strobe.
    OfflineStation,
};

struct UnitConfigOptions
{
    SimulatedRig rig = SimulatedRig::GrabberAndMei;
    // The 2-D sensor's frame, which the frame store and the display take.
    int frameWidth = 1280;
    int frameHeight = 1024;
    // The replayed scans' width (FileReplay); the grabber rig's scans are
    // the frame's width.
    int scanWidth = 2352;
    // The unit inspects the boards; false: they take the older 2-D view
    // road.
    bool active = true;
};

// The name of the component library in data\config.txt.
inline constexpr const char* kLibraryFile = "dizovid.dat";

// An off-line station: the engine under a registry root of its own, which
// makes it replay saved scans (the File image source) from the transfer
// program's off-line folder instead of driving the machine.
inline constexpr const char* kMachineRegistryRoot = "SOFTWARE\\Kyvora\\";
inline constexpr const char* kOfflineRegistryRoot = "SOFTWARE\\KyvoraOffline\\";
inline constexpr const char* kTransferProgramKey =
    "SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg";
// The off-line folder on drive c: and its name as the engine reads it.
inline constexpr const char* kOfflineFolderName = "offline";
inline constexpr const char* kOfflineFolder = "c:\\offline";

// config\logConfig.xml.
inline constexpr const char* kLogConfig =
    "<?xml version=\"1.0\" ?>\n"
    "<LogConfig><Level>initial</Level><Level>general</Level><FileSize>5</FileSize></LogConfig>\n";

// What data\config.txt says beyond the component library.
struct MachineConfigOptions
{
    // Boards without marks the simulated camera could find.
    bool noFiducialsNeeded = false;
    // Nobody stands at a simulated machine that runs boards: a failed board
    // goes on without waiting for the operator's action ("no 1").
    bool noOperatorAction = false;
    // The SECS/GEM link on, under the host's remote control.
    bool secsGem = false;
    // The board transform the fiducials give keeps their rotation and
    // offset only ("0 0 40 1": no shear, transform control 0x28, ordering
    // on): two marks across a board measure no scale.
    bool rotationOnlyTransform = false;
    // Error images of failed locations on, named by the board barcode, with
    // the default limits (12 a board, boxes under 40000 pixels).
    bool errorImages = false;
    // With errorImages: the seventh value 1, the error text composed beneath
    // each error's display image.
    bool errorTextImages = false;
    // Dual-file processing on ("D 2"): the pairs are read from
    // data\DualFiles.xml at the start.
    bool dualFiles = false;
    // The older code's digital I/O fitted ("di 1"): the OPTO22 lines of
    // data\opto_new.cfg are driven, and the machine's automatic board cycle
    // runs (a board that arrives on the line is inspected and its result
    // signalled to the line). Without it an arriving board only waits for a
    // manual inspection.
    bool digitalIoFitted = false;
};

// data\config.txt. Its "w" line writes each board's line of compressed
// results into res/overall_cmp.csv (4), every board (1), reports numbered up
// to 512, the last report's name into log/last_rep_file.txt (3).
inline std::string MachineConfigText(const MachineConfigOptions& options)
{
    return std::string("! simulated machine\nn KT-4 ") + kLibraryFile + "\nw 4 1 512 3\n" +
           (options.noFiducialsNeeded ? "NoFiducialsNeeded\n" : "") +
           (options.noOperatorAction ? "no 1\n" : "") +
           (options.secsGem ? "G 1 localhost\nremotehostcontrol 1\n" : "") +
           (options.rotationOnlyTransform ? "0 0 40 1\n" : "") +
           (options.errorImages
                ? (options.errorTextImages ? "I 8 12 40000 0 1 0 1\n" : "I 8 12 40000 0 1 0 0\n")
                : "") +
           (options.dualFiles ? "D 2\n" : "") + (options.digitalIoFitted ? "di 1\n" : "");
}

// data\DualFiles.xml with one pair: the board and its partner
// "<board>_partner", switched after 3 bad panels (trigger mode 2). The board
// name is a plain file name (letters, digits, '_', '-').
inline std::string DualFilesText(const std::string& board)
{
    return "<?xml version=\"1.0\"?>\n<KyvDuals>\n\t<Record Board1=\"" + board + "\" Board2=\"" +
           board + "_partner\" TriggerMode=\"2\" BlockSkipsCount=\"3\"/>\n</KyvDuals>\n";
}

// The "/Config/InspectionUnit" element of the rig.
inline std::string InspectionUnitSection(const UnitConfigOptions& options)
{
    const bool grabber = options.rig == SimulatedRig::GrabberAndMei;
    // The simulated machine's camera sees no laser shadow and scans at
    // 100 mm/s; a station replaying its scans inspects them alike.
    const bool machineCamera = options.rig != SimulatedRig::FileReplay;
    const std::string frameWidth = std::to_string(options.frameWidth);
    const std::string frameHeight = std::to_string(options.frameHeight);
    const std::string source = grabber ? "Euresys" : "File";
    const std::string areaCorrection =
        machineCamera ? "\n        <ApplyAreaCorrection>false</ApplyAreaCorrection>" : "";
    const std::string motion = grabber ? R"(<MotionControl><Type>MEI</Type></MotionControl>
      <StrobeControl><Type>MEI</Type><MEI><PulseEvery>20</PulseEvery>
        <PulseDuration>5</PulseDuration></MEI></StrobeControl>)"
                                       : R"(<MotionControl><Type>Dummy</Type></MotionControl>
      <StrobeControl><Type>Dummy</Type></StrobeControl>)";
    const std::string imageSource = grabber
                                        ? "<Name>Euresys</Name><Width>" + frameWidth +
                                              "</Width>\n        <BufferLength>3000</BufferLength>"
                                        : "<Name>File</Name><Camera>CAM</Camera><Width>" +
                                              std::to_string(options.scanWidth) + "</Width>";
    return R"(<InspectionUnit>
    <Active>)" +
           std::string(options.active ? "true" : "false") + R"(</Active>
    <Log><Active>true</Active></Log>
    <UseCameraViewRepresentation>false</UseCameraViewRepresentation>
    <ApplyCamViewToROI>false</ApplyCamViewToROI>
    <Inspection>
      <UseScanCalibDataByDefault>true</UseScanCalibDataByDefault>
      <TransformX>false</TransformX>
      <AllowOneTimeFidInspection>false</AllowOneTimeFidInspection>
      <ImageProcessing><FilterRectifiedImages>true</FilterRectifiedImages>)" +
           areaCorrection + R"(</ImageProcessing>
      <DepositInterpolation><ApplyInterpolation>false</ApplyInterpolation>
        <GapTolerancePixel>15</GapTolerancePixel><HeightToleranceMicron>50</HeightToleranceMicron>
        <InterpolateInHeightRange>true</InterpolateInHeightRange></DepositInterpolation>
      <DefectPriority><ApplyDefectPriority>false</ApplyDefectPriority><Area>1</Area>
        <OffsetX>2</OffsetX><OffsetY>3</OffsetY><Height>4</Height><Volume>5</Volume>
        <Bridging>6</Bridging></DefectPriority>
      <Calibration>
        <LaserSkewTolerance>1</LaserSkewTolerance>
        <LaserSkewModerateTolerance>3</LaserSkewModerateTolerance>
        <LaserWidthTolerance>70</LaserWidthTolerance>
      </Calibration>
    </Inspection>
    <InspectionPlanGenerator><ScanSpeed>)" +
           (machineCamera ? "100000" : "100") + R"(</ScanSpeed>
      <BoardProfiling><Active>true</Active></BoardProfiling></InspectionPlanGenerator>
    <Acquisition>
      )" + motion +
           R"(
      <ReadyControl><DynamicAlign>false</DynamicAlign></ReadyControl>
      <Lighting><LightingControllers><LightingController><Name>Board</Name><Type>Default</Type>
        </LightingController></LightingControllers><Lights><Light><Name>Laser</Name><Id>laser</Id>
        <LightingController>Board</LightingController></Light></Lights><LightingScenarios>
        <LightingScenario><Name>Laser</Name><Lights><Light><Name>Laser</Name></Light></Lights>
        </LightingScenario></LightingScenarios></Lighting>
      <ImageSources><ImageSource>)" +
           imageSource + R"(</ImageSource></ImageSources>
      <Sensors><Sensor><Name>Scan3D</Name><ImageSource>)" +
           source + R"(</ImageSource>
        <ImageSourceMode>3D</ImageSourceMode></Sensor>
        <Sensor><Name>Camera2D</Name><ImageSource>)" +
           source + R"(</ImageSource>
        <ImageSourceMode>2D</ImageSourceMode><Width>)" +
           frameWidth + "</Width><Height>" + frameHeight + R"(</Height></Sensor></Sensors>
      <Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>
        <LightingScenario>Laser</LightingScenario></Channel></Channels>
      <Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>
        </Channels></Method></Methods>
    </Acquisition>
  </InspectionUnit>)";
}

// data\InspUnitConfig.xml holding `section`.
inline std::string InspectionUnitConfigFile(const std::string& section)
{
    return "<?xml version=\"1.0\" ?>\n<Config>\n  " + section + "\n</Config>\n";
}

} // namespace kyv::siminstall

#pragma once
// The older code's machine options from "data/config.txt": one settings
// record with the defaults that hold before the file is read, the loader and
// line parser, the settings summary and the about file, the fail-category
// table and the getters other subsystems read.
//
// Every key of the file writes one or more of these settings; a line's other
// effects on subsystems above the frame go through the older-code links
// (OlderConfigEffects). The settings live for the whole process and carry no
// lock: the file is read at start-up on the start-up request's thread and
// again on request, between inspections.

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

// Settings of the error images ("I" and "Cr" keys) and their folder.
struct ErrorImageSettings
{
    int saveMode = 0;        // bit 2: report number in names, bit 3: barcode, bit 4: BMP
    int maxSavedImages = 12; // tiles per page at most
    int deletionBits = 1;    // bit 0: delete old ones at start, bit 1: keep current ones
    int criteriaCheck = 0;   // skip images of locations that now pass
    std::string imageFolder = "img/Raw";
};
ErrorImageSettings& error_image_settings();

// The marks of saved mono images ("Pi" key): bytes above 64 are ORed with
// the mask, bytes below the minimum raised to it. A mask up to 15 and a
// minimum up to 64 replace the current ones.
void set_pgm_save_marks(int mask, int minimum);
void get_pgm_save_marks(int* mask, int* minimum);

struct OlderConfigSettings
{
    static constexpr std::size_t kTextRoom = 100;

    // "0": transform settings handed to the board transform.
    int transformShear = 0;
    int transformControl = -1;
    int transformThird = -1;
    // "Al", "A".
    std::array<int, 2> alarmSettings{0, 0};
    int startDelaySeconds = 0;
    int twoFiducialValue = 0;
    int plxSplitterValue = 0;
    // "B".
    int barcodeReaderPresent = 0;
    int stickyBarcode = 0;
    // "Ca".
    int calibrationPlate = 0;
    int cameraOffsetA = 0;
    int cameraOffsetB = 0;
    int globalTheta = 0;
    // "Co".
    int colourMachine = 0;
    int colourPresence = 0;
    std::array<int, 2> multiModeClassifier{0, 10};
    // "D".
    int dualFileProcessing = 0;
    // "Fo", "FF", "F".
    int uf = 1;
    int falseFailImage = 1;
    int falseFailLevel = 0;
    int falseFailResultsSetting = 1;
    // "G".
    int gemInstalled = 0;
    char securityHost[kTextRoom] = "localhost";
    // "remotehostcontrol": the SECS/GEM host may command the machine.
    int remoteHostControl = 0;
    // "H".
    int boardLoadingSetting = 0;
    // "I" (besides the error image settings).
    int savedImageSizeLimit = 40000;
    int fiducialImageSetting = 0;
    int savedImageSetting = 0;
    int savedImageSeventh = 0;
    // "Lo".
    int eventLogging = 0;
    int databaseEditorLog = 0;
    // "MB", "MM", "Me", "Mu".
    int mbSetting = 0;
    int mmsMode = 0;
    std::array<int, 2> resultOutputMe{0, 1};
    int multipleBackgroundLevel = 0;
    std::array<int, 2> blackWhiteBackground{100, 0};
    // Keywords of the "N" family.
    int neverFailDownstream = 0;
    int noFiducialFailForOperators = 0;
    // A board's fiducials are located before it is inspected; "NoFiducialsNeeded"
    // switches that off for a machine whose boards need no location.
    int fiducialsNeeded = 1;
    // "OC", "On".
    int ocrEnabled = 0;
    int ocrSetting = 0;
    int onlyOneComponentInView = 0;
    // "PA", "Po", "Pr".
    int pasCalibration = 0;
    int commandFilePolling = 1;
    int printerLevel = 0;
    std::array<int, 3> resultOutputPr{1, 1, 1};
    // "Re", "R".
    int reversiblePlcControl = 0;
    int rotateCadDegrees = 0;
    // "Slocation", "Sc", "Sw".
    int soicTwoSided = 0;
    int resultOutputSc = 0;
    int sweetSpotPercent = 100;
    int swSecond = 0;
    // "V", "WantHighBarcode", "W", "X".
    int vScaling = 0;
    int wantHighBarcode = 0;
    int autoWidthAdjust = 0;
    int xyStopInputBits = 0;
    // "Z" (its fourth value is also the first "bul" value).
    std::array<int, 2> boardMapDisplay{0, 0};
    int zFourth = 150;
    int zFifth = 30;
    // "autoplimb": three MES barcode-check flags, each 0 or 1.
    std::array<int, 3> mesBarcodeChecks{0, 0, 0};
    // "ac", "al", "as", "a".
    int failTableEnabled = 0;
    int audioAlarm = 0;
    int asynchronousAcquireDelay = 0; // As
    int td = 0;                       // TD
    int acquisitionTiming = 120;
    int autoShadow = 0;
    // "bul", "ba", "b..d".
    int bulSecond = 0;
    int background = 0; // BG
    int badPanelPercent = 0;
    int autoBadPanel = 0;
    int badPanelW = 800;
    int badPanelG = 150;
    int badPanelValue = 0;
    // "c".
    int routeOptimiserMode = 0;
    // "morvathBrdValid".
    int hostLinkBoardValid = 0;
    // "da", "di".
    int checkAndLoadOptions = 0;
    int digitalIoInstalled = 0;
    int digitalIoEndDelayMs = 2000;
    // "e".
    char otherFolder[kTextRoom] = "/local/home/bin";
    int otherFolderSet = 0;
    // "fa", "go".
    int chipClassifierSetting = 0;
    std::array<int, 4> multiVariateClassifier{0, 3, 0, 3};
    // "h".
    int hourOffset = 0;
    int dateFormatFlags = 1;
    // "it", "i".
    int colourPresenceTable = 0;
    int importEnabled = 0;
    // "jo".
    int jointClassifierMode = -1;
    int jointClassifierPermission = 0;
    int jointClassifierValue = 0;
    // "laser_array", "la", "le", "li", "lo".
    int laserArray = 0;
    int reportFileSetting = 0;
    int ledsDelayMs = 0;
    int xyLimitSetting = 1;
    int locationFileMode = 0;
    // "m", "mu", "mo".
    int allDistancesInMicrons = 0;
    int colourBoxStatistics = 0;
    int fiducialLocationSetting = 0;
    // "n".
    char machineName[kTextRoom] = "KT-4";
    char componentLibraryFile[kTextRoom] = "dizovid.dat";
    char typeNameFile[kTextRoom] = "";
    // "no".
    std::array<int, 2> resultOutputNor{0, 0};
    int noImmediateActionOnFailure = 0;
    int noImmediateActionRelated = 0;
    // "po", "py", "p".
    std::array<int, 2> postPlacementJoint{0, 0};
    int pyramidSet = 0;
    int placementMachineNumber = 0;
    // "ro", "reo", "ret".
    int maxComponents = 5000;
    int recurringErrorInterval = 0;
    std::array<int, 2> df{0, 200};
    // "sk", "sK", "s..d..a", "soi".
    std::array<int, 2> skewValues{0, 0};
    int skewPrecision = 10;
    int skewCorrection = 0;
    std::array<int, 2> skewSettings{-1, 3};
    int skipFileSetting = 0;
    int soicSetting = 1;
    // "t".
    int dualLineLevel = 0;
    // "u".
    char unknownPartNumberFile[kTextRoom] = "/local/zqx417/data/unk_pnum.dat";
    // "w".
    std::array<int, 2> resultOutputW{0, 1};
    int maxReportFiles = 512;
    int reportLines = 3;
    // "y".
    int yFirst = 1;
    int reverseRotate = 0;
};

// The one settings record.
OlderConfigSettings& older_config();
// The inspection graphics mode the GUI last set (not from the file; any
// number is kept, 0 at start).
std::atomic<int>& insp_graphics_mode();
// Counts the reads of the file: settings copied elsewhere are taken again
// when it moves on.
int older_config_generation();

// One entry of the fail-category table and of its counters: a key letter
// (padded to 4 bytes) and three integers.
struct FailTableEntry
{
    char key = 0;
    char padding[3] = {};
    int values[3] = {};
};
static_assert(sizeof(FailTableEntry) == 16);

inline constexpr int kFailTableEntries = 100;

// Entry i of the categories / of the counters; callers pass i below the
// entry count (out of range gives null).
FailTableEntry* error_category_entry(int i);
FailTableEntry* error_counter_entry(int i);
// Entry 0 included; at least 1 once the table was read.
int fail_table_entry_count();

// Reads "data/config.txt" when it has not been read yet, or always with flags
// bit 1 (2, a quiet re-read); flags bit 0 writes the summary afterwards (to
// the console and the about file), and flags 1 then waits for a key. A
// missing file goes to the fatal-error path (crash log, then the engine's
// fatal exit); false when that returns.
bool load_config(int flags);
// Parses one line: its first character when that selects a key family, -1
// otherwise. Lines are cut at 180 characters.
int parse_config_line(const char* line);

int get_config_int_o();
// The SECS/GEM link is installed ("G" key; cleared when it cannot connect).
bool gem_link_installed();
int get_t_line_setting();
int get_never_fail_downstream();
int get_mb_setting();

// Writes "log\about_ktz.txt" under the installation folder; the result of
// closing it, or 0 when it cannot be created.
int write_about_file();

// Settings, fail table and the file-read flag back to their defaults (tests).
void reset_older_config();

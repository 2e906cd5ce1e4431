#pragma once
// What the older code's start-up (zqx_init), shut-down (quick_zqx_exit) and
// configuration reader (the immediate effects of data/config.txt lines) need
// of the subsystems above the frame, one link per owning subsystem. Each
// subsystem installs its link with the parts it has built; until then every
// call is logged as not available ("<operation>: not available") and skipped,
// and every question answers nothing. No call invents a success.
//
// Results follow the older code: 0 or a count on success, negative on
// failure, kOlderLinkNotAvailable when the operation is not built.

#include "engine/frame/links/LinkSlot.h"
#include "engine/frame/links/OlderCodeLinks.h"

#include <optional>
#include <string>

// The older code's answer of an operation that is not built (negative, so the
// older callers treat it as a failure of that operation).
constexpr int kOlderLinkNotAvailable = -1000;

// Logs "<operation>: not available" through the older log; returns
// kOlderLinkNotAvailable.
int older_link_not_available(const char* operation);

struct BoardDeviceCounts
{
    int total = 0;
    int inspected = 0;
    int dark = 0;
    int shadow = 0;
};

// The board description (board model, component library, placement data,
// route optimiser, odd parts).
struct OlderBoardStartup
{
    virtual ~OlderBoardStartup() = default;
    virtual int ReadDefaultBoardName();
    virtual int LoadOddParts();
    virtual int RouteOptAlloc();
    virtual int LoadComponentLibrary(int flag);
    // The board load of start-up (cad_init); it homes the table.
    virtual int CadInit();
    virtual int LoadBarcodeList();
    virtual int PutNames();
    virtual int SaveFiducialParms();
    virtual std::optional<BoardDeviceCounts> CountPlacementDevices();
    virtual std::optional<int> TypeOffsetCount();
    virtual int PrintBoardSummary();
    // The type-name file the board code chooses for the current application.
    virtual std::optional<std::string> DefaultTypeNameFile();
    // Configuration effects.
    virtual int SetPlxLoadMode(int mode);
    virtual int CorrRot(int shear, int control, int third);
    virtual int SetFidModel(int level, int clean);
    virtual int SetRouteYWeight(int weight);
    virtual int SetRouteOptimiserMode(int mode);
    virtual int SetLocFileMode(int mode);
    virtual int ReadSlopeConfig(const char* line);
    virtual int ReadUseDualFile(const char* line);
    virtual int SetAwaEnabled(int flag);
};

// Machine I/O: the XY table, the OPTO22 outputs and the event log.
struct OlderStageStartup
{
    virtual ~OlderStageStartup() = default;
    virtual int SetHomeStatus(int status);
    // Deletes the marker the table leaves once it is homed.
    virtual int DeleteHomedMarker();
    // 0 when the table is homed; nothing when not available.
    virtual std::optional<int> HomeStatus();
    virtual int InitialiseTable(int flag);
    virtual int LoadParameters();
    virtual int SaveParameters();
    virtual int Load2dCalibration(const char* path);
    virtual int TableMenu();
    virtual int DisableTable();
    virtual int LoadStatusBits();
    virtual int OptoInit();
    virtual int OptoAllOff();
    // From then on the older light switching goes to the lighting controller.
    virtual int SetLightingControllerPresent(int flag);
    virtual int LogEvent(const char* text);
    virtual std::optional<std::string> StageParameterFile();
    virtual std::optional<bool> TablePresent();
    // Configuration effects.
    virtual int SetXyStopCheck(int bits);
    virtual int SetStateOutputsEnabled(int flag);
    virtual int SetOptoPresent(int flag);
};

// The image code: screen text, sine tables, correlation, overlay, error
// images, its work buffer and its geometry.
struct OlderImageStartup
{
    virtual ~OlderImageStartup() = default;
    virtual int SetTextSize(int sx, int sy);
    virtual int InitTheta();
    virtual int CorrInit();
    virtual int CorrResetMode();
    virtual int RefreshScreen(int mode);
    virtual int DeleteOldErrorImages();
    // The profile work buffer; negative when it cannot be had.
    virtual int AllocImage();
    virtual std::optional<int> ImageWidth();
    virtual std::optional<int> ViewportWidth();
    virtual std::optional<int> ViewportHeight();
};

// Paste measurement and calibration: scales, laser lines, thresholds.
struct OlderPasteStartup
{
    virtual ~OlderPasteStartup() = default;
    virtual int ReadScales();
    virtual int LoadMachineScales(const char* scaleFile);
    virtual int LoadLaserLines(const char* path);
    virtual int SaveScales();
    virtual int LoadPasteGreyMap();
    virtual int ReadThresholdFile(const char* board);
    virtual std::optional<int> ViewWidthMicrons();
    // Configuration effects.
    virtual int SetScaleUnitsMicrons(int flag);
    virtual int SetPasCalibration(int flag);
    virtual int Parse090LimitsLine(const char* line);
    virtual int SetIntensitySetting(int value);
    virtual int ResetLaserLineMeasures();
};

// Image acquisition: the frame-store bridge of the older code.
struct OlderAcquisitionStartup
{
    virtual ~OlderAcquisitionStartup() = default;
    virtual int IpInit(int colour);
    virtual int IpMultiSnap(int count);
};

// Lighting: the application and the light map.
struct OlderLightingStartup
{
    virtual ~OlderLightingStartup() = default;
    virtual std::optional<std::string> ApplicationName();
    virtual int LoadLightMap();
};

// The board inspection run, the 2-D algorithms and the component
// classifiers.
struct OlderInspectionStartup
{
    virtual ~OlderInspectionStartup() = default;
    virtual int LoadColour3dLuts();
    virtual int CimCheckSerialProcess();
    virtual int LoadCorrSearchParms();
    virtual int SaveCorrSearchParms();
    virtual int LoadErrorNames();
    virtual int LoadPivRecords(const char* path);
    virtual int LoadInspectionGains(int flag);
    virtual int SetNormalGain();
    virtual int LoadCriticalTypes();
    virtual int AllocRowProfileBuffers();
    virtual int SnapTestImage();
    virtual int LoadAlternativeTypes();
    // Hands the image planes vram, vram2, vram3 and vram4 to the colour code.
    virtual int SetColourImagePointers();
    virtual int SaveCpkParameters();
    virtual std::optional<int> SnapsPerView();
    // Configuration effects.
    virtual int SetCameraOffsets(int a, int b);
    virtual int SetGlobalTheta(int theta);
    virtual int ParsePyramidConfigLine(const char* line);
    virtual int SetSkewPrecision(int precision, int correct);
    virtual int SetCopperLevel(const char* line);
    virtual int SetupBlobAnalysis(const char* line);
    virtual int SetPadWindowSizes(int a, int b);
};

// Results, reports and host links.
struct OlderResultsStartup
{
    virtual ~OlderResultsStartup() = default;
    virtual int InitHostLink();
    // 1 connected, -1 not.
    virtual int InitGemLink();
    virtual int CloseGemLink();
    virtual int SendBoardTypeToGem(const char* board);
    virtual int InitResultsBuffers();
    // The barcode settings of the start-up's barcode step.
    virtual int SetBarcodeTriggersAwa(bool on);
    virtual int SetMultiBarcodeParameters(int mode, int loadInReverse, int countIncrement,
                                          int countOffset, const char* countMask, int blockSkip);
    virtual int SetResultOptionFlag(int value);
    // Configuration effects.
    virtual int SetBarcodeOptionFlag(int flags);
    virtual int SetMachineEntryValue(int value);
    virtual int SetRecurringErrorInterval(int boards);
};

OlderBoardStartup& older_board_startup();
LinkInstallation<OlderBoardStartup> install_older_board_startup(OlderBoardStartup& link);
OlderStageStartup& older_stage_startup();
LinkInstallation<OlderStageStartup> install_older_stage_startup(OlderStageStartup& link);
OlderImageStartup& older_image_startup();
LinkInstallation<OlderImageStartup> install_older_image_startup(OlderImageStartup& link);
OlderPasteStartup& older_paste_startup();
LinkInstallation<OlderPasteStartup> install_older_paste_startup(OlderPasteStartup& link);
OlderAcquisitionStartup& older_acquisition_startup();
LinkInstallation<OlderAcquisitionStartup>
install_older_acquisition_startup(OlderAcquisitionStartup& link);
OlderLightingStartup& older_lighting_startup();
LinkInstallation<OlderLightingStartup> install_older_lighting_startup(OlderLightingStartup& link);
OlderInspectionStartup& older_inspection_startup();
LinkInstallation<OlderInspectionStartup>
install_older_inspection_startup(OlderInspectionStartup& link);
OlderResultsStartup& older_results_startup();
LinkInstallation<OlderResultsStartup> install_older_results_startup(OlderResultsStartup& link);

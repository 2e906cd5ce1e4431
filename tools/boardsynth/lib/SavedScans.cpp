// The board's saved image set for an off-line station (SavedScans.h).

#include "tools/boardsynth/lib/SavedScans.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/grabber/ScanLookUpTable.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/BoardLoadServices.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/PanelRunPlanning.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/geometry/PanelLogName.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/links/CalibratedOracleLink.h"
#include "engine/inspection/plan/ProXmlFile.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/UnitConfiguration.h"
#include "engine/inspection/unit/reports/PanelLogFile.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/scales/ScalesFileText.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/sim/grabber/ScanLineRenderer.h"
#include "platform/sim/scene/BoardScene.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace kyv::boardsynth
{

namespace fs = std::filesystem;

namespace
{

// Where the engine's paths put the station's folders.
constexpr const char* kStationInstallation = "c:\\zqx\\";
constexpr const char* kStationOfflineFolder = "c:\\offline";
constexpr const char* kStationUnitConfig = "c:\\zqx\\data\\InspUnitConfig.xml";
constexpr std::size_t kMaxScaleNameLength = 16; // as the error says
// Lines rendered beyond the plan's scan length: the station trims what it
// does not ask for, and pads what is missing with rows of no data.
constexpr int kSavedScanSpareLines = 64;

// The frame store the plan generator asks for the image width.
class SavedSetFrameStore final : public CBaseFS
{
public:
    SavedSetFrameStore(int width, int height) : CBaseFS(width, height, 0, 8) {}
    int Initialise(int) override { return 1; }
    int Snap() override { return 1; }
};

// The board load's view of the station: its scales and scan width.
class SavedSetBoardServices final : public QuietBoardLoadServices
{
public:
    SavedSetBoardServices(double micronsPerPixel, double micronsPerLine, int width)
        : m_micronsPerPixel(micronsPerPixel), m_micronsPerLine(micronsPerLine), m_width(width)
    {
    }
    double pixels_to_microns_x(double pixels) override { return pixels * m_micronsPerPixel; }
    double scan_lines_to_microns(double lines) override { return lines * m_micronsPerLine; }
    int frame_store_width_pixels() override { return m_width; }
    void LogLine(bool, const std::string&) override {}

private:
    double m_micronsPerPixel;
    double m_micronsPerLine;
    int m_width;
};

// The machine's acquisition as its plan saw it: the 3-D method, and scan
// saving of type 0 on (which plans the extended areas, as the station does).
class SavingAcquisition final : public PlanAcquisitionControl
{
public:
    explicit SavingAcquisition(AcquisitionMethod& method) : m_method(method) {}
    AcquisitionMethod* FindMethod(const std::string& name) override
    {
        return name == m_method.GetName() ? &m_method : nullptr;
    }
    std::optional<ScanSave> GetScanSave() override { return ScanSave{true, 0, 1}; }

private:
    AcquisitionMethod& m_method;
};

// The simulated machine's camera coordinates are CAD coordinates: a board
// without fiducials to locate lies at its place (the station's plan names
// the CAD extent).
class CadIsCamera final : public BoardCameraGeometry
{
public:
    void CadToCamera(double&, double&) const override {}
    bool IsSavingScansOfTypeZero() const override { return true; }
};

std::optional<std::string> ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Write(const fs::path& file, std::string_view text, WrittenFiles& written, std::string& error)
{
    std::error_code failure;
    fs::create_directories(file.parent_path(), failure);
    if (!failure && files::WriteFileAtomic(file, text, failure))
    {
        written.files.push_back(file);
        return true;
    }
    error = "cannot write " + file.string() + ": " + failure.message();
    return false;
}

// What the station's files say of its camera and scan.
struct StationSettings
{
    ConfigSectionPtr unitSection;
    UnitConfiguration unit;
    int scanWidth = 0;
    ScalePair xScale;
    ScalePair yScale;
    int scanResolution = 0;
    kyv::sim::ScanLineWindow window;
    // The laser line's row at zero height, from the height calibration.
    double laserNominalRow = 0;
    // The height calibration file's text.
    std::string heightCalibration;
};

// The machine's calibrated conversion as the station's camera gives it: the
// table stands the laser line's distance from the camera's middle row
// further along, so its plans and its panel logs carry that correction.
class StationCameraOracle final : public CalibratedOracleLink
{
public:
    std::optional<int> FrameStoreImageHeight() override { return kyv::sim::kSceneCameraRows; }
};

// The station's laser row and camera row size, which the correction is
// made with, for as long as it lives.
class ScopedStationLaser
{
public:
    explicit ScopedStationLaser(const StationSettings& station)
        : m_row(theLaserNominalY.load()), m_yScale(older_paste_scales().YScale())
    {
        theLaserNominalY = station.laserNominalRow;
        if (station.yScale.pixel > 0 && station.yScale.unit > 0)
            older_paste_scales().SetYScale(station.yScale);
    }
    ~ScopedStationLaser()
    {
        theLaserNominalY = m_row;
        older_paste_scales().SetYScale(m_yScale);
    }
    ScopedStationLaser(const ScopedStationLaser&) = delete;
    ScopedStationLaser& operator=(const ScopedStationLaser&) = delete;

private:
    double m_row;
    ScalePair m_yScale;
};

std::optional<StationSettings> ReadStation(const fs::path& installation,
                                           const ProXmlSettings& boardSettings, std::string& error)
{
    StationSettings station;
    if (ConfigSectionPtr file = XMLConfig::Load(kStationUnitConfig))
        station.unitSection = file->GetSection("/Config/InspectionUnit");
    if (!station.unitSection || !station.unitSection->IsValid())
    {
        error = "the station's data/InspUnitConfig.xml has no inspection unit (simmachine up "
                "--offline first)";
        return std::nullopt;
    }
    station.unit = ReadUnitConfiguration(station.unitSection);
    ConfigSectionPtr source =
        station.unitSection->GetSection("Acquisition/ImageSources/ImageSource");
    station.scanWidth = source && source->IsValid() ? source->GetIntValue("Width", -1) : -1;
    if (station.scanWidth <= 0 || station.scanWidth > 100'000)
    {
        error = "the station's image source gives no scan width";
        return std::nullopt;
    }

    const std::optional<std::string> scales = ReadText(installation / "data" / "scale.wqn");
    ScalesFileValues values;
    if (scales)
        for (std::string_view record : SplitScalesRecords(*scales))
            ApplyScalesRecord(record, values);
    if (!scales || values.x.pixel <= 0 || values.x.unit <= 0)
    {
        error = "the station's data/scale.wqn gives no X scale";
        return std::nullopt;
    }
    station.xScale = values.x;
    station.yScale = values.y;
    for (const auto& [name, value] : boardSettings)
        if (name == "ScanResolution")
            std::from_chars(value.data(), value.data() + value.size(), station.scanResolution);
    if (station.scanResolution <= 0)
    {
        error = "the board settings give no scan resolution";
        return std::nullopt;
    }

    const std::optional<std::string> calibration =
        ReadText(installation / "data" / "Paste_3D_Calibration_Data.txt");
    std::string why;
    const std::optional<CalPasteFileRecords> records =
        calibration ? ParseCalPasteDataFile(*calibration, why) : std::nullopt;
    if (!records || !records->woi || records->woi->height <= 0)
    {
        error = "the station's height calibration gives no camera window" +
                (why.empty() ? std::string() : ": " + why);
        return std::nullopt;
    }
    station.window.height = records->woi->height;
    station.window.start = static_cast<int>(records->woi->endY) - records->woi->height + 1;
    station.window.subPixel = kStartingSubPixelFactor;
    const std::optional<double> nominalRow =
        NominalLaserRow(records->woi->endY, static_cast<int>(records->bottomOffset.value_or(0)),
                        records->greyToHeight.value_or(0), station.window.subPixel);
    if (!nominalRow)
    {
        error = "the station's height calibration gives no laser row";
        return std::nullopt;
    }
    station.laserNominalRow = *nominalRow;
    station.heightCalibration = *calibration;
    const auto table = ScanLookUpTable(station.window.height, station.window.subPixel);
    station.window.lut.assign(table.begin(), table.end());
    return station;
}

// The scene as the saved scans see it: stage positions are the plan's
// (camera = CAD) positions, column `width / 2` the swath's centre.
kyv::sim::BoardScene SceneAtPlanPositions(const SynthBoard& board, const StationSettings& station)
{
    kyv::sim::SceneDescription scene = SceneOf(board);
    kyv::sim::StageMapping& m = scene.mapping;
    m.centreColumn = station.scanWidth / 2.0;
    m.micronsPerColumn = static_cast<double>(station.xScale.unit) / station.xScale.pixel;
    m.micronsPerLine = station.scanResolution;
    m.columnSign = 1;
    m.crossOffset = 0;
    m.crossScale = 1;
    // The machine's camera sees each line this far along the scan from where
    // the engine places it (the lag under which the simulated machine's
    // scans centre its deposits: its scene's scan offset against the
    // board's table origin); its saved scans carry that lag.
    m.scanOffset = board.spec.tableOriginY + board.spec.mapping.scanOffset;
    m.scanScale = 1;
    return kyv::sim::BoardScene(std::move(scene));
}

bool IsSaved3DScan(const AcquisitionPoint& point)
{
    const AcquisitionMethod* method = point.GetAcquisitionMethod();
    return point.Type == AcquisitionPoint::Scan &&
           point.ScanDirection == AcquisitionPoint::ScanInY && method != nullptr &&
           method->GetName() == "3DPaste";
}

std::string ScanImage(const kyv::sim::BoardScene& scene, const StationSettings& station,
                      const kyv::sim::LaserGeometry& laser, const AcquisitionPoint& point)
{
    std::int32_t x = 0, y0 = 0, x1 = 0, y1 = 0;
    point.GetPosition(0, x, y0);
    point.GetPosition(1, x1, y1);
    const int lines = std::abs(y1 - y0) / station.scanResolution + 1 + kSavedScanSpareLines;
    const int step = y1 >= y0 ? station.scanResolution : -station.scanResolution;
    std::string image =
        "P5\n" + std::to_string(station.scanWidth) + " " + std::to_string(lines) + "\n255\n";
    const std::size_t header = image.size();
    image.resize(header + static_cast<std::size_t>(station.scanWidth) * lines);
    auto* row = reinterpret_cast<unsigned char*>(image.data() + header);
    for (int line = 0; line < lines; ++line, row += station.scanWidth)
        kyv::sim::RenderScanLine(&scene, laser, station.window, row, station.scanWidth, x,
                                 y0 + static_cast<double>(line) * step);
    return image;
}

// The engine's paths of the station's drives: c:\zqx is `installation`.
bool EnterStation(const fs::path& installation, std::string& error)
{
    const fs::path folder =
        installation.filename().empty() ? installation.parent_path() : installation;
    if (folder.filename() != "zqx" || folder.parent_path().filename() != "c")
    {
        error = "--saved-scans needs the station's installation as <drives>/c/zqx";
        return false;
    }
    setenv("KYV_DRIVES", folder.parent_path().parent_path().c_str(), 1);
    if (!SetInstallationRoot(kStationInstallation) || ::chdir(folder.c_str()) != 0)
    {
        error = "cannot enter the station's installation " + folder.string();
        return false;
    }
    return true;
}

// The board settings where the station reads them, and the height
// calibration the set was saved under, where the station's board settings
// look for the board's own at this scale: its laser row gives the station the
// table positions the machine's plans had.
bool WriteSavedSettings(const fs::path& installation, const std::string& name,
                        const std::string& run, const SavedSetRequest& request,
                        const StationSettings& station, WrittenFiles& written, std::string& error)
{
    const fs::path savedSettings =
        installation / "img" / "scans" / name / run / (name + ".pro.xml");
    const std::optional<std::string> settingsText =
        ReadText(installation / "cad" / (name + ".pro.xml"));
    if (!settingsText)
    {
        error = "the board's settings file is missing: write the board first";
        return false;
    }
    if (!Write(savedSettings, *settingsText, written, error))
        return false;
    const fs::path savedCalibration =
        installation / "data" /
        BoardHeightCalibrationFileName("Paste_3D_Calibration_Data", name, request.number,
                                       request.scale);
    return Write(savedCalibration, station.heightCalibration, written, error);
}

// A panel's saved 3-D scans, rendered at the plan's positions, each named
// <prefix><scan><suffix>; after it is rendered the first scan of the plan
// moves `moveFirstX` microns along X (0: none).
bool WritePanelScans(AcquisitionPlan& plan, const fs::path& scans, const std::string& prefix,
                     const std::string& suffix, const kyv::sim::BoardScene& scene,
                     const StationSettings& station, const kyv::sim::LaserGeometry& laser,
                     int moveFirstX, WrittenFiles& written, std::string& error)
{
    bool moved = moveFirstX == 0;
    for (const auto& point : plan.GetPoints())
    {
        if (!IsSaved3DScan(*point))
            continue;
        const int scan = point->InspectionIndex - point->ProfilePointCount;
        const fs::path file = scans / (prefix + std::to_string(scan) + suffix);
        if (!Write(file, ScanImage(scene, station, laser, *point), written, error))
            return false;
        if (!moved)
        {
            for (int end = 0; end < 2; ++end)
            {
                std::int32_t x = 0, y = 0;
                point->GetPosition(end, x, y);
                point->SetPosition(end, x + moveFirstX, y);
            }
            moved = true;
        }
    }
    return true;
}

// The panel log (the fiducial model as planted, none: the board lies at its
// place, then the unit's key lines) and the saved plan beside it.
bool WritePanelLogAndPlan(QM72InspPlanGenerator& generator, AcquisitionPlan& plan,
                          const PanelLogName& logName, bool severalRuns,
                          const StationSettings& station, WrittenFiles& written, std::string& error)
{
    const FidModelExports& exports = fid_model_exports();
    const std::string replayRoot(
        exports.replay_folder,
        strnlen(exports.replay_folder, static_cast<std::size_t>(exports.replay_folder_size)));
    const std::string logPath = read_panel_log_path(replayRoot, logName);
    const fs::path nativeLog = kyv::paths::ToNative(logPath);
    std::error_code failure;
    fs::create_directories(nativeLog.parent_path(), failure);
    fs::remove(nativeLog, failure);
    PanelSetupLines lines;
    lines.bandYStart = station.window.start;
    lines.bandYHeight = station.window.height;
    generator.GetScanRunInOut(lines.scanRunIn, lines.scanRunOut);
    generator.GetCADBorder(lines.cadBorder);
    generator.GetScanWidthReduction(lines.scanWidthReductionLeft, lines.scanWidthReductionRight);
    lines.useExtraImageDataForBridging = station.unit.useExtraImageDataForBridging ? 1 : 0;
    if (log_fids(logPath.c_str(), fid_model_params{}, logName.panel) != 0 ||
        !AppendToPanelLog(logPath, PanelLogLine(kLaserNominalYKey, theLaserNominalY.load()) +
                                       PanelLogLine(kReferencePlaneKey, "") +
                                       PanelSetupText(lines)))
    {
        error = "cannot write the panel log " + nativeLog.string();
        return false;
    }
    written.files.push_back(nativeLog);

    const std::string planPath = logPath.substr(0, logPath.find_last_of("\\/")) + "\\" +
                                 saved_plan_file_name(logName, severalRuns, logName.panel);
    if (!generator.WritePlanFile(planPath, &plan))
    {
        error = "cannot write the saved plan " + planPath;
        return false;
    }
    written.files.push_back(kyv::paths::ToNative(planPath));
    return true;
}

} // namespace

std::optional<SavedSetRequest> ParseSavedSet(const std::string& text, std::string& error)
{
    const std::size_t at = text.find('@');
    SavedSetRequest request;
    const std::string number = text.substr(0, at);
    const auto [end, failure] =
        std::from_chars(number.data(), number.data() + number.size(), request.number);
    if (at == std::string::npos || number.empty() || failure != std::errc() ||
        end != number.data() + number.size() || request.number < 1 ||
        request.number > kMaxSavedSetNumber)
    {
        error = "--saved-scans takes N@SCALE, N from 1 to " + std::to_string(kMaxSavedSetNumber);
        return std::nullopt;
    }
    request.scale = text.substr(at + 1);
    if (request.scale.empty() || request.scale.size() > kMaxScaleNameLength ||
        !kyv::paths::IsSafeName(request.scale) || request.scale.find('#') != std::string::npos ||
        request.scale.find('@') != std::string::npos)
    {
        error = "--saved-scans: the scale must be a plain file name of at most 16 characters "
                "without '#' or '@'";
        return std::nullopt;
    }
    return request;
}

bool WriteSavedScans(const SynthBoard& board, const fs::path& installationGiven,
                     const SavedSetRequest& request, WrittenFiles& written, std::string& error)
{
    // The program works inside the installation from here: a relative name
    // would no longer lead there.
    const fs::path installation = fs::absolute(installationGiven).lexically_normal();
    if (!EnterStation(installation, error))
        return false;
    const std::string& name = board.spec.name;
    const ProXmlSettings boardSettings = DefaultProXmlSettings();
    const std::optional<StationSettings> station = ReadStation(installation, boardSettings, error);
    if (!station)
        return false;

    // The set's folders: the scans under the off-line folder, the board
    // settings where the station reads them, the panel log and plan under
    // the replay folder.
    const std::string run = name + "#" + std::to_string(request.number) + "@" + request.scale;
    const std::string tag = "_rep" + std::to_string(request.number) + "@" + request.scale;
    const fs::path scans =
        kyv::paths::ToNative(std::string(kStationOfflineFolder) + "\\" + name + "\\" + run);
    if (!WriteSavedSettings(installation, name, run, request, *station, written, error))
        return false;

    // The board as the station loads it: its library and placement file.
    std::string libraryError;
    const std::optional<fs::path> library = LibraryFileOf(installation, libraryError);
    if (!library)
    {
        error = libraryError;
        return false;
    }
    library_file_name = library->generic_string();
    set_cad_directory("cad");
    set_view_file_name((name + ".vew").c_str());
    LegacyTypeLibrary types;
    if (!types.load_board_database())
    {
        error = "the station's type library cannot be read";
        return false;
    }
    const double micronsPerPixel =
        static_cast<double>(station->xScale.unit) / station->xScale.pixel;
    SavedSetBoardServices services(micronsPerPixel, station->scanResolution, station->scanWidth);
    const CadIsCamera geometry;
    auto installed = install_board_camera_geometry(geometry);
    PLXBoardInfoSource source(
        std::string(kStationInstallation) + "cad\\" + name, station->unit.padExtraPercentX,
        station->unit.padExtraPercentY, station->unit.padBorderX, station->unit.padBorderY,
        station->unit.useExtraImageDataForBridging, station->unit.scanWidthReductionLeft,
        station->unit.scanWidthReductionRight, types, services);
    BoardInfo loaded;
    loaded.Source = &source;
    if (!loaded.Load(false) || loaded.Panels.empty())
    {
        error = "the station's board load refused cad/" + name + ".plx";
        return false;
    }

    // The plan generator under the station's settings.
    PasteScales scales;
    scales.SetXScale(station->xScale);
    scales.SetScanResolution(station->scanResolution);
    PlanInspectionUnit unit;
    PlanHeightCalibration calibration;
    PlanTypeLibrary planTypes;
    PlanBoardSampling sampling;
    PlanReferencePlanes planes;
    SavedSetFrameStore frameStore(station->scanWidth, 1);
    const ScopedStationLaser laserRow(*station);
    StationCameraOracle cameraOracle;
    auto oracleInstalled = install_calibrated_oracle_link(cameraOracle);
    QM72InspPlanGenerator generator(
        PlanGeneratorServices{unit, calibration, planTypes, sampling, planes, scales, &frameStore});
    if (!generator.Initialise(station->unitSection))
    {
        error = "the station's plan settings are refused";
        return false;
    }
    Sensor sensor;
    sensor.Width = station->scanWidth;
    Channel channel("3D", nullptr, &sensor, true);
    AcquisitionMethod method("3DPaste", {&channel});
    SavingAcquisition acquisition(method);

    const kyv::sim::BoardScene scene = SceneAtPlanPositions(board, *station);
    const kyv::sim::SceneDescription& description = scene.Description();
    const kyv::sim::LaserGeometry laser =
        description.laser ? kyv::sim::LaserGeometry{description.laser->zeroHeightRow,
                                                    description.laser->rowsPerMicron}
                          : kyv::sim::LaserGeometry{};

    for (const Panel& panel : loaded.Panels)
    {
        loaded.CurrentPanelName = panel.Name;
        // Each panel's scans are those of the machine's run of that panel.
        const PanelRunPlanning panelRun(loaded);
        const int panelNumber = std::atoi(panel.Name.c_str());
        std::unique_ptr<AcquisitionPlan> plan(
            generator.GeneratePlan(&loaded, {}, &acquisition, false, ""));
        if (!plan)
        {
            error = "the plan generator made no plan of panel " + panel.Name;
            return false;
        }
        const std::string prefix = name + "#";
        const std::string suffix = "_Panel" + std::to_string(panelNumber) + tag + ".pgm";
        if (!WritePanelScans(*plan, scans, prefix, suffix, scene, *station, laser,
                             request.moveFirstScanX, written, error))
            return false;

        const PanelLogName logName{name, request.number, request.scale, panelNumber, false};
        if (!WritePanelLogAndPlan(generator, *plan, logName, loaded.InspectionPanelRuns() > 1,
                                  *station, written, error))
            return false;
    }
    return true;
}

} // namespace kyv::boardsynth

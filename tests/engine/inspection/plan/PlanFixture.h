/*
 * Supplies the board, fakes and generator that plan tests share. A test describes panels with
 * MakeBoard, adjusts the generator's settings or what the fakes answer, and calls Generate or a
 * single step of the generator. It then checks the plan's points, the log, or what the fakes
 * recorded. Panel geometry, fiducial models and the log history live outside the fixture, so
 * PlanTest resets them before each test.
 */
#pragma once
// A product plan generator over recording fakes of everything it asks, a
// camera of 1000 pixels of 10 microns, scan lines of 20 microns, CAD
// positions equal to table positions, and small hand-made boards.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/paste/calibration/PasteScales.h"

#include "support/RunTool.h"
#include "support/installation/TempDrives.h"
#include "support/scans/PlanWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace plantest
{

// Setters write the fields that the getters read, so a test can both preset the unit's answers and
// see what the generator changed.
struct RecordingUnit : PlanInspectionUnit
{
    bool GetUseCameraViewRepresentation() override { return cameraView; }
    bool GetApplyCamViewToROI() override { return applyToRoi; }
    void SetUseCameraViewRepresentation(bool on) override { cameraView = on; }
    void SetApplyCamViewToROI(bool on) override { applyToRoi = on; }
    bool GetGlobalUseCameraViewRepresentation() override { return globalCameraView; }
    bool GetGlobalApplyCamViewToROI() override { return globalApplyToRoi; }
    void ReinitialiseAcquisition() override { ++reinitialised; }
    void SetAlterWOIForSpeed(bool on) override { alterWoi = on; }
    void SetAlterResForSpeed(bool on) override { alterRes = on; }
    void SetAnchorYStartOffset(int offset) override { anchorY = offset; }

    bool cameraView = false;
    bool applyToRoi = false;
    bool globalCameraView = false;
    bool globalApplyToRoi = false;
    int reinitialised = 0;
    // Starts at -1, a value a bool can't produce, so "never set" differs from "set to false". The
    // field below works the same way.
    int alterWoi = -1;
    int alterRes = -1;
    int anchorY = -1;
};

struct FakeCalibration : PlanHeightCalibration
{
    std::optional<Laser> GetLaser() override { return laser; }
    std::optional<int> FixedCameraViewMode() override { return fixedMode; }
    std::optional<int> GetMode() override { return mode; }
    void SetMode(int m) override { mode = m; }
    // Notes the file name even when the load is made to fail, which is the default.
    bool Load(const std::string& file) override
    {
        loads.push_back(file);
        return loadSucceeds;
    }

    // Empty optionals stand for "nothing to report"; by default only the mode has a value.
    std::optional<Laser> laser;
    std::optional<int> fixedMode;
    std::optional<int> mode = 0;
    bool loadSucceeds = false;
    std::vector<std::string> loads;
};

// Keys of types must be lower case for SelectDeviceType to find them, since it lowers the name it
// is given. PasteValues looks the name up exactly as passed: with the key "r0603", "R0603" can be
// selected but yields no paste values.
struct CountingTypeLibrary : PlanTypeLibrary
{
    bool SelectDeviceType(const std::string& type, const std::string& location) override
    {
        // Turning record off stops only the bookkeeping; the answers stay the same.
        if (record)
            selected.push_back(type + "@" + location);
        return types.count(Lower(type)) != 0;
    }
    std::optional<Paste> PasteValues(const std::string& type) override
    {
        if (record)
            pasteLookups.push_back(type);
        const auto found = types.find(type);
        if (found == types.end())
            return std::nullopt;
        return found->second;
    }
    // Changes only the letters A to Z and does not depend on the locale.
    static std::string Lower(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    std::map<std::string, Paste> types;
    bool record = true;
    std::vector<std::string> selected;
    std::vector<std::string> pasteLookups;
};

// Both calls go into one list, so a test can check their order as well as their values, for
// example "every 3" followed by "on".
struct RecordingSampling : PlanBoardSampling
{
    bool SetBoardSampling(bool on) override
    {
        calls.push_back(on ? "on" : "off");
        return true;
    }
    bool SetSampleEveryN(int n) override
    {
        calls.push_back("every " + std::to_string(n));
        return true;
    }
    std::vector<std::string> calls;
};

struct TrainingPlanes : PlanReferencePlanes
{
    bool IsBareBoardTraining() override { return training; }
    bool training = false;
};

class TestFrameStore : public CBaseFS
{
public:
    explicit TestFrameStore(int width) : CBaseFS(width, 100, 0, 8) {}
    int Initialise(int) override { return 1; }
    int Snap() override { return 1; }
    int GetCameraType() override { return cameraType; }
    void SetZProfileRange(int value) override { zRange = value; }
    void SetZProfileWeighting(int value) override { zWeight = value; }
    void SetUsePlanDirection(std::uint8_t flag) override { usePlanDirection = flag; }

    int cameraType = 1;
    // -1 means the setter was not called. usePlanDirection is an int for this reason: the flag
    // arrives as an unsigned byte and can never be -1 itself.
    int zRange = -1;
    int zWeight = -1;
    int usePlanDirection = -1;
};

// The fields stand in the order of PostMessage's parameters, because RecordingPump fills them by
// position. Swapping two of the ints would still compile and mix up their values.
struct PostedMessage
{
    int kind, type, category;
    bool asynchronous;
    int displayTime;
    std::string text;
    int icon;
    std::string information;
};

class RecordingPump : public CTransmitQueue
{
public:
    bool PostMessage(int kind, int type, int category, bool asynchronous, int displayTime,
                     const std::string& text, int icon, const std::string& information) override
    {
        messages.push_back(
            {kind, type, category, asynchronous, displayTime, text, icon, information});
        return true;
    }
    std::vector<PostedMessage> messages;
};

using FakeAcquisition = plan_world::MethodTable;
using plan_world::CadIsTable;

// Returns the whole history, which PlanTest clears at the start of each test, so a search finds
// only that test's lines.
inline std::string LogText()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

// Reads in binary mode so that line endings come back unchanged. A file that can't be opened gives
// an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using kyv::testing::RunTool;

// One location of a hand-made board: its ROI in CAD (= table) microns.
struct Loc
{
    std::string name;
    std::int32_t x1, y1, x2, y2;
    // The members from here on have defaults, so a location can be written as just a name and two
    // corners: {"1:A", 1000, 0, 1200, 100}.
    std::string type = "r0603";
    std::int32_t width = 100;
    std::int32_t height = 50;
    std::int32_t orientation = 0;
};

class PlanTest : public ::testing::Test
{
protected:
    PlanTest()
    {
        // These resets act on state that outlives the fixture. The destructor repeats the first
        // two, so a board's geometry and fiducials don't reach tests that use another fixture.
        reset_panel_geometry();
        reset_fid_models();
        ClearLogHistory();
        scales.SetXScale({10, 1});
        scales.SetYScale({10, 1});
        // The scan resolution is held twice, here and in the generator's settings below. Keep both
        // at the same value when changing it.
        scales.SetScanResolution(20);
        sensor.Width = 1000;
        methods["3DPaste"] = &scanMethod;
        // The scan method serves the paste scans and the frame method the profile frames. A test
        // can erase an entry here to see how the generator copes without that method.
        acquisition.methods = {{"3DPaste", &scanMethod}, {"2DPreScan", &frameMethod}};
        // Microns per second: 400 microns of extra scan length cost 400 / 100000 = 0.004 s.
        generator.MutableSettings().ScanSpeed = 100000;
        generator.MutableSettings().DynamicOverlap = true;
        generator.MutableSettings().StaticOverlap = 500;
        generator.MutableSettings().CADBorderX = 0;
        generator.MutableSettings().CADBorderY = 0;
        generator.MutableSettings().ScanResolution = 20;
    }
    ~PlanTest() override
    {
        reset_panel_geometry();
        reset_fid_models();
    }

    // Panels "1", "2", ... each with its locations; the first panel is current.
    void MakeBoard(const std::vector<std::vector<Loc>>& panels)
    {
        board.Clear();
        board.Name = "BRD";
        // All panels are added before the loop below stores pointers to them, since adding one
        // later could move the others. Names count from 1 while indices count from 0.
        for (std::size_t p = 0; p < panels.size(); ++p)
            board.Panels.emplace_back(std::to_string(p + 1), 0, 0);
        for (std::size_t p = 0; p < panels.size(); ++p)
            for (const Loc& l : panels[p])
            {
                Location location;
                location.name = l.name;
                location.DeviceType = l.type;
                location.X1 = l.x1;
                location.Y1 = l.y1;
                location.X2 = l.x2;
                location.Y2 = l.y2;
                location.Width = l.width;
                location.Height = l.height;
                location.Orientation = l.orientation;
                location.ContainingPanel = &board.Panels[p];
                board.Locations.push_back(location);
            }
        board.AddLocations({});
        board.CurrentPanelName = "1";
    }

    // Returns the first location with exactly this name, or null. The pointer goes into the
    // board's own list, so it must not be kept across another MakeBoard.
    Location* Find(const std::string& name)
    {
        for (Location& location : board.Locations)
            if (location.name == name)
                return &location;
        return nullptr;
    }

    // Takes an index from 0, so PanelLocations(1) gives the locations of panel "2". The panel must
    // exist.
    std::vector<Location*> PanelLocations(int panel = 0)
    {
        return board.Panels[static_cast<std::size_t>(panel)].Elements;
    }

    static std::vector<std::string> Names(const std::vector<Location*>& locations)
    {
        std::vector<std::string> names;
        for (const Location* location : locations)
            names.push_back(location->name);
        return names;
    }

    // With no locations requested the plan covers the board; with one it becomes a one-location
    // plan. The caller owns the result, which should be checked for null before use. Note that the
    // device type comes before reverse here, but after it in GeneratePlan.
    std::unique_ptr<AcquisitionPlan> Generate(const std::vector<Location*>& requested = {},
                                              const std::string& deviceType = "",
                                              bool reverse = false)
    {
        return std::unique_ptr<AcquisitionPlan>(
            generator.GeneratePlan(&board, requested, &acquisition, reverse, deviceType));
    }

    kyv::testing::TempDrives drives;
    PasteScales scales;
    RecordingUnit unit;
    FakeCalibration calibration;
    CountingTypeLibrary library;
    RecordingSampling sampling;
    TrainingPlanes planes;
    // The width agrees with sensor.Width, which the constructor sets to 1000.
    TestFrameStore frameStore{1000};
    RecordingPump pump;
    // Declared before the channels, which take its address, and these in turn come before the
    // methods that list them.
    Sensor sensor;
    Channel scanChannel{"Scan", nullptr, &sensor, true};
    Channel frameChannel{"Frame", nullptr, &sensor, false};
    AcquisitionMethod scanMethod{"3DPaste", {&scanChannel}};
    AcquisitionMethod frameMethod{"2DPreScan", {&frameChannel}};
    std::map<std::string, AcquisitionMethod*> methods;
    FakeAcquisition acquisition;
    CadIsTable geometry;
    LinkInstallation<const BoardCameraGeometry> geometryInstalled =
        install_board_camera_geometry(geometry);
    BoardInfo board;
    // Kept as the last member: it is handed the fakes above, so they must be constructed before it
    // and destroyed after it.
    QM72InspPlanGenerator generator{PlanGeneratorServices{unit, calibration, library, sampling,
                                                          planes, scales, &frameStore, &pump}};
};

} // namespace plantest

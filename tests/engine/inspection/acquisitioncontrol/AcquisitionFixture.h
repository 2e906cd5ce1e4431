#pragma once
// The acquisition control on the test clock: the Dummy stage and strobe, a
// lighting control with one scenario, the replay source reading scans
// written into the test's own drives, fixed scales of 20 microns per pixel
// and per scan line, a scripted inspection unit with the identity oracle,
// and a ready queue to read back.

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/ScalesForBoard.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kyv::testing
{

class ScriptedUnit : public AcquisitionUnit, public InspectionUnitLink
{
public:
    // InspectionUnitLink (the replay source asks it).
    bool IsInspectionUnitActive() const override { return true; }
    std::optional<CameraViewSettings> CameraView() const override { return view; }
    // InspectionBoardLink.
    std::optional<std::string> BoardName() override { return board; }
    std::optional<std::string> CurrentPanel() override { return panel; }
    // AcquisitionUnit.
    bool IsInitialised() override { return true; }
    CameraViewSettings GetCameraView() override { return view; }
    int GetScanEndMargin() override { return 0; }
    bool IsPanelBoard() override { return panelBoard; }
    bool IsDeviceTypeInspection() override { return false; }
    bool IsBareBoardTraining() override { return false; }
    int GetMaxSearchArea() override { return 900; }
    int GetMinSearchArea() override { return 100; }
    CoordinateSystemOracle* GetOracle() override { return hasOracle ? &oracle : nullptr; }
    bool Abort(bool noWait, bool acquisition) override
    {
        aborts.push_back({noWait, acquisition});
        if (control)
            control->Abort(true);
        return true;
    }

    CameraViewSettings view;
    std::string board = "BRD1";
    std::string panel = "1";
    bool panelBoard = false;
    bool hasOracle = true;
    CoordinateSystemOracle oracle;
    AcquisitionControl* control = nullptr;
    std::vector<std::pair<bool, bool>> aborts;
};

struct AnsweringPipe : OperatorQuestionLink
{
    bool AskCritical(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        questions.push_back(text);
        if (onQuestion)
            onQuestion(questions.size());
        return true;
    }
    void Post(const std::string&) override {}
    std::size_t QuestionCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return questions.size();
    }
    std::mutex mutex;
    std::vector<std::string> questions;
    // Called with the number of questions so far (the replay asks one for
    // every scan file it misses).
    std::function<void(std::size_t)> onQuestion;
};

// An entry read back from the queue: its type, and for a location image
// the location's name and the image's placement.
struct QueueEntry
{
    int type = -1; // -1: the null entry
    std::string name;
    ImageInfo image;
    std::vector<unsigned char> firstRow;
};

// The "point" and "location" lines of a plan file (see data/).
struct PlanFile
{
    struct Point
    {
        bool negative = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::vector<Point> points;
    std::deque<Location> locations;
    std::vector<int> locationPoints;

    static PlanFile Read(const std::string& path);
};

std::string DataPath(const std::string& name);

class AcquisitionFixture
{
public:
    static constexpr int kWidth = 100;

    // Waits run `scale` times real time (0: at once).
    explicit AcquisitionFixture(double scale = 0.0);
    ~AcquisitionFixture();

    // The acquisition section with the given motion and strobe types and
    // ReadyControl children; `methods` (sources, sensors, channels and
    // methods) replaces the replay source's.
    std::string
    AcquisitionXml(const std::string& motion = "Dummy", const std::string& strobe = "Dummy",
                   const std::string& readyControl = "<DynamicAlign>false</DynamicAlign>",
                   const std::string& extra = "", const std::string& methods = "");
    ConfigSectionPtr Section(const std::string& acquisitionXml);
    bool InitialiseControl(const std::string& acquisitionXml);

    // A plan of the file's points (scans in Y through method "3DPaste"),
    // the last one marked last.
    std::unique_ptr<AcquisitionPlan> MakePlan(PlanFile& file);
    // A plan of `count` scans of `length` microns without locations.
    std::unique_ptr<AcquisitionPlan> MakeScans(int count, int length);
    // Writes the replayed scan of `scanNumber`: pixel (x, y) is
    // (x + 3 y) % 251.
    void WriteScan(int scanNumber, int lines);
    static unsigned char Pixel(int x, int y)
    {
        return static_cast<unsigned char>((x + 3 * y) % 251);
    }

    // Everything the queue holds, up to and including the null entry;
    // containers go back to their pool.
    std::vector<QueueEntry> Drain() { return Drain(queue); }
    static std::vector<QueueEntry> Drain(ReadyQueue& from);
    static std::vector<int> Types(const std::vector<QueueEntry>& entries);

    SimulatedDevices devices;
    ScriptedUnit unit;
    AnsweringPipe pipe;
    ScalesForBoard scales{older_paste_scales()};
    LinkInstallation<ScaleLink> scalesInstalled;
    LinkInstallation<InspectionUnitLink> unitInstalled;
    LinkInstallation<InspectionBoardLink> boardInstalled;
    LinkInstallation<OperatorQuestionLink> pipeInstalled;
    ReadyQueue queue;
    std::unique_ptr<AcquisitionControl> control = std::make_unique<AcquisitionControl>();
};

} // namespace kyv::testing

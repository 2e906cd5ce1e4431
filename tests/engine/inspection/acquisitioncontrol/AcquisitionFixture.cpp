/*
 * Builds the surroundings an acquisition control needs and turns test input into plans, replay
 * scans and readable queue content. The constructor installs the links, scales and registry value;
 * a test then initialises the control from a configuration section, makes a plan and writes the
 * scan files it wants found. Initialisation has to come before plan making, because each point
 * looks up its method in the control. After a run, draining the queue copies out what the tests
 * compare and hands the containers back.
 */
#include "AcquisitionFixture.h"

#include "engine/frame/legacy/config/DataFileNames.h"

#include <fstream>
#include <sstream>

namespace kyv::testing
{

namespace
{

// The entries refer to each other by name: method 3DPaste uses channel 3D, which uses sensor
// Scan3D, which uses image source File. The width of 100 must match kWidth, the row length
// WriteScan writes.
const char kMethods[] =
    "<ImageSources><ImageSource><Name>File</Name><Width>100</Width></ImageSource></ImageSources>"
    "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>File</ImageSource>"
    "<ImageSourceMode>3D</ImageSourceMode></Sensor></Sensors>"
    "<Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>"
    "<LightingScenario>Laser</LightingScenario></Channel></Channels>"
    "<Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>"
    "</Channels></Method></Methods>";

} // namespace

std::string DataPath(const std::string& name)
{
    return std::string(ACQUISITION_CONTROL_TEST_DATA) + "/" + name;
}

// Lines of any other kind are skipped, and a file that cannot be opened gives an empty plan.
// Points are numbered by their order among the point lines; the index column is read only to get
// past it.
PlanFile PlanFile::Read(const std::string& path)
{
    PlanFile file;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "point")
        {
            int index = 0, sense = 0;
            Point point;
            words >> index >> sense >> point.x0 >> point.y0 >> point.x1 >> point.y1;
            point.negative = sense == 1;
            file.points.push_back(point);
        }
        else if (kind == "location")
        {
            int owner = 0, inspect = 0;
            Location location;
            words >> owner >> location.name >> inspect >> location.X1 >> location.Y1 >>
                location.X2 >> location.Y2 >> location.XPosition >> location.YPosition;
            location.Inspect = inspect == 1;
            location.DeviceType = "c0603";
            file.locations.push_back(location);
            // Kept parallel to locations: entry n names the point that owns location n, counted
            // from 0. The match is made in MakePlan, so a location line may come before its point
            // line.
            file.locationPoints.push_back(owner);
        }
    }
    return file;
}

AcquisitionFixture::AcquisitionFixture(double scale) : devices(scale)
{
    PasteScales& paste = older_paste_scales();
    paste.SetXScale({20, 1});
    paste.SetYScale({20, 1});
    paste.SetScanResolution(20);
    scalesInstalled = install_scale_link(scales);
    unitInstalled = install_inspection_unit_link(unit);
    boardInstalled = install_inspection_board_link(unit);
    pipeInstalled = install_operator_question_link(pipe);
    set_scale_index(0);
    set_scale_name("S");
    CRegistryKey key(nullptr);
    key.Connect(HKEY_LOCAL_MACHINE);
    key.Create("SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg");
    // The replay directory has to agree with the scans folder on drive C that WriteScan fills.
    key.SetStringValue("OfflineDirectory", "c:\\scans");
    queue.Initialise();
    queue.SetActive(true);
    // Lets the scripted unit pass an abort on to the control; without it the unit would only
    // record the request.
    unit.control = control.get();
}

AcquisitionFixture::~AcquisitionFixture()
{
    // The control goes first, while the unit and queue it was initialised with still exist.
    control->Release();
    control.reset();
    // The scales are not owned by the fixture, so the 20 micron values would otherwise carry over
    // into later tests.
    PasteScales& paste = older_paste_scales();
    paste.SetXScale({1574, 720});
    paste.SetYScale({1141, 512});
    paste.SetScanResolution(20);
    set_scale_name("");
}

std::string AcquisitionFixture::AcquisitionXml(const std::string& motion, const std::string& strobe,
                                               const std::string& readyControl,
                                               const std::string& extra, const std::string& methods)
{
    return "<MotionControl><Type>" + motion + "</Type></MotionControl><ReadyControl>" +
           readyControl + "</ReadyControl>" + kLaserLighting + "<StrobeControl><Type>" + strobe +
           "</Type><MEI><PulseEvery>20</PulseEvery><PulseDuration>5</PulseDuration></MEI>"
           "</StrobeControl>" +
           (methods.empty() ? std::string(kMethods) : methods) + extra;
}

// Wraps the fragment in its parent elements and selects the same node again by path, so callers
// pass only the children of Acquisition.
ConfigSectionPtr AcquisitionFixture::Section(const std::string& acquisitionXml)
{
    return devices.Section("<Config><InspectionUnit><Acquisition>" + acquisitionXml +
                               "</Acquisition></InspectionUnit></Config>",
                           "/Config/InspectionUnit/Acquisition");
}

bool AcquisitionFixture::InitialiseControl(const std::string& acquisitionXml)
{
    return control->Initialise(Section(acquisitionXml), &unit, &queue);
}

// The plan owns its points, but the points keep bare addresses of the locations in the file, so
// the file must outlive the plan's use.
std::unique_ptr<AcquisitionPlan> AcquisitionFixture::MakePlan(PlanFile& file)
{
    auto plan = std::make_unique<AcquisitionPlan>();
    for (std::size_t i = 0; i < file.points.size(); ++i)
    {
        const PlanFile::Point& planned = file.points[i];
        auto point = std::make_unique<AcquisitionPoint>();
        point->SetType(AcquisitionPoint::Scan);
        point->SetScanDirection(AcquisitionPoint::ScanInY);
        point->SetScanSense(planned.negative ? AcquisitionPoint::Negative
                                             : AcquisitionPoint::Positive);
        point->SetPosition(0, planned.x0, planned.y0);
        point->SetPosition(1, planned.x1, planned.y1);
        point->SetSpeed(100000);
        point->SetAcquisitionMethod(control->FindMethod("3DPaste"));
        point->SetInspectionIndex(static_cast<int>(i));
        point->SetLastAcquisitionPoint(i + 1 == file.points.size());
        // A location whose owner matches no point index is left out of the plan.
        for (std::size_t l = 0; l < file.locations.size(); ++l)
            if (file.locationPoints[l] == static_cast<int>(i))
                point->GetLocations().push_back(&file.locations[l]);
        plan->AddPoint(std::move(point));
    }
    return plan;
}

std::unique_ptr<AcquisitionPlan> AcquisitionFixture::MakeScans(int count, int length)
{
    PlanFile file;
    // Three scans lie at x = 10000, 12000 and 14000, each running from y = 0 to length in the
    // positive sense. The local file may go out of scope because it has no locations to point to.
    for (int i = 0; i < count; ++i)
        file.points.push_back({false, 10000 + 2000 * i, 0, 10000 + 2000 * i, length});
    return MakePlan(file);
}

// Writes a binary PGM whose name carries the board name BRD1 and the scale name S set by the
// constructor. At 20 microns per line a 2000 micron scan needs 2000 / 20 + 1 = 101 lines.
void AcquisitionFixture::WriteScan(int scanNumber, int lines)
{
    std::string content = "P5\n" + std::to_string(kWidth) + " " + std::to_string(lines) + "\n255\n";
    for (int y = 0; y < lines; ++y)
        for (int x = 0; x < kWidth; ++x)
            content.push_back(static_cast<char>(Pixel(x, y)));
    TempDrives::WriteFile(devices.temp.DriveC() / "scans" / "BRD1" / "BRD1@S" /
                              ("BRD1#" + std::to_string(scanNumber) + "@S.pgm"),
                          content);
}

// Stops at an empty queue or after the first null entry, which is reported with type -1; whatever
// is queued behind the null stays there.
std::vector<QueueEntry> AcquisitionFixture::Drain(ReadyQueue& from)
{
    std::vector<QueueEntry> entries;
    while (from.Count() > 0)
    {
        ImageContainer* container = from.Dequeue();
        QueueEntry entry;
        if (!container)
        {
            entries.push_back(entry);
            break;
        }
        entry.type = container->type;
        if (container->Location)
            entry.name = container->Location->name;
        if (container->CurrentImageCount > 0)
        {
            entry.image = container->Images[0];
            // The first row is copied while the container still holds the image. The pointer is
            // then cleared, so that no entry refers to pixels of a container that has gone back to
            // its pool.
            const unsigned char* start = entry.image.ImageStart;
            if (start)
                entry.firstRow.assign(start, start + entry.image.ImageWidth);
            entry.image.ImageStart = nullptr;
        }
        container->Pool->Return(container);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<int> AcquisitionFixture::Types(const std::vector<QueueEntry>& entries)
{
    std::vector<int> types;
    for (const QueueEntry& entry : entries)
        types.push_back(entry.type);
    return types;
}

} // namespace kyv::testing

#pragma once
// Shared set-up of the acquisition tests on the simulated grabber and
// camera: a test clock (sleeps at once with scale 0, or `scale` times real
// time), both devices at power-on, a drive set of its own with the
// installation on c:\zqx\, and the log history cleared.

#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/time/Clock.h"

#include "tools/roadworld/ConsoleCapture.h"
#include "tools/roadworld/TempDrives.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace kyv::testing
{

class SimulatedDevices
{
public:
    explicit SimulatedDevices(double scale = 0.0) : clock(scale)
    {
        SetInstallationRoot("c:\\zqx\\");
        ClearConfigDocumentCache();
        kyv::sim::SimulatedCamera::Instance().Reset();
        kyv::sim::SimulatedGrabber::Instance().Reset();
        kyv::timing::SetClock(&clock);
        ClearLogHistory();
    }
    ~SimulatedDevices()
    {
        kyv::sim::SimulatedGrabber::Instance().Reset();
        kyv::sim::SimulatedCamera::Instance().Reset();
        kyv::timing::SetClock(nullptr);
        ClearConfigDocumentCache();
    }

    // The section at `path` of a configuration file holding `xml`.
    ConfigSectionPtr Section(const std::string& xml, const std::string& path)
    {
        static int files = 0;
        const std::string name = "cfg" + std::to_string(++files) + ".xml";
        TempDrives::WriteFile(temp.DriveC() / "cfg" / name, xml);
        ConfigSectionPtr root = XMLConfig::Load("c:\\cfg\\" + name);
        return root ? root->GetSection(path) : ConfigSectionPtr();
    }

    TempDrives temp;
    kyv::timing::TestClock clock;
    ConsoleCapture console;
};

// The global information object holding a frame-grabber store of a camera type.
class GlobalGrabber
{
public:
    explicit GlobalGrabber(const char* camera)
    {
        auto* fs = new CEuresysFS(1280, 1024);
        fs->SetCameraTypeFromName(camera);
        info.SetFrameStore(MakeDevicePtr<CBaseFS>(fs, &DeleteDevice<CBaseFS>));
        theGlobalInfo.store(&info);
    }
    ~GlobalGrabber() { theGlobalInfo.store(nullptr); }
    CEuresysFS& FrameStore() { return *static_cast<CEuresysFS*>(info.GetFrameStore()); }

    CGlobalInfo info;
};

// The acquisition section's lighting: one controller, the light "Laser" and
// a scenario of that light.
inline constexpr char kLaserLighting[] =
    "<Lighting><LightingControllers><LightingController><Name>Board</Name><Type>Default</Type>"
    "</LightingController></LightingControllers><Lights><Light><Name>Laser</Name><Id>laser</Id>"
    "<LightingController>Board</LightingController></Light></Lights><LightingScenarios>"
    "<LightingScenario><Name>Laser</Name><Lights><Light><Name>Laser</Name></Light></Lights>"
    "</LightingScenario></LightingScenarios></Lighting>";

// Sources, sensors, channels and methods of 3-D scans with the grabber's
// camera: method "3DPaste" through channel "3D" under the laser.
inline constexpr char kCameraScanMethods[] =
    "<ImageSources><ImageSource><Name>Euresys</Name><Width>1280</Width>"
    "<BufferLength>3000</BufferLength></ImageSource></ImageSources>"
    "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>Euresys</ImageSource>"
    "<ImageSourceMode>3D</ImageSourceMode></Sensor></Sensors>"
    "<Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>"
    "<LightingScenario>Laser</LightingScenario></Channel></Channels>"
    "<Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>"
    "</Channels></Method></Methods>";

inline std::string LogHistoryText()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

inline int CountInLog(const std::string& needle)
{
    const std::string log = LogHistoryText();
    int count = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos;
         at = log.find(needle, at + needle.size()))
        ++count;
    return count;
}

inline bool LogHas(const std::string& needle)
{
    return CountInLog(needle) > 0;
}

} // namespace kyv::testing

// The acquisition's lighting control: controllers, lights and scenarios from
// a Lighting section, switched onto a recording machine I/O in the global
// information object, and the scenario controllers on their own.

#include "LightingFixture.h"
#include "engine/acquisition/Channel.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/lighting/control/LightingControl.h"
#include "engine/machineio/devices/BaseMachineIO.h"

#include <sstream>
#include <utility>

using kyv::testing::ControllerWorld;
using kyv::testing::LightingWorkspace;
using kyv::testing::RecordingOpto22;

namespace
{

// Records every output set by name, as (name, value).
struct RecordingMachineIO final : CBaseMachineIO
{
    // Most overrides here are inert and return fixed answers; only SetOutputByName records
    // anything, so a switch made through an index or a pulse would leave outputs empty.
    bool Release() override { return true; }
    bool ClosePort() override { return true; }
    int GetInputByName(const std::string&) override { return 0; }
    int GetInput(int) override { return 0; }
    int SetOutputByName(const std::string& name, bool value) override
    {
        // Call order is kept and the answer is 1 for either value, so a test can compare the whole
        // sequence of switches.
        outputs.emplace_back(name, value);
        return 1;
    }
    int SetOutput(int, bool) override { return 0; }
    int SetOutputState(int, bool) override { return 0; }
    void PulseOutputByName(const std::string&, int) override {}
    bool PulseOutput(int, int) override { return false; }
    int ToggleOutputByName(const std::string&) override { return 0; }
    int GetOutputByName(const std::string&) override { return 0; }
    int GetOutput(int) override { return 0; }
    void GetInputNames(std::vector<std::string>&) override {}
    void GetOutputNames(std::vector<std::string>&) override {}
    bool SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler>) override
    {
        return false;
    }
    void RequestInputRefresh() override {}
    std::string QueryOutputs(int) override { return {}; }
    bool QueryAWAOutputs(int, double, double) override { return false; }
    int GetErrorCount() override { return 0; }
    void GetAWAWidthLimits(int&, int&) override {}
    void WriteLog(const std::string&) override {}

    std::vector<std::pair<std::string, bool>> outputs;
};

// The texts are joined without escaping, so a name or type must not hold markup characters such as
// an ampersand.
std::string Controller(const std::string& name, const std::string& type)
{
    return "<LightingController><Name>" + name + "</Name><Type>" + type +
           "</Type></LightingController>";
}

// The controller is given by name and need not exist. The id, not the name, is what a PLC light
// later passes to the machine I/O as the output name.
std::string LightElement(const std::string& name, const std::string& id,
                         const std::string& controller)
{
    return "<Light><Name>" + name + "</Name><Id>" + id + "</Id><LightingController>" + controller +
           "</LightingController></Light>";
}

std::string Scenario(const std::string& name, const std::vector<std::string>& lights)
{
    // An empty list leaves out the Lights element altogether, which is a different case from a
    // Lights element whose names match nothing.
    std::string text = "<LightingScenario><Name>" + name + "</Name>";
    if (!lights.empty())
    {
        text += "<Lights>";
        for (const std::string& light : lights)
            text += "<Light><Name>" + light + "</Name></Light>";
        text += "</Lights>";
    }
    return text + "</LightingScenario>";
}

// The sample: a PLC, a default and a lower-case "default" controller, a
// second "Plc" (the first stays); lights on each and one on a controller
// that is not there; scenarios with found, missing and no lights.
const std::string kControllers = "<LightingControllers>" + Controller("Plc", "PLC") +
                                 Controller("Board", "Default") + Controller("Spare", "default") +
                                 Controller("Plc", "default") + "</LightingControllers>";
// Ring appears twice with different ids, so finding RingLight later proves that the first entry
// was kept. Lost refers to a controller absent from kControllers.
const std::string kLights =
    "<Lights>" + LightElement("Ring", "RingLight", "Plc") +
    LightElement("Coax", "CoaxLight", "Plc") + LightElement("Ring", "Other", "Plc") +
    LightElement("Fid", "fid", "Board") + LightElement("Quiet", "q", "Spare") +
    LightElement("Lost", "x", "Nowhere") + "</Lights>";
// The two Scan entries differ in their lights, which shows which one survives. Empty asks for
// "ring", which differs from the light Ring only in case and so must not match.
const std::string kScenarios = "<LightingScenarios>" + Scenario("Scan", {"Ring", "Lost", "Coax"}) +
                               Scenario("Frame", {"Fid", "Quiet"}) + Scenario("Empty", {"ring"}) +
                               Scenario("Bare", {}) + Scenario("Scan", {"Coax"}) +
                               "</LightingScenarios>";

// Each test gets its own configuration folder, a global information object holding the recording
// machine I/O, and a control that has not yet been initialised.
class LightingControlTest : public ::testing::Test
{
protected:
    LightingControlTest()
    {
        // The raw pointer is taken before release() hands the device to globalInfo, together with
        // its deleter. From then on machineIO only observes the device and must not delete it.
        auto device = std::make_unique<RecordingMachineIO>();
        machineIO = device.get();
        globalInfo.SetMachineIO(
            MakeDevicePtr<CBaseMachineIO>(device.release(), &DeleteDevice<CBaseMachineIO>));
        theGlobalInfo.store(&globalInfo);
        // The tests write their configuration under the same file name, so the cache is emptied at
        // both ends to keep one test's document from reaching the next.
        ClearConfigDocumentCache();
    }
    ~LightingControlTest() override
    {
        // A destructor's body runs before the members are destroyed, so the global pointer is
        // cleared while globalInfo still exists and is never left dangling.
        theGlobalInfo.store(nullptr);
        ClearConfigDocumentCache();
    }

    // The Lighting section of a configuration holding `body`.
    ConfigSectionPtr Section(const std::string& body)
    {
        // Each call overwrites the same file, so a test can load several bodies in turn. The file
        // is written before Load, which reads it by its backslash path.
        workspace.Write("data/InspUnitConfig.xml",
                        "<Config><InspectionUnit><Acquisition><Lighting>" + body +
                            "</Lighting></Acquisition></InspectionUnit></Config>");
        ConfigSectionPtr root = XMLConfig::Load("data\\InspUnitConfig.xml");
        return root->GetSection("/Config/InspectionUnit/Acquisition/Lighting");
    }
    // Returns the whole log history as one string, so tests can search for a text, compare the
    // positions of two texts or check that nothing was logged.
    static std::string History()
    {
        std::ostringstream stream;
        WriteLogHistory(stream);
        return stream.str();
    }

    // The order of these members matters because they are destroyed in reverse: control goes
    // first, while globalInfo and the machine I/O still exist, and the link installation goes
    // before the opto it was made from.
    LightingWorkspace workspace;
    RecordingOpto22 opto;
    LinkInstallation<Opto22Link> installed = install_opto22_link(opto);
    CGlobalInfo globalInfo;
    RecordingMachineIO* machineIO = nullptr;
    LightingControl control;
};

// Takes one control through its whole life: initialising, switching, a refused second
// initialisation, release and calls after release. The steps build on each other, since the later
// counts of 4 refer to the outputs recorded by the Scan switches.
TEST_F(LightingControlTest, ScenariosSwitchTheirLightsOnTheMachineOutputs)
{
    // Broken references inside the section are logged and passed over, so Initialise succeeds
    // although Nowhere, Lost and "ring" are not found.
    ASSERT_TRUE(control.Initialise(Section(kControllers + kLights + kScenarios)));
    const std::string log = History();
    for (const char* line :
         {"Controller=Spare, Type=default", "Associated Controller=Nowhere NOT found",
          "Associated Light=Lost not found", "Scenario has no associated Lights",
          "3 LightingScenarios Created"})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    const ScenarioMap& scenarios = control.GetScenarios();
    // Five elements give three scenarios: Bare is dropped for having no lights listed and the
    // second Scan as a duplicate, while Empty stays although its only light was not found.
    ASSERT_EQ(scenarios.size(), 3u); // Empty, Frame, Scan
    LightingScenario& scan = *scenarios.at("Scan");
    ASSERT_EQ(scan.GetLights().size(), 2u); // the first "Scan", without "Lost"
    EXPECT_EQ(scan.GetLights()[0]->GetId(), "RingLight");

    // An acquisition channel holds its scenario and switches it per swath;
    // the machine outputs take the inverse value.
    const Channel channel("Scan1", &scan, nullptr, true);
    // The channel holds a pointer to the same scenario, so this call and the direct one below act
    // on one object and record into one list.
    EXPECT_TRUE(channel.GetLightingScenario()->Switch(true));
    EXPECT_TRUE(scan.Switch(false));
    using Output = std::pair<std::string, bool>;
    // Switch(true) writes false to RingLight and then CoaxLight, and Switch(false) writes true to
    // both in the same order. Two calls on two lights give four entries, under the lights' ids
    // rather than Ring and Coax.
    EXPECT_EQ(
        machineIO->outputs,
        (std::vector<Output>{
            {"RingLight", false}, {"CoaxLight", false}, {"RingLight", true}, {"CoaxLight", true}}));

    // A default controller is never ready: its light reports false; the
    // lower-case "default" one is a null controller; neither switches.
    EXPECT_FALSE(control.GetLight("Fid")->Switch(true));
    // The null controller reports success without doing anything, so true from a light does not
    // prove that an output changed.
    EXPECT_TRUE(control.GetLight("Quiet")->Switch(true));
    // Frame holds Fid, whose own switch has just returned false, and Quiet. The scenario still
    // returns true, so its result does not tell whether each light was switched.
    EXPECT_TRUE(scenarios.at("Frame")->Switch(true));
    EXPECT_TRUE(scenarios.at("Empty")->GetLights().empty());
    EXPECT_TRUE(scenarios.at("Empty")->Switch(true));
    // Lookup is by exact case, and an unknown name gives null, which callers have to check before
    // switching.
    EXPECT_EQ(control.GetLight("ring"), nullptr);
    // Still the four entries from Scan: the switches of Fid, Quiet, Frame and Empty added none.
    EXPECT_EQ(machineIO->outputs.size(), 4u);
    EXPECT_TRUE(opto.calls.empty());

    // Without a serial controller AllOff asks the controllers, which switch nothing here.
    EXPECT_TRUE(control.SetFiducialLeds(false));
    EXPECT_TRUE(control.AllOff());
    EXPECT_EQ(machineIO->outputs.size(), 4u);

    ConfigSectionPtr again = Section(kControllers + kLights + kScenarios);
    // Cleared after the section is loaded, so the empty history below speaks only for the second
    // Initialise, which is refused without a log entry.
    ClearLogHistory();
    EXPECT_FALSE(control.Initialise(again));
    EXPECT_EQ(History(), "");

    EXPECT_TRUE(control.Release());
    const std::string released = History();
    // Release goes from user to used: scenarios refer to lights and lights to controllers, so each
    // layer has to go before the one it points into.
    EXPECT_LT(released.find("Releasing LightingScenarios"), released.find("Releasing Lights"));
    EXPECT_LT(released.find("Releasing Lights"), released.find("Releasing Lighting Controllers"));
    // After Release the control acts as if never initialised: lookups give null, and switching or
    // releasing again returns false.
    EXPECT_EQ(control.GetLight("Ring"), nullptr);
    EXPECT_FALSE(control.AllOff());
    EXPECT_FALSE(control.SetFiducialLeds(true));
    EXPECT_FALSE(control.Release());
}

// Each case leaves out one needed part, or offers only a scenario without lights. The same control
// is used throughout, so a failed Initialise must leave it ready for another attempt; otherwise
// the next case would be refused silently and its message would be missing.
TEST_F(LightingControlTest, SectionsThatBuildNothingFailTheInitialisation)
{
    // These parts are valid on their own, so each case can fail only for the part it lacks.
    const std::string plc =
        "<LightingControllers>" + Controller("Plc", "PLC") + "</LightingControllers>";
    const std::string lights = "<Lights>" + LightElement("Ring", "RingLight", "Plc") + "</Lights>";
    const struct
    {
        std::string body;
        const char* error;
    } cases[] = {
        {lights + kScenarios, "No lighting controllers found"},
        {plc + kScenarios, "No Lights found"},
        {plc + lights, "No Scenarios found"},
        {plc + lights + "<LightingScenarios>" + Scenario("Bare", {}) + "</LightingScenarios>",
         "No LightingScenarios Created"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        // The history accumulates, so it is cleared for each case to keep an earlier message from
        // satisfying the search.
        ClearLogHistory();
        EXPECT_FALSE(control.Initialise(Section(c.body)));
        EXPECT_NE(History().find(c.error), std::string::npos);
        EXPECT_FALSE(control.AllOff());
        EXPECT_EQ(control.GetLight("Ring"), nullptr);
    }
    ClearLogHistory();
    // A null section is refused as well, but without a log entry, unlike a section that lacks a
    // part.
    EXPECT_FALSE(control.Initialise(ConfigSectionPtr()));
    EXPECT_EQ(History(), "");
    EXPECT_TRUE(machineIO->outputs.empty());
}

// The lighting controllers are initialised once and then AllOff runs beside two simulated serial
// families, to show who receives the command in each case.
TEST_F(LightingControlTest, AllOffGoesToASerialLqc410AndLeavesTheOutputs)
{
    ASSERT_TRUE(control.Initialise(Section(kControllers + kLights + kScenarios)));
    for (const auto family :
         {kyv::sim::LightingControllerFamily::LQC410, kyv::sim::LightingControllerFamily::Older})
    {
        const bool lqc410 = family == kyv::sim::LightingControllerFamily::LQC410;
        SCOPED_TRACE(lqc410 ? "LQC410" : "older");
        theMachineType = lqc410 ? "QM72ii" : "";
        // The world lives for one pass of the loop, so each family starts with a new peer and no
        // frames left from the other.
        ControllerWorld world(family);
        ASSERT_TRUE(world.Start());
        EXPECT_TRUE(control.AllOff());
        ASSERT_TRUE(world.peer.Sync());
        // The LQC410 receives exactly one frame while the older family receives none, yet AllOff
        // returns true for both.
        EXPECT_EQ(world.peer.FrameTexts(),
                  lqc410 ? std::vector<std::string>{"0000*"} : std::vector<std::string>{});
        EXPECT_TRUE(machineIO->outputs.empty());
    }
}

// The answers depend on the controller's state, so the order of the steps matters: not
// initialised, initialised, in fiducial-LED mode, out of it again and released.
TEST(ScenarioControllers, DefaultControllerActsOnlyInFiducialLedMode)
{
    LightingWorkspace workspace;
    RecordingOpto22 opto;
    auto installed = install_opto22_link(opto);
    scenarios::DefaultLightingController controller;
    EXPECT_FALSE(controller.SetFiducialLeds(true)); // not initialised
    EXPECT_TRUE(controller.Initialise(ConfigSectionPtr()));
    EXPECT_TRUE(controller.Initialise(ConfigSectionPtr())); // again: true
    // Initialising is not enough: outside fiducial-LED mode, switching a light, AllOff and leaving
    // the mode are each refused and reach no output.
    EXPECT_FALSE(controller.SetLight("any", true));
    EXPECT_FALSE(controller.AllOff());
    EXPECT_FALSE(controller.SetFiducialLeds(false)); // not in fiducial-LED mode
    EXPECT_TRUE(opto.calls.empty());

    EXPECT_TRUE(controller.SetFiducialLeds(true));
    // Entering the mode a second time is refused, so true marks an actual change of mode.
    EXPECT_FALSE(controller.SetFiducialLeds(true));
    EXPECT_TRUE(controller.AllOff());
    EXPECT_FALSE(controller.SetLight("any", true)); // no table entry
    // The list form returns true for the same unknown name that SetLight has just refused, so it
    // does not report names without a table entry.
    EXPECT_TRUE(controller.SetLights({"any"}, true));
    // Set just before the mode is left, so that the 5 in the recorded rings call can be traced to
    // this value. The rings call comes before the fiducial LED output.
    current_light_mode = 5;
    EXPECT_TRUE(controller.SetFiducialLeds(false));
    EXPECT_EQ(opto.calls, (std::vector<std::string>{"rings 5", "output fidleds=1"}));
    EXPECT_TRUE(controller.Release());
    EXPECT_FALSE(controller.Release());
}

// The PLC controller refuses everything until it is initialised with a real element, whereas the
// null controller accepts everything, even a null section.
TEST(ScenarioControllers, PlcAndNullControllers)
{
    LightingWorkspace workspace;
    scenarios::PLCLightingController plc;
    EXPECT_FALSE(plc.SetLight("Lamp", true));
    EXPECT_FALSE(plc.SetLights({"Lamp"}, true));
    EXPECT_FALSE(plc.Initialise(ConfigSectionPtr())); // no element
    EXPECT_FALSE(plc.AllOff());
    // Without machine I/O every switch is accepted and nothing is switched.
    workspace.Write("data/c.xml", "<Config><C/></Config>");
    // An element without children is enough for the PLC controller; it only has to be non-null.
    ConfigSectionPtr element = XMLConfig::Load("data\\c.xml")->GetSection("C");
    ASSERT_TRUE(plc.Initialise(element));
    // A second Initialise returns false here, while the default controller answers true to the
    // same call.
    EXPECT_FALSE(plc.Initialise(element));
    EXPECT_TRUE(plc.SetLight("Lamp", true));
    EXPECT_TRUE(plc.SetFiducialLeds(false));
    EXPECT_TRUE(plc.AllOff());

    scenarios::NullLightingController null;
    EXPECT_TRUE(null.Initialise(ConfigSectionPtr()));
    EXPECT_TRUE(null.SetFiducialLeds(true));
    EXPECT_TRUE(null.SetLight("x", true));
    EXPECT_TRUE(null.SetLights({"x"}, false));
    EXPECT_TRUE(null.AllOff());
    EXPECT_TRUE(null.Release());
}

} // namespace

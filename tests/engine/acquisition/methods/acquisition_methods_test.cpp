/*
 * Builds the AcquisitionMethods module from small XML configurations and checks the result through
 * lookups, counts and log lines. The four sections refer to one another by name: a sensor names
 * its image source, a channel names its sensor and lighting scenario, and a method lists channels.
 * An entry dropped from one section is therefore missing for the next. Tests replace the sections
 * they are about and keep the defaults for the rest. The log history outlives a module, so some
 * tests clear it first.
 */
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/methods/AcquisitionMethods.h"
#include "engine/acquisition/methods/Sensor.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kyv::testing::LogHas;
using kyv::testing::LogHistoryText;

// Hands out the addresses of two ints as scenarios. They are good for null checks and comparison
// only and must not be read through. Other names, such as Dome or None, give null.
struct Scenarios : ScenarioLookup
{
    LightingScenario* FindScenario(const std::string& name) override
    {
        if (name == "Laser")
            return reinterpret_cast<LightingScenario*>(&laser);
        if (name == "Ring")
            return reinterpret_cast<LightingScenario*>(&ring);
        return nullptr;
    }
    int laser = 0;
    int ring = 0;
};

struct NullSink : ProgressSink
{
    int ProgressEvent(ImageSource*, int, int) override { return 0; }
};

const char kSources[] = "<ImageSources><ImageSource><Name>File</Name><Width>100</Width>"
                        "</ImageSource></ImageSources>";
const char kSensors[] = "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>File</ImageSource>"
                        "<ImageSourceMode>3D</ImageSourceMode></Sensor>"
                        "<Sensor><Name>Frame2D</Name><ImageSource>File</ImageSource>"
                        "<ImageSourceMode>2D</ImageSourceMode></Sensor></Sensors>";
const char kChannels[] =
    "<Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>"
    "<LightingScenario>Laser</LightingScenario></Channel>"
    "<Channel><Name>2D</Name><Type>Frame</Type><Sensor>Frame2D</Sensor>"
    "<LightingScenario>Ring</LightingScenario></Channel></Channels>";
// 3DPaste must stay first, because the first element decides DefaultMethod.
const char kMethods[] =
    "<Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>"
    "</Channels></Method><Method><Name>2DPreScan</Name><Channels><Channel><Name>2D</Name>"
    "</Channel></Channels></Method></Methods>";

// methods is declared last and so destroyed first, while the sink and the scenarios given to it
// are still alive.
class AcquisitionMethodsTest : public ::testing::Test
{
protected:
    // The arguments are positional, so a test that replaces the channels has to pass the sources
    // and sensors as well.
    ConfigSectionPtr Acquisition(const std::string& sources = kSources,
                                 const std::string& sensors = kSensors,
                                 const std::string& channels = kChannels,
                                 const std::string& methods = kMethods)
    {
        return devices.Section("<Config><InspectionUnit><Acquisition>" + sources + sensors +
                                   channels + methods + "</Acquisition></InspectionUnit></Config>",
                               "/Config/InspectionUnit/Acquisition");
    }
    // The module name is padded to 20 characters: AcquisitionMethods has 18, so two spaces are
    // added and the separator makes three. A longer name would be cut by resize.
    static std::string Line(const std::string& text)
    {
        std::string stem = "AcquisitionMethods";
        stem.resize(20, ' ');
        return stem + " " + text;
    }

    kyv::testing::SimulatedDevices devices;
    Scenarios scenarios;
    NullSink sink;
    AcquisitionMethods methods;
};

TEST_F(AcquisitionMethodsTest, BuildsTheFourRegistriesWithTheDefaultMethod)
{
    ASSERT_TRUE(methods.Initialise(Acquisition(), scenarios, &sink));
    EXPECT_EQ(methods.ImageSourceCount(), 1u);
    EXPECT_EQ(methods.SensorCount(), 2u);
    EXPECT_EQ(methods.ChannelCount(), 2u);
    ASSERT_NE(methods.DefaultMethod, nullptr);
    EXPECT_EQ(methods.DefaultMethod->GetName(), "3DPaste");
    AcquisitionMethod* prescan = methods.FindMethod("2DPreScan");
    ASSERT_NE(prescan, nullptr);
    ASSERT_EQ(prescan->GetChannels().size(), 1u);
    EXPECT_FALSE(prescan->GetChannels()[0]->IsScanChannel());
    // Compares addresses: the channel points at the very sensor held in the registry, not at a
    // copy.
    EXPECT_EQ(prescan->GetChannels()[0]->GetSensor(), methods.FindSensor("Frame2D"));
    // Lookup by name is case-sensitive.
    EXPECT_EQ(methods.FindMethod("3dpaste"), nullptr);
    for (const char* text : {"Initialising AcquisitionMethods", "1 ImageSource(s) Found",
                             "About to Initialise ImageSource=File", "1 ImageSource(s) Initialised",
                             "2 Sensor(s) Initialised", "Associated Scenario=Laser found",
                             "Associated Sensor=Scan3D found", "2 Channel(s) Initialised",
                             "Associated Channel=3D found OK", "2 Methods Initialised OK",
                             "AcquisitionMethods Initialised OK"})
        EXPECT_TRUE(LogHas(Line(text))) << text;

    // Release empties the registries and also resets DefaultMethod, so no pointer to a released
    // method is left there. The loop looks for each line separately and does not check their
    // order.
    ASSERT_TRUE(methods.Release());
    EXPECT_EQ(methods.FindMethod("3DPaste"), nullptr);
    EXPECT_EQ(methods.DefaultMethod, nullptr);
    for (const char* text : {"Releasing AcquisitionMethods module", "Releasing Methods",
                             "Releasing Channels", "Releasing Sensors", "Releasing ImageSources"})
        EXPECT_TRUE(LogHas(Line(text))) << text;
}

// Initialise fails as a whole when no image source is left, whether the list is empty, the name is
// unknown or the entries are all inactive.
TEST_F(AcquisitionMethodsTest, ImageSourceEntries)
{
    struct Case
    {
        std::string entries;
        bool ok;
        std::vector<std::string> lines;
    };
    const auto file = [](const std::string& active)
    { return "<ImageSource><Name>File</Name>" + active + "</ImageSource>"; };
    // Active is read as false for "false" and "0" and as true for "TRUE" and "1", and a missing
    // element counts as active. The name euresys in lower case is unknown, although Euresys is
    // accepted in the next test.
    const std::vector<Case> cases{
        {file("<Active>false</Active>") + file("<Active>0</Active>"),
         false,
         {"ImageSource=File marked as inctive, ignoring", "No ImageSources initialised",
          "Error Initialising ImageSources"}},
        {"<ImageSource><Name>euresys</Name></ImageSource>", false, {"Unknown ImageSource=euresys"}},
        {file("<Active>TRUE</Active>"), true, {"1 ImageSource(s) Initialised"}},
        {file("<Active>1</Active>"), true, {"1 ImageSource(s) Initialised"}},
        {file(""), true, {"1 ImageSource(s) Initialised"}},
        {"", false, {"No ImageSources Found"}},
    };
    for (const Case& c : cases)
    {
        // Three cases in a row expect the same line, so without clearing, the first would satisfy
        // the other two.
        ClearLogHistory();
        // Each case needs a new module, because one that is already initialised skips the build
        // and one that failed keeps its sources.
        AcquisitionMethods fresh;
        EXPECT_EQ(fresh.Initialise(Acquisition("<ImageSources>" + c.entries + "</ImageSources>"),
                                   scenarios, &sink),
                  c.ok)
            << c.entries;
        for (const std::string& text : c.lines)
            EXPECT_TRUE(LogHas(Line(text))) << c.entries << ": " << text;
    }
}

TEST_F(AcquisitionMethodsTest, SensorOnAnInactiveSourceIsNotCreated)
{
    kyv::testing::GlobalGrabber global("CAMERA_A501K");
    ASSERT_EQ(global.FrameStore().Initialise(1), 1);
    const std::string sources =
        "<ImageSources><ImageSource><Name>Euresys</Name><Width>1280</Width>"
        "<BufferLength>100</BufferLength></ImageSource><ImageSource><Name>File</Name>"
        "<Active>false</Active></ImageSource></ImageSources>";
    const std::string sensors =
        "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>File</ImageSource></Sensor>"
        "<Sensor><Name>Frame2D</Name><ImageSource>Euresys</ImageSource>"
        "<ImageSourceMode>2D</ImageSourceMode></Sensor></Sensors>";
    // The rest still builds: the channel of the missing sensor is left out.
    EXPECT_TRUE(methods.Initialise(Acquisition(sources, sensors), scenarios, &sink));
    EXPECT_TRUE(LogHas(Line("Could NOT find associated ImageSource=File")));
    EXPECT_TRUE(LogHas(Line("Sensor NOT created")));
    // Only Scan3D is lost, since its source File is inactive. Channel 3D then finds no sensor and
    // is dropped, which leaves channel 2D and a count of 1.
    EXPECT_NE(methods.FindSensor("Frame2D"), nullptr);
    EXPECT_EQ(methods.FindSensor("Scan3D"), nullptr);
    EXPECT_TRUE(LogHas(Line("Associated Sensor=Scan3D NOT found")));
    EXPECT_EQ(methods.ChannelCount(), 1u);
    // global is a local and is destroyed before the fixture's methods, so the module is released
    // by hand here, ahead of the frame store.
    methods.Release();
    global.FrameStore().Release();
}

TEST_F(AcquisitionMethodsTest, ChannelAndMethodEntries)
{
    // One of the five entries survives: Low has its type in the wrong case, the third has no name,
    // Dark asks for the unknown scenario Dome, and the last repeats the name 3D.
    const std::string channels =
        "<Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>"
        "<LightingScenario>Laser</LightingScenario></Channel>"
        "<Channel><Name>Low</Name><Type>scan</Type><Sensor>Scan3D</Sensor>"
        "<LightingScenario>Laser</LightingScenario></Channel>"
        "<Channel><Type>Scan</Type></Channel>"
        "<Channel><Name>Dark</Name><Type>Frame</Type><Sensor>Frame2D</Sensor>"
        "<LightingScenario>Dome</LightingScenario></Channel>"
        "<Channel><Name>3D</Name><Type>Frame</Type><Sensor>Frame2D</Sensor>"
        "<LightingScenario>Ring</LightingScenario></Channel></Channels>";
    // Empty lists no channels and is not created, while Ghost lists one that does not exist and is
    // created without channels.
    const std::string methodList =
        "<Methods><Method><Name>Empty</Name></Method>"
        "<Method><Name>Ghost</Name><Channels><Channel><Name>Nope</Name></Channel></Channels>"
        "</Method><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>"
        "</Channels></Method></Methods>";
    ASSERT_TRUE(methods.Initialise(Acquisition(kSources, kSensors, channels, methodList), scenarios,
                                   &sink));
    EXPECT_TRUE(LogHas(Line("Unknown Channel Type=scan")));
    EXPECT_TRUE(LogHas(Line("Channel has no name")));
    EXPECT_TRUE(LogHas(Line("Associated Scenario=Dome NOT found")));
    EXPECT_TRUE(LogHas(Line("No associated Methods specified")));
    EXPECT_TRUE(LogHas(Line("Associated Channel=Nope NOT found")));
    EXPECT_EQ(methods.ChannelCount(), 1u);
    EXPECT_TRUE(methods.FindChannel("3D")->IsScanChannel()); // the first of the name
    EXPECT_EQ(methods.FindMethod("Empty"), nullptr);
    ASSERT_NE(methods.FindMethod("Ghost"), nullptr);
    EXPECT_TRUE(methods.FindMethod("Ghost")->GetChannels().empty());
    // The first element made no method: no default.
    EXPECT_EQ(methods.DefaultMethod, nullptr);
}

// An initialised module does not rebuild its objects, so pointers obtained from it earlier stay
// valid across a second call.
TEST_F(AcquisitionMethodsTest, SecondInitialiseOnlyHandsOverTheNewSink)
{
    ASSERT_TRUE(methods.Initialise(Acquisition(), scenarios, &sink));
    Sensor* sensor = methods.FindSensor("Scan3D");
    AcquisitionMethod* method = methods.FindMethod("3DPaste");
    NullSink other;
    // Drops the lines of the first build, since the last check expects the sensor step to be
    // absent.
    ClearLogHistory();
    ASSERT_TRUE(methods.Initialise(Acquisition(), scenarios, &other));
    EXPECT_EQ(methods.FindSensor("Scan3D"), sensor);
    EXPECT_EQ(methods.FindMethod("3DPaste"), method);
    EXPECT_FALSE(LogHas("Initialising Sensors"));
}

// A refused Release is silent as well as false, hence the comparison of the whole history with an
// empty text.
TEST_F(AcquisitionMethodsTest, ReleaseWhenNotInitialisedWritesNothing)
{
    ClearLogHistory();
    EXPECT_FALSE(methods.Release());
    EXPECT_EQ(LogHistoryText(), "");
}

// After a failed build the sources stay registered and the next attempt reuses them, which the
// equal addresses show. Release refuses to act on the half-built module in between.
TEST_F(AcquisitionMethodsTest, FailedInitialiseKeepsSourcesAndRebuildsTheRest)
{
    // No usable channel: sources and sensors are made, the channel step fails.
    const std::string noChannels = "<Channels><Channel><Name>X</Name><Type>Scan</Type>"
                                   "<Sensor>Scan3D</Sensor><LightingScenario>None</"
                                   "LightingScenario></Channel></Channels>";
    EXPECT_FALSE(methods.Initialise(Acquisition(kSources, kSensors, noChannels), scenarios, &sink));
    ImageSource* source = methods.FindImageSource("File");
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(methods.Release()); // not initialised
    ASSERT_TRUE(methods.Initialise(Acquisition(), scenarios, &sink));
    EXPECT_EQ(methods.FindImageSource("File"), source);
    EXPECT_EQ(methods.SensorCount(), 2u);
}

// Three entries give two sensors. Scan3D has mode 1, which belongs to the 3D of its first entry;
// Frame2D is created even without a mode.
TEST_F(AcquisitionMethodsTest, DuplicateSensorNamesKeepTheFirst)
{
    const std::string sensors =
        "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>File</ImageSource>"
        "<ImageSourceMode>3D</ImageSourceMode></Sensor>"
        "<Sensor><Name>Scan3D</Name><ImageSource>File</ImageSource>"
        "<ImageSourceMode>2D</ImageSourceMode></Sensor>"
        "<Sensor><Name>Frame2D</Name><ImageSource>File</ImageSource></Sensor></Sensors>";
    ASSERT_TRUE(methods.Initialise(Acquisition(kSources, sensors), scenarios, &sink));
    EXPECT_EQ(methods.SensorCount(), 2u);
    EXPECT_EQ(methods.FindSensor("Scan3D")->GetMode(), 1);
}

} // namespace

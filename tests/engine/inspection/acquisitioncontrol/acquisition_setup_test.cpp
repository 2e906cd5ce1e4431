// The acquisition control's set-up and release.

#include "AcquisitionFixture.h"

#include "engine/acquisition/stage/DummyStageControl.h"
#include "engine/inspection/ResultOverlay.h"

#include <gtest/gtest.h>

namespace
{

using namespace kyv::testing;

// Drives an acquisition control through set-up and release on configurations built as XML text.
// The fixture supplies the control, unit and queue; one test removes or alters parts of the XML to
// see which losses fail the set-up, another shows that losing the methods does not.
class AcquisitionSetupTest : public ::testing::Test, protected AcquisitionFixture
{
};

TEST_F(AcquisitionSetupTest, BuildsItsDevicesAndReleasesThem)
{
    ASSERT_TRUE(InitialiseControl(AcquisitionXml()));
    EXPECT_TRUE(control->IsInitialised());
    EXPECT_NE(dynamic_cast<DummyStageControl*>(control->GetStage()), nullptr);
    EXPECT_NE(control->GetStrobe(), nullptr);
    EXPECT_NE(control->FindMethod("3DPaste"), nullptr);
    EXPECT_NE(theResultOverlay.load(), nullptr);
    // A control that is already initialised refuses a second set-up until it is released.
    EXPECT_FALSE(InitialiseControl(AcquisitionXml())); // once
    EXPECT_TRUE(control->Release());
    // Release also clears the global overlay pointer that set-up filled, and a second release
    // reports false.
    EXPECT_EQ(theResultOverlay.load(), nullptr);
    EXPECT_EQ(control->GetStage(), nullptr);
    EXPECT_FALSE(control->Release());
}

TEST_F(AcquisitionSetupTest, EachMissingPartFailsWithItsLine)
{
    struct Case
    {
        std::string xml;
        const char* line; // empty: the part logs nothing of its own
        bool stageBuilt;
    };
    std::string noStrobe = AcquisitionXml();
    // The erased length runs from the opening tag through the closing one, whose 16 characters are
    // added because find gives its start.
    noStrobe.erase(noStrobe.find("<StrobeControl>"),
                   noStrobe.find("</StrobeControl>") + 16 - noStrobe.find("<StrobeControl>"));
    std::string noLighting = AcquisitionXml();
    noLighting.erase(noLighting.find("<Lighting>"),
                     noLighting.find("</Lighting>") + 11 - noLighting.find("<Lighting>"));
    // The stage is built before the strobe and lighting, so it still exists when either of those
    // fails; only the unmatched motion type "dummy" leaves none.
    const Case cases[] = {
        {AcquisitionXml("dummy"), "Could NOT Initialise MotionControl", false},
        {AcquisitionXml("Dummy", "Other"), "", true},
        {noStrobe, "", true},
        {noLighting, "Could NOT Initialise LightingControl", true},
    };
    for (const Case& c : cases)
    {
        // Without this, a line logged by an earlier case could satisfy the check below.
        ClearLogHistory();
        AcquisitionControl fresh;
        EXPECT_FALSE(fresh.Initialise(Section(c.xml), &unit, &queue));
        EXPECT_FALSE(fresh.IsInitialised());
        if (*c.line)
        {
            EXPECT_TRUE(LogHas(c.line)) << c.line;
        }
        EXPECT_EQ(fresh.GetStage() != nullptr, c.stageBuilt);
    }
    AcquisitionControl fresh;
    EXPECT_FALSE(fresh.Initialise(nullptr, &unit, &queue));
    EXPECT_FALSE(fresh.Initialise(Section(AcquisitionXml()), nullptr, &queue));
}

TEST_F(AcquisitionSetupTest, RestoringTheDefaultMethodWithoutMethodsDoesNothing)
{
    std::string xml = AcquisitionXml();
    // With no length given, erase drops everything from this tag to the end of the string.
    xml.erase(xml.find("<ImageSources>"));
    ASSERT_TRUE(InitialiseControl(xml)); // the methods' failure does not fail the control
    ClearLogHistory();
    EXPECT_TRUE(control->RestoreDefaultMethod());
    EXPECT_FALSE(LogHas("Setting to default AcquisitionMethod="));
    // Needed before the control can be set up again below.
    control->Release();

    ASSERT_TRUE(InitialiseControl(AcquisitionXml()));
    EXPECT_TRUE(control->RestoreDefaultMethod());
    EXPECT_TRUE(LogHas("Setting to default AcquisitionMethod=3DPaste"));
}

} // namespace

// The component data panel: a clicked location's names, values and
// thresholds, its failed checks in the error colours, and what an engine
// answer of any shape leaves.

#include "EngineerFixture.h"

#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::BoardLocation;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::TestBoard;

namespace
{

// The tests script the engine's results for a location of the test board, call one of the window's
// display methods, and compare the captions and background colours of the value panels. Results
// and thresholds come from separate engine calls, so a test that expects thresholds calls
// ScriptThresholds before the click. The error text given to the click decides the colours, and
// the type of the location decides whether thresholds are asked for.
class DataPanel : public EngineerWindowTest
{
protected:
    // The index is used without a range check, so it must lie within the test board's table.
    const BoardLocation& Location(int index) const
    {
        return TestBoard()[static_cast<std::size_t>(index)];
    }
    // The panel after a click on a location with this error text.
    void Click(const BoardLocation& location, const QString& error)
    {
        // The answer has to be in place before the display call, which fetches it at once.
        ScriptResults(location, error);
        // The location is const, so the call gets a copy of the name; the check after it expects
        // the same name back.
        QString name = location.name;
        window->DisplayCurrentData(true, name);
        EXPECT_EQ(name, location.name);
    }
    // Empty means both no text and the plain button face: a panel that lost its text but kept an
    // error colour still fails.
    void ExpectAllEmpty() const
    {
        for (const char* panel : kValuePanelNames)
        {
            EXPECT_EQ(PanelText(panel), "") << panel;
            EXPECT_EQ(PanelColour(panel), kButtonFace) << panel;
        }
    }
};

TEST_F(DataPanel, AClickFillsNamesValuesAndThresholdsByPosition)
{
    ScriptThresholds();
    Click(Location(0), QStringLiteral("OK."));
    EXPECT_EQ(PanelText("DepositName"), "c1");
    EXPECT_EQ(PanelText("DepositShape"), "0805");
    EXPECT_EQ(PanelText("DepositType"), "pa_0805x050f050");
    EXPECT_EQ(PanelText("AreaMeasuredValue"), "95");
    EXPECT_EQ(PanelText("HeightMeasuredValue"), "120");
    EXPECT_EQ(PanelText("VolumeMeasuredValue"), "101");
    EXPECT_EQ(PanelText("XMeasuredValue"), "-12");
    EXPECT_EQ(PanelText("YMeasuredValue"), "7");
    // Properties of other categories count in the position: the general
    // "Upper Height (um)" at the end does not replace the threshold.
    EXPECT_EQ(PanelText("HeightMaxThres"), "200");
    EXPECT_EQ(PanelText("HeightMinThres"), "50");
    EXPECT_EQ(PanelText("AreaMaxThres"), "150");
    EXPECT_EQ(PanelText("AreaMinThres"), "60");
    EXPECT_EQ(PanelText("VolumeMaxThres"), "170");
    EXPECT_EQ(PanelText("VolumeMinThres"), "40");
    EXPECT_EQ(PanelText("XMaxThres"), "90");
    EXPECT_EQ(PanelText("XMinThres"), "-90");
    EXPECT_EQ(PanelText("YMaxThres"), "80");
    EXPECT_EQ(PanelText("YMinThres"), "-80");
    // This panel shows no measurement; it stays empty unless the error text names bridging.
    EXPECT_EQ(PanelText("BridgingMeasuredValue"), "");
    for (const char* panel : kValuePanelNames)
        EXPECT_EQ(PanelColour(panel), kButtonFace) << panel;
    // The thresholds are looked up by the type of the location, not by its name, and one click
    // asks for the properties once.
    const auto calls = engine.CallsOf("IAlgorithm::GetAlgorithmProperties");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Input("AlgorithmName")->GetBstr().str(), "pa_0805x050f050");
}

TEST_F(DataPanel, FailedChecksColourTheirPanelsAndBridgingReadsError)
{
    ScriptThresholds();
    // Each failed check ends in a dot. The sign before the name picks the limit: >Height. colours
    // the maximum and the measured value, <Area. the minimum and the measured value. Bridging has
    // no sign and is found despite the space before it.
    Click(Location(3), QStringLiteral(">Height.<Area. Bridging."));
    EXPECT_EQ(PanelColour("HeightMaxThres"), errorColours[kHeightColour]);
    EXPECT_EQ(PanelColour("HeightMeasuredValue"), errorColours[kHeightColour]);
    EXPECT_EQ(PanelColour("AreaMinThres"), errorColours[kAreaColour]);
    EXPECT_EQ(PanelColour("AreaMeasuredValue"), errorColours[kAreaColour]);
    EXPECT_EQ(PanelColour("BridgingMeasuredValue"), errorColours[kBridgeColour]);
    EXPECT_EQ(PanelText("BridgingMeasuredValue"), "Error");
    // HeightMinThres and AreaMaxThres are the limits opposite to the failed ones, so they show
    // that a check colours one side only.
    for (const char* untouched : {"HeightMinThres", "AreaMaxThres", "VolumeMeasuredValue",
                                  "XMeasuredValue", "YMinThres", "DepositName"})
        EXPECT_EQ(PanelColour(untouched), kButtonFace) << untouched;
    EXPECT_EQ(PanelText("HeightMaxThres"), "200"); // the colour does not hide the value
}

TEST_F(DataPanel, OffsetAndVolumeChecksColourTheirRows)
{
    // No thresholds are scripted here, as the colours depend on the error text and not on a limit
    // being shown. The three checks stand together without spaces between them.
    Click(Location(7), QStringLiteral("<Volume.>XOffset.<YOffset."));
    EXPECT_EQ(PanelColour("VolumeMinThres"), errorColours[kVolumeColour]);
    EXPECT_EQ(PanelColour("VolumeMeasuredValue"), errorColours[kVolumeColour]);
    EXPECT_EQ(PanelColour("XMaxThres"), errorColours[kXColour]);
    EXPECT_EQ(PanelColour("YMinThres"), errorColours[kYColour]);
    EXPECT_EQ(PanelColour("YMeasuredValue"), errorColours[kYColour]);
}

TEST_F(DataPanel, ATypeOfDashOrNoneShowsValuesWithoutThresholds)
{
    ScriptThresholds();
    for (int index : {10, 11})
    {
        // The failed check still colours the minimum panel although there is no threshold to write
        // into it, so colour and text are filled independently.
        Click(Location(index), QStringLiteral("<Area."));
        EXPECT_EQ(PanelText("AreaMeasuredValue"), "95");
        EXPECT_EQ(PanelColour("AreaMinThres"), errorColours[kAreaColour]);
        EXPECT_EQ(PanelText("AreaMinThres"), "");
        EXPECT_EQ(PanelText("HeightMaxThres"), "");
    }
    // Counted after both locations, so neither type may lead to a question about an algorithm.
    EXPECT_EQ(engine.CountOf("IAlgorithm::GetAlgorithmProperties"), 0);
}

TEST_F(DataPanel, UnderTheFrenchTableTheThresholdsStillFill)
{
    // The offset moves the text lookup to another language table, while the engine's property
    // names stay English. The names must still be matched, or the threshold panels would stay
    // empty.
    languageOffset = 10000;
    ScriptThresholds();
    Click(Location(0), QStringLiteral("OK."));
    EXPECT_EQ(PanelText("HeightMaxThres"), "200");
    EXPECT_EQ(PanelText("AreaMinThres"), "60");
    EXPECT_EQ(PanelText("VolumeMaxThres"), "170");
}

TEST_F(DataPanel, AnUnknownNameLeavesTheFrameEmptyAfterAnEarlierClick)
{
    ScriptThresholds();
    Click(Location(0), QStringLiteral(">Height."));
    // The answer carries a name but no values. What the first click wrote, texts and the height
    // colour alike, must be gone and not merely left unwritten.
    engine.Once("IDatabase::GetComponentResults", {S_OK, {Out("name", "zz9")}, {}, {}});
    QString name = QStringLiteral("zz9");
    window->DisplayCurrentData(true, name);
    ExpectAllEmpty();
}

TEST_F(DataPanel, ClearPlacementDataEmptiesAll19WithTheButtonFace)
{
    ScriptThresholds();
    // The text fails all six checks, so every group of panels holds a colour and bridging holds
    // its text before the clearing.
    Click(Location(1), QStringLiteral(">Height.<Area.Bridging.>Volume.<XOffset.>YOffset."));
    window->ClearPlacementData();
    ExpectAllEmpty();
}

TEST_F(DataPanel, SavedDataShowsThePasteTypeAndItsThresholds)
{
    ScriptThresholds();
    ScriptResults(Location(4), QStringLiteral("OK."));
    // Starts empty because the call fills it in: the name comes from the saved results, here r1.
    QString name;
    window->DisplaySavedData(false, name);
    EXPECT_EQ(name, "r1");
    EXPECT_EQ(PanelText("DepositType"), "pa_0000x0000f000");
    const auto calls = engine.CallsOf("IAlgorithm::GetAlgorithmValues");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Input("AlgorithmName")->GetBstr().str(), "pa_0000x0000f000");
    const auto results = engine.CallsOf("IDatabase::GetComponentResults");
    ASSERT_EQ(results.size(), 1u);
    // The false given to DisplaySavedData reaches the engine as this input; the selected component
    // below is asked for with true.
    EXPECT_FALSE(results[0].Input("bWantComplaeteBoardResults")->GetBool());
}

TEST_F(DataPanel, TheSelectedComponentIsTheEngineCurrentOne)
{
    // The method takes no name, so the location it shows has to come from this answer.
    engine.Returns("IDatabase::GetCurrentData", {Out("name", "r3")});
    ScriptResults(Location(6), QStringLiteral("OK."));
    window->DisplaySelectedComponentInfo();
    const auto results = engine.CallsOf("IDatabase::GetComponentResults");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Input("name")->GetBstr().str(), "r3");
    EXPECT_TRUE(results[0].Input("bWantComplaeteBoardResults")->GetBool());
    EXPECT_EQ(PanelText("DepositName"), "r3");
}

TEST_F(DataPanel, AFailingEngineCallInTheSelectedComponentShowsTheApplicationError)
{
    // The error arises inside DisplayCurrentData, which the prompt names, and ends in a message
    // box instead of leaving the caller.
    engine.Fails("IDatabase::GetComponentResults", E_NOTIMPL);
    window->DisplaySelectedComponentInfo();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    const auto& box = services.dialogs.ShownBoxes().front();
    EXPECT_EQ(box.title, "Application Error");
    // The number itself is not compared, only the fixed text around it.
    EXPECT_TRUE(box.prompt.startsWith("Error Number: "));
    EXPECT_TRUE(box.prompt.contains("\rGenerated By DisplayCurrentData\rDescription: "));
    EXPECT_EQ(box.buttons, 48);
}

// Engine answers of any length or kind leave fields empty and raise nothing.
TEST_F(DataPanel, HostileEngineListsLeaveFieldsEmpty)
{
    struct Case
    {
        const char* what;
        kyv::com::Variant properties;
        kyv::com::Variant values;
        const char* error;
    };
    using guitest::PropertyList;
    using guitest::TextList;
    using guitest::ValueList;
    // Values belong to properties by position. In the second row Lower Height is property 1, but
    // the list holds value 0 only, so HeightMinThres must stay empty. The other rows give names
    // that match no threshold, no list at all, texts in place of records, and error texts without
    // a known check.
    const std::vector<Case> cases = {
        {"no threshold names", PropertyList({{"Gain", kyvGeneral}, {"Upper Gain", kyvThresholds}}),
         ValueList({kyv::com::Variant::I4(1), kyv::com::Variant::I4(2)}), "OK."},
        {"values shorter than the properties",
         PropertyList({{"Upper Height (um)", kyvThresholds}, {"Lower Height (um)", kyvThresholds}}),
         ValueList({kyv::com::Variant::I4(5)}), ">Height."},
        {"no lists at all", kyv::com::Variant(), kyv::com::Variant(), ""},
        {"records that are texts", TextList({"Upper Height (um)"}), ValueList({}),
         "Unknown.>Nothing.<.."},
        {"unknown error names only", PropertyList({}), ValueList({}), "Smear. Offset. .OK"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both answers are queued anew for the row, as the click asks for the properties and the
        // values in separate calls.
        engine.Once("IAlgorithm::GetAlgorithmProperties",
                    {S_OK, {{"properties", c.properties}}, {}, {}});
        engine.Once("IAlgorithm::GetAlgorithmValues", {S_OK, {{"values", c.values}}, {}, {}});
        Click(Location(8), QString::fromLatin1(c.error));
        EXPECT_EQ(PanelText("HeightMinThres"), "");
        EXPECT_EQ(PanelText("AreaMaxThres"), "");
        EXPECT_EQ(PanelText("DepositType"), "s0127x050f020");
        EXPECT_EQ(PanelText("BridgingMeasuredValue"), "");
        // The row with >Height. names a real check and may colour the measured value; for the
        // others a colour would mean that an unknown name was taken for a check.
        if (QString::fromLatin1(c.error) != QLatin1String(">Height."))
        {
            EXPECT_EQ(PanelColour("HeightMeasuredValue"), kButtonFace);
        }
    }
    // Checked once after the loop, so a message box raised by any of the rows fails here.
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

} // namespace

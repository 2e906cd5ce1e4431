// The colour tools on the fake engine, opened from the engineering window's
// Window menu: the category rows made from the engine's list, the presses
// on the main display with the chosen square, the channel panels, the mode,
// Clear and the two saves, and the question when the tool closes.

#include "DisplayToolsTest.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include "Veskor/VeskorTypes.h"

using namespace gui;
using guitest::InputNumber;
using guitest::ProcessEvents;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// An entry's place in this list is its category number to the engine, counted from 0, and the tool
// shows it one row further down: Paste is place 0 and row 1. The colours and swatches below follow
// the same order.
const QStringList kEngineCategories = {QStringLiteral("Paste"), QStringLiteral("CutBackPad"),
                                       QStringLiteral("Lead"),  QStringLiteral("Substrate"),
                                       QStringLiteral("Body"),  QStringLiteral("DarkBody")};
// The engine's overlay colour of each place, and the swatch it gives.
const std::vector<int> kEngineColours = {kyvRED, kyvGREEN, kyvBLUE, kyvYELLOW, kyvMAGENTA, kyvCYAN};
// Red is the low byte: kyvRED at place 0 gives 0x0000FF and kyvBLUE at place 2 gives 0xFF0000.
const std::vector<std::uint32_t> kSwatches = {0x0000FF, 0x00FF00, 0xFF0000,
                                              0x00FFFF, 0xFF00FF, 0xFFFF00};

// Scripts the categories and their colours on top of the display tools fixture, opens the tool by
// its menu command and reads the picks back from the recorded calls.
class ColourTool : public guitest::DisplayToolsTest
{
protected:
    void SetUp() override
    {
        DisplayToolsTest::SetUp();
        ScriptCategories(TextList(kEngineCategories));
        // Looks the colour up at each call, so a test that changes colours_ before opening the
        // tool gets the new ones. A place outside the list is answered with 0.
        engine.AnswersBy("IColour::GetColourForCategory",
                         [this](RecordedCall& call)
                         {
                             const int place = InputNumber(call, "category");
                             const bool known = place >= 0 && place < int(colours_.size());
                             call.SetOutput("Colour",
                                            kyv::com::Variant::I4(known ? colours_[place] : 0));
                         });
    }

    void ScriptCategories(const kyv::com::Variant& list)
    {
        engine.Returns("IColour::GetCategories", {{"categories", list}});
    }

    frmColour& Open()
    {
        // Goes through the menu command, so a second call while the tool is loaded gives the same
        // window.
        Fire("ID_ColourTools");
        frmColour* tool = LoadedInstance<frmColour>();
        EXPECT_NE(tool, nullptr);
        return *tool;
    }

    // A press and release on the main display.
    void PickAt(QPoint at)
    {
        Press(at);
        Release(at);
    }

    static void Click(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        // A mouse click at a point just inside the control, because it has to work for any widget
        // the rows and channels are made of, while click() is a method of buttons.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // The picks recorded: x, y, width, height, category, image mode.
    std::vector<std::array<int, 6>> Picks() const
    {
        std::vector<std::array<int, 6>> picks;
        for (const RecordedCall& call : engine.CallsOf("IColour::ColourPicker"))
            picks.push_back({InputNumber(call, "x"), InputNumber(call, "y"),
                             InputNumber(call, "Width"), InputNumber(call, "Height"),
                             InputNumber(call, "category"), InputNumber(call, "imageMode")});
        return picks;
    }

    std::vector<int> colours_ = kEngineColours;
};

TEST_F(ColourTool, TheEnginesSixCategoriesMakeSixRowsInAWindowOfTheirHeight)
{
    EXPECT_FALSE(FormMod::IsTaggedFormLoaded(2, true));
    frmColour& tool = Open();
    // A second click brings the same tool forward.
    Fire("ID_ColourTools");
    EXPECT_EQ(LoadedInstance<frmColour>(), &tool);
    int instances = 0;
    for (Form* loaded : FormRegistry::Loaded())
        instances += loaded->DesignName() == QLatin1String("frmColour");
    EXPECT_EQ(instances, 1);
    EXPECT_TRUE(FormMod::IsTaggedFormLoaded(2, true));

    // The order is checked as well: the list is read once, each of the six categories asks for its
    // colour, and mode and channel are set before the classification is refreshed.
    EXPECT_EQ(CallsOf("I"), (std::vector<std::string>{
                                "IDisplay::ThreeColourSnap", "IColour::GetCategories",
                                "IColour::GetColourForCategory", "IColour::GetColourForCategory",
                                "IColour::GetColourForCategory", "IColour::GetColourForCategory",
                                "IColour::GetColourForCategory", "IColour::GetColourForCategory",
                                "IColour::SetRGBOrHSIMode", "IColour::RedisplayColours",
                                "IColour::RefreshColourMode"}));
    EXPECT_EQ(engine.CallsOf("IColour::SetRGBOrHSIMode")[0].Input("mode")->GetI4(), 0);
    EXPECT_EQ(engine.CallsOf("IColour::RedisplayColours")[0].Input("Colour")->GetI4(), kyvRED);

    // Entry 0 is the designed row, kept hidden with its own text; the six categories take entries
    // 1 to 6.
    ASSERT_EQ(tool.lblPicker.size(), 7u);
    for (int row = 1; row <= 6; ++row)
    {
        SCOPED_TRACE(row);
        // Rows are 350 twips apart, so row 6 stands at 2100; the label, swatch and eye dropper of
        // a row share that top.
        EXPECT_EQ(tool.RowTopTwips(row), 350 * row);
        for (QWidget* control : {static_cast<QWidget*>(tool.lblPicker[row]),
                                 static_cast<QWidget*>(tool.pnlColourDisplay[row]),
                                 static_cast<QWidget*>(tool.pnlPicker[row])})
            EXPECT_EQ(control->y(), TwipsToPixels(350 * row));
        EXPECT_EQ(tool.lblPicker[row]->text(), kEngineCategories[row - 1]);
        EXPECT_TRUE(tool.lblPicker[row]->isVisibleTo(&tool));
        EXPECT_FALSE(tool.pnlPicker[row]->isVisibleTo(&tool));
        EXPECT_EQ(tool.pnlColourDisplay[row]->BackColour(), kSwatches[row - 1]);
    }
    EXPECT_FALSE(tool.lblPicker[0]->isVisibleTo(&tool));
    EXPECT_EQ(tool.lblPicker[0]->text(), QStringLiteral("1. Paste"));
    // The frame is 645 + 6 * 350 - 270 = 2475 twips high, and the window adds 1755, 3375 and 525
    // to make 8130.
    EXPECT_EQ(tool.PickerFrameHeightTwips(), 2475);
    EXPECT_EQ(tool.WindowHeightTwips(), 8130);
    EXPECT_EQ(tool.framePicker->height(), TwipsToPixels(2475));
    EXPECT_EQ(tool.height(), TwipsToPixels(8130));
    // The bottom panel stands at the window's bottom edge.
    EXPECT_EQ(tool.pnlBottom->y() + tool.pnlBottom->height(), tool.height());
    // Red is on display: its eye shows, the others do not.
    EXPECT_EQ(tool.pnlRedVis->property("Tag").toString(), QStringLiteral("1"));
    // The Tag tells which eye is open, and the picture goes with it: set at 1, empty at 0.
    EXPECT_FALSE(tool.pnlRedVis->pixmap().isNull());
    EXPECT_EQ(tool.pnlGreenVis->property("Tag").toString(), QStringLiteral("0"));
    EXPECT_TRUE(tool.pnlGreenVis->pixmap().isNull());
    EXPECT_EQ(tool.windowTitle(), QStringLiteral("Colour Tools"));
}

TEST_F(ColourTool, PressesOnTheDisplaySampleTheChosenSquareOfTheChosenCategory)
{
    frmColour& tool = Open();
    engine.ClearCalls();
    // Before any category is chosen the engine is sent place -2.
    PickAt(QPoint(123, 45));
    // Row 4 is sent as category 3, and row 2, chosen below by its swatch, as 1. Label and swatch
    // choose alike.
    Click(tool.lblPicker[4]);
    tool.optMedium->click();
    PickAt(QPoint(200, 100));
    Click(tool.pnlColourDisplay[2]);
    tool.optSmall->click();
    PickAt(QPoint(7, 9));
    tool.optLarge->click();
    PickAt(QPoint(300, 301));
    // Small, medium and large squares measure 1, 3 and 8 a side. The first press was made before
    // any size was chosen and already uses 8. Size and category hold until another is chosen, as
    // the fourth press shows with category 1 still in force.
    EXPECT_EQ(Picks(), (std::vector<std::array<int, 6>>{{123, 45, 8, 8, -2, 0},
                                                        {200, 100, 3, 3, 3, 0},
                                                        {7, 9, 1, 1, 1, 0},
                                                        {300, 301, 8, 8, 1, 0}}));
    // Presses reach only the tool: no location is looked up, no band drawn.
    EXPECT_EQ(CallsOf("I"), std::vector<std::string>(4, "IColour::ColourPicker"));
    // With Display Selection on every press shows the classification.
    tool.chkDisplay->click();
    // Switching the display on makes a refresh of its own, which is cleared here so that the pair
    // below comes from the press alone.
    engine.ClearCalls();
    PickAt(QPoint(10, 10));
    EXPECT_EQ(CallsOf("I"),
              (std::vector<std::string>{"IColour::ColourPicker", "IColour::RefreshColourMode"}));
    EXPECT_TRUE(tool.ColoursChanged());
}

TEST_F(ColourTool, ChoosingARowMovesTheEyeDropperToIt)
{
    frmColour& tool = Open();
    engine.ClearCalls();
    Click(tool.lblPicker[3]);
    EXPECT_TRUE(tool.pnlPicker[3]->isVisibleTo(&tool));
    Click(tool.pnlColourDisplay[5]);
    EXPECT_FALSE(tool.pnlPicker[3]->isVisibleTo(&tool));
    EXPECT_TRUE(tool.pnlPicker[5]->isVisibleTo(&tool));
    // Choosing the same row again keeps it chosen; it does not toggle.
    Click(tool.lblPicker[5]);
    EXPECT_TRUE(tool.pnlPicker[5]->isVisibleTo(&tool));
    EXPECT_EQ(tool.ChosenCategory(), 5);
    // Choosing a row stays within the tool: the engine hears of the category only with a press.
    EXPECT_TRUE(CallsOf("I").empty());
}

TEST_F(ColourTool, ClosingAsksOnlyAfterAPressAndYesSavesForTheMachine)
{
    // Each case opens the tool, may press once and run a command, then closes it. Clear and both
    // saves settle the change, so the question comes only when a press is still unsaved, and only
    // Yes leads to a save at the close.
    struct Case
    {
        const char* name;
        bool press;
        const char* command;     // pressed after the pick; nullptr none
        const char* commandSave; // the save the command made; nullptr none
        int answer;              // 6 Yes, 7 No
        bool asked;
        bool savedOnClose; // IColour::SaveColour at the close
    };
    for (const Case& c :
         {Case{"press, Yes", true, nullptr, nullptr, 6, true, true},
          Case{"press, No", true, nullptr, nullptr, 7, true, false},
          Case{"press, Clear", true, "cmdClear", nullptr, 6, false, false},
          Case{"press, Save", true, "cmdSave", "IColour::LocalSaveColour", 6, false, false},
          Case{"press, Save All", true, "cmdSaveAll", "IColour::SaveColour", 6, false, false},
          Case{"no press", false, nullptr, nullptr, 6, false, false}})
    {
        SCOPED_TRACE(c.name);
        frmColour& tool = Open();
        if (c.press)
            PickAt(QPoint(50, 60));
        engine.ClearCalls();
        if (c.command)
            tool.findChild<QPushButton*>(QString::fromLatin1(c.command))->click();
        if (c.commandSave)
        {
            EXPECT_EQ(engine.CountOf(c.commandSave), 1);
        }
        // Cleared once more: Save All makes the same IColour::SaveColour call as Yes at the close,
        // and the two must not be mixed up.
        engine.ClearCalls();
        services.dialogs.Clear();
        services.dialogs.Answer(c.answer);
        // The user's close box.
        tool.close();
        EXPECT_EQ(LoadedInstance<frmColour>(), nullptr);
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
                      QStringLiteral("Do you wish to save your changes to the Colour Picker?"));
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Colour Picker"));
            EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 4 + 32);
        }
        EXPECT_EQ(engine.CountOf("IColour::SaveColour"), c.savedOnClose ? 1 : 0);
        // Yes saves for the machine, not locally, and the image is refreshed at every close, asked
        // or not.
        EXPECT_EQ(engine.CountOf("IColour::LocalSaveColour"), 0);
        EXPECT_EQ(engine.CountOf("IColour::RefreshImage"), 1);
        ProcessEvents();
    }
}

TEST_F(ColourTool, ModeChannelsAndClearMakeTheirEngineCalls)
{
    frmColour& tool = Open();
    engine.ClearCalls();
    tool.optHSI->click();
    EXPECT_EQ(CallsOf("I"), std::vector<std::string>{"IColour::SetRGBOrHSIMode"});
    tool.optRGB->click();
    const auto modes = engine.CallsOf("IColour::SetRGBOrHSIMode");
    ASSERT_EQ(modes.size(), 2u);
    // HSI is mode 1 and RGB mode 0, which is also the mode sent when the tool opens.
    EXPECT_EQ(modes[0].Input("mode")->GetI4(), 1);
    EXPECT_EQ(modes[1].Input("mode")->GetI4(), 0);

    engine.ClearCalls();
    tool.chkDisplay->click();
    EXPECT_EQ(CallsOf("I"), std::vector<std::string>{"IColour::RefreshColourMode"});
    tool.chkDisplay->click();
    EXPECT_EQ(CallsOf("I").size(), 1u);

    // The channel on display, swatch or eye: nothing changes.
    engine.ClearCalls();
    // Red is on display from the opening, so both clicks ask for what is already shown.
    Click(tool.pnlRed);
    Click(tool.pnlRedVis);
    EXPECT_TRUE(CallsOf("I").empty());
    Click(tool.pnlGreenVis);
    Click(tool.pnlBlue);
    const auto planes = engine.CallsOf("IColour::RedisplayColours");
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].Input("Colour")->GetI4(), kyvGREEN);
    EXPECT_EQ(planes[1].Input("Colour")->GetI4(), kyvBLUE);
    EXPECT_EQ(tool.pnlBlueVis->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_EQ(tool.pnlGreenVis->property("Tag").toString(), QStringLiteral("0"));

    engine.ClearCalls();
    tool.cmdClear->click();
    // Blue was on display. Clear redisplays before and after the engine call and ends with red's
    // eye open.
    EXPECT_EQ(CallsOf("I"),
              (std::vector<std::string>{"IColour::RedisplayColours", "IColour::ClearColour",
                                        "IColour::RedisplayColours"}));
    EXPECT_EQ(tool.pnlRedVis->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_EQ(tool.pnlBlueVis->property("Tag").toString(), QStringLiteral("0"));
}

TEST_F(ColourTool, CategoryListsOfAnyLengthMakeAsManyRowsAsTheWindowHolds)
{
    const int most = frmColour::MostRows();
    ASSERT_GE(most, 6);
    // The counts lie on both sides of the limit: none, one, exactly the most, one above it, and
    // far above. Past the limit the extra categories get no row.
    for (int count : {0, 1, 6, most, most + 1, most + 40, 5000})
    {
        SCOPED_TRACE(count);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("c%1").arg(i);
        ScriptCategories(TextList(names));
        // Colours outside 0-5 leave the swatch as laid out.
        colours_ = {kyvRED, 9, -1};
        frmColour& tool = Open();
        const int rows = std::min(count, most);
        // One more than the rows because of the hidden designed row, which is there even for an
        // empty list.
        EXPECT_EQ(int(tool.lblPicker.size()), rows + 1);
        EXPECT_EQ(tool.Categories().size(), rows);
        EXPECT_EQ(tool.WindowHeightTwips(), 1755 + 645 + 350 * rows - 270 + 3375 + 525);
        EXPECT_LE(tool.WindowHeightTwips(), ScreenTwips().height());
        // The scripted colours are red, 9 and -1, so three rows are needed to see them all. Rows 2
        // and 3 must match row 0, the designed row, whose swatch stays as laid out.
        if (rows >= 3)
        {
            EXPECT_EQ(tool.pnlColourDisplay[1]->BackColour(), kSwatches[0]);
            EXPECT_EQ(tool.pnlColourDisplay[2]->BackColour(),
                      tool.pnlColourDisplay[0]->BackColour());
            EXPECT_EQ(tool.pnlColourDisplay[3]->BackColour(),
                      tool.pnlColourDisplay[0]->BackColour());
        }
        tool.Unload(UnloadMode::Code);
        ProcessEvents();
    }
    // Elements that are no text make rows with empty names.
    ScriptCategories(guitest::ValueList({kyv::com::Variant::I4(7), guitest::EngineText("Lead")}));
    frmColour& tool = Open();
    // The number 7 still takes a row, so Lead keeps row 2 and with it its place 1 in the engine's
    // list.
    ASSERT_EQ(tool.lblPicker.size(), 3u);
    EXPECT_EQ(tool.lblPicker[1]->text(), QString());
    EXPECT_EQ(tool.lblPicker[2]->text(), QStringLiteral("Lead"));
}

TEST_F(ColourTool, TheMachineInUseUnloadsTheTool)
{
    Open();
    // The tool goes without a user's close, yet the image is refreshed once, as after a close by
    // hand.
    window->ProcessStateChange(kyvMachineInUse, 0);
    EXPECT_EQ(LoadedInstance<frmColour>(), nullptr);
    EXPECT_EQ(engine.CountOf("IColour::RefreshImage"), 1);
}

TEST_F(ColourTool, FrenchCaptionsComeFromTheirOwnIdsAndDoNotAccumulate)
{
    languageOffset = 10000;
    // Opened twice, because captions shifted again on the second load would come from other ids.
    for (int load = 0; load < 2; ++load)
    {
        frmColour& tool = Open();
        EXPECT_EQ(tool.windowTitle(), LoadText(947).value_or(QString()));
        EXPECT_NE(tool.windowTitle(), QStringLiteral("Colour Tools"));
        EXPECT_EQ(tool.cmdSave->text(), LoadText(18).value_or(QString()));
        EXPECT_FALSE(tool.cmdSave->ShownPicture().isNull());
        EXPECT_FALSE(tool.pnlPicker[0]->pixmap().isNull());
        tool.Unload(UnloadMode::Code);
        ProcessEvents();
    }
    // Set back for the tests that follow. The checks above are EXPECTs, which do not leave the
    // function, so this line is reached even when one of them fails.
    languageOffset = 0;
}

} // namespace

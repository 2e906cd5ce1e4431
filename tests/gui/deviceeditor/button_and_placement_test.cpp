// The device editor's command buttons (as designed, enabled for the edited
// type and the loaded board, a click that corrects first and acts only when
// enabled) and its placement kept between runs.

#include "GuiTest.h"
#include "PrivateSettings.h"

#include "gui/deviceeditor/window/DeviceEditorButtons.h"
#include "gui/deviceeditor/window/DeviceEditorPlacement.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/settings/SettingsStore.h"

#include <memory>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Runs the device editor's button strip and its stored window placement without opening the
// editor. One fixture builds the strip and sends both enabled and disabled clicks through
// RunDeviceEditorButton into a recorder, whose list of words shows what ran and in which order.
// The other fixture writes placement values to a private settings store and reads them back as a
// rectangle in twips. The store has to exist before a value is saved and is released before the
// base fixture is torn down.
class Recorder final : public DeviceEditorActions
{
public:
    QStringList calls;
    void BeforeAnyClick() override { calls << "correct"; }
    void Inspect() override { calls << "Inspect"; }
    // The flag becomes two different words, so a test can tell which entry of the drop-down was
    // clicked.
    void InspectAll(bool repeated) override { calls << (repeated ? "Repeat" : "InspectAll"); }
    void Reset() override { calls << "Reset"; }
    void Next() override { calls << "Next"; }
    void Remake() override { calls << "Remake"; }
    void ToggleGraphics() override { calls << "ToggleGraphics"; }
    void Save() override { calls << "Save"; }
    void Create() override { calls << "Create"; }
    void Assign() override { calls << "Assign"; }
};

class EditorButtons : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        BuildDeviceEditorButtons(strip);
        // Both handlers lead to the same function. A click on a disabled item therefore still
        // reaches BeforeAnyClick, and RunDeviceEditorButton itself has to hold the action back.
        strip.OnItemClick([this](const StripItem& item) { RunDeviceEditorButton(item, actions); });
        strip.OnDisabledItemClick([this](const StripItem& item)
                                  { RunDeviceEditorButton(item, actions); });
    }

    // Asks the keys in a fixed order, so expected lists must name them in that order too. The two
    // hidden items are not asked.
    QStringList Enabled() const
    {
        QStringList keys;
        for (const char* key : {"cmdInspect", "cmdInspectAll", "cmdReset", "cmdNext", "cmdSave",
                                "cmdCreateNewAl", "cmdAssign"})
            if (strip.Item(key).enabled)
                keys << key;
        return keys;
    }

    ButtonStrip strip{"suiButtonsPanel"};
    Recorder actions;
};

class EditorPlacement : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The store lies under root_, which comes from the base fixture, so the base SetUp runs
        // first.
        settings = std::make_unique<guitest::PrivateSettings>(root_ / "settings");
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while the base fixture still stands.
        settings.reset();
        GuiTest::TearDown();
    }
    // Writes one raw text past SaveDeviceEditorPlacement, so a test can plant values such as "abc"
    // that a QRect could not hold.
    void Store(const char* key, const QString& value)
    {
        SaveSetting(kDeviceEditorApplication, kDeviceEditorSection, key, value);
    }

    std::unique_ptr<guitest::PrivateSettings> settings;
    const QSize designed{6615, 11175};
    const QSize screen{19200, 16200};
};

TEST_F(EditorButtons, TheItemsAsDesigned)
{
    QStringList keys;
    // A separator shows as "|" and an invisible item gets "(hidden)", so one list checks order,
    // grouping and visibility together.
    for (const auto& item : strip.Model().Items())
        keys << (item->separator ? "|" : item->key + (item->visible ? "" : "(hidden)"));
    EXPECT_EQ(keys, QStringList({"cmdInspect", "cmdInspectAll", "|", "cmdReset", "cmdNext",
                                 "cmdRemake(hidden)", "cmdToggleGraphics(hidden)", "cmdSave",
                                 "cmdCreateNewAl", "cmdAssign"}));
    EXPECT_EQ(strip.Item("cmdNext").caption, "Next..");
    // Drop-down entries are missing from the top-level list above, yet Item() finds them by key
    // and their parent names the button they hang on.
    EXPECT_EQ(strip.Item("cmdRepeatability").parent->key, "cmdInspectAll");
}

TEST_F(EditorButtons, EnablingByTypeAndBoard)
{
    struct Case
    {
        bool global;
        bool savedImageView;
        const char* lastInspected;
        QStringList enabled;
    };
    // Reset is enabled in no case. A global type loses Inspect, Next, Create and Assign. A board
    // other than the last inspected one loses Inspect, Inspect All and Next, and a saved image
    // view brings back the first two but not Next.
    const Case cases[] = {
        {false,
         false,
         "board1",
         {"cmdInspect", "cmdInspectAll", "cmdNext", "cmdSave", "cmdCreateNewAl", "cmdAssign"}},
        {true, false, "board1", {"cmdInspectAll", "cmdSave"}},
        {false, false, "other", {"cmdSave", "cmdCreateNewAl", "cmdAssign"}},
        {false,
         true,
         "other",
         {"cmdInspect", "cmdInspectAll", "cmdSave", "cmdCreateNewAl", "cmdAssign"}},
    };
    // One strip passes through all cases, so each update must also undo what the case before it
    // left behind.
    for (const Case& c : cases)
    {
        UpdateDeviceEditorButtons(strip, c.global);
        UpdateDeviceEditorInspectButtons(strip, c.savedImageView, "board1", c.lastInspected);
        EXPECT_EQ(Enabled(), c.enabled) << c.global << c.savedImageView << c.lastInspected;
    }
}

TEST_F(EditorButtons, EveryClickCorrectsFirstAndOnlyAnEnabledItemActs)
{
    UpdateDeviceEditorButtons(strip, true); // Reset, Inspect, Next, Create, Assign disabled
    // Seven clicks give seven "correct" entries but four actions. Remake is hidden, yet it is
    // enabled and so it acts.
    for (const char* key : {"cmdReset", "cmdInspect", "cmdSave", "cmdRepeatability",
                            "cmdSingleInspectAll", "cmdRemake", "cmdAssign"})
        strip.Click(key);
    EXPECT_EQ(actions.calls,
              QStringList({"correct", "correct", "correct", "Save", "correct", "Repeat", "correct",
                           "InspectAll", "correct", "Remake", "correct"}));
    actions.calls.clear();
    strip.SetEnabled("cmdInspectAll", false); // its drop-down goes with it
    strip.Click("cmdRepeatability");
    EXPECT_EQ(actions.calls, QStringList({"correct"}));
}

TEST_F(EditorPlacement, DefaultsWithoutStoredValues)
{
    // With nothing stored the window stands at the left edge, centred in height: 16200 - 11175 =
    // 5025, half of which becomes 2512. The second check uses the height passed in: 16201 - 11176
    // is again 5025.
    EXPECT_EQ(StoredDeviceEditorPlacement(designed, screen),
              QRect(0, (16200 - 11175) / 2, 6615, kDeviceEditorHeight));
    // An odd difference is halved to even, as the window code's rounding does.
    EXPECT_EQ(StoredDeviceEditorPlacement({6615, 11176}, {19200, 16201}).top(), 2512);
}

TEST_F(EditorPlacement, SurvivesClosingAndReopeningWithinItsLimits)
{
    SaveDeviceEditorPlacement(QRect(300, 450, 7000, 9000));
    // The height is stored as given, but reading it back yields the fixed kDeviceEditorHeight.
    EXPECT_EQ(GetSetting(kDeviceEditorApplication, kDeviceEditorSection, "Height"), "9000");
    EXPECT_EQ(StoredDeviceEditorPlacement(designed, screen),
              QRect(300, 450, 7000, kDeviceEditorHeight));
    // A stored width below the minimum is raised when it is read, so an old or edited setting
    // cannot make the window too narrow.
    Store("Width2", "4000");
    EXPECT_EQ(StoredDeviceEditorPlacement(designed, screen).width(), kDeviceEditorMinWidth);
}

TEST_F(EditorPlacement, TheWholeWindowIsHeldSoItsAreaLosesTheFrame)
{
    // A frame of 8 pixels at the sides and bottom and a 26-pixel title bar:
    // the designed area of 10785 twips inside the whole 11175.
    const QSize frame(240, 390);
    // The frame comes off both sides of the size: 7000 - 240 = 6760 and 11175 - 390 = 10785.
    EXPECT_EQ(DeviceEditorAreaFor(7000, frame), QSize(6760, 10785));
    // The minimum applies to the whole window, so 4000 is raised first and the frame is taken off
    // afterwards.
    EXPECT_EQ(DeviceEditorAreaFor(4000, frame), QSize(kDeviceEditorMinWidth - 240, 10785));
    // Without a window manager the area is the whole window.
    EXPECT_EQ(DeviceEditorAreaFor(7000, QSize(0, 0)), QSize(7000, kDeviceEditorHeight));
}

TEST_F(EditorPlacement, AValueThatIsNoNumberIsIgnored)
{
    Store("Top", "450");
    Store("Left", "abc");
    // All digits, but too large for a 32-bit integer, so it counts as no number and the designed
    // width 6615 stays. Each value is judged alone: the valid Top of 450 is still used beside the
    // two bad ones.
    Store("Width2", "99999999999");
    EXPECT_EQ(StoredDeviceEditorPlacement(designed, screen), QRect(0, 450, 6615, 11175));
}

} // namespace

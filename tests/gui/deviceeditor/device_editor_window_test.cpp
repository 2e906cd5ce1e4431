// The device editor window on the fake engine: opened as the engineering
// window opens it, the parameters under their headings, every accepted edit
// written at once (unchanged entries as the 16-bit -1), a refused write put
// back, the entry checks through the list's own keys and events (rows found
// by name, also in another order of the engine's table), the buttons panel
// and the placement kept between runs.

#include "../engineer/EngineerFixture.h"
#include "EditorFixture.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/text/GuiText.h"

#include "Veskor/VeskorTypes.h"

#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <numeric>

using namespace gui;
using guitest::EditorTest;
using guitest::kOrdinaryType;
using guitest::kPasteGlobal;
using guitest::Out;

using guitest::IndexOf;

namespace
{

std::vector<Form*> MessageBoxes()
{
    std::vector<Form*> boxes;
    for (Form* form : FormRegistry::Loaded())
        if (form->DesignName() == QLatin1String("frmMessageBox"))
            boxes.push_back(form);
    return boxes;
}

QString Prompt(const Form& box)
{
    const auto* prompt = box.findChild<QLabel*>(QStringLiteral("lblPrompt"));
    return prompt ? prompt->text() : QString();
}

} // namespace

TEST_F(EditorTest, OpensOnATypeWithItsParametersUnderFourHeadings)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("pa_0400x0200f100 - ") + TextOrEmpty(329));
    EXPECT_FALSE(window.sstMain->isTabVisible(1));
    const PropertyListModel& rows = window.suiPropertyList->Rows();
    QStringList headings;
    for (int position = 1; position <= rows.Count(); ++position)
        if (rows.At(position)->IsHeading())
            headings << rows.At(position)->Caption();
    EXPECT_EQ(headings, (QStringList{"General", "Polarities", "Bridging Box Adjustment",
                                     "Pass/Fail Criteria"}));
    // An ordinary type: sizes, search areas in microns and the comment, no
    // percentages; the type's name a read-only row.
    for (const char* shown : {"Paste Size X (um)", "Search Area Y (um)", "Comment"})
        EXPECT_NO_THROW(Row(shown)) << shown;
    for (const char* hidden : {"Search Area % X", "Search Area % Y"})
        EXPECT_THROW(Row(hidden), std::runtime_error) << hidden;
    EXPECT_EQ(Row("Device Type").Kind(), RowKind::ReadOnlyText);
    EXPECT_EQ(Row("Upper Height (um)").Key(), QStringLiteral("1 -  Upper Height (um)"));
    EXPECT_EQ(Row("Upper Height (um)").ToolTip(),
              QStringLiteral("Field:  Upper Height (um)  (Value:  200)"));
    ASSERT_EQ(Row("Bridging mode").Choices().size(), 6u);
    EXPECT_EQ(Row("Bridging mode").Choices()[1].caption,
              QStringLiteral("4 - Bridging Orthogonal to Long Side"));
    // The second row is current and the previous parameter.
    EXPECT_EQ(window.suiPropertyList->Current(), rows.At(2));
    EXPECT_EQ(window.PreviousParameterItem, 2);

    // A refresh reads again: the pass/fail heading is "Thresholds", the
    // current row stays.
    window.suiPropertyList->SetCurrent(&Row("Lower Height (um)"));
    window.RefreshProperties();
    EXPECT_EQ(rows.Item(QStringLiteral("Key::Thresholds")).Caption(), QStringLiteral("Thresholds"));
    EXPECT_EQ(window.suiPropertyList->Current()->Name(), QStringLiteral("Lower Height (um)"));
}

TEST_F(EditorTest, AnUnknownTypeShowsItsMessageOnceAsAModelessBox)
{
    // A type of the board that the database does not hold.
    engine.Returns("IDatabase::GetDeviceTypes",
                   {{"specificDeviceTypes", guitest::TextList({"pa_unknown"})}});
    frmDeviceEditor& window = Open("pa_unknown");
    EXPECT_EQ(window.suiPropertyList->Rows().Count(), 0);
    window.InitialiseForm();
    const std::vector<Form*> boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Prompt(*boxes[0]), TextOrEmpty(670));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty()); // modeless: nobody waited
    boxes[0]->Unload(UnloadMode::Code);
}

TEST_F(EditorTest, AnswersThatDoNotFitLeaveTheListEmptyWithTheReason)
{
    // Three descriptions of the table's five first: the answers differ in length.
    DescribeInOrder({0, 1, 2}, false);
    frmDeviceEditor& window = Open(kOrdinaryType);
    EXPECT_EQ(window.suiPropertyList->Rows().Count(), 0);
    EXPECT_TRUE(window.AlgorithmValues.empty());
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().back().prompt.contains(
        QLatin1String("3 descriptions, 39 values and 39 indices")));
}

TEST_F(EditorTest, ATypedValueIsWrittenAtOnceWithEveryOtherEntryUnchanged)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    EXPECT_EQ(Type("Upper Height (um)", "150"), QStringLiteral("150"));
    const std::map<int, QVariant> first = LastWrite();
    EXPECT_EQ(first, (std::map<int, QVariant>{{IndexOf("Upper Height (um)"), 150}}));
    EXPECT_EQ(Row("Upper Height (um)").TextColour(), std::optional<std::uint32_t>(0x80));
    EXPECT_EQ(Row("Upper Height (um)").ToolTip(),
              QStringLiteral("Field:  Upper Height (um)  (Value:  150)"));
    EXPECT_TRUE(window.DeviceTypeChangedFlag);
    EXPECT_TRUE(window.fLimitChanged);
    EXPECT_TRUE(window.suiButtonsPanel->Item("cmdReset").enabled);

    // A typed -1 is a value (32-bit); the first change is sent again.
    EXPECT_EQ(Type("Lower X Offset (um)", "-1"), QStringLiteral("-1"));
    const auto calls = engine.CallsOf("IAlgorithm::SetAlgorithmValues");
    const kyv::com::SafeArray& sent = calls.back().Input("values")->GetArray();
    const kyv::com::Variant typed =
        sent.At(static_cast<std::size_t>(IndexOf("Lower X Offset (um)")));
    EXPECT_EQ(typed.Type(), kyv::com::VT_I4);
    EXPECT_EQ(typed.GetI4(), -1);
    EXPECT_EQ(sent.At(0).Type(), kyv::com::VT_I2); // unchanged: the 16-bit -1
    EXPECT_EQ(LastWrite(), (std::map<int, QVariant>{{IndexOf("Upper Height (um)"), 150},
                                                    {IndexOf("Lower X Offset (um)"), -1}}));
    const ChangeRecord& record =
        window.ChangeRecords[static_cast<std::size_t>(IndexOf("Lower X Offset (um)"))];
    EXPECT_EQ(record.OldValue, QStringLiteral("-90"));
    EXPECT_EQ(record.NewValue, QStringLiteral("-1"));
    EXPECT_EQ(record.DeviceType, QString::fromLatin1(kOrdinaryType));

    // A choice sends its number.
    PropertyRow& bridging = Row("Bridging mode");
    window.suiPropertyList->SetCurrent(&bridging);
    ASSERT_TRUE(window.suiPropertyList->BeginEdit(bridging));
    auto* choices = qobject_cast<QComboBox*>(window.suiPropertyList->Editor());
    ASSERT_NE(choices, nullptr);
    choices->setCurrentIndex(1);
    window.suiPropertyList->EndEdit(true);
    EXPECT_EQ(LastWrite()[IndexOf("Bridging mode")], QVariant(4));
}

TEST_F(EditorTest, ARefusedWritePutsTheOldValueBackAndSaysSo)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    engine.Fails("IAlgorithm::SetAlgorithmValues", E_FAIL);
    Type("Upper Height (um)", "150");
    EXPECT_EQ(Row("Upper Height (um)").ValueText(), QStringLiteral("200"));
    EXPECT_FALSE(Row("Upper Height (um)").TextColour().has_value());
    EXPECT_FALSE(window.ParameterChanged[static_cast<std::size_t>(IndexOf("Upper Height (um)"))]);
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().back().prompt.contains(
        QLatin1String("\"Upper Height (um)\"")));
}

// The entry checks as the engineer meets them, in the engine's order and in
// a shuffled one: the rows are found by name.
class EntryChecks : public EditorTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EntryChecks, TypedValuesAreCheckedByTheParametersName)
{
    if (GetParam())
    {
        std::vector<int> order(guitest::PasteTable().size());
        std::iota(order.begin(), order.end(), 0);
        std::reverse(order.begin(), order.end());
        DescribeInOrder(order);
    }
    Open(kOrdinaryType);
    struct Case
    {
        const char* name;
        const char* typed;
        const char* shown;
    };
    const Case ordinary[] = {
        {"Upper Height (um)", "99", "200"}, // below the lower limit of 100
        {"Upper Height (um)", "100", "100"},
        {"Lower X Offset (um)", "5", "-90"}, // must not be positive
        {"Lower X Offset (um)", "0", "0"},
        {"Paste Size X (um)", "32768", "205"},
        {"Search Area X (um)", "100", "246"}, // 120 % of 205
        {"Search Area X (um)", "700", "615"},
        {"X Dimension(Yellow) +/- (um)", "-5", "-5"},
        {"Paste Size X (um)", "-7", "7"},        // the minus sign is discarded
        {"Upper Volume (%)", "123456", "12345"}, // a sixth digit is refused
    };
    for (const Case& c : ordinary)
        EXPECT_EQ(Type(c.name, c.typed), QString::fromLatin1(c.shown)) << c.name << " " << c.typed;

    // The percentages of a global type, clamped to the engine's bounds.
    Open(kPasteGlobal);
    ASSERT_TRUE(editingGlobalType);
    EXPECT_EQ(Type("Search Area % X", "90"), QStringLiteral("120"));
    EXPECT_EQ(Type("Search Area % X", "400"), QStringLiteral("300"));
    EXPECT_THROW(Row("Paste Size X (um)"), std::runtime_error);
    EXPECT_THROW(Row("Comment"), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(EnginesOrderAndShuffled, EntryChecks, ::testing::Bool());

TEST_F(EditorTest, TheMinusSignGoesByNameNotByTheOlderFixedPositions)
{
    // On the engine's table the rows the older code let take a minus sign
    // by position (17-24 and 31-34) are other parameters: the minus sign
    // follows the names.
    Open(kOrdinaryType);
    QStringList minusRows;
    for (int position = 1; position <= editor->suiPropertyList->Rows().Count(); ++position)
    {
        const PropertyRow& row = *editor->suiPropertyList->Rows().At(position);
        if (row.Kind() == RowKind::FreeEntry && MinusAllowed(row.Name()))
            minusRows << QStringLiteral("%1 %2").arg(position).arg(row.Name());
    }
    EXPECT_EQ(minusRows,
              (QStringList{"23 X Dimension(Yellow) +/- (um)", "24 Y Dimension(Yellow) +/- (um)",
                           "25 X Position(Yellow) +/- (um)", "26 Y Position(Yellow) +/- (um)",
                           "27 X Dimension(Cyan) +/- (um)", "28 Y Dimension(Cyan) +/- (um)",
                           "29 X Position(Cyan) +/- (um)", "30 Y Position(Cyan) +/- (um)",
                           "39 Lower X Offset (um)", "41 Lower Y Offset (um)"}));
    EXPECT_EQ(editor->suiPropertyList->Rows().At(34)->Name(), QStringLiteral("Upper Height (um)"));
    EXPECT_EQ(Type("Upper Height (um)", "-150"), QStringLiteral("150"));
}

TEST_F(EditorTest, ADisabledButtonCorrectsTheLastValueAndDoesNothingElse)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    Type("Upper Height (um)", "180");
    ASSERT_TRUE(window.suiButtonsPanel->Item("cmdReset").enabled);
    // Disabled Reset: nothing is reset, the just-saved mark goes.
    window.suiButtonsPanel->SetEnabled("cmdReset", false);
    engine.ClearCalls();
    window.fJustSaved = true;
    window.suiButtonsPanel->Click("cmdReset");
    EXPECT_FALSE(window.fJustSaved);
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 0);
    EXPECT_EQ(engine.CountOf("IAlgorithm::SetAlgorithmValues"), 0);
    EXPECT_EQ(Row("Upper Height (um)").ValueText(), QStringLiteral("180"));

    // Disabled "Next..": the last edited value, made invalid behind the
    // list's back, is corrected and written, and nothing else happens.
    window.suiButtonsPanel->SetEnabled("cmdNext", false);
    window.suiPropertyList->Rows().StoreValue(Row("Upper Height (um)"), QStringLiteral("40000"));
    window.suiButtonsPanel->Click("cmdNext");
    EXPECT_EQ(Row("Upper Height (um)").ValueText(), QStringLiteral("32767"));
    EXPECT_EQ(LastWrite()[IndexOf("Upper Height (um)")], QVariant(32767));
    EXPECT_EQ(engine.CountOf("IAlgorithm::GetAlgorithmProperties"), 0);

    // Enabled, Reset puts the values of the fill back and commits.
    window.suiButtonsPanel->Click("cmdReset");
    EXPECT_EQ(LastWrite()[IndexOf("Upper Height (um)")], QVariant(200));
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 2); // reset, refill
    EXPECT_FALSE(window.DeviceTypeChangedFlag);
    EXPECT_FALSE(window.suiButtonsPanel->Item("cmdReset").enabled);
    EXPECT_EQ(Row("Upper Height (um)").ValueText(), QStringLiteral("200"));
}

TEST_F(EditorTest, PlacementSurvivesClosingAndADamagedValueIsIgnored)
{
    // The values are of the whole window, its frame included (the test
    // platform draws one), and the whole height is held.
    frmDeviceEditor& first = Open(kOrdinaryType);
    PlaceTwips(first, 1500, 900, 7200, 3000);
    const QRect whole = first.frameGeometry();
    const QSize frame = whole.size() - first.size();
    EXPECT_EQ(PixelsToTwips(whole.height()), kDeviceEditorHeight);
    first.Unload(UnloadMode::Code);
    guitest::ProcessEvents();
    const auto stored = [](const char* key)
    { return GetSetting(kDeviceEditorApplication, kDeviceEditorSection, key).toInt(); };
    EXPECT_EQ(stored("Left"), PixelsToTwips(whole.x()));
    EXPECT_EQ(stored("Top"), PixelsToTwips(whole.y()));
    EXPECT_EQ(stored("Width2"), PixelsToTwips(whole.width()));
    EXPECT_EQ(stored("Height"), kDeviceEditorHeight);
    // Reopened, it stands where it was, as large, however often.
    for (int reopening = 0; reopening < 2; ++reopening)
    {
        frmDeviceEditor& again = Open(kOrdinaryType);
        EXPECT_EQ(again.frameGeometry(), whole);
        EXPECT_EQ(again.size(), whole.size() - frame);
        again.Unload(UnloadMode::Code);
        guitest::ProcessEvents();
    }

    SaveSetting(kDeviceEditorApplication, kDeviceEditorSection, "Left", QStringLiteral("abc"));
    frmDeviceEditor& third = Open(kOrdinaryType);
    EXPECT_EQ(third.frameGeometry().x(), 0);
    EXPECT_EQ(third.frameGeometry().y(), whole.y());
    EXPECT_TRUE(third.isVisible());
    EXPECT_GT(third.suiPropertyList->Rows().Count(), 0); // the load went on
}

TEST_F(EditorTest, TheRecentTypesNeverHoldNoType)
{
    Open(kOrdinaryType);
    Open("n0000");
    const std::vector<MenuEntry> entries = editor->tlbMRU->MenuEntries(kRecentTypesMenu);
    QStringList ids;
    for (const MenuEntry& entry : entries)
        ids << entry.id;
    EXPECT_EQ(ids, QStringList{kOrdinaryType});
}

TEST_F(EditorTest, TheEngineeringWindowsStatesHideUnloadAndShowTheEditorAgain)
{
    frmEngineer engineer;
    frmDeviceEditor& window = Open(kOrdinaryType);
    // An inspect-all running: hidden while the machine is in use, shown
    // again when it waits for a board.
    window.fInspectAllRunning = true;
    engineer.ProcessStateChange(kyvMachineInUse, 0);
    EXPECT_FALSE(window.isVisible());
    window.fInspectAllRunning = false;
    engineer.ProcessStateChange(kyvWaitingForBoard, 0);
    EXPECT_TRUE(window.isVisible());
    // Nothing to show later: unloaded.
    engineer.ProcessStateChange(kyvMachineInUse, 0);
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmDeviceEditor>(), nullptr);
    EXPECT_EQ(SeamOf<DeviceEditorLink>().Find(), nullptr);
}

TEST_F(EditorTest, ModifiedKeysGoToTheSharedShortcutsAndCtrlIIsTheEditors)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    engine.ClearCalls();
    // Ctrl+R on the parameter list: the board program is remade.
    QTest::keyClick(window.suiPropertyList, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(engine.CountOf("IDatabase::Remake"), 1);
    // Ctrl+I is the editor's own inspection of the current location, not
    // the shared shortcut's.
    QTest::keyClick(window.suiPropertyList, Qt::Key_I, Qt::ControlModifier);
    const auto inspected = engine.CallsOf("IDatabase::InspectCurDevType");
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_NE(inspected[0].Input("bInDeviceEditor")->GetBool(), VARIANT_FALSE);
    EXPECT_EQ(engine.CountOf("IKT4::StartInspectBoard"), 0);
    // A key without a modifier stays the list's: it starts an edit.
    window.suiPropertyList->SetCurrent(&Row("Upper Height (um)"));
    QTest::keyClick(window.suiPropertyList, Qt::Key_1);
    EXPECT_TRUE(window.suiPropertyList->IsEditing());
    window.suiPropertyList->EndEdit(false);
}

TEST_F(EditorTest, ARecentTypeChosenFromItsButtonGoesBackToItsLocation)
{
    engine.Returns("IDatabase::GetCurrentData",
                   {Out("name", "r7"), Out("partNumber", "p"), Out("shape", "s"),
                    Out("type", kOrdinaryType), Out("machineFeeder", "")});
    frmDeviceEditor& window = Open(kOrdinaryType);
    engine.ClearCalls();
    services.popups.Choose(QString::fromLatin1(kOrdinaryType));
    window.cmdMRU->click();
    ASSERT_FALSE(services.popups.ShownMenus().empty());
    EXPECT_EQ(services.popups.ShownMenus().back().menuId, QString::fromLatin1(kRecentTypesMenu));
    const auto jogs = engine.CallsOf("IDatabase::JogToComponent");
    ASSERT_EQ(jogs.size(), 1u);
    EXPECT_EQ(guitest::InputText(jogs[0], "scomponent"), QStringLiteral("r7"));
}

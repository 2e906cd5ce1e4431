// The property list: positions that count headings, rows put under their
// heading, the edit events with a cancel that restores the value, Change
// from code, and the key events also inside the in-place editor.

#include "GuiTest.h"

#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QLineEdit>
#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Four headings as the device editor fills them, then its rows put under
// their headings in the order of the engine's properties.
class PropertyListTest : public GuiTest
{
protected:
    // The change log is connected before the filling, so each value set here is recorded: four
    // parameters and the mode make the five entries that one test counts. The headings come first
    // because each later row is put under one of them by key.
    void SetUp() override
    {
        GuiTest::SetUp();
        list.OnChange([this](PropertyRow& row) { log << "change " + row.Name(); });
        PropertyListModel& rows = list.Rows();
        for (const auto& [key, opened] : {std::pair{"Key::General", true},
                                          {"Key::Polarities", false},
                                          {"Key::Bridging", false},
                                          {"Key::Thresholds", true}})
        {
            // mid(5) drops "Key::", so "Key::General" is shown as "General".
            PropertyRow& heading = rows.Add(key, QString(key).mid(5), RowKind::Heading);
            // Goes through the control and not the model, since the rows under a closed heading
            // must also be hidden on the screen.
            list.SetOpened(heading, opened);
        }
        Parameter("Key::Thresholds", "1 -  Upper Height (um)", "Upper Height (um)", 200);
        Parameter("Key::General", "0 -  Paste Size X (um)", "Paste Size X (um)", 205);
        Parameter("Key::Bridging", "3 -  X Position(Yellow) +/- (um)",
                  "X Position(Yellow) +/- (um)", 0);
        Parameter("Key::General", "0 -  Nominal Height (um)", "Nominal Height (um)", 150);
        PropertyRow& mode = rows.Add("0 -  Mode", "Mode\t", RowKind::DropDown);
        rows.PutUnder(mode, rows.Item("Key::General"));
        rows.AddChoice(mode, "0 - One Blob", 2);
        rows.AddChoice(mode, "1 - All Blobs", 2);
        // The name is set before the value because the change log records Name(): the entry has to
        // read "Mode", without the caption's tab.
        rows.SetName(mode, "Mode");
        list.SetValue(mode, "0 - One Blob");
        list.resize(400, 300);
        list.show();
    }

    // Adds a row at the end, then moves it below the last row of its heading, so rows of one
    // heading keep the order of the calls. The value comes last, when the row has its place and
    // its name, as setting it raises Change.
    PropertyRow& Parameter(const QString& heading, const QString& key, const QString& name,
                           int value)
    {
        PropertyListModel& rows = list.Rows();
        PropertyRow& row = rows.Add(key, name + u'\t', RowKind::FreeEntry);
        rows.PutUnder(row, rows.Item(heading));
        rows.SetName(row, name);
        list.SetValue(row, value);
        return row;
    }

    QStringList Keys() const
    {
        QStringList keys;
        // Positions run from 1 to Count and include headings as well as rows hidden under closed
        // ones.
        for (int position = 1; position <= list.Rows().Count(); ++position)
            keys << list.Rows().Item(position).Key();
        return keys;
    }

    PropertyList list{"suiPropertyList"};
    QStringList log;
};

TEST_F(PropertyListTest, PositionsCountHeadingsAndRowsStandUnderTheirHeading)
{
    EXPECT_EQ(Keys(), (QStringList{"Key::General", "0 -  Paste Size X (um)",
                                   "0 -  Nominal Height (um)", "0 -  Mode", "Key::Polarities",
                                   "Key::Bridging", "3 -  X Position(Yellow) +/- (um)",
                                   "Key::Thresholds", "1 -  Upper Height (um)"}));
    PropertyListModel& rows = list.Rows();
    EXPECT_EQ(rows.Item("0 -  Mode").Position(), 4);
    EXPECT_EQ(&rows.Item(9), &rows.Item("1 -  Upper Height (um)"));
    // Moving to the heading's position less one is where PutUnder put it.
    PropertyRow& paste = rows.Item("0 -  Paste Size X (um)");
    // Polarities is at 5, so the row goes to 4, the last place under General; Nominal Height and
    // Mode move up to 2 and 3.
    rows.Move(paste, rows.Item("Key::Polarities").Position() - 1);
    EXPECT_EQ(paste.Position(), 4);
    // A closed heading hides its rows on the screen; they keep their positions.
    EXPECT_TRUE(list.isRowHidden(6, {}));
    // The view counts rows from 0, so rows 6 and 8 are positions 7 and 9: one under the closed
    // Bridging, the other under the open Thresholds.
    EXPECT_FALSE(list.isRowHidden(8, {}));
    EXPECT_EQ(rows.HeadingOf(rows.Item(7))->Key(), "Key::Bridging");
    EXPECT_THROW(rows.Add("Key::General", "again", RowKind::Heading), RuntimeError);
    // There are nine rows, so 10 is the first position out of range; the refused Add just above
    // must not have made a tenth.
    EXPECT_THROW(rows.Item(10), RuntimeError);
}

TEST_F(PropertyListTest, ChangeIsRaisedAlsoWhileCodeFillsTheList)
{
    EXPECT_EQ(log.size(), 5); // one per value set by the fill
    // The mode already has this value, and Change is raised all the same.
    list.SetValue(list.Rows().Item("0 -  Mode"), "0 - One Blob");
    EXPECT_EQ(log.back(), "change Mode");
    EXPECT_EQ(log.size(), 6);
}

TEST_F(PropertyListTest, ACancelledAfterEditRestoresTheValue)
{
    PropertyRow& height = list.Rows().Item("1 -  Upper Height (um)");
    // Removes the entries from the filling, so that the log shows only what the edits raise.
    log.clear();
    QStringList seen;
    list.OnBeforeEdit([&](PropertyRow& row, bool&) { seen << "before " + row.ValueText(); });
    list.OnAfterEdit(
        [&](PropertyRow& row, bool& cancel)
        {
            // The row already holds the new text when the handler runs, which is why it can judge
            // "99" by reading the row. Cancelling has to put 200 back afterwards, without raising
            // Change.
            seen << "after " + row.ValueText();
            cancel = row.ValueText() == "99";
        });
    ASSERT_TRUE(list.BeginEdit(height));
    auto* editor = qobject_cast<QLineEdit*>(list.Editor());
    ASSERT_NE(editor, nullptr);
    editor->setText("99");
    list.EndEdit(true);
    EXPECT_EQ(height.ValueText(), "200");
    EXPECT_TRUE(log.isEmpty());
    // The second edit starts from the restored value, so BeforeEdit sees 200 again and not the
    // rejected 99.
    ASSERT_TRUE(list.BeginEdit(height));
    qobject_cast<QLineEdit*>(list.Editor())->setText("150");
    list.EndEdit(true);
    EXPECT_EQ(height.ValueText(), "150");
    EXPECT_EQ(log, QStringList{"change Upper Height (um)"});
    EXPECT_EQ(seen, (QStringList{"before 200", "after 99", "before 200", "after 150"}));
    // BeforeEdit may refuse the edit; read-only and heading rows take none.
    list.OnBeforeEdit([](PropertyRow&, bool& cancel) { cancel = true; });
    // The new handler takes the place of the recording one, and its cancel makes BeginEdit return
    // false without opening an editor.
    EXPECT_FALSE(list.BeginEdit(height));
    EXPECT_FALSE(list.BeginEdit(list.Rows().Item("Key::General")));
}

TEST_F(PropertyListTest, KeysTypedInsideTheEditorReachTheKeyFilter)
{
    PropertyRow& paste = list.Rows().Item("0 -  Paste Size X (um)");
    QList<int> typed;
    list.OnKeyPress(
        [&](int& charCode)
        {
            // Noted before it is changed, so typed holds the keys as pressed, while the editor
            // receives what the filter leaves in charCode.
            typed << charCode;
            if (charCode == 'a')
                charCode = 0; // refused
            else if (charCode == '-')
                charCode = '5'; // replaced
        });
    list.SetCurrent(&paste);
    list.setFocus();
    // This first key also passes the filter, and only once. It replaces the old 205 instead of
    // being added to it.
    QTest::keyClick(&list, Qt::Key_1); // on the list: starts the edit with "1"
    ASSERT_TRUE(list.IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(list.Editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A);
    QTest::keyClick(editor, Qt::Key_Minus);
    QTest::keyClick(editor, Qt::Key_2);
    // "1" began the edit, "a" was refused, "-" became "5" and "2" went through unchanged.
    EXPECT_EQ(editor->text(), "152");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(paste.ValueText(), "152");
    // Return comes last as 13: it passes the filter too, besides ending the edit.
    EXPECT_EQ(typed, (QList<int>{'1', 'a', '-', '2', 13}));
}

TEST_F(PropertyListTest, EscapeInsideTheEditorKeepsTheOldValue)
{
    PropertyRow& paste = list.Rows().Item("0 -  Paste Size X (um)");
    QList<int> typed;
    list.OnKeyPress([&](int& charCode) { typed << charCode; });
    ASSERT_TRUE(list.BeginEdit(paste));
    auto* editor = qobject_cast<QLineEdit*>(list.Editor());
    // Typed and not set by setText, so that the digits take the same way through the filter as the
    // Escape that follows.
    QTest::keyClicks(editor, "77");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(paste.ValueText(), "205");
    // Escape is reported to the filter as 27 even though it ends the edit and drops the text.
    EXPECT_EQ(typed.back(), 27);
}

TEST_F(PropertyListTest, CurrentAndFirstVisibleRowsAreReadAndWritten)
{
    PropertyListModel& rows = list.Rows();
    // The forty rows take positions 10 to 49, enough to scroll a list 300 pixels high.
    // ReadOnlyText bars the user from editing, but code can still set the value.
    for (int i = 0; i < 40; ++i)
        list.SetValue(rows.Add("extra" + QString::number(i), "Extra", RowKind::ReadOnlyText), i);
    list.SetCurrent(&rows.Item(30));
    EXPECT_EQ(list.Current()->Position(), 30);
    list.SetTopPosition(1);
    EXPECT_EQ(list.TopPosition(), 1);
    list.SetTopPosition(20);
    EXPECT_EQ(list.TopPosition(), 20);
    // A click makes the row current and raises Click; a heading opens or closes.
    QStringList clicked;
    list.OnClick([&](PropertyRow& row) { clicked << row.Key(); });
    // Scrolls back to the start so that Polarities, at position 5, lies inside the viewport; a
    // click on a row scrolled out of sight would miss it.
    list.SetTopPosition(1);
    PropertyRow& polarities = rows.Item("Key::Polarities");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(rows.IndexOf(polarities)).center());
    EXPECT_EQ(clicked, QStringList{"Key::Polarities"});
    // SetUp left this heading closed, so a single click has to open it.
    EXPECT_TRUE(polarities.Opened());
    EXPECT_EQ(list.Current(), &polarities);
}

} // namespace

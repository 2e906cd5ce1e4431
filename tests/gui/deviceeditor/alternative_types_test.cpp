// The alternatives of a device type as the editor's grid keeps them: the
// marks and the engine's modes both ways, the saved order, removing the
// last alternative, the device types window's Add up to four.

#include "EditorFixture.h"

#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/alternates/AlternativeTypes.h"
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace gui;
using guitest::EditorTest;
using guitest::InputNumber;
using guitest::InputText;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

const QString kPrimary = QStringLiteral("pa_0400x0200f100");

// The mode is a number to look up, not a sum of flags: pol alone is 1 and off alone is 2, yet off
// with pol is 4, because 3 already means skew alone.
struct ModeCase
{
    bool off;
    bool pol;
    bool skew;
    int mode;
};
// Every combination of the three marks and the mode the engine knows it by.
const ModeCase kModes[] = {
    {false, false, false, 0}, {false, true, false, 1}, {true, false, false, 2},
    {false, false, true, 3},  {true, true, false, 4},  {false, true, true, 5},
    {true, false, true, 6},   {true, true, true, 7},
};

QString Mark(bool set)
{
    return set ? QStringLiteral("x") : QString();
}

// Works on a bare grid model without the editor window. The five columns are the alternative's
// name, a mark that the saved modes do not cover, then off, pol and skew; row 0 is the heading, so
// alternatives start at row 1.
class Alternates : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        grid.SetCols(5);
        grid.SetRows(1);
    }
    // The engine answers the alternatives last inserted for the primary.
    void AnswerWithInserted()
    {
        // Turns the recorded inserts into the engine's next answer, so it must run after a save
        // and before the calls are cleared. The alternative's name is read from "sPrimary", since
        // the insert call passes the primary type as "sSecondary".
        QStringList names;
        std::vector<kyv::com::Variant> modes;
        for (const RecordedCall& call : engine.CallsOf("IDatabase::InsertAlternativeType"))
        {
            names << InputText(call, "sPrimary");
            modes.push_back(kyv::com::Variant::I4(InputNumber(call, "mode")));
        }
        engine.Returns("IDatabase::GetSecondaryTypes",
                       {{"vAlternates", TextList(names)}, {"vMasks", guitest::ValueList(modes)}});
    }
    FlexGridModel grid;
};

// Saves the eight mark combinations and loads them into a second grid, so an error in either
// direction shows. Distinct names, alt0 to alt7, also expose a change of order.
TEST_F(Alternates, EveryModeRoundTripsInSavedOrder)
{
    // The tabs split each text into the five cells. For i = 4 the row is alt4, x, x, x and an
    // empty skew, which must be saved as mode 4.
    for (std::size_t i = 0; i < std::size(kModes); ++i)
        grid.AddItem(QStringLiteral("alt%1\tx\t%2\t%3\t%4")
                         .arg(i)
                         .arg(Mark(kModes[i].off), Mark(kModes[i].pol), Mark(kModes[i].skew)));
    AlternativeTypes::Save(grid, kPrimary);

    // The old entry is deleted before the primary and its alternatives are inserted again, and the
    // save call comes once, after the last insert.
    EXPECT_EQ(engine.CallNames(),
              (std::vector<std::string>{
                  "IDatabase::DeletePrimaryAlternativeType",
                  "IDatabase::InsertPrimaryAlternativeType", "IDatabase::InsertAlternativeType",
                  "IDatabase::InsertAlternativeType", "IDatabase::InsertAlternativeType",
                  "IDatabase::InsertAlternativeType", "IDatabase::InsertAlternativeType",
                  "IDatabase::InsertAlternativeType", "IDatabase::InsertAlternativeType",
                  "IDatabase::InsertAlternativeType", "IDatabase::SaveAlternativeTypes"}));
    const auto inserted = engine.CallsOf("IDatabase::InsertAlternativeType");
    for (std::size_t i = 0; i < std::size(kModes); ++i)
    {
        SCOPED_TRACE(i);
        // The first argument is the primary, whatever the interface calls it.
        EXPECT_EQ(InputText(inserted[i], "sSecondary"), kPrimary);
        EXPECT_EQ(InputText(inserted[i], "sPrimary"), QStringLiteral("alt%1").arg(i));
        EXPECT_EQ(InputNumber(inserted[i], "mode"), kModes[i].mode);
    }

    AnswerWithInserted();
    FlexGridModel loaded;
    loaded.SetCols(5);
    AlternativeTypes::Load(loaded, kPrimary);
    // Eight alternatives and the heading row make nine.
    ASSERT_EQ(loaded.Rows(), 9);
    for (std::size_t i = 0; i < std::size(kModes); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        SCOPED_TRACE(row);
        EXPECT_EQ(loaded.TextMatrix(row, 0), QStringLiteral("alt%1").arg(i));
        EXPECT_EQ(loaded.TextMatrix(row, 1), QStringLiteral("x"));
        EXPECT_EQ(loaded.TextMatrix(row, 2), Mark(kModes[i].off));
        EXPECT_EQ(loaded.TextMatrix(row, 3), Mark(kModes[i].pol));
        EXPECT_EQ(loaded.TextMatrix(row, 4), Mark(kModes[i].skew));
    }
}

// Three names meet only two modes, so the third name is dropped and the grid ends with the heading
// and two rows. Modes 99 and -1 match no combination, and their rows stay with off, pol and skew
// empty.
TEST_F(Alternates, ModesOutsideTheTableAndMismatchedListsMarkNothingAndStopAtTheShorter)
{
    engine.Returns(
        "IDatabase::GetSecondaryTypes",
        {{"vAlternates", TextList({"a1", "a2", "a3"})},
         {"vMasks", guitest::ValueList({kyv::com::Variant::I4(99), kyv::com::Variant::I4(-1)})}});
    AlternativeTypes::Load(grid, kPrimary);
    ASSERT_EQ(grid.Rows(), 3);
    for (int row = 1; row <= 2; ++row)
        for (int col = 2; col <= 4; ++col)
            EXPECT_TRUE(grid.TextMatrix(row, col).isEmpty());
}

// The toggles on columns 1 and 0 and on the heading row must change nothing. Toggling column 2 a
// second time clears its mark again.
TEST_F(Alternates, TogglingTouchesOnlyTheMarkColumnsOfAlternatives)
{
    grid.AddItem(QStringLiteral("a1\tx"));
    AlternativeTypes::ToggleCell(grid, 1, 2);
    AlternativeTypes::ToggleCell(grid, 1, 1);
    AlternativeTypes::ToggleCell(grid, 1, 0);
    AlternativeTypes::ToggleCell(grid, 0, 3);
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("a1"));
    AlternativeTypes::ToggleCell(grid, 1, 2);
    EXPECT_TRUE(grid.TextMatrix(1, 2).isEmpty());
}

// Remove tells the engine at once and returns the removed name. The save that follows finds no
// alternatives, so it deletes the primary's entry and does not insert it again.
TEST_F(Alternates, RemovingTheOnlyAlternativeDeletesTheEntry)
{
    grid.AddItem(QStringLiteral("a1\tx\tx\tx\tx"));
    EXPECT_EQ(AlternativeTypes::Remove(grid, 1, kPrimary), QStringLiteral("a1"));
    EXPECT_EQ(grid.Rows(), 1);
    AlternativeTypes::Save(grid, kPrimary);
    EXPECT_EQ(engine.CallNames(),
              (std::vector<std::string>{"IDatabase::DeleteAlternativeType",
                                        "IDatabase::DeletePrimaryAlternativeType",
                                        "IDatabase::SaveAlternativeTypes"}));
    const auto removed = engine.CallsOf("IDatabase::DeleteAlternativeType");
    // Here the argument names match their contents, the alternative being "sSecondary", which is
    // the reverse of the insert call.
    EXPECT_EQ(InputText(removed[0], "sSecondary"), QStringLiteral("a1"));
    EXPECT_EQ(InputText(removed[0], "sPrimary"), kPrimary);
}

// The grid holds an alternative, so the missing calls come from the type passed and not from an
// empty list. Not even the deletion of the old entry may be sent.
TEST_F(Alternates, NoTypeAndTheUntrainedTypeSaveNothing)
{
    grid.AddItem(QStringLiteral("a1\tx"));
    AlternativeTypes::Save(grid, QString());
    AlternativeTypes::Save(grid, QStringLiteral("n0000"));
    EXPECT_TRUE(engine.CallNames().empty());
}

// Goes through the real windows: the editor's button opens the chooser, and each Select there adds
// to the editor's grid.
TEST_F(EditorTest, TheDeviceTypesWindowAddsUpToFourAlternatives)
{
    Open(guitest::kOrdinaryType);
    editor->cmdAddSecondary->click();
    auto* chooser = LoadedInstance<frmDeviceTypes>();
    ASSERT_NE(chooser, nullptr);
    ListModel& items = chooser->ListViewDeviceTypes->ListItems();
    items.Add(QString(), QStringLiteral("pa_0300x0300f100"));
    chooser->ListViewDeviceTypes->SetSelectedItem(items.At(1));
    // The selection stays on one item, so the same type is added four times and a repeat is not
    // refused.
    for (int added = 1; added <= 4; ++added)
        chooser->cmdSelect->click();
    const FlexGridModel& grid = editor->fgdAlternates->Cells();
    ASSERT_EQ(grid.Rows(), 5);
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(grid.TextMatrix(4, col), TextOrEmpty(1199));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    // Each Add saves twice, first the grid as it was and then with the new row, and each save
    // inserts every alternative again: 0 + 1, 1 + 2, 2 + 3 and 3 + 4 make 16.
    EXPECT_EQ(engine.CountOf("IDatabase::InsertAlternativeType"), 0 + 1 + 1 + 2 + 2 + 3 + 3 + 4);

    // The fifth: the message, the grid as it was, saved twice all the same.
    engine.ClearCalls();
    chooser->cmdSelect->click();
    EXPECT_EQ(grid.Rows(), 5);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(671));
    EXPECT_EQ(engine.CountOf("IDatabase::SaveAlternativeTypes"), 2);
    // The refused Add leaves four rows for both saves, hence 4 + 4 inserts.
    EXPECT_EQ(engine.CountOf("IDatabase::InsertAlternativeType"), 8);
    // The fixture's TearDown unloads only the editor by itself, so the chooser is closed here.
    chooser->Unload(UnloadMode::Code);
}

} // namespace

// The classification of a picked name and the program-by and history
// commands of the pop-up menu it sets.

#include "EngineerFixture.h"

#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;

namespace
{

// Each test primes the fake engine with the type it will give for a location, calls one window
// method, and reads back what that left. The first test looks at the four global flags, the others
// at the tools of the tool bar and the entries of the pop-up. The lookup works on the menu shown
// last, so PopupMenu must run before Entry, and after the call that sets the items.
class ItemClassification : public EngineerWindowTest
{
protected:
    // The entry of the last recorded pop-up by id, in it or its sub-menus.
    const MenuEntry* Entry(const QString& id) const
    {
        // With no menu recorded the answer is nullptr, the same as for an unknown id, so a test
        // can check both with one assertion.
        const auto& shown = services.popups.ShownMenus();
        return shown.empty() ? nullptr : Find(shown.back().entries, id);
    }
    // Searches depth first and looks at an entry before its own sub-menu, so of two entries with
    // the same id the earlier in that order wins. The result points into the vector passed in and
    // holds only while that vector is unchanged.
    static const MenuEntry* Find(const std::vector<MenuEntry>& entries, const QString& id)
    {
        for (const MenuEntry& entry : entries)
        {
            if (entry.id == id)
                return &entry;
            if (const MenuEntry* inner = Find(entry.submenu, id))
                return inner;
        }
        return nullptr;
    }
};

struct ItemCase
{
    const char* item;
    const char* engineType; // nullptr: the engine is not asked
    bool packageStyle;
    bool packageType;
    bool trained;
    bool untrained;
};

const ItemCase kItems[] = {
    {"P0805X050F", nullptr, true, false, false, false},
    {"pa_9999_res-10k", nullptr, false, true, false, false},
    {"c1", "pa_0805x050f050", false, false, true, false}, // a location with a type
    {"r1", "n0000", false, false, true, false},           // no known type still counts
    {"NOSUCH", "", false, false, false, true},
    {"PX", "", false, false, false, true}, // an X but no F after it
};

// The item's own form settles the first two rows without a question to the engine. For the others
// the answer decides: a non-empty type, even n0000, means trained, and an empty one means
// untrained.
TEST_F(ItemClassification, EachNameSetsExactlyOneFlag)
{
    for (const ItemCase& c : kItems)
    {
        SCOPED_TRACE(c.item);
        // The log must start empty for the row, or the count of questions below would include
        // those of earlier rows.
        engine.ClearCalls();
        // All four flags start true, so a flag the call forgets to clear fails the row; starting
        // from false would hide that.
        packageStyleSelected = packageTypeSelected = trainedItemSelected = untrainedItemSelected =
            true;
        // An empty text is still an answer to be queued; nullptr marks the rows where the question
        // itself would be the failure.
        if (c.engineType)
            engine.Once("IDatabase::GetTypeAssociatedWithLocation",
                        {S_OK, {Out("type", c.engineType)}, {}, {}});
        window->FindSelectedItem(QString::fromLatin1(c.item));
        EXPECT_EQ(packageStyleSelected, c.packageStyle);
        EXPECT_EQ(packageTypeSelected, c.packageType);
        EXPECT_EQ(trainedItemSelected, c.trained);
        EXPECT_EQ(untrainedItemSelected, c.untrained);
        const auto asked = engine.CallsOf("IDatabase::GetTypeAssociatedWithLocation");
        EXPECT_EQ(asked.size(), c.engineType ? 1u : 0u);
        if (!asked.empty())
        {
            EXPECT_EQ(asked[0].Input("location")->GetBstr().str(), c.item);
        }
    }
}

TEST_F(ItemClassification, TheComponentMenuShowsWhatTheClassAllows)
{
    struct MenuCase
    {
        const char* item;
        const char* engineType;
        bool pyramid;
        bool packageEnabled;
        bool typeEnabled;
        bool depositHistory;
        bool partHistory;
    };
    const MenuCase cases[] = {
        {"c1", "pa_0805x050f050", false, false, true, true, false},
        {"r1", "n0000", true, false, true, true, false},
        {"nosuch", "", true, true, false, false, false},
        {"P0805X050F", nullptr, true, false, true, false, true},
        {"P0805X050F", nullptr, false, false, true, false, false},
        {"pa_9999_res-1k", nullptr, true, false, true, false, true},
    };
    for (const MenuCase& c : cases)
    {
        // P0805X050F stands in the table twice, and the suffix tells its two rows apart in a
        // failure message.
        SCOPED_TRACE(std::string(c.item) + (c.pyramid ? " pyramid" : ""));
        window->pyramidFileEnabled = c.pyramid;
        if (c.engineType)
            engine.Once("IDatabase::GetTypeAssociatedWithLocation",
                        {S_OK, {Out("type", c.engineType)}, {}, {}});
        // Enabled and visible states are set on the tools first; the menu recorded by PopupMenu
        // afterwards is what Entry reads.
        window->SetProgramByMenuItems(true, QString::fromLatin1(c.item));
        window->SSActiveToolBars1->PopupMenu(QStringLiteral("ID_OnComponent"));
        const MenuEntry* package = Entry("ID_ProgramByPackage");
        const MenuEntry* type = Entry("ID_ProgramByTypeRef");
        const MenuEntry* height = Entry("ID_ProgramByHeight");
        const MenuEntry* deposit = Entry("ID_DepositHistory");
        // The part history stands in the tree's pop-up only.
        const ToolRef part = window->SSActiveToolBars1->Tools(QStringLiteral("ID_PartHistory"));
        // Stops the test before a missing entry is dereferenced by the checks below.
        ASSERT_TRUE(package && type && height && deposit && part.Exists());
        EXPECT_EQ(package->enabled, c.packageEnabled);
        EXPECT_EQ(type->enabled, c.typeEnabled);
        // The height entry has no column of its own because it is expected to follow the type
        // entry in every row.
        EXPECT_EQ(height->enabled, c.typeEnabled);
        EXPECT_EQ(deposit->visible, c.depositHistory);
        EXPECT_EQ(part.Visible(), c.partHistory);
    }
}

TEST_F(ItemClassification, TheTreeMenuUsesTheTreeTypeToolAndLeavesTheComponentOne)
{
    // Disabled beforehand, so the last check can tell whether the call for the tree has switched
    // the component menu's tool on by mistake.
    window->SSActiveToolBars1->Tools(QStringLiteral("ID_ProgramByTypeRef")).SetEnabled(false);
    engine.Once("IDatabase::GetTypeAssociatedWithLocation", {S_OK, {Out("type", "r0805")}, {}, {}});
    window->SetProgramByMenuItems(false, QStringLiteral("r3"));
    window->SSActiveToolBars1->PopupMenu(QStringLiteral("ID_TrainedRefDesOnTree"));
    ASSERT_NE(Entry("ID_ProgramByType"), nullptr);
    EXPECT_TRUE(Entry("ID_ProgramByType")->enabled);
    EXPECT_FALSE(Entry("ID_ProgramByPackage")->enabled);
    EXPECT_TRUE(Entry("ID_DepositHistory")->visible);
    EXPECT_FALSE(window->SSActiveToolBars1->Tools(QStringLiteral("ID_ProgramByTypeRef")).Enabled());
}

} // namespace

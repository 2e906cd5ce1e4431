// The inspection results tree: the plain fill under the display limit, the
// grouped fill by device type, the passed branch fetched at each opening,
// a second fill, engine lists of any content, and what a click on a
// failure does by its button.

#include "EngineerFixture.h"
#include "LaterWindowFakes.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/ComponentImageLink.h"

#include "Veskor/VeskorTypes.h"

#include <QCoreApplication>
#include <QTest>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutI4;
using guitest::TextList;

namespace
{

// Each test queues engine lists, fills or opens the tree, and then checks nodes by key or by
// position. Positions count from 1, with the passed root first and the failed root second.
class ResultsTree : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // Clearing does not leave the tree empty: it puts the two roots back, and Passed() and
        // Failed() rely on them.
        window->ClearInspectionListTree();
    }
    // These answers stand for every later call, unlike the lists, which are queued one at a time.
    // Calling it again changes limit and view for the following fills.
    void Limit(int limit, bool grouped = false)
    {
        engine.Returns("IActionOnFailure::GetMaxErrorsForDisplay",
                       {OutI4("MaxErrorsForDisplay", limit)});
        engine.Returns("ICalibration::GetDisplayByPartNumberStatus",
                       {OutI4("DisplayByPartNumber", grouped ? 1 : 0)});
    }
    void NextList(const QStringList& names, const QStringList& errors,
                  const QStringList& groups = {})
    {
        // Answers one fetch only, so each expected fetch needs its own NextList beforehand. The
        // three lists belong together by position: name, error text, group.
        engine.Once("IActionOnFailure::GetInspectedList", {S_OK,
                                                           {{"passedFailedList", TextList(names)},
                                                            {"errorList", TextList(errors)},
                                                            {"partList", TextList(groups)}},
                                                           {},
                                                           {}});
    }
    TreeModel& Nodes() { return window->theInspectionTreeView_->Nodes(); }
    TreeNode& Failed() { return Nodes().Item(QStringLiteral("Failed Components")); }
    TreeNode& Passed() { return Nodes().Item(QStringLiteral("Passed Components")); }
};

// Counts from 1: prefix "r" and count 3 give r1, r2, r3.
QStringList Numbered(const char* prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QString::fromLatin1(prefix) + QString::number(i);
    return names;
}

TEST_F(ResultsTree, StartsWithItsTwoRoots)
{
    ASSERT_EQ(Nodes().Count(), 2);
    EXPECT_EQ(Nodes().At(1)->Key(), QStringLiteral("Passed Components"));
    // The shown text comes from the text table, while the key is fixed, which is why lookups go by
    // key.
    EXPECT_EQ(Nodes().At(2)->Text(), TextOrEmpty(1190));
    EXPECT_TRUE(Failed().Expanded());
}

TEST_F(ResultsTree, ThePlainViewListsUpToTheDisplayLimit)
{
    Limit(3);
    const QStringList names = Numbered("r", 10);
    NextList(names, QStringList(10, QStringLiteral("Low Volume.")));
    window->GetErrors(true);
    ASSERT_EQ(Failed().Children(), 3);
    // The number is that of the failures listed, 3, not of the 10 that the engine sent.
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190) + QStringLiteral("\t(3)"));
    // The two roots take positions 1 and 2, so the first failure is node 3 and the third is node
    // 5.
    EXPECT_EQ(Nodes().At(3)->Key(), QStringLiteral("r1"));
    EXPECT_EQ(Nodes().At(3)->Text(), QStringLiteral("r1\tLow Volume."));
    EXPECT_EQ(Nodes().At(5)->Key(), QStringLiteral("r3"));
}

TEST_F(ResultsTree, ALimitOfZeroStillListsTheFirstAndNoFailureLeavesThePlainText)
{
    Limit(0);
    NextList({"c1", "c2"}, {"Missing.", "Missing."});
    window->GetErrors(true);
    // One failure is listed even at a limit of zero, so the limit cannot be used to hide failures
    // altogether.
    EXPECT_EQ(Failed().Children(), 1);
    // Brings back the plain root text; otherwise the count from the first fill would still be
    // there.
    window->ClearInspectionListTree();
    NextList({}, {});
    window->GetErrors(true);
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190));
}

TEST_F(ResultsTree, ASecondFillStopsAtTheFirstFailureListedAlready)
{
    Limit(10);
    NextList({"c1", "c2"}, {"Missing.", "Missing."});
    window->GetErrors(true);
    // c3 is new and is added, c1 is already in the tree and ends the fill, so c4 is never reached:
    // 2 + 1 = 3 children.
    NextList({"c3", "c1", "c4"}, {"Missing.", "Missing.", "Missing."});
    window->GetErrors(true);
    EXPECT_EQ(Failed().Children(), 3);
    EXPECT_EQ(Nodes().Find(QStringLiteral("c4")), nullptr);
    // The failed root keeps the text of the first fill.
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190) + QStringLiteral("\t(2)"));
}

TEST_F(ResultsTree, TheGroupedViewCountsEachGroup)
{
    // The limit of 2 has no effect in this view: all four failures are listed and counted.
    Limit(2, true);
    NextList({"r1", "r2", "c1", "r3"}, {"a.", "b.", "c.", "d."},
             {"res_0603", "res_0603", "cap_0805", "res_0603"});
    window->GetErrors(true);
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190) + QStringLiteral("\t(4)"));
    // The group's count comes first, followed by two blanks and the name. The group name is also
    // the node's key, so a location must not have the same one.
    EXPECT_EQ(Nodes().Item(QStringLiteral("res_0603")).Text(), QStringLiteral("(3)  res_0603"));
    EXPECT_EQ(Nodes().Item(QStringLiteral("cap_0805")).Text(), QStringLiteral("(1)  cap_0805"));
    EXPECT_EQ(Nodes().Item(QStringLiteral("res_0603")).Children(), 3);
    EXPECT_EQ(Nodes().Item(QStringLiteral("r2")).Parent()->Key(), QStringLiteral("res_0603"));
}

TEST_F(ResultsTree, HostileListsSkipWhatCannotBeAdded)
{
    Limit(100, true);
    // A duplicate location, an empty name, a tab, a group named like a
    // location, a group text without a count.
    NextList({"r1", "r1", "", "a\tb", "grp", "x9"}, {"e", "e", "e", "e", "e"},
             {"g1", "g1", "g1", "g2", "grp", ""});
    window->GetErrors(true);
    // r1 once and the empty name; the second r1 is turned down as a duplicate key.
    EXPECT_EQ(Nodes().Item(QStringLiteral("g1")).Children(), 2);
    EXPECT_NE(Nodes().Find(QStringLiteral("a\tb")), nullptr);
    // The count is of the locations listed: r1 once, the empty name and
    // "a\tb"; the location named like its group and the one without a group
    // could not be added.
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190) + QStringLiteral("\t(3)"));
}

TEST_F(ResultsTree, ARefreshOfTheGroupedViewCountsEachFailureOnce)
{
    Limit(10, true);
    const QStringList names = {"r1", "r2", "c1"};
    const QStringList errors = {"a.", "b.", "c."};
    const QStringList groups = {"res_0603", "res_0603", "cap_0805"};
    NextList(names, errors, groups);
    window->GetErrors(true);
    // The same three lists again, as in a refresh with no change on the board. Counting the rows
    // received instead of those added would show 6 failures, and 4 in res_0603.
    NextList(names, errors, groups);
    window->GetErrors(true);
    EXPECT_EQ(Failed().Text(), TextOrEmpty(1190) + QStringLiteral("\t(3)"));
    EXPECT_EQ(Nodes().Item(QStringLiteral("res_0603")).Text(), QStringLiteral("(2)  res_0603"));
    EXPECT_EQ(Nodes().Item(QStringLiteral("res_0603")).Children(), 2);
}

TEST_F(ResultsTree, ThePassedBranchIsFetchedAtEachOpening)
{
    window->bFirstPass = false;
    NextList({"p1", "p2", "p3"}, {});
    window->theInspectionTreeView_->SetExpanded(Passed(), true);
    EXPECT_EQ(Passed().Children(), 3);
    window->theInspectionTreeView_->SetExpanded(Passed(), false);
    // Closing empties the branch, so the next opening can add the same keys again without meeting
    // duplicates.
    EXPECT_EQ(Passed().Children(), 0);
    NextList({"p1", "p2", "p3"}, {});
    window->theInspectionTreeView_->SetExpanded(Passed(), true);
    EXPECT_EQ(Passed().Children(), 3);
    const auto calls = engine.CallsOf("IActionOnFailure::GetInspectedList");
    // One fetch for each opening and none for the closing in between.
    ASSERT_EQ(calls.size(), 2u);
    // Passed and failed locations come from the same engine call; this input tells them apart.
    EXPECT_FALSE(calls[1].Input("getFailures")->GetBool());
}

TEST_F(ResultsTree, NoExpandWhileInUse)
{
    systemState = kyvMachineInUse;
    window->theInspectionTreeView_->SetExpanded(Passed(), true);
    // No list is queued here, because the expansion must be refused before the engine is asked.
    EXPECT_EQ(engine.CountOf("IActionOnFailure::GetInspectedList"), 0);
}

// The component image window as the operator feature offers it.
struct ImagesShown final : ComponentImageLink
{
    // Only notes the location, so the test can check which images were asked for and in what
    // order.
    void DisplayImage(const QString& location) override { shown.push_back(location); }
    QStringList shown;
};

TEST_F(ResultsTree, AClickOnAFailureActsInEveryStateByItsButton)
{
    guitest::LaterWindowsFake windows;
    windows.Install<DeviceEditorLink>();
    ImagesShown images;
    // Declared after the object it refers to. Locals are destroyed in reverse order, so the
    // installation ends first.
    const SeamInstallation imageSeam = SeamOf<ComponentImageLink>().Install(images);
    Limit(10);
    NextList({"c1", "c2"}, {"Missing.", "Missing."});
    window->GetErrors(true);
    window->show();
    window->SetView(3);
    // Lets the window finish its layout, since the clicks below are aimed at the rows' real
    // positions.
    QCoreApplication::processEvents();
    engine.Returns("IDatabase::GetTypeAssociatedWithLocation",
                   {guitest::Out("type", "pa_0120x0080f100x020")});
    TreeControl& tree = *window->theInspectionTreeView_;
    const auto click = [&](const char* key, Qt::MouseButton button)
    {
        // Cleared before each click, so that none depends on what the previous one left displayed.
        window->displayedComponent.clear();
        const QRect row = tree.visualRect(tree.Nodes().IndexOf(Nodes().Item(QLatin1String(key))));
        // Sent to the viewport, because visualRect gives coordinates within it and it is the
        // widget that receives mouse events.
        QTest::mouseClick(tree.viewport(), button, {}, row.center());
    };
    // Left: the failure's results and its type for the device editor, by
    // type and, by height, the global type of its height; with a board held
    // or not.
    for (int state : {kyvErrorOnBoard, kyvWaitingForBoard})
    {
        SCOPED_TRACE(state);
        systemState = state;
        // Mode 0 selects by type, so the location's type is taken over unchanged.
        programmingMode = 0;
        click("c2", Qt::LeftButton);
        EXPECT_EQ(window->selectedLocation, QStringLiteral("c2"));
        EXPECT_EQ(currentDeviceType, QStringLiteral("pa_0120x0080f100x020"));
        programmingMode = 1;
        click("c1", Qt::LeftButton);
        // Mode 1 selects by height: of pa_0120x0080f100x020 only the last figure, 020, is kept,
        // and the others are filled with nines.
        EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999x9999f999x020"));
        EXPECT_TRUE(editingGlobalType);
    }
    // Each click showed the failure's saved image.
    EXPECT_EQ(images.shown, (QStringList{"c2", "c1", "c2", "c1"}));
    // Right: the location menu, at the mouse.
    const std::size_t menus = services.popups.ShownMenus().size();
    click("c2", Qt::RightButton);
    ASSERT_EQ(services.popups.ShownMenus().size(), menus + 1);
    EXPECT_EQ(services.popups.ShownMenus().back().menuId, QStringLiteral("ID_OnComponent"));
    EXPECT_FALSE(services.popups.ShownMenus().back().screenTwips.has_value());
    EXPECT_FALSE(window->bInspectionTree);
    // Set by the right click, so that the menu's commands know which location they are meant for.
    EXPECT_EQ(window->clickedLocation, QStringLiteral("c2"));
}

} // namespace

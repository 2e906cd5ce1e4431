// The status bar's version and indicators, the auto-assign option, and the
// name helpers of the board tree and the edit-device-type command.

#include "EngineerFixture.h"

#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::OutI4;
using guitest::TextList;

namespace
{

// Checks how the window fills its status bar, reads the auto-assign option and derives device type
// names, with the engine's answers scripted first. ProXML supplies option tags and their values as
// two parallel lists, which both UpdateStatusBar and FindAutoAssignOption read. Results are then
// taken from panel texts, pictures or a global flag. The tables run row after row against one
// window, so a row can also show that what the previous one left is replaced.
class StatusBar : public EngineerWindowTest
{
protected:
    void ProXML(const QStringList& tags, const QStringList& values)
    {
        engine.Returns("IOptions::GetProXMLValues",
                       {{"Tags", TextList(tags)}, {"TagValues", TextList(values)}});
    }
    QString Panel(int index) const { return window->StatusBar1->Panel(index)->text(); }
};

TEST_F(StatusBar, HasEightPanelsWithTheirKeys)
{
    ASSERT_EQ(window->StatusBar1->PanelCount(), 8);
    const QStringList keys = {
        "ProgressBar",     "MachineStatus", "PLCStatus",      "RefPlaneVendor",
        "SoftwareVersion", "ZAxisStatus",   "RefPlaneStatus", ""};
    // Panels are numbered from 1 and the list from 0, hence the shift. The eighth panel has an
    // empty key.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(window->StatusBar1->Key(i), keys[i - 1]);
}

TEST_F(StatusBar, ShowsTheVersionAndTheIndicators)
{
    struct Case
    {
        QStringList tags;
        QStringList values;
        bool zAxis;
        bool refPlane;
    };
    // A TRUE in any letter case switches an indicator on, and a FALSE for the same tag does not
    // take it back: "true" then "FALSE" stays on. Tags must match exactly, so "active" lights
    // nothing, and "yes" does not count as true.
    const std::vector<Case> cases = {
        {{"Active", "Active"}, {"true", "FALSE"}, true, false},
        {{"Active", "Active"}, {"false", "True"}, true, false},
        {{"active", "RefPlaneEnabled"}, {"TRUE", "true"}, false, true},
        {{"Active"}, {"yes"}, false, false},
        // A value list shorter than the tags: the extra tag is not read.
        {{"Other", "Active"}, {"TRUE"}, false, false},
        {{}, {}, false, false},
    };
    engine.Returns("IKT4::GetVersion", {Out("versionNumber", "3.1.6.02.KRV")});
    engine.Returns("ICalibration::GetRefPlaneVendorName", {Out("VendorName", "Acme Plane")});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tags.join(',').toStdString());
        ProXML(c.tags, c.values);
        window->UpdateStatusBar();
        EXPECT_EQ(Panel(5), "3.1.6.02.KRV");
        EXPECT_EQ(window->StatusBar1->Panel(5)->toolTip(), "3.1.6.02.KRV");
        EXPECT_EQ(window->StatusBar1->HasPicture(6), c.zAxis);
        EXPECT_EQ(window->StatusBar1->HasPicture(7), c.refPlane);
        // The vendor is shown only with the reference plane on. The fourth row follows the one
        // that showed it, so it also proves that the panel is emptied again.
        EXPECT_EQ(Panel(4), c.refPlane ? "Acme Plane" : "");
    }
}

TEST_F(StatusBar, AVendorPastTheListKeepsTheVendorPanel)
{
    ProXML({"RefPlaneEnabled"}, {"TRUE"});
    window->StatusBar1->SetText(4, QStringLiteral("Earlier Vendor"));
    engine.Returns("ICalibration::GetRefPlaneVendor", {OutI4("VendorID", 99)});
    // This name marks an id beyond the vendor list, and the panel then keeps the text it had.
    engine.Returns("ICalibration::GetRefPlaneVendorName", {Out("VendorName", "NO MORE VENDORS")});
    window->UpdateStatusBar();
    EXPECT_EQ(Panel(4), "Earlier Vendor");
    // The id from GetRefPlaneVendor is the one passed on to ask for the name.
    EXPECT_EQ(engine.CallsOf("ICalibration::GetRefPlaneVendorName")[0].Input("VendorID")->GetI4(),
              99);
    // With the plane off the panel is cleared, so the earlier vendor survives only while the plane
    // is enabled.
    ProXML({"RefPlaneEnabled"}, {"FALSE"});
    window->UpdateStatusBar();
    EXPECT_EQ(Panel(4), "");
}

TEST_F(StatusBar, StopsAtItsFirstFailingCall)
{
    // Would light the sixth panel if the update got that far. The version call fails first, so the
    // missing picture shows that nothing after it ran.
    ProXML({"Active"}, {"TRUE"});
    engine.Fails("IKT4::GetVersion", E_NOTIMPL);
    EXPECT_THROW(window->UpdateStatusBar(), RuntimeError);
    EXPECT_FALSE(window->StatusBar1->HasPicture(6));
}

TEST_F(StatusBar, TheProgressBarDocksIntoTheFirstPanelAndBack)
{
    window->show();
    // A value other than 0, so that the reset made by docking can be seen.
    window->theProgressBar->setValue(40);
    window->DockProgressBar(true);
    EXPECT_EQ(window->theProgressBar->parentWidget(), window->StatusBar1);
    // A child's geometry is relative to its parent, so the bar matches the panel's rectangle only
    // after it has moved into the status bar.
    EXPECT_EQ(window->theProgressBar->geometry(), window->StatusBar1->PanelRect(1));
    EXPECT_FALSE(window->theProgressBar->isHidden());
    EXPECT_EQ(window->theProgressBar->value(), 0);
    window->DockProgressBar(false);
    EXPECT_EQ(window->theProgressBar->parentWidget(), window.get());
    EXPECT_TRUE(window->theProgressBar->isHidden());
}

TEST_F(StatusBar, TheAutoAssignOptionReadsOnlyTrueOrFalse)
{
    struct Case
    {
        QStringList tags;
        QStringList values;
        bool before;
        bool after;
    };
    // The option starts as true, and then each exact tag with a readable value sets it in turn.
    // "FALSE" then "junk" ends false, because junk is skipped, while "FALSE" then "True" ends
    // true. A tag in other letter case is not found and leaves the starting value.
    const std::vector<Case> cases = {
        {{}, {}, false, true},
        {{"AutoAssignToPartNumAlg"}, {"false"}, true, false},
        {{"AutoAssignToPartNumAlg"}, {"maybe"}, false, true},
        {{"AutoAssignToPartNumAlg", "AutoAssignToPartNumAlg"}, {"FALSE", "junk"}, true, false},
        {{"AutoAssignToPartNumAlg", "AutoAssignToPartNumAlg"}, {"FALSE", "True"}, true, true},
        {{"autoassigntopartnumalg"}, {"FALSE"}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.values.join(',').toStdString());
        ProXML(c.tags, c.values);
        // Set opposite to the expected result in all rows but the fifth, so a call that did
        // nothing would be noticed.
        autoAssignToPartNumAlg = c.before;
        window->FindAutoAssignOption();
        EXPECT_EQ(autoAssignToPartNumAlg, c.after);
    }
}

TEST_F(StatusBar, TheFirstNameLooksOnlyAtElementZerosEmptiness)
{
    // The name that sorts first wins: C10 comes before U12 and U3. An empty name sorts before all
    // others and so wins from any position, and an empty list gives an empty name too.
    EXPECT_EQ(window->GetFirstName({"U3", "C10", "U12"}), "C10");
    EXPECT_EQ(window->GetFirstName({"", "C10", "U12"}), "");
    EXPECT_EQ(window->GetFirstName({"r2", "", "R1"}), "");
    EXPECT_EQ(window->GetFirstName({"b"}), "b");
    EXPECT_EQ(window->GetFirstName({}), "");
}

TEST_F(StatusBar, UntrainedTypeNamesAreLowerCase)
{
    QString type;
    window->MakeUntrainedTypeName(QStringLiteral("RES-10K"), type);
    EXPECT_EQ(type, "pa_9999_res-10k");
}

TEST_F(StatusBar, ReduceToUniqueTypeKeepsTheNameUnlessTheLibraryHoldsTheCandidate)
{
    engine.Returns("IDatabase::GetDeviceTypes",
                   {{"specificDeviceTypes", TextList({"p1206f050", "s0127x050"})}});
    struct Case
    {
        const char* name;
        const char* reduced;
    };
    // The candidate ends three characters after the "f". In p1206f050a the "f" is at index 5, so
    // the first nine characters, p1206f050, are looked up and found. The fourth name keeps its
    // ending although the library holds s0127x050, because a candidate never stops before the "f".
    const Case cases[] = {
        {"p1206f050a", "p1206f050"},            // up to the "f" and three characters more
        {"p1206f05a", "p1206f05a"},             // the candidate "p1206f05a" is no unique type
        {"s0127x050f020", "s0127x050f020"},     // no "a" at or after the "f"
        {"r0805", "r0805"},                     // no "f"
        {"p1206F050a", "p1206F050a"},           // the "f" is compared exactly
        {"p0603f030a", "p0603f030a"},           // the candidate is not a unique type
        {"pa_0805x050f050", "pa_0805x050f050"}, // its "a" is before the "f"
    };
    for (const Case& c : cases)
    {
        // The method changes its argument in place, so each row needs its own copy.
        QString name = QString::fromLatin1(c.name);
        window->ReduceToUniqueType(name);
        EXPECT_EQ(name, c.reduced) << c.name;
    }
}

TEST_F(StatusBar, ReduceToUniqueTypeLeavesATypeAssignedByDeposit)
{
    // The library does hold the candidate, so only the selected node's parent can be what keeps
    // the name.
    engine.Returns("IDatabase::GetDeviceTypes", {{"specificDeviceTypes", TextList({"p1206f050"})}});
    TreeModel& tree = window->theTreeView->Nodes();
    TreeNode& parent =
        tree.Add(nullptr, QStringLiteral("dep"), QStringLiteral("Assigned By Deposit"));
    TreeNode& child = tree.Add(&parent, QStringLiteral("t"), QStringLiteral("p1206f050a"));
    window->theTreeView->SetSelectedItem(&child);
    QString name = QStringLiteral("p1206f050a");
    window->ReduceToUniqueType(name);
    EXPECT_EQ(name, "p1206f050a");
    // The parent is checked before the library is asked for its types.
    EXPECT_EQ(engine.CountOf("IDatabase::GetDeviceTypes"), 0);
}

} // namespace

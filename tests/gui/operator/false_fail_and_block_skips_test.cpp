// The false-fail dialog and the block-skips window over the fake engine.

#include "OperatorFixture.h"

#include "gui/operator/dialogs/frmBlockSkips.h"
#include "gui/operator/dialogs/frmFalseFail.h"
#include "gui/operator/links/OperatorFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QTest>

using namespace gui;
using guitest::OperatorFixture;
using guitest::OutI4;
using guitest::ProcessEvents;

namespace
{

// Drives the false-fail dialog and the block-skips window against a scripted engine, and checks
// both the calls that reach it and what the forms show. A test sets the engine's reply first, then
// gets the form from FormInstance, acts on it, runs the pending events and asks LoadedInstance
// whether the form is still there. Marked and Rows flatten recorded calls and list rows into
// strings, so one comparison covers count, order and text. The call record builds up within a
// test, so it is cleared before a new count.
class FalseFailAndBlockSkips : public OperatorFixture
{
protected:
    QStringList Marked() const
    {
        QStringList comments;
        for (const auto& call : engine.CallsOf("IDatabase::MarkCurrentLocationAsFalseFail"))
            comments.append(QString::fromStdString(call.Input("comment")->GetBstr().str()));
        return comments;
    }
    // Names and values are taken separately and may differ in length, which lets a test leave a
    // mark without a value. Call it before the window is loaded, as loading runs the inspection.
    void ScriptMarks(std::initializer_list<const char*> names, std::vector<std::int32_t> values,
                     int threshold)
    {
        kyv::com::SafeArray list(kyv::com::VT_BSTR, names.size());
        std::size_t i = 0;
        for (const char* name : names)
            list.Set(i++, kyv::com::Variant(name));
        engine.Returns(
            "IBoard::InspectBlockSkips",
            {{"Names", kyv::com::Variant(list)},
             {"PresenceValues", kyv::com::Variant(kyv::com::SafeArray::OfI4(std::move(values)))},
             OutI4("Threshold", threshold)});
    }
    // Each row: name, presence, verdict.
    static QStringList Rows(const frmBlockSkips& window)
    {
        QStringList rows;
        const ListModel& items = window.lvwBlockSkips->ListItems();
        // List items count from 1, so the loop includes Count(). A row reads like "BS1|49|Fail".
        for (int i = 1; i <= items.Count(); ++i)
        {
            const ListItem& item = items.Item(i);
            rows.append(item.Text() + "|" + item.SubItem(1) + "|" + item.SubItem(2));
        }
        return rows;
    }
};

TEST_F(FalseFailAndBlockSkips, SaveMarksWithTheCommentAsTypedAndCloseTellsNothing)
{
    // The outer spaces would expose any trimming. The empty comment shows that Save still sends
    // one mark without any text.
    for (const QString& comment : {QStringLiteral("  bridged pad "), QString()})
    {
        engine.ClearCalls();
        frmFalseFail& dialog = FormInstance<frmFalseFail>();
        dialog.ShowModeless();
        EXPECT_EQ(dialog.windowTitle(), "Mark As False Fail");
        EXPECT_EQ(dialog.cmdMarkAsFalseFail->text(), "Save");
        QTest::keyClicks(dialog.txtComment, comment);
        // Enter presses the default button, Save.
        QTest::keyClick(dialog.txtComment, Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(Marked(), QStringList{comment});
        EXPECT_EQ(LoadedInstance<frmFalseFail>(), nullptr);
    }

    engine.ClearCalls();
    frmFalseFail& dialog = FormInstance<frmFalseFail>();
    dialog.ShowModeless();
    QTest::keyClicks(dialog.txtComment, "abc");
    dialog.cmdClose->click();
    ProcessEvents();
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_EQ(LoadedInstance<frmFalseFail>(), nullptr);
}

TEST_F(FalseFailAndBlockSkips, AFailingMarkKeepsTheDialogOpenAndSaysWhy)
{
    engine.Fails("IDatabase::MarkCurrentLocationAsFalseFail", E_FAIL);
    frmFalseFail& dialog = FormInstance<frmFalseFail>();
    dialog.ShowModeless();
    dialog.cmdMarkAsFalseFail->click();
    ProcessEvents();
    // Asserted rather than expected, because the next check indexes the first box.
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.startsWith(
        "frmFalseFail:cmdMarkAsFalseFail_Click\r"));
    EXPECT_NE(LoadedInstance<frmFalseFail>(), nullptr);
    // The failed mark left the dialog loaded, so the test has to unload it itself.
    dialog.Unload();
}

TEST_F(FalseFailAndBlockSkips, VerdictsAgainstTheThreshold)
{
    struct Case
    {
        int threshold;
        std::vector<std::int32_t> values;
        QStringList verdicts;
    };
    // A value fails when it is not 0 and its magnitude is below the threshold: at 50, -49 fails
    // while -50 and 0 pass. At 1 or less nothing can fail. The lowest 32-bit value has no positive
    // counterpart in that type, yet must pass against the highest threshold; -2147483646 is one
    // short of it and fails.
    const std::vector<Case> cases = {
        {50,
         {49, -49, 1, -1, 50, -50, 0, 200},
         {"Fail", "Fail", "Fail", "Fail", "Pass", "Pass", "Pass", "Pass"}},
        {1, {0, 1, -1, 2, -2}, {"Pass", "Pass", "Pass", "Pass", "Pass"}},
        {0, {5, -5}, {"Pass", "Pass"}},
        {2147483647,
         {-2147483647 - 1, -2147483647, -2147483646, 7},
         {"Pass", "Pass", "Fail", "Fail"}},
        {-2147483647 - 1, {-5, 5, 0}, {"Pass", "Pass", "Pass"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        QStringList verdicts;
        for (std::int32_t value : c.values)
            verdicts.append(frmBlockSkips::Fails(value, c.threshold) ? "Fail" : "Pass");
        EXPECT_EQ(verdicts, c.verdicts);
    }
}

TEST_F(FalseFailAndBlockSkips, TheWindowListsEachMarkOnceWhileLoaded)
{
    // The value list runs short: the last mark has no value and fails.
    ScriptMarks({"BS1", "BS2", "BS3"}, {49, 50}, 50);
    frmBlockSkips& window = FormInstance<frmBlockSkips>();
    window.ShowModeless();
    EXPECT_EQ(CountOf("IBoard::InspectBlockSkips"), 1);
    EXPECT_EQ(window.windowTitle(), "Block Skip Marks");
    EXPECT_EQ(window.lblBlockSkips->text(), "Presence Threshold = 50");
    EXPECT_EQ(window.lvwBlockSkips->CurrentView(), ListViewControl::View::Report);
    const ListModel& items = window.lvwBlockSkips->ListItems();
    ASSERT_EQ(items.ColumnCount(), 3);
    EXPECT_EQ(items.ColumnHeader(3), "Pass\\Fail");
    // BS3 has an empty presence and fails, although a presence of 0 would pass: a missing value is
    // not read as zero.
    EXPECT_EQ(Rows(window), (QStringList{"BS1|49|Fail", "BS2|50|Pass", "BS3||Fail"}));

    // Through the engineering window's command: brought forward only.
    const std::vector<SeamInstallation> feature = InstallOperatorFeature();
    BlockSkipsWindowLink* link = SeamOf<BlockSkipsWindowLink>().Find();
    ASSERT_NE(link, nullptr);
    link->ShowModeless(nullptr);
    EXPECT_EQ(CountOf("IBoard::InspectBlockSkips"), 1);
    // Closing unloads the window, so the next show builds a new one and inspects a second time.
    link->Close();
    EXPECT_FALSE(link->IsLoaded());
    link->ShowModeless(nullptr);
    EXPECT_EQ(CountOf("IBoard::InspectBlockSkips"), 2);
    link->Close();
}

TEST_F(FalseFailAndBlockSkips, NoMarksOrAFailingInspectionShowTheNoMarksLine)
{
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails);
        if (fails)
            engine.Fails("IBoard::InspectBlockSkips", E_FAIL);
        else
            ScriptMarks({}, {}, 50);
        frmBlockSkips& window = FormInstance<frmBlockSkips>();
        window.ShowModeless();
        EXPECT_EQ(window.lblBlockSkips->text(), "There are no Block Skips");
        EXPECT_EQ(window.lvwBlockSkips->ListItems().ColumnCount(), 0);
        // A failed inspection is silent here: it looks the same as an empty one and raises no
        // message box.
        EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
        // Unloaded so that the next round loads a fresh window and inspects under the new reply.
        window.Unload();
    }
}

} // namespace

// The reference-plane page and its new-vendor dialog over the fake engine:
// the vendor list with its dates, the stored settings and the enabling
// rules, the status stores, deleting and retraining vendors, and the typed
// vendor name checked before any engine call.

#include "PreferenceTestHost.h"
#include "RefPlaneFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/refplane/frmPrefRefPlane.h"
#include "gui/setup/refplane/frmRefPlaneNewVendor.h"

using namespace gui;

namespace
{

class RefPlanePage : public guitest::RefPlaneTest
{
protected:
    // Makes a new page on every call and points page at it. Select needs this first, because page
    // is null until then.
    frmPrefRefPlane& ShowPage()
    {
        page = new frmPrefRefPlane(host);
        host.ShowPage(page);
        return *page;
    }

    // Rows count from 1: with vendors A and B, Select(1) picks A and Select(2) picks B.
    void Select(int row) const
    {
        page->TrainedVendorList->SetSelectedItem(page->TrainedVendorList->ListItems().At(row));
    }

    // The statuses sent, "pad,enabled,forced,name" each.
    QStringList StoredStatuses() const
    {
        QStringList stored;
        for (const auto& call : engine.CallsOf("ICalibration::SetRefPlaneStatus"))
            stored.append(QStringLiteral("%1,%2,%3,%4")
                              .arg(call.Input("RefFromPad")->GetI4())
                              .arg(call.Input("RefPlaneEnable")->GetI4())
                              .arg(call.Input("IsForcedRefPlane")->GetI4())
                              .arg(QString::fromStdString(
                                  call.Input("ChoosenReferencePlane")->GetBstr().str())));
        return stored;
    }

    guitest::PreferenceTestHost host;
    frmPrefRefPlane* page = nullptr;
};

TEST_F(RefPlanePage, ListsTheVendorsWithTheirDatesAndTheStoredSettings)
{
    // The two lists run in parallel: the date at an index belongs to the vendor at the same index.
    vendors = {"A", "B"};
    dates = {"01/01/26 00:00:00", "01/02/26 00:00:00"};
    // The arguments follow the order of StoredStatuses: pad, enabled, forced, name.
    ScriptStatus(1, 1, 1, "gone");
    frmPrefRefPlane& shown = ShowPage();
    EXPECT_EQ(shown.VendorsFrame->title(), QStringLiteral(" Trained Reference Planes demo"));
    const ListModel& rows = shown.TrainedVendorList->ListItems();
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(2).Text(), QStringLiteral("B"));
    // SubItem(1) is the column after the row's own text, so vendor B must carry the second date.
    EXPECT_EQ(rows.Item(2).SubItem(1), QStringLiteral("01/02/26 00:00:00"));
    EXPECT_EQ(rows.ColumnHeader(1), QStringLiteral("Vendor Name"));
    // The stored name stands although no vendor has it.
    EXPECT_EQ(shown.comBoxForcedReferencePlane->Text(), QStringLiteral("gone"));
    // Still two entries: the stored name "gone" is shown as text but not added to the choices.
    EXPECT_EQ(shown.comBoxForcedReferencePlane->ListCount(), 2);
    EXPECT_EQ(shown.ForceSpecificReferencePlane->Value(), CheckBox::Checked);
    EXPECT_TRUE(shown.comBoxForcedReferencePlane->isEnabled());
    EXPECT_TRUE(shown.UpdateVendorButton->isEnabled());
    // The load stores nothing; leaving stores what is shown.
    EXPECT_EQ(engine.CountOf("ICalibration::SetRefPlaneStatus"), 0);
    // Unloading the page is what triggers the store. The unknown name "gone" goes back unchanged,
    // so a visit without edits does not alter the setting.
    host.UnloadPage();
    EXPECT_EQ(StoredStatuses(), QStringList{QStringLiteral("1,1,1,gone")});
}

TEST_F(RefPlanePage, WithoutVendorsTheForcedPlaneIsOffAndNoneIsListed)
{
    // The forced flag is stored as 1, yet the page must show it unchecked, since there is no
    // vendor to force.
    ScriptStatus(0, 1, 1, "");
    frmPrefRefPlane& shown = ShowPage();
    // The combo box counts its entries from 0, unlike the vendor list, whose rows start at 1.
    EXPECT_EQ(shown.comBoxForcedReferencePlane->List(0), QStringLiteral("None"));
    EXPECT_EQ(shown.ForceSpecificReferencePlane->Value(), CheckBox::Unchecked);
    EXPECT_FALSE(shown.ForceSpecificReferencePlane->isEnabled());
    EXPECT_FALSE(shown.comBoxForcedReferencePlane->isEnabled());
    // Adding stays possible, as it is the way to get a first vendor, while deleting has nothing to
    // act on.
    EXPECT_TRUE(shown.AddVendorButton->isEnabled());
    EXPECT_FALSE(shown.DeleteVendorButton->isEnabled());
}

TEST_F(RefPlanePage, SwitchingReferencePlanesOffDisablesThePageAndStoresAtOnce)
{
    vendors = {"A"};
    dates = {"01/01/26 00:00:00"};
    ScriptStatus(1, 1, 0, "A");
    frmPrefRefPlane& shown = ShowPage();
    // SetValue runs the page's change handling like a user's click. Only the enabled field differs
    // from the loaded status: 1,1,0,A becomes 1,0,0,A.
    shown.RefPlaneEnabledCheckBox->SetValue(CheckBox::Unchecked);
    EXPECT_EQ(StoredStatuses(), QStringList{QStringLiteral("1,0,0,A")});
    // The casts give the braced list one element type. Without them the loop could not deduce a
    // type from pointers to different widget classes.
    for (QWidget* control : {static_cast<QWidget*>(shown.RefFromPadCheckBox),
                             static_cast<QWidget*>(shown.TrainedVendorList),
                             static_cast<QWidget*>(shown.AddVendorButton),
                             static_cast<QWidget*>(shown.DeleteVendorButton),
                             static_cast<QWidget*>(shown.ForceSpecificReferencePlane),
                             static_cast<QWidget*>(shown.comBoxForcedReferencePlane)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(shown.RefPlaneEnabledCheckBox->isEnabled());
    // Switching back on restores each control by its own rule, and it stores a second status.
    shown.RefPlaneEnabledCheckBox->SetValue(CheckBox::Checked);
    EXPECT_TRUE(shown.DeleteVendorButton->isEnabled());
    EXPECT_FALSE(shown.comBoxForcedReferencePlane->isEnabled()); // the box is unchecked
    // Checking the forced box puts the first vendor in; the engine hears of
    // it at the next store.
    shown.ForceSpecificReferencePlane->SetValue(CheckBox::Checked);
    EXPECT_TRUE(shown.comBoxForcedReferencePlane->isEnabled());
    // The two stores are those of switching off and on again. Checking the forced box added none.
    EXPECT_EQ(StoredStatuses().size(), 2);
    shown.RefFromPadCheckBox->SetValue(CheckBox::Unchecked);
    // The pad change sends the whole status, so the forced flag set before it goes out now too:
    // pad 0, enabled 1, forced 1, name A.
    EXPECT_EQ(StoredStatuses().back(), QStringLiteral("0,1,1,A"));
}

TEST_F(RefPlanePage, DeletingAsksByTheForcedPlaneAndTheLastLeavesNothingToUpdate)
{
    vendors = {"A", "B"};
    dates = {"01/01/26 00:00:00", "01/02/26 00:00:00"};
    ScriptStatus(0, 1, 1, "A");
    frmPrefRefPlane& shown = ShowPage();

    // Row 2 is B while A is the forced plane, so the question is the ordinary one, text 4106. The
    // answer No must stop before the engine is called.
    Select(2);
    AnswerBox("No");
    shown.DeleteVendorButton_Click();
    EXPECT_EQ(BoxPrompts().back(), TextOrEmpty(4106));
    EXPECT_EQ(engine.CountOf("ICalibration::DeleteRefPlaneVendor"), 0);

    Select(1);
    AnswerBox("Yes");
    shown.DeleteVendorButton_Click();
    EXPECT_EQ(BoxPrompts().back(), TextOrEmpty(4105)); // the forced one, box checked
    EXPECT_EQ(TextInputs("ICalibration::DeleteRefPlaneVendor", "VendorName"),
              QStringList{QStringLiteral("A")});
    ASSERT_EQ(shown.TrainedVendorList->ListItems().Count(), 1);
    // The deleted A was the forced name, so the choice moves on to the vendor that is left.
    EXPECT_EQ(shown.comBoxForcedReferencePlane->Text(), QStringLiteral("B"));

    // B has moved up to row 1 after A was removed.
    Select(1);
    AnswerBox("Yes");
    shown.DeleteVendorButton_Click();
    EXPECT_EQ(shown.TrainedVendorList->ListItems().Count(), 0);
    EXPECT_FALSE(shown.UpdateVendorButton->isEnabled());
    EXPECT_FALSE(shown.DeleteVendorButton->isEnabled());
    EXPECT_FALSE(shown.ForceSpecificReferencePlane->isEnabled());
    // Losing the last vendor leads to the same state as loading the page without any: the forced
    // box is unchecked and disabled, and only adding remains.
    EXPECT_EQ(shown.ForceSpecificReferencePlane->Value(), CheckBox::Unchecked);
    EXPECT_TRUE(shown.AddVendorButton->isEnabled());
    // Nothing selected: nothing asked.
    const std::size_t asked = services.dialogs.ShownBoxes().size();
    // The list of shown boxes keeps growing through the test, so the check compares it with the
    // count taken just before the click.
    shown.DeleteVendorButton_Click();
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), asked);
}

TEST_F(RefPlanePage, UpdateRetrainsTheVendorAndClosesTheWindow)
{
    vendors = {"A"};
    dates = {"01/01/26 00:00:00"};
    ScriptStatus(0, 1, 0, "A");
    frmPrefRefPlane& shown = ShowPage();
    Select(1);
    // Declining must leave the engine untouched and the window open. The single "Close" expected
    // at the end covers both answers.
    AnswerBox("No");
    shown.UpdateVendorButton_Click();
    EXPECT_EQ(engine.CountOf("ICalibration::CreateNewVendorForBareBoardScan"), 0);
    AnswerBox("Yes");
    shown.UpdateVendorButton_Click();
    // Retraining uses the same engine call as training a new vendor, with the selected row's name.
    EXPECT_EQ(TextInputs("ICalibration::CreateNewVendorForBareBoardScan", "VendorName"),
              QStringList{QStringLiteral("A")});
    // The engineering window is put into manual training, and its end button is enabled so that
    // the operator can leave that mode.
    EXPECT_TRUE(engineer->inManualBareBoardTraining);
    EXPECT_TRUE(engineer->cmdEndTrainingMode->isEnabled());
    EXPECT_EQ(later.calls, QStringList{QStringLiteral("Close")});
}

class NewVendor : public RefPlanePage
{
protected:
    // The click hands back no pointer, so the dialog is looked up among the loaded forms by its
    // type. If several match, the last one is returned. Each call also shows a new page first.
    frmRefPlaneNewVendor& ShowDialog()
    {
        ShowPage().AddVendorButton_Click();
        frmRefPlaneNewVendor* dialog = nullptr;
        for (Form* form : FormRegistry::Loaded())
            if (auto* found = dynamic_cast<frmRefPlaneNewVendor*>(form))
                dialog = found;
        return *dialog;
    }
};

TEST_F(NewVendor, ANameIsCheckedBeforeTheEngineHearsIt)
{
    vendors = {"abc1"};
    dates = {"01/01/26 00:00:00"};
    frmRefPlaneNewVendor& dialog = ShowDialog();
    // The dialog blocks the window behind it for as long as it is open.
    EXPECT_FALSE(host.Window().isEnabled());
    EXPECT_FALSE(dialog.trainBareBoardButton->isEnabled());

    struct Case
    {
        const char* typed;
        const char* answer; // to the box shown, if any
        int prompt;         // 0: no box
        bool sent;
    };
    // A hyphen, a space, an underscore, an accented letter and 16 characters all give text 1919.
    // "ABC1" is well formed but matches the existing "abc1" apart from case, so it asks with 1770.
    // The accepted name must come last, because sending it ends the dialog's work.
    const Case cases[] = {{"a-b", "OK", 1919, false},
                          {"a b", "OK", 1919, false},
                          {"a_b", "Cancel", 1919, false},
                          {"caf\u00e9", "OK", 1919, false},
                          {"ABCDEFGHIJKLMNOP", "OK", 1919, false}, // 16 characters
                          {"ABC1", "No", 1770, false},
                          {"ABC1", "Yes", 1770, true}};
    for (const Case& c : cases)
    {
        // Boxes and calls are cleared for each case, so the counts below belong to this name
        // alone.
        services.dialogs.Clear();
        engine.ClearCalls();
        dialog.VendorNameEditBox->SetText(QString::fromUtf8(c.typed));
        // The button is enabled even for a bad name: typing only decides whether there is text,
        // and the rules are applied on the click.
        ASSERT_TRUE(dialog.trainBareBoardButton->isEnabled()) << c.typed;
        AnswerBox(c.answer);
        dialog.trainBareBoardButton_Click();
        ASSERT_EQ(BoxPrompts().size(), 1) << c.typed;
        EXPECT_EQ(BoxPrompts()[0], TextOrEmpty(c.prompt)) << c.typed;
        EXPECT_EQ(engine.CountOf("ICalibration::CreateNewVendorForBareBoardScan"), c.sent ? 1 : 0)
            << c.typed;
    }
    // One "Close" for the whole loop: the six cases that were not sent added none, and the
    // confirmed one closed the window.
    EXPECT_EQ(later.calls, QStringList{QStringLiteral("Close")});
}

TEST_F(NewVendor, ALowerCaseNameIsSentAsTypedAndCancelGivesTheWindowBack)
{
    // No vendors are set up here, so "abc1" matches none and goes out without a question.
    frmRefPlaneNewVendor& dialog = ShowDialog();
    dialog.VendorNameEditBox->SetText(QStringLiteral("abc1"));
    dialog.trainBareBoardButton_Click();
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(TextInputs("ICalibration::CreateNewVendorForBareBoardScan", "VendorName"),
              QStringList{QStringLiteral("abc1")});
    EXPECT_TRUE(host.Window().isEnabled());

    frmRefPlaneNewVendor& again = ShowDialog();
    // Text is set and then emptied to show that the button follows the field both ways, not only
    // at opening.
    again.VendorNameEditBox->SetText(QStringLiteral("42"));
    again.VendorNameEditBox->SetText(QString());
    EXPECT_FALSE(again.trainBareBoardButton->isEnabled());
    again.cancelButton_Click();
    EXPECT_TRUE(host.Window().isEnabled());
    // The one call is from the first dialog. Cancelling the second adds none.
    EXPECT_EQ(engine.CountOf("ICalibration::CreateNewVendorForBareBoardScan"), 1);
}

} // namespace

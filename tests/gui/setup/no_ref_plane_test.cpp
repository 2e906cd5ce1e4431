// The no-reference-plane dialog: the vendors with the engine's closest one
// preselected, Continue only with a vendor, the middle button in each main
// window, Train Board offline, and the alarm lowered at unload.

#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/refplane/frmNoRefPlane.h"
#include "gui/startup/login/frmLogin.h"

using namespace gui;

namespace
{

// Opens the reference plane dialog over a bare owner form with a scripted vendor list, presses its
// buttons and checks which engine calls follow and in what order. The global guiMode chooses
// between the two main windows, 1 for the operator and 2 for the engineer, and with it the middle
// button's text and action. Vendors, mode and offline state are set before the dialog is shown, as
// it takes them up while opening.
class NoRefPlane : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // Loaded but not shown: it only has to exist as the form over which the dialog opens.
        owner = new Form("frmOperator");
        owner->Load();
    }

    // Builds the list as an array of variants, the form in which the engine returns it. A vendor's
    // ID is its place in the list, counted from 0, and -1 for the closest means that there is
    // none.
    void ScriptVendors(const std::vector<const char*>& names, int closest)
    {
        kyv::com::SafeArray array(kyv::com::VT_VARIANT, names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            array.Set(i, kyv::com::Variant(names[i]));
        engine.Returns("ICalibration::GetBareBoardVendorList",
                       {{"VendorNames", kyv::com::Variant(array)}});
        engine.Returns("ICalibration::GetClosestRefPlaneVendor",
                       {guitest::OutI4("VendorID", closest)});
    }

    frmNoRefPlane& Show()
    {
        // The first call creates the dialog if need be. The second looks it up among the loaded
        // forms, so it must still be loaded once it has been shown.
        FormInstance<frmNoRefPlane>().ShowModeless(owner);
        return *LoadedInstance<frmNoRefPlane>();
    }

    // Collects one input from each call of a method, in order. Comparing the result with a list
    // therefore checks the number of calls as well as their values.
    std::vector<int> Inputs(const std::string& method, const char* name) const
    {
        std::vector<int> values;
        for (const auto& call : engine.CallsOf(method))
            values.push_back(call.Input(name)->GetI4());
        return values;
    }

    Form* owner = nullptr;
};

TEST_F(NoRefPlane, TheClosestVendorIsPreselectedWhenListed)
{
    // Three vendors have the places 0 to 2. So 1 selects "Beta", while 3, just past the end, and
    // -1 select nothing and leave Continue disabled.
    for (const auto& [closest, selected] :
         std::vector<std::pair<int, int>>{{1, 1}, {3, -1}, {-1, -1}})
    {
        ScriptVendors({"Alpha", "Beta", "Gamma"}, closest);
        frmNoRefPlane& dialog = Show();
        EXPECT_EQ(dialog.VendorList->count(), 3);
        EXPECT_EQ(dialog.VendorList->currentIndex(), selected) << closest;
        EXPECT_EQ(dialog.cmdContinue->isEnabled(), selected >= 0) << closest;
        dialog.Unload();
        // Lets the work left over from unloading finish before the next pass opens the dialog
        // again.
        guitest::ProcessEvents();
    }
}

TEST_F(NoRefPlane, ContinueSetsTheVendorThenRetries)
{
    guiMode = 1;
    ScriptVendors({"Alpha", "Beta", "Gamma"}, -1);
    frmNoRefPlane& dialog = Show();
    dialog.cmdContinue->click(); // disabled: nothing is sent
    EXPECT_EQ(engine.CountOf("ICalibration::SetRefPlaneVendor"), 0);
    // Place 1 is "Beta", and the same 1 is expected as the VendorID below.
    dialog.VendorList->setCurrentIndex(1);
    ASSERT_TRUE(dialog.cmdContinue->isEnabled());
    // Forgets the calls of the opening, among them the alarm raised in this mode, so that only
    // what Continue causes is examined.
    engine.ClearCalls();
    dialog.cmdContinue->click();
    // Kept in a local so that both searches run over the same list. Their iterators can then be
    // compared, and the smaller one is the earlier call.
    const auto names = engine.CallNames();
    const auto set = std::find(names.begin(), names.end(), "ICalibration::SetRefPlaneVendor");
    const auto retry = std::find(names.begin(), names.end(), "IActionOnFailure::RetryInspection");
    ASSERT_NE(set, names.end());
    ASSERT_NE(retry, names.end());
    EXPECT_LT(set, retry);
    EXPECT_EQ(Inputs("ICalibration::SetRefPlaneVendor", "VendorID"), std::vector<int>{1});
    // The single 0 is the alarm lowered as the dialog unloads.
    EXPECT_EQ(Inputs("IActionOnFailure::SetSystemAlarm", "alarm"), std::vector<int>{0});
    EXPECT_EQ(LoadedInstance<frmNoRefPlane>(), nullptr);
}

TEST_F(NoRefPlane, TheMiddleButtonAbortsInTheEngineerAndCallsOneInTheOperator)
{
    ScriptVendors({"Alpha"}, 0);
    guiMode = 1;
    frmNoRefPlane& atOperator = Show();
    EXPECT_EQ(atOperator.cmdGotoEngineer->text(), QStringLiteral("Go to Engineer"));
    EXPECT_EQ(Inputs("IActionOnFailure::SetSystemAlarm", "alarm"), std::vector<int>{1});
    frmLogin& login = FormInstance<frmLogin>();
    // Minimised beforehand, so that a normal state after the click proves that the button brought
    // the login window back.
    login.SetState(WindowState::Minimised);
    atOperator.cmdGotoEngineer->click();
    EXPECT_EQ(login.State(), WindowState::Normal);
    EXPECT_EQ(LoadedInstance<frmNoRefPlane>(), &atOperator); // stays, the engine waits
    atOperator.Unload();
    guitest::ProcessEvents();

    guiMode = 2;
    engine.ClearCalls();
    frmNoRefPlane& atEngineer = Show();
    EXPECT_EQ(atEngineer.cmdGotoEngineer->text(), QStringLiteral("Abort"));
    // In the engineer window no alarm is raised at opening, yet unloading still sends the 0
    // checked at the end.
    EXPECT_EQ(engine.CountOf("IActionOnFailure::SetSystemAlarm"), 0);
    atEngineer.cmdGotoEngineer->click();
    EXPECT_EQ(LoadedInstance<frmNoRefPlane>(), nullptr);
    // Abort closes the dialog without asking for another inspection, unlike Continue.
    EXPECT_EQ(engine.CountOf("IActionOnFailure::RetryInspection"), 0);
    EXPECT_EQ(Inputs("IActionOnFailure::SetSystemAlarm", "alarm"), std::vector<int>{0});
}

TEST_F(NoRefPlane, OfflineTrainBoardIsDisabledAndTheMessageSaysSo)
{
    ScriptVendors({"Alpha"}, 0);
    // Scripted before the dialog is shown, because both the button and the message are expected to
    // reflect it at once.
    engine.Returns("IInspect::IsOffline", {guitest::OutBool("bOffline", true)});
    frmNoRefPlane& dialog = Show();
    EXPECT_FALSE(dialog.cmdTrainBoard->isEnabled());
    EXPECT_TRUE(dialog.errorLabel->text().startsWith(QStringLiteral("The reference plane used")));
}

} // namespace

// The module RW38General against the fake engine and recording windows:
// device types made current, false fails with their reason, the customer's
// operator settings and the lighting controller's files.

#include "GuiTest.h"
#include "LaterWindowFakes.h"
#include "MainWindowFake.h"

#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/config/CCustomerSettings.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/training/RW38General.h"

#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace gui;
using guitest::GuiTest;
using guitest::LaterWindowsFake;
using guitest::Out;

namespace
{

// The windows fake keeps one list of calls for the links a test installs, in the order they
// arrive. Tests clear that list between steps so that each expectation covers a single action.
class Training : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the engine and the settings are
        // used only while it stands.
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
    }
    void TearDown() override
    {
        // customerSettings is a global, so without this reset one test's settings would still be
        // there for the next.
        customerSettings.reset();
        GuiTest::TearDown();
    }
    // Customer settings switched on with these (id, enabled) settings.
    void Settings(std::initializer_list<std::pair<int, const char*>> settings, bool on = true)
    {
        // The enabled text goes into the file as given, so a test chooses the exact spelling. An
        // empty list still gives a well-formed file, <Root></Root>.
        std::string xml = "<Root>";
        for (const auto& [id, enabled] : settings)
            xml += "<SETTING><Name>s</Name><On>" + std::string(enabled) + "</On><Id>" +
                   std::to_string(id) + "</Id></SETTING>";
        xml += "</Root>";
        std::filesystem::create_directories(OnDriveC("zqx/data"));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read. Each call replaces the earlier file.
        std::ofstream(OnDriveC("zqx/data/CustomerSettings.xml")) << xml;
        // The object is built twice around the registry write, so that the second one starts with
        // On_Off already set. SetKeyValue fails on a missing key instead of creating it, so the
        // key must exist by the time of the write.
        customerSettings = std::make_unique<CCustomerSettings>();
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, CCustomerSettings::Key(),
                                     QStringLiteral("On_Off"),
                                     on ? QStringLiteral("1") : QStringLiteral("0"), REG_SZ);
        customerSettings = std::make_unique<CCustomerSettings>();
        RW38General::GetCustomerSettings();
    }
    // The next input box: the text typed, then OK (button 0) or Cancel (1).
    void Reason(const QString& text, int button)
    {
        // The answer is prepared before the call that opens the box, so this must come first in a
        // test. The lambda captures by value because it runs after Reason has returned, and its
        // cast holds only if the next box is an input box.
        services.dialogs.Act(
            [text, button](Form& form)
            {
                auto& box = static_cast<frmInputBox&>(form);
                QTest::keyClicks(box.txtInput, text);
                box.cmdButton[button]->click();
            });
    }
    // Returns the comments of the marking calls so far, in order. The engine's log is not cleared
    // within a test, so the list grows: a cancelled attempt shows as an unchanged size.
    QStringList Marked() const
    {
        QStringList reasons;
        for (const auto& call : engine.CallsOf("IDatabase::MarkCurrentLocationAsFalseFail"))
            reasons.append(QString::fromStdString(call.Input("comment")->GetBstr().str()));
        return reasons;
    }
    LaterWindowsFake windows;
};

TEST_F(Training, DeviceTypesMadeCurrent)
{
    currentDeviceType = QStringLiteral("old");
    // Empty: nothing changes, not even the untrained flags.
    untrainedTypeSelected = true;
    RW38General::SetDeviceType(QString(), true);
    EXPECT_TRUE(untrainedTypeSelected);
    // The editor closed and not to be opened: the type stays, the flags follow.
    RW38General::SetDeviceType(QStringLiteral("pa_9999_12"), false);
    // The flag was already true, so the upper-case name below is what shows a change. It clears
    // the flag, which makes the match on the name case-sensitive.
    EXPECT_TRUE(untrainedTypeSelected);
    EXPECT_EQ(currentDeviceType, QStringLiteral("old"));
    RW38General::SetDeviceType(QStringLiteral("PA_9999_12"), false);
    EXPECT_FALSE(untrainedTypeSelected);
    RW38General::SetDeviceType(QStringLiteral("pa_9999x9999f999x3"), false);
    EXPECT_TRUE(numberedUntrainedType);
    EXPECT_TRUE(windows.calls.isEmpty());

    // Opened when asked; then a new type saves the one left.
    windows.Install<DeviceEditorOpenLink>();
    RW38General::SetDeviceType(QStringLiteral("t1"), true);
    // No SaveOption here although "old" was current: the editor was closed, so it held nothing to
    // save.
    EXPECT_EQ(windows.calls, (QStringList{"ShowDeviceEditor", "InitialiseForm"}));
    EXPECT_EQ(currentDeviceType, QStringLiteral("t1"));
    windows.calls.clear();
    RW38General::SetDeviceType(QStringLiteral("t1"), true);
    EXPECT_TRUE(windows.calls.isEmpty()) << "the type already open is left alone";
    // Not asked to open, yet the type changes, because the editor is still open from t1. The save
    // has to come before InitialiseForm, which sets the form up for the new type.
    RW38General::SetDeviceType(QStringLiteral("t2"), false);
    EXPECT_EQ(windows.calls,
              (QStringList{"SaveOption", "SetDeviceTypeChangedFlag(0)", "InitialiseForm"}));
    EXPECT_FALSE(numberedUntrainedType);

    // By location: a location without a type does nothing.
    windows.Install<EngineerDisplayLink>();
    windows.calls.clear();
    // "n0000" is the engine's answer for a location that has no type.
    engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", "n0000")});
    RW38General::SetDeviceTypeByLocation(QStringLiteral("R9"), true);
    EXPECT_TRUE(windows.calls.isEmpty());
    engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", "t3")});
    RW38General::SetDeviceTypeByLocation(QStringLiteral("R9"), true);
    EXPECT_EQ(windows.calls, (QStringList{"DisplayCurrentData(1,R9)", "SaveOption",
                                          "SetDeviceTypeChangedFlag(0)", "InitialiseForm"}));
    // The flag does not outlast the call, so a later change of type is not taken for one made by
    // location.
    EXPECT_FALSE(typeFromLocation);
}

TEST_F(Training, FalseFailReasons)
{
    windows.Install<OperatorErrorsLink>();
    failedComponentCount = 3;
    // Not asked: marked with "No reason given", nothing shown.
    EXPECT_FALSE(RW38General::FalseFailReason(false));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(failedComponentCount, 2);
    // This flag in the fake is why the count stays at 2 below: the two later false fails find it
    // set and do not count the component again.
    EXPECT_TRUE(windows.componentFalseFailed);
    // Three blanks are no reason; the same component is counted once.
    Reason(QStringLiteral("   "), 0);
    EXPECT_FALSE(RW38General::FalseFailReason(true));
    EXPECT_EQ(services.dialogs.ShownBoxes().back().title, QStringLiteral("Mark as False Fail"));
    Reason(QStringLiteral("bent lead"), 0);
    // Reverse logic changes the title of the box; the mark still goes through the same engine
    // call, as "bent lead" in the list shows.
    reverseLogicMode = true;
    EXPECT_FALSE(RW38General::FalseFailReason(true));
    EXPECT_EQ(services.dialogs.ShownBoxes().back().title, QStringLiteral("Mark as False Accept"));
    EXPECT_EQ(Marked(), (QStringList{"No reason given", "No reason given", "bent lead"}));
    EXPECT_EQ(failedComponentCount, 2);
    // Cancel marks nothing and the errors stay where they are.
    Reason(QStringLiteral("x"), 1);
    EXPECT_TRUE(RW38General::FalseFailReason(true));
    EXPECT_EQ(Marked().size(), 3);
}

TEST_F(Training, CustomerSettingsDecideTheChecks)
{
    // Settings 1 "TRUE" and 2 "FALSE".
    Settings({{1, "TRUE"}, {2, "FALSE"}});
    EXPECT_FALSE(RW38General::CheckPreferneces(2));
    EXPECT_TRUE(RW38General::CheckPreferneces(1));
    // The asked setting alone with another text, or no settings: False.
    Settings({{2, "TRUE"}});
    // TRUE in the file is not enough by itself: setting 1 passed above with setting 2 beside it,
    // while setting 2 alone does not.
    EXPECT_FALSE(RW38General::CheckPreferneces(2));
    Settings({});
    EXPECT_FALSE(RW38General::CheckPreferneces(2));

    // A setting that switches the reason off: the false fail asks nothing.
    windows.Install<OperatorErrorsLink>();
    currentFailLocation = QStringLiteral("U7");
    Settings({{1, "TRUE"}, {2, "FALSE"}});
    RW38General::FalseFailCheck();
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(
        engine.CallsOf("IDatabase::SetCurrentComponent")[0].Input("scomponent")->GetBstr().str(),
        "U7");
    // Customer settings off: it always asks.
    Settings({{1, "TRUE"}, {2, "FALSE"}}, false);
    Reason(QStringLiteral("r"), 0);
    RW38General::FalseFailCheck();
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 1u);
}

TEST_F(Training, OperatorSettingsHideTheBoardSelection)
{
    guitest::MainWindowFake operatorWindow("frmOperator");
    // Declared after the window, so it is destroyed before the window it refers to.
    const auto installed = SeamOf<OperatorWindowLink>().Install(operatorWindow);
    auto* select = new QPushButton(operatorWindow.window);
    // The module is given no pointer to the button, so the object name is what it can be found by.
    select->setObjectName(QStringLiteral("cmdBoardSelect"));
    // A new widget counts as hidden until it is shown, so without this the first check would fail.
    select->show();

    // Off: the button stays; the engine's action on failure follows the
    // registry ("true" in any case, the default).
    Settings({{1, "FALSE"}}, false);
    RW38General::InitialiseCustomerOperatorSettings();
    EXPECT_FALSE(select->isHidden());
    EXPECT_EQ(engine.CallsOf("IOptions::GetSetAOFEnabled")[0].Input("AOFEnabled")->GetBool(),
              VARIANT_TRUE);
    Settings({{1, "FALSE"}});
    RW38General::InitialiseCustomerOperatorSettings();
    EXPECT_TRUE(select->isHidden());
}

TEST_F(Training, LightingControllerFiles)
{
    windows.Install<PreferencesWindowLink>();
    windows.Install<LightingControllerPageLink>();
    // The names are relative to the install root: data\lqc.cfg becomes c:\zqx\data\lqc.cfg, the
    // file written further down.
    engine.Returns("ILightingController::GetLightingControllerFileAndRingNames",
                   {Out("sConfigurationFilename", "data\\lqc.cfg"),
                    Out("sTargetMeansFilename", "data\\means.txt")});
    // True means that a file is missing. The second file is checked even when the first is absent,
    // hence two boxes, with the preferences hidden once for each.
    EXPECT_TRUE(RW38General::LightingControllerFilesCheck());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 2u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.startsWith("No configuration file"));
    EXPECT_TRUE(services.dialogs.ShownBoxes()[1].prompt.startsWith("No Target Mean Levels"));
    EXPECT_EQ(windows.calls, (QStringList{"Preferences.Hide", "Preferences.Hide"}));

    std::filesystem::create_directories(OnDriveC("zqx/data"));
    // One character is enough, since the check passes here on files with no real content.
    std::ofstream(OnDriveC("zqx/data/lqc.cfg")) << "x";
    std::ofstream(OnDriveC("zqx/data/means.txt")) << "x";
    windows.calls.clear();
    EXPECT_FALSE(RW38General::LightingControllerFilesCheck());
    EXPECT_EQ(windows.calls, QStringList{"ShowModeless"});
}

TEST_F(Training, TrainingAndNextError)
{
    windows.Install<TrainingAssistantOpenLink>();
    RW38General::Train(QStringLiteral("R1"), 1, QStringLiteral("t"), true);
    RW38General::ReTrain(QStringLiteral("R2"), 0, false);
    // Flags are recorded as 1 and 0. The assistant is shown and refreshed before each update, also
    // when it was shown already.
    EXPECT_EQ(windows.calls,
              (QStringList{"ShowTrainingAssistant", "Refresh", "UpdateTrainingAssistant(1,R1,t,1)",
                           "ShowTrainingAssistant", "Refresh", "UpdateReTrain(R2,0,0)"}));
    windows.calls.clear();
    RW38General::GotoNextError(true);
    EXPECT_TRUE(windows.calls.isEmpty());
    operatorDisplayMode = 3;
    windows.Install<OperatorErrorsLink>();
    RW38General::GotoNextError(false);
    // The argument is operatorDisplayMode, set to 3 above.
    EXPECT_EQ(windows.calls, QStringList{"OperatorNextError(3)"});
    RW38General::InpectAllRowsForLargeSoic();
    // The call is looked up by its name as text, so the spelling must match the engine method's
    // exactly.
    EXPECT_EQ(engine.CountOf("IDatabase::InpectAllRowsForLargeSoic"), 1);
}

} // namespace

// The interface page in the preference window: the operator rights in the
// registry (a fresh registry too), confirmations and automatic inspect, the
// language switch across the windows, and its commands.

#include "PreferencesFixture.h"

#include "BoxButtons.h"

#include "gui/dialogs/sysinfo/frmSystemInfo.h"
#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/window/PageSettings.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/plc/frmBoardInformation.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"

#include <fstream>
#include <sstream>

using namespace gui;

namespace
{

// Stands in for the engineer window and keeps each language offset it is handed, so a test can
// check both the value and that it came once.
class EngineerCaptionsSpy final : public EngineerCaptionsLink
{
public:
    void Resources_frmEngineer(int& languageOffset) override { offsets.push_back(languageOffset); }
    std::vector<int> offsets;
};

class InterfacePage : public guitest::PreferencesFixture
{
protected:
    // Looks the page up at each call, because the tests close and reopen the window and a kept
    // pointer would be stale. Without such a page it throws, which fails the test with a message
    // instead of using a null pointer.
    frmPrefInterface& Page()
    {
        for (PreferencePage* page : window->LoadedPages())
            if (auto* shown = dynamic_cast<frmPrefInterface*>(page))
                return *shown;
        throw std::runtime_error("no interface page");
    }

    // Reads the registry itself and not the page's boxes. The default text keeps a value that was
    // never written apart from one stored as "False" or as empty text.
    QString Stored(const QString& name) const
    {
        return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE,
                                           MachineSettingsKey(kGuiSettingsSubKey), name,
                                           QStringLiteral("<missing>"));
    }

    // Has to run before Open(), because the page takes the rights from the registry when it loads.
    void SetRight(const QString& name, const QString& text) const
    {
        SetRegistryText(QStringLiteral("KT-4\\GUISettings"), name, text);
    }

    // Binary mode leaves line ends as they are, so the comparison is byte for byte. A file that
    // cannot be opened gives an empty string, and the caller's comparison fails.
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(OnDriveC(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(InterfacePage, OnAFreshRegistryAllRightsAreSetAndStoredInANewKey)
{
    // The starting condition of the test: with the key already there, the values found later would
    // not show that the page made it.
    ASSERT_FALSE(sharedRegistry().RegistryKeyExists(HKEY_LOCAL_MACHINE,
                                                    MachineSettingsKey(kGuiSettingsSubKey)));
    Open();
    frmPrefInterface& page = Page();
    EXPECT_TRUE(page.chkAllowOperatorsFF->isChecked());
    // While no action on failure is set, the right to mark fails is ticked but locked; the click
    // further down that clears the first box unlocks the second.
    EXPECT_FALSE(page.chkAllowOperatorsFF->isEnabled());
    EXPECT_TRUE(page.chkNoOperatorsAOF->isChecked());
    EXPECT_TRUE(page.NoPassBoardButtonForOperators->isChecked());
    // Ticking a box at load writes its value back: the key is made for it.
    for (const char* name : {"CanOperatorsMarkFails", "NoActionOnFailureForOperators",
                             "NoPassBoardButtonForOperators"})
        EXPECT_EQ(Stored(QLatin1String(name)), QStringLiteral("True")) << name;
    // The last call is the one that counts, however many the load makes, and the list must not be
    // empty before back() is used.
    const auto aof = engine.CallsOf("IOptions::GetSetAOFEnabled");
    ASSERT_FALSE(aof.empty());
    EXPECT_TRUE(aof.back().Input("AOFEnabled")->GetBool());

    // One click has three effects checked here: the other box is unlocked, "False" is stored, and
    // the engine is told.
    page.chkNoOperatorsAOF->click();
    EXPECT_TRUE(page.chkAllowOperatorsFF->isEnabled());
    EXPECT_EQ(Stored(QStringLiteral("NoActionOnFailureForOperators")), QStringLiteral("False"));
    EXPECT_FALSE(
        engine.CallsOf("IOptions::GetSetAOFEnabled").back().Input("AOFEnabled")->GetBool());
    // Possible only after the click above, since Qt's click() does nothing on a disabled button.
    page.chkAllowOperatorsFF->click();
    EXPECT_EQ(Stored(QStringLiteral("CanOperatorsMarkFails")), QStringLiteral("False"));
}

TEST_F(InterfacePage, OnlyTrueInAnyCaseCountsAsSet)
{
    // The text is compared with "true" regardless of case, and anything else counts as not set,
    // even "yes" and "1".
    for (const auto& [text, set] : std::vector<std::pair<QString, bool>>{{"TRUE", true},
                                                                         {"True", true},
                                                                         {"true", true},
                                                                         {"yes", false},
                                                                         {"1", false},
                                                                         {"False", false}})
    {
        SetRight(QStringLiteral("CanOperatorsMarkFails"), text);
        // Held at False in every round, because True would lock the box whose enabled state is
        // checked below.
        SetRight(QStringLiteral("NoActionOnFailureForOperators"), QStringLiteral("False"));
        // The same text goes into a second right, so both boxes are shown to read it by the same
        // rule.
        SetRight(QStringLiteral("NoPassBoardButtonForOperators"), text);
        Open();
        EXPECT_EQ(Page().chkAllowOperatorsFF->isChecked(), set) << text.toStdString();
        EXPECT_TRUE(Page().chkAllowOperatorsFF->isEnabled());
        EXPECT_EQ(Page().NoPassBoardButtonForOperators->isChecked(), set);
        // Closed in each round, so the next Open() loads a new page from the newly written texts.
        window->Unload();
        guitest::ProcessEvents();
    }
}

TEST_F(InterfacePage, ConfirmationsAndAutomaticInspect)
{
    Open();
    frmPrefInterface& page = Page();
    EXPECT_FALSE(page.chkConfirmationDialogs->isChecked());
    // The box works in reverse: ticking it switches showConfirmationDialogs off.
    page.chkConfirmationDialogs->click();
    EXPECT_FALSE(showConfirmationDialogs);

    // Clears the calls made by the load, so the two checks on the inspection mode see the clicks
    // only.
    engine.ClearCalls();
    page.chkAutoInspect->click();
    EXPECT_TRUE(autoInspectAndRelease.toBool());
    // Ticking changes only the global setting. Unticking also sends the engine back to manual
    // mode, so after both clicks there is exactly one call.
    EXPECT_EQ(engine.CountOf("IKT4::SetInspectionModeOpto"), 0);
    page.chkAutoInspect->click();
    EXPECT_FALSE(autoInspectAndRelease.toBool());
    EXPECT_EQ(I4Inputs("IKT4::SetInspectionModeOpto", "mode"), std::vector<int>{kyvManual});
}

TEST_F(InterfacePage, FrenchIsWrittenAndRecaptionsTheWindows)
{
    // Declared before the installation, and so destroyed after it: the seam never refers to a spy
    // that is gone.
    EngineerCaptionsSpy engineer;
    const SeamInstallation captions = SeamOf<EngineerCaptionsLink>().Install(engineer);
    Open();
    frmPrefInterface& page = Page();
    page.cmdLanguage->click();
    EXPECT_TRUE(page.pnlLanguage->isVisible());
    page.ribLanguage[1]->click();
    EXPECT_FALSE(page.pnlLanguage->isVisible());
    // A French text has the number of the English one plus 10000, so the title's text 197 is
    // looked up at that offset below.
    EXPECT_EQ(languageOffset, 10000);
    // The whole content of the file, with no line end after it.
    EXPECT_EQ(ReadFile("zqx/data/Interface.txt"), "Language Francais");
    EXPECT_EQ(engineer.offsets, std::vector<int>{10000});
    // Asserted because the next line dereferences the result; the lookups after it fall back to an
    // empty string instead.
    ASSERT_TRUE(TextAtOffset(197, 10000).has_value());
    EXPECT_EQ(window->windowTitle(), *TextAtOffset(197, 10000));
    EXPECT_EQ(window->PanelTitle->Caption(), TextAtOffset(213, 10000).value_or(QString()));
    EXPECT_EQ(page.lblLang->text(), TextAtOffset(214, 10000).value_or(QString()));
    // The tree is rebuilt; the page shown stays.
    EXPECT_EQ(TreeKeys(),
              (QStringList{QStringLiteral("Interface"), QStringLiteral("Inspection"),
                           QStringLiteral("Automatic Bridging"), QStringLiteral("Visualisation"),
                           QStringLiteral("Priority")}));
    // The keys checked above stay the same in both languages; only the text shown on the node is
    // translated.
    EXPECT_EQ(window->ConfigTree->Nodes().Item(1).Text(),
              TextAtOffset(199, 10000).value_or(QString()));
    // Rebuilding the tree must not load a second page, and the test goes on using its page
    // reference below.
    EXPECT_EQ(window->LoadedPages().size(), 1);

    // The language panel is hidden by now, but click() needs an enabled button, not a visible one.
    page.ribLanguage[0]->click();
    EXPECT_EQ(languageOffset, 0);
    EXPECT_EQ(ReadFile("zqx/data/Interface.txt"), "Language English");
}

// Every label, box and command of the page names what it does, in English
// and in French: an operator right nobody can find is no right.
TEST_F(InterfacePage, EveryControlIsLabelledInEnglishAndInFrench)
{
    Open();
    frmPrefInterface& page = Page();
    // Reads the captions and tips afresh at each call and always in the same order, so entry i of
    // two results is the same control's text. A control added to the page is covered only once it
    // is listed here.
    const auto texts = [&page]
    {
        return std::vector<QString>{
            page.lblConsoleOutput->text(),
            page.cmdConsole->toolTip(),
            page.lblResetBoardCount->text(),
            page.lblResetBoardCount->toolTip(),
            page.lblSystemInfo->text(),
            page.lblBoardInformation->text(),
            page.chkAllowOperatorsFF->text(),
            page.chkAllowOperatorsFF->toolTip(),
            page.NoPassBoardButtonForOperators->text(),
            page.chkNoOperatorsAOF->text(),
            page.chkNoOperatorsAOF->toolTip(),
            page.chkConfirmationDialogs->text(),
            page.chkConfirmationDialogs->toolTip(),
            page.chkAutoInspect->text(),
            page.chkAutoInspect->toolTip(),
        };
    };
    const std::vector<QString> english = texts();
    for (std::size_t i = 0; i < english.size(); ++i)
        EXPECT_FALSE(english[i].trimmed().isEmpty()) << "English text " << i;
    // The reset button's tip is set at the page's load only.
    EXPECT_FALSE(page.cmdResetBoardCount->toolTip().trimmed().isEmpty());

    page.ribLanguage[1]->click();
    const std::vector<QString> french = texts();
    // Asserted first, since the loop uses one index for both lists.
    ASSERT_EQ(french.size(), english.size());
    for (std::size_t i = 0; i < french.size(); ++i)
    {
        EXPECT_FALSE(french[i].trimmed().isEmpty()) << "French text " << i;
        // A text left in English fails here even though it is not blank. So would a word spelt
        // alike in both languages.
        EXPECT_NE(french[i], english[i]) << "text " << i << " not French";
    }
    page.ribLanguage[0]->click();
    // Switching back has to restore all fifteen texts exactly.
    EXPECT_EQ(texts(), english);
}

TEST_F(InterfacePage, ResetOfTheReportCounterOnlyOnYes)
{
    Open();
    // The calls are not cleared between rounds, so the order matters: No leaves the total at 0,
    // then Yes brings it to 1. With Yes first, the No round would find 1.
    for (const auto& [answer, calls] :
         std::vector<std::pair<const char*, int>>{{"No", 0}, {"Yes", 1}})
    {
        // Scripted before the click that opens the box. The name is captured as answer = answer
        // because a lambda cannot capture a structured binding directly in C++17.
        services.dialogs.Act([answer = answer](Form& box)
                             { guitest::PressBoxButton(box, answer); });
        Page().cmdResetBoardCount->click();
        EXPECT_EQ(engine.CountOf("IOptions::ResetBoardCounter"), calls) << answer;
    }
}

TEST_F(InterfacePage, BoardCountFromThePlcOrAMessage)
{
    Open();
    // No answer is set for the PLC query yet, so this click must show a box and open no window.
    Page().cmdBoardInformation->click();
    EXPECT_EQ(LoadedInstance<frmBoardInformation>(), nullptr);
    EXPECT_FALSE(services.dialogs.ShownBoxes().empty());

    // Ten groups of four digits, 0001 to 0010. The labels checked hold the first, the fourth and
    // the last group, so a split that is off by a digit or a group fails.
    engine.Returns("ICalibration::GetPLCQueryResponse",
                   {guitest::Out("sPLCResponse", "0001000200030004000500060007000800090010")});
    Page().cmdBoardInformation->click();
    frmBoardInformation* board = LoadedInstance<frmBoardInformation>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->lblNumberBoards[0]->text(), QStringLiteral("0001"));
    EXPECT_EQ(board->lblNumberFailedBoards[1]->text(), QStringLiteral("0004"));
    EXPECT_EQ(board->lblBoardsinPassthru[1]->text(), QStringLiteral("0010"));
}

TEST_F(InterfacePage, SystemInformationShowsVersionsAndRoots)
{
    // An unlikely version, so finding it in the text shows that the global was read.
    engineVersion = QStringLiteral("9.9.9");
    Open();
    Page().cmdSysInfo->click();
    frmSystemInfo* info = LoadedInstance<frmSystemInfo>();
    ASSERT_NE(info, nullptr);
    const QString text = info->InfoText();
    EXPECT_TRUE(text.contains(QStringLiteral("Engine version: 9.9.9")));
    // Only the start of the version is checked, so a new minor version does not break the test.
    EXPECT_TRUE(text.contains(QStringLiteral("GUI version: 3.")));
    EXPECT_TRUE(text.contains(installRoot));
    // The amount depends on the machine, so only the label is checked. For the disk, the test asks
    // that a value was found at all.
    EXPECT_TRUE(text.contains(QStringLiteral("Physical memory: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Free disk space: unknown")));
}

} // namespace

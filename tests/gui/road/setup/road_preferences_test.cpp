// The preference window on the simulated machine: the engineering window's
// Preferences button opens it over the real engine with the interface page;
// the machine I/O node shows its page at the page contract's place, and the
// interface page's French ribbon writes the language file and re-captions
// the engineering window.

#include "RoadEngineer.h"
#include "RoadFixture.h"
#include "RoadPreferences.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/machineio/frmPrefMachineIO.h"
#include "gui/strings/StringTable.h"

#include <QTest>

#include <fstream>
#include <sstream>

using namespace gui;
using Road = guitest::RoadFixture;
using guitest::ShownPreferencePage;

namespace
{

std::string PreferenceFileBytes(const QString& windowsPath)
{
    std::ifstream in(NativePath(windowsPath).toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST_F(Road, ThePreferenceWindowHostsMachineIOAndSwitchesTheLanguage)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer& engineerWindow = *engineer.window;

    engineerWindow.cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(engineerWindow.isEnabled());
    EXPECT_TRUE(window->isEnabled());
    ASSERT_NE(ShownPreferencePage<frmPrefInterface>(*window), nullptr);
    ASSERT_NE(window->ConfigTree->Nodes().Find(QStringLiteral("Machine IO")), nullptr);

    // The machine I/O page below the title panel, with the PLC's names.
    window->ConfigTree->SetSelectedItem(
        window->ConfigTree->Nodes().Find(QStringLiteral("Machine IO")));
    window->ConfigTree_NodeClick();
    frmPrefMachineIO* io = ShownPreferencePage<frmPrefMachineIO>(*window);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(ShownPreferencePage<frmPrefInterface>(*window), nullptr);
    const QRect title = window->PanelTitle->geometry();
    EXPECT_EQ(io->pos(),
              QPoint(title.left() + TwipsToPixels(75), title.bottom() + 1 + TwipsToPixels(25)));
    EXPECT_FALSE(io->flxMachineOutputs->Cells().TextMatrix(1, 0).isEmpty());

    // Back to the interface page; French everywhere.
    window->ConfigTree->SetSelectedItem(
        window->ConfigTree->Nodes().Find(QStringLiteral("Interface")));
    window->ConfigTree_NodeClick();
    frmPrefInterface* page = ShownPreferencePage<frmPrefInterface>(*window);
    ASSERT_NE(page, nullptr);
    page->cmdLanguage->click();
    page->ribLanguage[1]->click();
    EXPECT_EQ(languageOffset, strings::kFrench);
    EXPECT_EQ(PreferenceFileBytes(dataFolder + QStringLiteral("Interface.txt")),
              "Language Francais");
    QTest::qWait(200);
    EXPECT_EQ(engineerWindow.windowTitle(), QStringLiteral("Niveau Ing\u00e9nieur"));
    EXPECT_EQ(engineerWindow.cmdPreferences->text(), QStringLiteral("Outils"));

    // Closing gives the engineering window back.
    window->Unload();
    EXPECT_TRUE(engineerWindow.isEnabled());
    EXPECT_TRUE(engineerWindow.cmdPreferences->isEnabled());
    languageOffset = strings::kEnglish;
}

// The lighting window, the grey card and the conveyor width on the simulated machine fitted
// with it. The conveyor: from the preference window's conveyor node, past the
// in-use page, a Move to a width inside the profile's limits reaches the
// simulated PLC, which only reports the width back once it saw the width
// words and the move pulse with the conveyor enabled; the page then shows
// that width and lets it be saved.

#include "BoxButtons.h"
#include "RoadBus.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"
#include "RoadLighting.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/lighting/frmSetGrayCardLocation.h"
#include "gui/startup/general/CRegistry.h"
#include "platform/paths/Paths.h"

#include "gui/setup/staging/frmPrefMessage.h"
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

template <class Page> Page* LoadedPage(frmPreferences& window)
{
    for (PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<Page*>(page))
            return shown;
    return nullptr;
}

// Clicks the preference tree's node; false when the tree has none so named.
bool ClickNode(frmPreferences& window, const QString& name)
{
    auto* node = window.ConfigTree->Nodes().Find(name);
    if (!node)
        return false;
    window.ConfigTree->SetSelectedItem(node);
    window.ConfigTree_NodeClick();
    return true;
}

// Every ring's current in the lighting values file, in file order
// (xmlstarlet).
QStringList SavedRingCurrents()
{
    const std::string file =
        kyv::paths::ToNative(
            (gui::dataFolder + QStringLiteral("LQC410LightingValues.xml")).toStdString())
            .string();
    QProcess xmlstarlet;
    xmlstarlet.start(QStringLiteral("xmlstarlet"),
                     {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-m"),
                      QStringLiteral("//LightingRing"), QStringLiteral("-v"),
                      QStringLiteral("@Current"), QStringLiteral("-n"),
                      QString::fromStdString(file)});
    if (!xmlstarlet.waitForFinished(30000) || xmlstarlet.exitCode() != 0)
    {
        ADD_FAILURE() << "xmlstarlet cannot read " << file;
        return {};
    }
    return QString::fromUtf8(xmlstarlet.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The engine's grey level of one grid cell, as an outside client reads the
// camera's 169 region means (ICalibration::GetLightIntensityValues).
std::optional<int> BusGreyLevel(int cell)
{
    const std::vector<int> means = guitest::BusIntegers("ICalibration", "GetLightIntensityValues");
    if (means.size() != static_cast<std::size_t>(IntensityGrid::kValues))
        return std::nullopt;
    return means[static_cast<std::size_t>(cell)];
}

// The GUI's features, the engineering window and the lighting window
// opened from the preference tree with the controller enabled.
struct LightingRoad
{
    std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();

    // The shown window; null when it did not open.
    frmLightingController* Open()
    {
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE,
                                     registryRoot + QStringLiteral("KT-4\\LightingController"),
                                     QStringLiteral("Enabled"), QStringLiteral("1"), REG_SZ);
        engineer.window->cmdPreferences->click();
        frmPreferences* window = LoadedInstance<frmPreferences>();
        if (!window || !ClickNode(*window, QStringLiteral("LightingController")))
            return nullptr;
        frmLightingController* lighting = nullptr;
        WaitUntil(
            [&]
            {
                lighting = LoadedInstance<frmLightingController>();
                return lighting && lighting->isVisible();
            },
            20000);
        return lighting && lighting->isVisible() ? lighting : nullptr;
    }
};

} // namespace

// The lighting window from the preference tree: the first ring raised within
// the limit reaches the controller as that ring's frame, and closing with Yes
// keeps the raised current in the machine's lighting values file.
TEST_F(Road, TheLightingWindowSavesARaisedRing)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    LightingRoad road;
    frmLightingController* lighting = road.Open();
    ASSERT_NE(lighting, nullptr) << "the lighting window did not open";
    for (const auto& shown : dialogs.ShownBoxes())
        ADD_FAILURE() << "box shown: " << shown.prompt.toStdString();

    // The grid as the X server shows it: cell (6, 6) in the grey of the
    // engine's value there, with its value written in cyan.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    {
        constexpr int kMiddle = 6;
        ASSERT_TRUE(
            WaitUntil([&] { return !lighting->picIntensityGrid->Image().isNull(); }, 10000));
        guitest::GridCell cell;
        std::optional<int> engineGrey;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            QTest::qWait(400);
            cell = guitest::ShownGridCell(guitest::Grabbed(*lighting->picIntensityGrid), kMiddle,
                                          kMiddle);
            engineGrey = BusGreyLevel(kMiddle * IntensityGrid::kCells + kMiddle);
            if (engineGrey && std::abs(cell.fillGrey - *engineGrey) <= 2)
                break;
        }
        ASSERT_TRUE(engineGrey.has_value());
        EXPECT_LE(std::abs(cell.fillGrey - *engineGrey), 2)
            << cell.fillGrey << " shown, " << *engineGrey << " in the engine";
        EXPECT_GT(cell.cyanTextPixels, 0);
    }

    const int raised = static_cast<int>(lighting->ucLightingRings[0]->Value()) + 50;
    ASSERT_TRUE(lighting->chkLightingRings[0]->isChecked());
    lighting->ucLightingRings[0]->SetValue(raised);
    const QString frame = QStringLiteral("@1SC%1*").arg(raised);
    EXPECT_TRUE(WaitUntil([&] { return guitest::LightingPeerFrames().contains(frame); }, 10000))
        << frame.toStdString() << " not in "
        << guitest::LightingPeerFrames().join(u' ').toStdString();

    dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    lighting->Unload();
    // The profile's file holds 200 mA everywhere; the raised ring is saved.
    const QStringList saved = SavedRingCurrents();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.contains(QString::number(raised))) << saved.join(u' ').toStdString();
}

// Set Location on the machine whose conveyor homes through the PLC: once the
// PLC reports the conveyor homed, Set has the engine store where the stage
// stands and the conveyor's width in the grey-card location file.
TEST_F(Road, TheGreyCardLocationIsStoredWhereTheStageStands)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    LightingRoad road;
    frmLightingController* lighting = road.Open();
    ASSERT_NE(lighting, nullptr) << "the lighting window did not open";

    lighting->cmdSetLocation->click();
    frmSetGrayCardLocation* set = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            set = LoadedInstance<frmSetGrayCardLocation>();
            return set && set->isVisible();
        },
        60000))
        << (dialogs.ShownBoxes().empty() ? std::string("no box")
                                         : dialogs.ShownBoxes().back().prompt.toStdString());
    const QJsonArray stage =
        guitest::BusCall(QStringLiteral("IStage"), QStringLiteral("GetXYCoordinates"));
    ASSERT_EQ(stage.size(), 4);
    const QString file = QString::fromStdString(
        kyv::paths::ToNative(
            (gui::dataFolder + QStringLiteral("GrayCardLocation.xml")).toStdString())
            .string());
    // A file stored before asks whether to replace it.
    if (QFile::exists(file))
        dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    set->cmdSet->click();

    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    QProcess xmlstarlet;
    xmlstarlet.start(QStringLiteral("xmlstarlet"),
                     {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-m"),
                      QStringLiteral("//CalibrationPlatePosition/*"), QStringLiteral("-v"),
                      QStringLiteral("concat(name(), '=', .)"), QStringLiteral("-n"), file});
    ASSERT_TRUE(xmlstarlet.waitForFinished(30000));
    const QStringList elements =
        QString::fromUtf8(xmlstarlet.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(elements.size(), 3) << elements.join(u' ').toStdString();
    EXPECT_TRUE(elements[0].startsWith(QStringLiteral("AWAConveyorWidth=")));
    EXPECT_EQ(elements[1], QStringLiteral("PhysicalPositionX=%1").arg(stage[0].toInt()));
    EXPECT_EQ(elements[2], QStringLiteral("PhysicalPositionY=%1").arg(stage[1].toInt()));
    lighting->Unload();
}

TEST_F(Road, TheConveyorWidthMovesThroughThePlc)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // The conveyor node is there only with the width adjustment fitted.
    ASSERT_TRUE(ClickNode(*window, QStringLiteral("AutoWidthAdjust")));
    frmPrefMessage* inUse = LoadedPage<frmPrefMessage>(*window);
    ASSERT_NE(inUse, nullptr);
    ASSERT_TRUE(inUse->cmdContinue->isEnabled());
    inUse->cmdContinue->click();
    frmAutoWidthAdjust* page = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            page = LoadedPage<frmAutoWidthAdjust>(*window);
            return page && page->CmdMoveAWA->isEnabled();
        },
        20000));
    EXPECT_EQ(page->LblMinWidthEntry->text(), QStringLiteral("50 mm"));
    EXPECT_EQ(page->LblMaxWidthEntry->text(), QStringLiteral("500 mm"));
    EXPECT_NE(page->LblCurrentUpdatedWidth->text(), QStringLiteral("123.4"));

    page->NumboxConveyorWidth->SetValue(123.4);
    page->CmdMoveAWA->click();
    EXPECT_TRUE(WaitUntil([page] { return page->CanSaveWidth(); }, 30000))
        << page->LblCurrentUpdatedWidth->text().toStdString();
    EXPECT_TRUE(WaitUntil(
        [page] { return page->LblCurrentUpdatedWidth->text() == QStringLiteral("123.4"); }, 10000))
        << page->LblCurrentUpdatedWidth->text().toStdString();
    for (const auto& shown : dialogs.ShownBoxes())
        ADD_FAILURE() << "box shown: " << shown.prompt.toStdString();

    window->Unload();
}

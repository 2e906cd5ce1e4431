// The 2-D global thresholds and image-save pages on the simulated machine,
// through the preference window over the real engine after one board run:
// an upper area of 25 typed and applied reads back as 250 from the engine
// over busctl; the algorithm of a truth location's device type ticked and
// applied for the good tree has the engine build that type's folder under
// img_good and list the type in the good tree's control file.

#include "RoadBus.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/globalthresh/frmPrefGlobalThresh.h"
#include "gui/preferences/imagesave/frmPrefImageSave.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// The page of the node, shown as the user's click on the node shows it.
template <class Page>
Page* PageOfNode(frmPreferences& window, const char* key, const char* designName)
{
    window.ConfigTree->SetSelectedItem(window.ConfigTree->Nodes().Find(QLatin1String(key)));
    window.ConfigTree_NodeClick();
    // A page is the window's child named by its design name.
    return dynamic_cast<Page*>(window.findChild<QWidget*>(QLatin1String(designName)));
}

} // namespace

TEST_F(Road, TheGlobalThresholdsPageReachesTheEngine)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the first board's inspection did not end";
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // Thresholds: 25 % typed, its row ticked, applied (the question answered Yes).
    auto* thresholds =
        PageOfNode<frmPrefGlobalThresh>(*window, "2DThresholds", "frmPrefGlobalThresh");
    ASSERT_NE(thresholds, nullptr);
    QLineEdit* upper =
        thresholds->numbox2dThreshold[frmPrefGlobalThresh::kUpperArea]->findChild<QLineEdit*>();
    ASSERT_NE(upper, nullptr);
    upper->selectAll();
    QTest::keyClicks(upper, QStringLiteral("25"));
    ASSERT_EQ(thresholds->numbox2dThreshold[frmPrefGlobalThresh::kUpperArea]->Value(), 25);
    thresholds->chk2DUpperAreaThresh->click();
    thresholds->cmdReset2DThres->click();
    // Lower area, upper area, horizontal and vertical offset.
    const std::vector<int> limits =
        guitest::BusIntegers("IDatabase", "Get2DPassFailGlobalThresholds");
    ASSERT_EQ(limits.size(), 4U);
    EXPECT_EQ(limits[1], 250);
}

TEST_F(Road, TheImageSavePageBuildsTheGoodTreeOfTheBoardsTypes)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the first board's inspection did not end";
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    QString type;
    for (const auto& [location, kind] : truth)
        if (const auto found = records.find(location);
            found != records.end() && !found->second.deviceType.isEmpty())
        {
            type = found->second.deviceType;
            break;
        }
    ASSERT_FALSE(type.isEmpty()) << "no truth location with a device type";

    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // Image save: a folder whose key letters hold the type's first letter
    // (what the engine matches) ticked, the good tree.
    auto* images = PageOfNode<frmPrefImageSave>(*window, "Image Save", "frmPrefImageSave");
    ASSERT_NE(images, nullptr);
    images->chkSelectAllDeviceTypes->click();
    TreeModel& folders = images->treeAlgorithmTypes->Nodes();
    TreeNode* folder = nullptr;
    for (int index = 1; index <= folders.Count() && !folder; ++index)
        if (folders.Item(index).Key().contains(type.front()))
            folder = &folders.Item(index);
    ASSERT_NE(folder, nullptr) << "no algorithm folder for " << type.toStdString();
    folders.SetChecked(*folder, true);
    images->comboImageDir->SetListIndex(frmPrefImageSave::kGood);
    images->cmdSaveImagesApply->click();
    window->Unload();
    DoEvents();

    // The paste board's locations are measured by the inspection unit, which
    // files no component images into the trees; the page's part is the tree.
    const QDir tree(NativePath(installRoot + QStringLiteral("img_good")));
    EXPECT_TRUE(tree.exists(type)) << tree.filePath(type).toStdString();
    QFile control(tree.filePath(QStringLiteral("good_bad.txt")));
    ASSERT_TRUE(control.open(QIODevice::ReadOnly)) << control.fileName().toStdString();
    const QStringList lines =
        QString::fromLatin1(control.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("d ") + type)) << type.toStdString();
}

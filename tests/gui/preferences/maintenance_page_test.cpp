// The maintenance page over the fake engine: the commands it keeps
// unavailable, the snapshot, and the one time-stamp file window however
// often it is asked for; reached through the preference window's online
// tree.

#include "PreferencesFixture.h"

#include "gui/preferences/maintenance/frmPrefMaintenance.h"
#include "gui/results/links/BoardFilesFeature.h"
#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

using namespace gui;

namespace
{

// SetUp opens the window and selects the page through the tree, so each test starts with the page
// loaded and with the calls of the load already recorded.
class MaintenancePage : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // Kept in a member so that the installations last for the whole test.
        boardFiles = InstallBoardFilesFeature();
        // The offline flag and the machine setting have to be in place before Open(), since the
        // Maintenance node is clicked in the tree built there.
        engineOffline = false;
        SetMachineIO(QStringLiteral("0"));
        Open();
        ClickNode(QStringLiteral("Maintenance"));
    }

    // Counts by design name over all loaded forms, because LoadedInstance gives back a single
    // window and would not reveal a second.
    int TimestampWindows() const
    {
        int count = 0;
        for (Form* form : FormRegistry::Loaded())
            count += form->DesignName() == QStringLiteral("frmTimestampFile") ? 1 : 0;
        return count;
    }

    std::vector<SeamInstallation> boardFiles;
};

TEST_F(MaintenancePage, TheTreeShowsItWithTheTableOnAndTheBoardCommandsUnavailable)
{
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefMaintenance")});
    ASSERT_GE(engine.CountOf("IStage::EnableXYTable"), 1);
    // The last call decides the table's state. It is compared with VARIANT_FALSE because a true
    // value is -1, not 1.
    EXPECT_NE(engine.CallsOf("IStage::EnableXYTable").back().Input("fEnableXYTable")->GetBool(),
              VARIANT_FALSE);
    auto& page = ShownPage<frmPrefMaintenance>();
    // caption and tip are text numbers, looked up in the current language.
    struct Expected
    {
        QPushButton* button;
        bool enabled;
        bool shown;
        int caption;
        int tip;
    };
    // Two different ways of being unavailable: the board commands are visible but disabled, while
    // the ball test is enabled but hidden.
    for (const Expected& c : {Expected{page.cmdPackageFiles, true, true, 339, 340},
                              Expected{page.cmdCreateTimeStampFile, true, true, 1567, 1567},
                              Expected{page.cmdPackageBoard, false, true, 1496, 1496},
                              Expected{page.cmdReloadPackage, false, true, 1509, 1509},
                              Expected{page.cmdBallTest, true, false, 1079, 1083}})
    {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->isEnabled(), c.enabled);
        EXPECT_EQ(c.button->isVisible(), c.shown);
        EXPECT_EQ(c.button->text(), TextOrEmpty(c.caption));
        EXPECT_EQ(c.button->toolTip(), TextOrEmpty(c.tip));
    }
    // A disabled button's click does nothing.
    page.cmdPackageBoard->click();
    page.cmdReloadPackage->click();
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefMaintenance")});
    EXPECT_EQ(FormRegistry::Find(QStringLiteral("frmPackage")), nullptr);
    EXPECT_EQ(FormRegistry::Find(QStringLiteral("frmReload")), nullptr);
}

TEST_F(MaintenancePage, PackageAsksTheEngineForItsSnapshot)
{
    // Counted beforehand, since opening the window may have shown boxes; the snapshot must add
    // none.
    const std::size_t boxes = services.dialogs.ShownBoxes().size();
    ShownPage<frmPrefMaintenance>().cmdPackageFiles->click();
    EXPECT_EQ(engine.CountOf("IOptions::SaveSystemSnapshot"), 1);
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), boxes);
}

TEST_F(MaintenancePage, CreateTimestampFileTwiceBringsTheOneWindowForward)
{
    auto& page = ShownPage<frmPrefMaintenance>();
    page.cmdCreateTimeStampFile->click();
    auto* first = LoadedInstance<frmTimestampFile>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // As a child of the page, the window is destroyed along with it by Qt.
    EXPECT_EQ(first->parentWidget(), &page);

    page.cmdCreateTimeStampFile->click();
    // The same pointer alone would not rule out a second window, hence the count as well.
    EXPECT_EQ(LoadedInstance<frmTimestampFile>(), first);
    EXPECT_EQ(TimestampWindows(), 1);
    EXPECT_TRUE(first->isVisible());
}

} // namespace

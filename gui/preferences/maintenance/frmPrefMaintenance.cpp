/*
 * Lays out a page of command buttons and passes each click on, either to an engine client or to a
 * separate window reached through a link. The constructor builds and connects the controls;
 * Page_Load then decides which buttons can be used and gives them their texts. The page keeps no
 * state of its own between clicks.
 */
#include "gui/preferences/maintenance/frmPrefMaintenance.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/LightingClient.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

// The board-file window of the link, owned by the page; nothing while the
// board-file windows are not part of the program.
template <class Link> void ShowOwned(Form& owner)
{
    if (LaterWindowLink* link = SeamOf<Link>().Find())
        link->ShowModeless(&owner);
}

} // namespace

// The panel comes first because the picture and four of the buttons are its children. cmdBallTest
// is a child of the page: its top of 2985 lies below the panel's height of 2880, where a child of
// the panel would be clipped away.
frmPrefMaintenance::frmPrefMaintenance(PreferencePageHost& host)
    : PreferencePage("frmPrefMaintenance", host),
      pnlMaintenance(new Panel3D("pnlMaintenance", this)),
      Picture1(PicturePanel(pnlMaintenance, "Picture1", 0, 240, 240, 1935, 2400)),
      cmdPackageFiles(DialogButton(pnlMaintenance, "cmdPackageFiles", 2640, 240, 2775, 495)),
      cmdCreateTimeStampFile(
          DialogButton(pnlMaintenance, "cmdCreateTimeStampFile", 2640, 900, 2775, 495)),
      cmdPackageBoard(DialogButton(pnlMaintenance, "cmdPackageBoard", 2640, 1560, 2775, 495)),
      cmdReloadPackage(DialogButton(pnlMaintenance, "cmdReloadPackage", 2640, 2220, 2775, 495)),
      cmdBallTest(DialogButton(this, "cmdBallTest", 2640, 2985, 2775, 435))
{
    // The ball-bearing button stands below the panel.
    gui::PlaceTwips(*pnlMaintenance, 0, 0, kWidthTwips, 2880);
    ConnectClick(*this, cmdPackageFiles, "cmdPackageFiles_Click",
                 &frmPrefMaintenance::cmdPackageFiles_Click);
    // The handler is spelled Timestamp and the button TimeStamp, so a case-sensitive search for
    // one misses the other.
    ConnectClick(*this, cmdCreateTimeStampFile, "cmdCreateTimestampFile_Click",
                 &frmPrefMaintenance::cmdCreateTimestampFile_Click);
    ConnectClick(*this, cmdPackageBoard, "cmdPackageBoard_Click",
                 &frmPrefMaintenance::cmdPackageBoard_Click);
    ConnectClick(*this, cmdReloadPackage, "cmdReloadPackage_Click",
                 &frmPrefMaintenance::cmdReloadPackage_Click);
    ConnectClick(*this, cmdBallTest, "cmdBallTest_Click", &frmPrefMaintenance::cmdBallTest_Click);
}

void frmPrefMaintenance::Page_Load()
{
    TraceScope trace("frmPrefMaintenance::Form_Load", Procedure::Sub);
    cmdBallTest->hide();
    // Nothing on the page enables these two again.
    cmdPackageBoard->setEnabled(false);
    cmdReloadPackage->setEnabled(false);
    // Each row gives a button its caption number and then its tooltip number. cmdPackageFiles
    // takes 339 and 340, while a repeated number such as 1567 shows the same text in both places.
    const std::pair<QPushButton*, std::pair<int, int>> texts[] = {
        {cmdPackageFiles, {339, 340}},   {cmdCreateTimeStampFile, {1567, 1567}},
        {cmdPackageBoard, {1496, 1496}}, {cmdReloadPackage, {1509, 1509}},
        {cmdBallTest, {1079, 1083}},
    };
    for (const auto& [button, ids] : texts)
    {
        TextStep(ids.first, CaptionOf(button));
        TextStep(ids.second, ToolTipOf(button));
    }
}

void frmPrefMaintenance::cmdPackageFiles_Click()
{
    TraceScope trace("frmPrefMaintenance::cmdPackageFiles_Click", Procedure::Sub);
    // The engine reports on its console; the page shows nothing itself.
    PreferencesClient().SaveSystemSnapshot();
}

void frmPrefMaintenance::cmdCreateTimestampFile_Click()
{
    TraceScope trace("frmPrefMaintenance::cmdCreateTimestampFile_Click", Procedure::Sub);
    // The page is passed as the owner of the window that opens. Without an installed link the
    // click has no effect.
    ShowOwned<TimestampFileWindowLink>(*this);
}

void frmPrefMaintenance::cmdPackageBoard_Click()
{
    TraceScope trace("frmPrefMaintenance::cmdPackageBoard_Click", Procedure::Sub);
    // The button is disabled in Page_Load, so a user's click does not get here unless that line
    // changes; the same holds for cmdReloadPackage_Click.
    ShowOwned<PackageWindowLink>(*this);
}

void frmPrefMaintenance::cmdReloadPackage_Click()
{
    TraceScope trace("frmPrefMaintenance::cmdReloadPackage_Click", Procedure::Sub);
    ShowOwned<ReloadWindowLink>(*this);
}

void frmPrefMaintenance::cmdBallTest_Click()
{
    TraceScope trace("frmPrefMaintenance::cmdBallTest_Click", Procedure::Sub);
    // Unlike the board-file commands this goes straight to the lighting client, with no window in
    // between.
    LightingClient().BallbearingTest();
}

} // namespace gui

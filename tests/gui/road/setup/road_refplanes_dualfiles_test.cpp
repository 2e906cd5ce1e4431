// The reference-plane and dual-file pages and the focus window on the simulated machine. The board
// program has two trained vendors, A and B: the page lists both with the dates their files hold,
// and deleting B removes its file. Two board-program pairs entered on the dual-file page and kept
// with Yes reach the engine's DualFiles.xml. The focus window switches both lasers off at the PLC,
// the engine's pseudo-live frames reach the engineering window's display (checked on the X screen
// under Xvfb), and OK leaves no request running and the XY table enabled.

#include "KeyPreview.h"
#include "RoadDualFiles.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "BoxButtons.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/focus/frmFocus.h"
#include "gui/setup/refplane/frmPrefRefPlane.h"
#include "gui/startup/client/StartupClient.h"
#include "platform/display/DisplayHost.h"
#include "platform/display/ViewportRenderer.h"
#include "platform/paths/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <optional>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

std::filesystem::path VendorFile(const char* vendor)
{
    return kyv::paths::ToNative((cadFolder + QString::fromLatin1(guitest::kRoadBoard) +
                                 QLatin1Char('.') + QLatin1String(vendor) + QStringLiteral(".ref"))
                                    .toStdString());
}

QStringList ListedVendors(const frmPrefRefPlane& page)
{
    QStringList rows;
    const ListModel& items = page.TrainedVendorList->ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        rows << items.Item(i).Text() + QLatin1Char('|') + items.Item(i).SubItem(1);
    // In the engine's vendor order, whatever the folder's.
    rows.sort();
    return rows;
}

// The first output word of the last output write the PLC peer received.
std::optional<int> LastOutputWord()
{
    QFile log(qEnvironmentVariable("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_plc.log"));
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header("sim_plc: received @00WD0235");
    std::optional<int> word;
    for (const QByteArray& line : log.readAll().split('\n'))
    {
        bool ok = false;
        const int value = line.mid(header.size(), 4).toInt(&ok, 16);
        if (line.startsWith(header) && ok)
            word = value;
    }
    return word;
}

constexpr int kLasers = 0x0180; // Laser1 (bit 7) and Laser2 (bit 8)

double MeanGrey(const QImage& image)
{
    double sum = 0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.pixelColor(x, y).red();
    return grey.isNull() ? -1 : sum / (static_cast<double>(grey.width()) * grey.height());
}

// The display surface's viewport as the display widget draws it.
std::optional<double> SurfaceMeanGrey()
{
    const std::shared_ptr<kyv::display::SharedSurface> surface =
        kyv::display::TheDisplayHost().Surface();
    kyv::display::ViewState view;
    kyv::display::ImageView image;
    if (!surface || !kyv::display::ReadSurfaceView(*surface, view, image))
        return std::nullopt;
    std::vector<std::uint32_t> pixels;
    kyv::display::RenderViewport(view, image, pixels);
    if (pixels.empty())
        return std::nullopt;
    QImage drawn(view.viewportWidth, view.viewportHeight, QImage::Format_RGB32);
    for (int y = 0; y < view.viewportHeight; ++y)
        for (int x = 0; x < view.viewportWidth; ++x)
            drawn.setPixel(x, y, pixels[static_cast<std::size_t>(y * view.viewportWidth + x)]);
    return MeanGrey(drawn);
}

} // namespace

TEST_F(Road, TheReferencePlaneAndDualFilePagesAndTheFocusWindow)
{
    SynthesiseBoard(
        {QStringLiteral("--pad-steps"), QStringLiteral("--vendors"), QStringLiteral("A,B")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer& engineerWindow = *engineer.window;

    // The vendors through the preference window's tree.
    ASSERT_TRUE(std::filesystem::exists(VendorFile("B")));
    engineerWindow.cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);
    TreeNode* node = window->ConfigTree->Nodes().Find(QStringLiteral("Reference Plane"));
    ASSERT_NE(node, nullptr);
    window->ConfigTree->SetSelectedItem(node);
    window->ConfigTree_NodeClick();
    frmPrefRefPlane* page = nullptr;
    for (PreferencePage* shown : window->LoadedPages())
        if (auto* found = dynamic_cast<frmPrefRefPlane*>(shown))
            page = found;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ListedVendors(*page), (QStringList{QStringLiteral("A|01/01/26 00:00:00"),
                                                 QStringLiteral("B|01/02/26 00:00:00")}));

    // Deleting B, confirmed: its file goes and the list shows A alone.
    ListModel& rows = page->TrainedVendorList->ListItems();
    for (int i = 1; i <= rows.Count(); ++i)
        if (rows.Item(i).Text() == QLatin1String("B"))
            page->TrainedVendorList->SetSelectedItem(rows.At(i));
    dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    page->DeleteVendorButton_Click();
    EXPECT_FALSE(std::filesystem::exists(VendorFile("B")));
    EXPECT_TRUE(std::filesystem::exists(VendorFile("A")));
    EXPECT_EQ(ListedVendors(*page), QStringList{QStringLiteral("A|01/01/26 00:00:00")});

    window->Unload();
    ASSERT_TRUE(engineerWindow.isEnabled());

    // The dual-file pairs through the preference window (the machine starts
    // with one, road and road_partner): the shown pair edited and a second
    // one entered, the window closed with Yes to the save question; the
    // engine ends the request and its file holds the two pairs, names
    // without extensions.
    {
        guitest::ScriptedFileDialogsScope scripted;
        const auto choose = [&scripted](QPushButton* browse, const char* name)
        {
            scripted.files.Choose(QStringLiteral("c:\\zqx\\cad\\") + QLatin1String(name));
            browse->click();
        };
        engineerWindow.cmdPreferences->click();
        frmPreferences* tools = LoadedInstance<frmPreferences>();
        ASSERT_NE(tools, nullptr);
        TreeNode* dualFiles = tools->ConfigTree->Nodes().Find(QStringLiteral("Dual Files"));
        ASSERT_NE(dualFiles, nullptr) << "the engine has no dual-file list";
        tools->ConfigTree->SetSelectedItem(dualFiles);
        tools->ConfigTree_NodeClick();
        frmPrefDualFiles* dual = guitest::LoadedDualFilePage(*tools);
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->lblSecondPLXFile->text(), QStringLiteral("road_partner"));
        choose(dual->cmdBrowseSecondPLX, "other.board.plx");
        dual->cboTriggerMode->SetListIndex(1);
        dual->cmdNewDualFiles->click();
        choose(dual->cmdBrowseFirstPLX, "road.plx");
        choose(dual->cmdBrowseSecondPLX, "spare.plx");
        dual->ucBlockSkipCount->SetValue(5);
        asyncRequestPending = true;
        guitest::AnswerNextBox(dialogs, "Yes");
        EXPECT_TRUE(tools->Unload());
        EXPECT_TRUE(WaitUntil([] { return !asyncRequestPending; }, 30000))
            << "the engine did not end the dual-file request";
        EXPECT_EQ(guitest::DualFilesXmlRecords(), (QStringList{QStringLiteral("road|other|4|0"),
                                                               QStringLiteral("road|spare|2|5")}));
        ASSERT_TRUE(engineerWindow.isEnabled());
    }

    // The lasers on, then the focus window over the engineering window
    // (where the camera page stands), moved off its display.
    const StartupClient engine;
    engine.SetMachineIOOutput(QStringLiteral("Laser1"), true);
    engine.SetMachineIOOutput(QStringLiteral("Laser2"), true);
    ASSERT_TRUE(
        WaitUntil([] { return (LastOutputWord().value_or(0) & kLasers) == kLasers; }, 10000));
    engineerWindow.SetViewMode(0, false);
    frmFocus& focus = FormInstance<frmFocus>();
    focus.ShowModeless(&engineerWindow);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    focus.move(screen.right() - focus.frameGeometry().width(),
               screen.bottom() - focus.frameGeometry().height());
    EXPECT_TRUE(WaitUntil(
        [] { return LastOutputWord().has_value() && (*LastOutputWord() & kLasers) == 0; }, 10000))
        << "the PLC peer did not receive both lasers off";
    ASSERT_GE(focus.LiveRequestId(), 0) << "the engine refused the pseudo-live display";
    EXPECT_TRUE(EngineerClient().IsAsychRequestRunning());

    // The engine's frame, as the X screen shows the display area.
    QTest::qWait(1500);
    const QImage shown = guitest::Grabbed(*engineerWindow.picMainDisplay_);
    guitest::SaveGrab(engineerWindow, QStringLiteral("refplanes-focus"));
    const std::optional<double> surface = SurfaceMeanGrey();
    ASSERT_TRUE(surface.has_value()) << "nothing on the display surface";
    ASSERT_FALSE(shown.isNull()) << "the display is not wholly on the screen";
    EXPECT_NEAR(MeanGrey(shown), *surface, 2.0);

    // OK: no request left running, the table moves again.
    focus.CmdEndRW84Focus->click();
    EXPECT_EQ(LoadedInstance<frmFocus>(), nullptr);
    EXPECT_TRUE(WaitUntil([] { return !EngineerClient().IsAsychRequestRunning(); }, 10000))
        << "a request still runs after the focus window";
    guitest::KeyPreview preview;
    preview.show();
    const guitest::MachinePoint before = guitest::StagePosition();
    QTest::keyClick(&preview, Qt::Key_2, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&before] { return !(guitest::StagePosition() == before); }, 10000))
        << "the XY table did not move";
}

// The board-file windows on the simulated machine, after one board run over
// the bus: the package window packs the board program into a temporary
// folder (the engine's archive lists the board's files) and comes back at
// its own request's end; the reload window puts that package onto a second
// temporary folder standing in for a mounted drive; the tile page from the
// engineering window's tile command has the engine write JPEG tiles; and
// the time-stamp window has the engine write its records of the run.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/tileboard/frmPrefTileBoard.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/results/links/BoardFilesFeature.h"
#include "gui/results/packages/MountPoints.h"
#include "gui/results/packages/frmPackage.h"
#include "gui/results/packages/frmReload.h"
#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "platform/paths/Paths.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// Milliseconds, so five minutes for each wait. RunOneBoardOverTheBus waits twice with this value,
// so one board may take up to ten minutes before the test gives up.
constexpr int kPackagesBoardGuardMs = 300000;
constexpr int kPackagesRequestGuardMs = 300000;

// Answers with whatever roots holds at the moment of the call, so the test can install the object
// first and name the mount folder later, once that folder exists.
class RoadMounts final : public MountPoints
{
public:
    QStringList Roots() const override { return roots; }
    QStringList roots;
};

// A fresh folder on drive c: by its Windows-style and native paths.
struct RoadFolder
{
    // The form handed to the windows through the scripted folder dialog; native names the same
    // folder for the test's own Qt file checks.
    QString windows;
    QString native;
};

RoadFolder FreshRoadFolder(const char* name)
{
    const QString windows = QStringLiteral("c:\\") + QString::fromLatin1(name);
    const QString native = QString::fromStdString(kyv::paths::ToNative(windows.toStdString()));
    // Emptied first, so that files left by an earlier run cannot satisfy a later check. The reload
    // part also counts on this when it expects exactly one package.
    QDir(native).removeRecursively();
    QDir().mkpath(native);
    return {windows, native};
}

bool NoRequestRuns(EngineObject& engine)
{
    // Starts as true, so a call that leaves the value unwritten reads as a request still running:
    // the wait then runs into its guard instead of ending early.
    VARIANT_BOOL running = VARIANT_TRUE;
    engine.Interfaces().kt4->IsAsychRequestRunning(&running);
    return running == VARIANT_FALSE;
}

// One board inspected over the bus as the demo driver starts one, released
// when it stops for the engineer.
void RunOneBoardOverTheBus(EngineObject& engine)
{
    // Starts negative, so an id the engine never wrote fails the check below just as a refused
    // board does.
    std::int32_t requestId = -1;
    ASSERT_GE(engine.Interfaces().kt4->StartInspectBoard(&requestId), 0);
    ASSERT_GE(requestId, 0) << "the engine refused the board";
    // Two ways out: the request has ended, or the machine has stopped on a failed board. The
    // second is needed because a stopped board is released only further down, after this wait.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            return NoRequestRuns(engine) ||
                   (systemState == kyvErrorOnBoard && systemCause == kyvActionOnFailure);
        },
        kPackagesBoardGuardMs))
        << "the board was not judged";
    // A board that did not stop for the engineer skips the release and goes straight to the last
    // wait.
    if (systemState == kyvErrorOnBoard)
    {
        EXPECT_GE(engine.Interfaces().actionOnFailure->ReleaseBoard(), 0);
    }
    // The ASSERT macros return only from this function, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, kPackagesBoardGuardMs))
        << "the machine does not wait for a board: " << systemState;
}

QString ProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False after 60 seconds, and also when the program could not be started. The placeholder text
    // then reaches the caller's checks, which fail and, for the archive listing, print it. Only
    // standard output is returned; the exit code is not looked at.
    if (!process.waitForFinished(60000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The files below a folder whose names end so, by their paths.
QStringList FilesBelowEndingWith(const QString& folder, const QString& ending)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        const QString path = files.next();
        // The whole path is compared, not just the file name, so an ending may begin with a slash
        // to pin the full name: "/a.plx" matches "x/a.plx" but not "x/ba.plx".
        if (path.endsWith(ending, Qt::CaseInsensitive))
            found << path;
    }
    return found;
}

} // namespace

TEST_F(Road, TheBoardProgramIsPackedReloadedTiledAndTimeStamped)
{
    const auto boardFiles = InstallBoardFilesFeature();
    const auto preferences = InstallPreferencesFeature();
    ScriptedFolderDialogs folders;
    ServiceSet scripted;
    scripted.folders = &folders;
    InstallServices(scripted);
    RoadMounts mounts;
    InstallMountPoints(&mounts);
    struct Restore
    {
        // Runs on every way out, including the early return of a failed ASSERT. It is declared
        // after mounts and so destroyed before it, which keeps the installed pointer from
        // outliving the object.
        ~Restore() { InstallMountPoints(nullptr); }
    } restore;

    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));
    const QString board = StartupClient().BoardTemplate();
    // A second engine object, apart from the windows under test. It starts the board here and
    // later tells when the tiling request has ended.
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    ASSERT_NO_FATAL_FAILURE(RunOneBoardOverTheBus(*beside));

    // Package, as the maintenance page's button shows the window (modal).
    const RoadFolder packages = FreshRoadFolder("road-packages");
    // A failed ASSERT inside the handler below leaves only the handler, so this flag carries the
    // outcome out to the test body.
    bool packaged = false;
    // Registered before the window is shown: the window is modal, so its buttons have to be
    // pressed from within this handler while ShowModeless has not yet returned.
    dialogs.Act(
        [&](Form& shown)
        {
            auto* window = dynamic_cast<frmPackage*>(&shown);
            ASSERT_NE(window, nullptr);
            ASSERT_NE(window->lstBoards->SelectedItem(), nullptr);
            EXPECT_EQ(window->lstBoards->SelectedItem()->Text(), board);
            // The answer is set before the click, because the click itself asks for the folder.
            folders.Select(packages.windows, QStringLiteral("road-packages"));
            folders.PressOk();
            window->cmdBrowse->click();
            EXPECT_EQ(window->cmbPackageDestinaton->Text(), packages.windows);
            window->chkIncludeImages->SetValue(CheckBox::Unchecked);
            window->cmdPackage->click();
            EXPECT_TRUE(window->Packaging());
            packaged =
                WaitUntil([window] { return !window->Packaging(); }, kPackagesRequestGuardMs);
            EXPECT_TRUE(window->cmdPackage->isEnabled());
        });
    LaterWindowLink* package = SeamOf<PackageWindowLink>().Find();
    ASSERT_NE(package, nullptr);
    package->ShowModeless(engineer.window);
    ASSERT_TRUE(packaged) << "the package request did not end";
    const QString archive = packages.native + u'/' + board + QStringLiteral("Package.tar.gz");
    ASSERT_TRUE(QFile::exists(archive)) << archive.toStdString();
    // The listing has one member per line and is compared by exact name, so the board's files must
    // lie at the top of the archive, without a folder prefix.
    const QStringList members =
        ProgramOutput(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive}).split(u'\n');
    for (const QString& file : {board + QStringLiteral(".plx"), board + QStringLiteral(".vew")})
        EXPECT_TRUE(members.contains(file))
            << file.toStdString() << " not in " << members.join(u' ').toStdString();
    EXPECT_TRUE(std::any_of(members.begin(), members.end(),
                            [](const QString& m) { return m.endsWith(QLatin1String(".dat")); }))
        << "no library in " << members.join(u' ').toStdString();

    // Reload of that package onto the mount stand-in.
    const RoadFolder mount = FreshRoadFolder("road-mount");
    // From here on Roots() reports the new folder, before the reload window is opened.
    mounts.roots = {mount.native};
    bool reloaded = false;
    dialogs.Act(
        [&](Form& shown)
        {
            auto* window = dynamic_cast<frmReload*>(&shown);
            ASSERT_NE(window, nullptr);
            // Typed before the window lists its default folder.
            window->cbSelectSource->setEditText(packages.windows);
            ASSERT_TRUE(WaitUntil([window] { return window->lstPackages->count() > 0; }, 10000));
            ASSERT_EQ(window->lstPackages->count(), 1);
            folders.Select(mount.windows, QStringLiteral("road-mount"));
            folders.PressOk();
            window->cmdDestination->click();
            // This window keeps its destination with a closing backslash, whereas the package
            // window showed the chosen folder without one.
            EXPECT_EQ(window->reloadDestination(), mount.windows + u'\\');
            window->cmdReload->click();
            EXPECT_TRUE(window->Reloading());
            reloaded =
                WaitUntil([window] { return !window->Reloading(); }, kPackagesRequestGuardMs);
        });
    LaterWindowLink* reload = SeamOf<ReloadWindowLink>().Find();
    ASSERT_NE(reload, nullptr);
    reload->ShowModeless(engineer.window);
    ASSERT_TRUE(reloaded) << "the reload request did not end";
    // The slash before the board's name makes this match the complete file name, at whatever depth
    // the reload placed it.
    EXPECT_FALSE(
        FilesBelowEndingWith(mount.native, QLatin1Char('/') + board + QStringLiteral(".plx"))
            .isEmpty())
        << "the reload left no placement file below " << mount.native.toStdString();

    // Tiles, from the engineering window's tile command.
    QAction* tile =
        guitest::MenuEntryAction(*engineer.window->SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_Board"), QStringLiteral("ID_TileBoard"));
    ASSERT_NE(tile, nullptr);
    tile->trigger();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);
    frmPrefTileBoard* page = nullptr;
    // Keeps the first page of the wanted type; once it is found, later pages are no longer tried.
    for (PreferencePage* loaded : window->LoadedPages())
        page = page ? page : dynamic_cast<frmPrefTileBoard*>(loaded);
    ASSERT_NE(page, nullptr);
    page->chkJpeg->SetValue(CheckBox::Checked);
    page->cmdTile->click();
    EXPECT_TRUE(tilingActive);
    EXPECT_TRUE(WaitUntil([] { return LoadedInstance<frmPreferences>() == nullptr; }, 5000));
    // The preferences window has closed by now, so the end of tiling is read from the engine
    // rather than from a window.
    ASSERT_TRUE(WaitUntil([&] { return NoRequestRuns(*beside); }, kPackagesRequestGuardMs));
    const QString installation = qEnvironmentVariable("KYV_INSTALLATION");
    const QStringList tiles = FilesBelowEndingWith(installation, QStringLiteral(".jpg"));
    ASSERT_FALSE(tiles.isEmpty()) << "no JPEG tiles below " << installation.toStdString();
    // Looks into the file through ImageMagick, which prints the format as a word of its own, so a
    // .jpg ending alone does not pass.
    EXPECT_TRUE(ProgramOutput(QStringLiteral("identify"), {tiles.first()})
                    .contains(QLatin1String(" JPEG ")))
        << tiles.first().toStdString();

    // The time-stamp records of the run.
    const RoadFolder stamps = FreshRoadFolder("road-stamps");
    LaterWindowLink* timestamp = SeamOf<TimestampFileWindowLink>().Find();
    ASSERT_NE(timestamp, nullptr);
    timestamp->ShowModeless(engineer.window);
    auto* stampWindow = LoadedInstance<frmTimestampFile>();
    ASSERT_NE(stampWindow, nullptr);
    folders.Select(stamps.windows, QStringLiteral("road-stamps"));
    folders.PressOk();
    stampWindow->cmdBrowse->click();
    stampWindow->txtTimeStampFile->setText(QStringLiteral("run.txt"));
    // Drops the boxes of the earlier steps, so the last box checked at the end must come from this
    // file's creation.
    dialogs.Clear();
    // The file is read straight after the click with no wait, so the records must be written by
    // the time the click returns.
    stampWindow->cmdCreateTimestampFile->click();
    QFile stampFile(stamps.native + QStringLiteral("/run.txt"));
    ASSERT_TRUE(stampFile.open(QIODevice::ReadOnly)) << "no time-stamp file";
    const QStringList lines =
        QString::fromLatin1(stampFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // "%4d %8d %8d %s" per record, then the order check.
    const QRegularExpression record(QStringLiteral("^[ \\d]{3}\\d [ \\d-]{8} [ \\d-]{8} .*$"));
    // The last line is left out because it holds the order check. In the pattern, record 12 is
    // printed as two spaces and "12": three places that may be blank, then a digit that must be
    // there. The two wider fields also accept a minus sign.
    for (const QString& line : lines.mid(0, lines.size() - 1))
        EXPECT_TRUE(record.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.back().startsWith(QLatin1String("Timestamp "))) << lines.back().toStdString();
    // One record at least, besides the order check; with a single line the loop above would have
    // checked nothing.
    EXPECT_GE(lines.size(), 2);
    ASSERT_FALSE(dialogs.ShownBoxes().empty());
    EXPECT_TRUE(dialogs.ShownBoxes().back().prompt.endsWith(
        QStringLiteral("run.txt has been successfully created.")));
    stampWindow->Unload(UnloadMode::Code);
}

// The board-file windows on the fake engine with a temporary installation
// root: the package window (board list, its own request's end, Cancel of
// that request, a refused start), the reload window (the default folder
// listed after 500 ms, the destination only a mount point or drive, Cancel
// of its own request), the automatic backup timer on the scripted clock and
// the time-stamp file window.

#include "../engineer/EngineerFixture.h"

#include "gui/results/backup/frmBackup.h"
#include "gui/results/links/BoardFilesFeature.h"
#include "gui/results/packages/MountPoints.h"
#include "gui/results/packages/frmPackage.h"
#include "gui/results/packages/frmReload.h"
#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceSwitch.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/machine/MachineSettings.h"

#include <fstream>

using namespace gui;
using guitest::InputText;
using guitest::Out;
using guitest::OutI4;

namespace
{

// Hands out a plain public list, so a test can change the mounted folders after SetUp has
// installed the object. A list left empty means that no folder counts as a mount point.
class FolderMounts final : public MountPoints
{
public:
    QStringList Roots() const override { return roots; }
    QStringList roots;
};

class BoardFiles : public guitest::GuiTest
{
protected:
    // Points the global folders into c:\zqx\. On disk the tests reach the same place through
    // OnDriveC("zqx/..."), so a change of the folder name has to be made in both spellings.
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        cadFolder = QStringLiteral("c:\\zqx\\cad\\");
        logFolder = QStringLiteral("c:\\zqx\\log\\");
        // The loaded board is "C". It matches the C.plx that PackageWindow::Open creates, which is
        // why C is the selected row and the name later sent to StartPackage.
        engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "C")});
        feature_ = InstallBoardFilesFeature();
        // The object is registered by its address, so TearDown has to take it out again before the
        // fixture is destroyed.
        InstallMountPoints(&mounts_);
    }

    // Closes the windows a test left loaded while the mount points and the feature are still
    // installed, and only then removes those two. The casts give the three window types one common
    // pointer type for the list; a window that is not loaded yields null and is passed over.
    void TearDown() override
    {
        for (Form* form : {static_cast<Form*>(LoadedInstance<frmPackage>()),
                           static_cast<Form*>(LoadedInstance<frmReload>()),
                           static_cast<Form*>(LoadedInstance<frmTimestampFile>())})
            if (form)
                form->Unload(UnloadMode::Code);
        // Gives events left over from the unloading their turn before the objects they might use
        // are taken away.
        guitest::ProcessEvents();
        InstallMountPoints(nullptr);
        feature_.clear();
        GuiTest::TearDown();
    }

    // The parent folders are created first because an ofstream does not create them and would fail
    // without a word. The one-character content is arbitrary: these tests look only at file names.
    void Touch(const std::string& relative) const
    {
        const auto path = OnDriveC(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // The window type appears in no argument and cannot be deduced, so callers name it, as in
    // Show<frmReload>(). The window is shown modeless so that the test goes on and can operate it.
    template <class Window> Window& Show()
    {
        Window& window = FormInstance<Window>();
        window.ShowModeless(nullptr);
        return window;
    }

    // Builds a new list from the boxes recorded so far. A list taken earlier does not grow, so
    // call it again after each step.
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : services.dialogs.ShownBoxes())
            prompts.append(shown.prompt);
        return prompts;
    }

    // Collects the ids in the order of the calls. Comparing the result with {12} therefore proves
    // two things: that one stop was sent, and that it named request 12.
    std::vector<int> StoppedIds() const
    {
        std::vector<int> ids;
        for (const auto& call : engine.CallsOf("IKT4::StopAsynchRequest"))
            ids.push_back(guitest::InputNumber(call, "requestId"));
        return ids;
    }

    FolderMounts mounts_;
    // Holds the installed feature for the length of the test. TearDown clears it by hand, because
    // the destructor would release it only after GuiTest::TearDown had run.
    std::vector<SeamInstallation> feature_;
};

// --- Package window ---

class PackageWindow : public BoardFiles
{
protected:
    // The files must exist before the window is shown and lists the folder. "B 2" has a space in
    // its name and is there to be left out of the list.
    frmPackage& Open()
    {
        Touch("zqx/cad/A.plx");
        Touch("zqx/cad/B 2.plx");
        Touch("zqx/cad/C.plx");
        return Show<frmPackage>();
    }
};

TEST_F(PackageWindow, ListsPlainNamesSelectsTheLoadedBoardAndEndsOnItsOwnRequest)
{
    frmPackage& window = Open();
    QStringList boards;
    // ListItems counts from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= window.lstBoards->ListItems().Count(); ++i)
        boards << window.lstBoards->ListItems().At(i)->Text();
    EXPECT_EQ(boards, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    ASSERT_NE(window.lstBoards->SelectedItem(), nullptr);
    EXPECT_EQ(window.lstBoards->SelectedItem()->Text(), QStringLiteral("C"));
    // No step of the test made this folder: showing the window is expected to create it and offer
    // it as the destination.
    EXPECT_TRUE(std::filesystem::is_directory(OnDriveC("zqx/packages")));
    EXPECT_EQ(window.cmbPackageDestinaton->Text(), QStringLiteral("c:\\zqx\\packages"));

    // The scripted id 7 is what the window must remember; the end of request 3 below belongs to
    // somebody else.
    engine.Returns("IBoard::StartPackage", {OutI4("pnRequestId", 7)});
    window.cmdPackage->click();
    const auto calls = engine.CallsOf("IBoard::StartPackage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(InputText(calls[0], "sBoardname"), QStringLiteral("C"));
    EXPECT_EQ(InputText(calls[0], "sPackageDestination"), QStringLiteral("c:\\zqx\\packages"));
    // A VARIANT_BOOL holds -1 for true, so the check is against VARIANT_FALSE and not against 1.
    // The box was not touched, which makes images included by default.
    EXPECT_NE(calls[0].Input("bIncludeImages")->GetBool(), VARIANT_FALSE);
    EXPECT_FALSE(window.cmdPackage->isEnabled());
    EXPECT_TRUE(window.cmdCancel->isEnabled());

    // Another request's end, and polls that find a request running.
    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", true)});
    engine.RequestEnded(3);
    guitest::ProcessEvents();
    // Two poll intervals pass while the engine reports a running request, so neither a poll nor
    // the foreign end may release the buttons.
    services.timers.Advance(frmPackage::kPollMs * 2);
    EXPECT_TRUE(window.Packaging());
    EXPECT_FALSE(window.cmdPackage->isEnabled());

    // The engine still answers that a request is running, so it is the end of request 7 itself
    // that finishes the packaging here.
    engine.RequestEnded(7);
    guitest::ProcessEvents();
    EXPECT_FALSE(window.Packaging());
    EXPECT_TRUE(window.cmdPackage->isEnabled());
    EXPECT_TRUE(window.cmbPackageDestinaton->isEnabled());
    EXPECT_FALSE(window.cmdCancel->isEnabled());
}

TEST_F(PackageWindow, CancelAsksAndStopsExactlyItsRequest)
{
    frmPackage& window = Open();
    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", true)});
    engine.Returns("IBoard::StartPackage", {OutI4("pnRequestId", 12)});
    // Covers the value opposite to the default, which the test above checks.
    window.chkIncludeImages->SetValue(CheckBox::Unchecked);
    window.cmdPackage->click();
    EXPECT_EQ(engine.CallsOf("IBoard::StartPackage")[0].Input("bIncludeImages")->GetBool(),
              VARIANT_FALSE);

    // The answer is set before the click because the question opens inside it. "No" must leave the
    // request alone and the window still packaging.
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    window.cmdCancel->click();
    EXPECT_TRUE(StoppedIds().empty());
    EXPECT_TRUE(window.Packaging());

    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    window.cmdCancel->click();
    // Cancel was pressed twice, yet one id is recorded: the press answered with "No" sent nothing.
    EXPECT_EQ(StoppedIds(), std::vector<int>{12});
    EXPECT_TRUE(Prompts().contains(QStringLiteral("Are you sure you want to cancel packaging?")));
}

TEST_F(PackageWindow, RefusedStartSaysSoAndStaysIdle)
{
    frmPackage& window = Open();
    // Empties the record of boxes, so that the count of one below covers nothing but the click.
    services.dialogs.Clear();
    window.cmdPackage->click(); // the fake refuses: -1
    EXPECT_FALSE(window.Packaging());
    EXPECT_TRUE(window.cmdPackage->isEnabled());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(Prompts()[0].contains(QStringLiteral("did not start packaging C")));
}

TEST_F(PackageWindow, DialogWithoutFolderFallsBackToPackagesAndTypedFolderLeadsRecentList)
{
    // The reload window's "Packages" is the same folder: none is added.
    std::filesystem::create_directories(OnDriveC("zqx/Packages"));
    frmPackage& window = Open();
    // Tells "packages" from "Packages" only on a file system with case-sensitive names.
    EXPECT_FALSE(std::filesystem::exists(OnDriveC("zqx/packages")));
    window.cmbPackageDestinaton->setEditText(QStringLiteral("c:\\elsewhere"));
    // Cancelling the folder dialog does not bring back the typed c:\elsewhere; the box is expected
    // to return to the default folder.
    services.folders.PressCancel();
    window.cmdBrowse->click();
    EXPECT_EQ(window.cmbPackageDestinaton->Text(), QStringLiteral("c:\\zqx\\packages"));

    window.cmbPackageDestinaton->setEditText(QStringLiteral("c:\\typed"));
    // No request id is scripted, so this start is refused as in the test above. The typed folder
    // still goes to the head of the recent list, which List counts from 0.
    window.cmdPackage->click();
    EXPECT_EQ(InputText(engine.CallsOf("IBoard::StartPackage")[0], "sPackageDestination"),
              QStringLiteral("c:\\typed"));
    EXPECT_EQ(window.cmbPackageDestinaton->List(0), QStringLiteral("c:\\typed"));
}

// --- Reload window ---

class ReloadWindow : public BoardFiles
{
};

TEST_F(ReloadWindow, ListsTheDefaultFolderAfterHalfASecondOrSaysThereIsNone)
{
    Touch("zqx/Packages/demoPackage.tar.gz");
    Touch("zqx/Packages/other.tar.gz");
    // Does not end in .tar.gz, so two of the three files are expected in the list.
    Touch("zqx/Packages/notes.txt");
    frmReload& window = Show<frmReload>();
    // Showing the window lists nothing yet; the rows come with the first tick of the poll timer.
    EXPECT_EQ(window.lstPackages->count(), 0);
    services.timers.Advance(frmReload::kPollMs);
    ASSERT_EQ(window.lstPackages->count(), 2);
    // The first row is selected without a click, which is what lets the Reload button be enabled
    // at once.
    EXPECT_EQ(window.lstPackages->currentRow(), 0);
    EXPECT_TRUE(window.cmdReload->isEnabled());
    EXPECT_TRUE(window.cmdDestination->isEnabled());

    std::filesystem::create_directories(OnDriveC("zqx/empty"));
    // Called directly, so the outcome for an empty folder needs no timer: the old rows go, Reload
    // is disabled and a message is shown.
    window.GetPackageFiles(QStringLiteral("c:\\zqx\\empty"));
    EXPECT_EQ(window.lstPackages->count(), 0);
    EXPECT_FALSE(window.cmdReload->isEnabled());
    EXPECT_TRUE(
        Prompts().contains(QStringLiteral("No package files were found in this directory.")));
}

TEST_F(ReloadWindow, DestinationIsOnlyAMountPointDriveRootOrShare)
{
    Touch("zqx/packages/demoPackage.tar.gz");
    std::filesystem::create_directories(OnDriveC("mnt"));
    // The root is given as the real path on the test's drive, while the dialog below offers
    // c:\mnt. The window has to recognise the two as one folder.
    mounts_.roots = {QString::fromStdString(OnDriveC("mnt").string())};
    frmReload& window = Show<frmReload>();
    services.timers.Advance(frmReload::kPollMs);

    services.folders.Select(QStringLiteral("c:\\zqx\\cad"), QStringLiteral("cad"));
    services.folders.PressOk();
    window.cmdDestination->click();
    const auto& refused = services.folders.ShownDialogs().back();
    // OK was pressed, but the selection had disabled it, so the dialog ends unconfirmed and the
    // destination stays at its starting value c:\.
    EXPECT_FALSE(refused.confirmed);
    EXPECT_EQ(refused.selections[0].statusText, QStringLiteral("Path : c:\\zqx\\cad"));
    EXPECT_FALSE(refused.selections[0].okEnabled);
    EXPECT_EQ(window.reloadDestination(), QStringLiteral("c:\\"));

    struct Case
    {
        QString path;
        QString name;
        QString status;
        // A backslash is added to the chosen path as it stands: c:\mnt becomes c:\mnt\, and d:\,
        // which already ends in one, is expected with two. Neither drive d: nor the share is
        // listed in the mount roots, so these are accepted by the form of their path.
        QString destination;
    };
    for (const Case& c :
         {Case{"c:\\mnt", "mnt", "Path : c:\\mnt", "c:\\mnt\\"},
          Case{"d:\\", "d:", "Path : d:\\", "d:\\\\"},
          Case{"\\\\machine\\share", "share", "Path : \\\\machine\\share", "\\\\machine\\share\\"}})
    {
        SCOPED_TRACE(c.path.toStdString());
        services.folders.Select(c.path, c.name);
        services.folders.PressOk();
        window.cmdDestination->click();
        EXPECT_TRUE(services.folders.ShownDialogs().back().confirmed);
        EXPECT_EQ(services.folders.ShownDialogs().back().selections[0].statusText, c.status);
        EXPECT_EQ(window.reloadDestination(), c.destination);
    }

    // A machine of the network alone cannot be confirmed.
    services.folders.Select(QString(), QStringLiteral("machine"));
    services.folders.PressOk();
    window.cmdDestination->click();
    // The path is empty for this entry, so the status line shows the name instead and OK has no
    // effect.
    EXPECT_FALSE(services.folders.ShownDialogs().back().confirmed);
    EXPECT_EQ(services.folders.ShownDialogs().back().selections[0].statusText,
              QStringLiteral("Machine Name: machine"));
}

TEST_F(ReloadWindow, CancelStopsItsOwnRequestAndTheEndListsTheFolderAgain)
{
    Touch("zqx/packages/demoPackage.tar.gz");
    frmReload& window = Show<frmReload>();
    services.timers.Advance(frmReload::kPollMs);
    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", true)});
    engine.Returns("IBoard::StartReloadPackage", {OutI4("pnRequestId", 9)});
    window.cmdReload->click();
    const auto calls = engine.CallsOf("IBoard::StartReloadPackage");
    ASSERT_EQ(calls.size(), 1u);
    // The engine receives the folder with a trailing backslash, while the recent list below keeps
    // it without one.
    EXPECT_EQ(InputText(calls[0], "PackageLocation"), QStringLiteral("c:\\zqx\\packages\\"));
    // The test selected no row; this is the one selected when the list was filled.
    EXPECT_EQ(InputText(calls[0], "PackageFile"), QStringLiteral("demoPackage.tar.gz"));
    EXPECT_EQ(InputText(calls[0], "Destination"), QStringLiteral("c:\\"));
    EXPECT_EQ(window.cbSelectSource->List(0), QStringLiteral("c:\\zqx\\packages"));
    EXPECT_TRUE(window.Reloading());
    EXPECT_FALSE(window.lstPackages->isEnabled());

    window.cmdCancel->click();
    // Cancel only asks the engine to stop. The end of request 9 is a separate event, sent further
    // down.
    EXPECT_EQ(StoppedIds(), std::vector<int>{9});

    // The folder is changed while the request is still open, so the old and the new listing can be
    // told apart by name.
    std::filesystem::remove(OnDriveC("zqx/packages/demoPackage.tar.gz"));
    Touch("zqx/packages/newer.tar.gz");
    engine.RequestEnded(9);
    guitest::ProcessEvents();
    EXPECT_FALSE(window.Reloading());
    // Right after the end the old row is still shown. The folder is read again only once kSettleMs
    // has passed.
    EXPECT_EQ(window.lstPackages->item(0)->text(), QStringLiteral("demoPackage.tar.gz"));
    services.timers.Advance(frmReload::kSettleMs);
    ASSERT_EQ(window.lstPackages->count(), 1);
    EXPECT_EQ(window.lstPackages->item(0)->text(), QStringLiteral("newer.tar.gz"));
}

// --- Automatic backup timer ---

class BackupTimer : public BoardFiles
{
protected:
    // The defaults are established first and automatic backup is switched on after them. Later
    // tests lean on those defaults: a daily interval and a time of 17:00, which
    // DueFromTheSetTimeOnTheDueDate does not set itself.
    void SetUp() override
    {
        BoardFiles::SetUp();
        General::GetBackupStatus(); // the defaults
        SetBackup("automaticBackup", "1");
        // With tracing on, a skipped check leaves a line in IOptions::GeneralLog, which is where
        // SkippedTicks looks for it.
        traceEnabled = true;
    }

    void TearDown() override
    {
        // The switch is a global and would otherwise stay on for the tests that follow.
        traceEnabled = false;
        BoardFiles::TearDown();
    }

    // The trace lines of skipped checks, in order.
    QStringList SkippedTicks() const
    {
        QStringList lines;
        // The log may carry other trace lines too, so only those containing "skipped" are kept.
        for (const auto& call : engine.CallsOf("IOptions::GeneralLog"))
            if (const QString text = InputText(call, "UserString"); text.contains(u"skipped"))
                lines << text;
        return lines;
    }

    // The key is given here without registryRoot, while LastDate puts it in front itself; both
    // reach the same stored values.
    void SetBackup(const char* name, const QString& text) const
    {
        SetRegistryText(QStringLiteral("KT-4\\Backup"), QString::fromLatin1(name), text);
    }

    QString LastDate() const
    {
        return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE,
                                           registryRoot + QStringLiteral("KT-4\\Backup"),
                                           QStringLiteral("lastBackupDate"), QString());
    }

    // One tick at this moment; true when it started a backup.
    bool TickAt(const QDate& day, const QTime& time)
    {
        // The clock's start is moved back by the time already elapsed, so that "now" is exactly
        // the wanted moment. With 1000 ms elapsed and 17:00:00 wanted, the start becomes 16:59:59.
        services.timers.SetLocalStart(QDateTime(day, time).addMSecs(-services.timers.NowMs()));
        // The engine counts calls over the whole test, so only a rise across this one tick tells
        // whether it started a backup.
        const int before = engine.CountOf("IDatabase::StartAutomaticBackup");
        backup_.tmrBackupFiles_Timer();
        return engine.CountOf("IDatabase::StartAutomaticBackup") > before;
    }

    // Ticked by hand through TickAt. The start-up test leaves it alone and lets the scripted
    // timers run instead.
    frmBackup backup_;
};

TEST_F(BackupTimer, StartedAtStartUpTheFirstTickCatchesUpAndRecordsToday)
{
    // 09:30 is before the default backup time, and no last date has been written by the test. The
    // first tick is still expected to start a backup.
    services.timers.SetLocalStart(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    // Called again because the call in SetUp ran before automaticBackup was set to 1.
    General::GetBackupStatus();
    services.timers.Advance(frmBackup::kIntervalMs);
    EXPECT_EQ(engine.CountOf("IDatabase::StartAutomaticBackup"), 1);
    EXPECT_TRUE(SkippedTicks().isEmpty()) << SkippedTicks().join(u'|').toStdString();
    // The date is written day first: 01/03/2026 is the first of March.
    EXPECT_EQ(LastDate(), QStringLiteral("01/03/2026"));
    // The second tick falls on the day just recorded, so the count stays at 1.
    services.timers.Advance(frmBackup::kIntervalMs);
    EXPECT_EQ(engine.CountOf("IDatabase::StartAutomaticBackup"), 1);
}

TEST_F(BackupTimer, DueFromTheSetTimeOnTheDueDate)
{
    // The stored date may be in year-first form, though the window itself writes it day first, as
    // the last check shows. One day after 1 March makes 2 March the due date.
    SetBackup("lastBackupDate", QStringLiteral("2026-03-01"));
    const QDate due(2026, 3, 2);
    EXPECT_FALSE(TickAt(QDate(2026, 3, 1), QTime(18, 0)));
    EXPECT_FALSE(TickAt(due, QTime(9, 30)));
    // The limit is inclusive: one minute before 17:00 nothing starts, at 17:00 sharp the backup
    // does.
    EXPECT_FALSE(TickAt(due, QTime(16, 59)));
    EXPECT_TRUE(TickAt(due, QTime(17, 0)));
    EXPECT_EQ(LastDate(), QStringLiteral("02/03/2026"));
}

TEST_F(BackupTimer, CalendarStepsOfTheIntervals)
{
    struct Case
    {
        const char* interval;
        // Given both as day/month/year and as year-month-day, since either form must be readable.
        const char* last;
        QDate notYet;
        QDate due;
    };
    // A month or year without the same day falls back to its last day: 31 January leads to 28
    // February in 2026 but to 29 February in the leap year 2024, and 29 February 2024 leads to 28
    // February 2025. A week is seven days, from 1 to 8 March.
    for (const Case& c : {Case{"monthly", "31/01/2026", QDate(2026, 2, 27), QDate(2026, 2, 28)},
                          Case{"monthly", "2024-01-31", QDate(2024, 2, 28), QDate(2024, 2, 29)},
                          Case{"yearly", "29/02/2024", QDate(2025, 2, 27), QDate(2025, 2, 28)},
                          Case{"weekly", "2026-03-01", QDate(2026, 3, 7), QDate(2026, 3, 8)}})
    {
        SCOPED_TRACE(c.interval + std::string(" ") + c.last);
        SetBackup("backupInterval", QString::fromLatin1(c.interval));
        // Has to be set for each case, because the successful tick of the case before has stored
        // its own date here.
        SetBackup("lastBackupDate", QString::fromLatin1(c.last));
        // 23:00 is well past the backup time, so the date alone holds this tick back.
        EXPECT_FALSE(TickAt(c.notYet, QTime(23, 0)));
        EXPECT_TRUE(TickAt(c.due, QTime(17, 0)));
    }
}

TEST_F(BackupTimer, UnreadableOrRefusedTicksStartNothingOrRecordNothing)
{
    // The interval names are case-sensitive: "Daily" is not taken for "daily", and the tick starts
    // nothing.
    SetBackup("backupInterval", QStringLiteral("Daily"));
    EXPECT_FALSE(TickAt(QDate(2026, 3, 1), QTime(18, 0)));
    SetBackup("backupInterval", QStringLiteral("daily"));

    SetBackup("lastBackupDate", QStringLiteral("abc"));
    EXPECT_FALSE(TickAt(QDate(2026, 3, 1), QTime(18, 0)));
    // A date this old makes the backup long overdue, so the unreadable time is the one thing left
    // that can stop it.
    SetBackup("lastBackupDate", QStringLiteral("01/01/2000"));
    SetBackup("backupTime", QStringLiteral("25:00"));
    EXPECT_FALSE(TickAt(QDate(2026, 3, 1), QTime(18, 0)));
    SetBackup("backupTime", QStringLiteral("17:00"));

    // While another request runs the engine would refuse the backup: it is
    // not asked, and no date is written.
    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", true)});
    EXPECT_FALSE(TickAt(QDate(2026, 3, 1), QTime(18, 0)));
    EXPECT_EQ(LastDate(), QStringLiteral("01/01/2000"));
    // One line for each tick so far: the interval "Daily", the date "abc", the time "25:00" and
    // the running request.
    EXPECT_EQ(SkippedTicks().size(), 4);

    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", false)});
    // A tick skipped for a running request is not lost: a minute later the backup starts and the
    // date is recorded.
    EXPECT_TRUE(TickAt(QDate(2026, 3, 1), QTime(18, 1)));
    EXPECT_EQ(LastDate(), QStringLiteral("01/03/2026"));

    // Eight days after the last backup one is due again, so the switch alone keeps this tick from
    // starting it.
    SetBackup("automaticBackup", QStringLiteral("0"));
    EXPECT_FALSE(TickAt(QDate(2026, 3, 9), QTime(18, 0)));
}

// --- Time-stamp file window ---

class TimestampWindow : public BoardFiles
{
protected:
    // The fake engine writes the file as the engine does, or not at all.
    void EngineWrites(bool writes)
    {
        // The flag is captured by value because the handler runs later, after EngineWrites has
        // returned.
        engine.AnswersBy("IOptions::CreateTimestampFile",
                         [writes](kyv::bus::recording::RecordedCall& call)
                         {
                             if (!writes)
                                 return;
                             const QString path = InputText(call, "TimestampFile");
                             std::ofstream(NativePath(path).toStdString()) << "   1    2    3 x\n";
                         });
    }
};

TEST_F(TimestampWindow, NameEnablesCreateAndTheFileIsCheckedAfterTheCall)
{
    std::filesystem::create_directories(OnDriveC("zqx/log"));
    frmTimestampFile& window = Show<frmTimestampFile>();
    EXPECT_FALSE(window.cmdCreateTimestampFile->isEnabled());
    window.txtTimeStampFile->setText(QStringLiteral("run1.txt"));
    EXPECT_TRUE(window.cmdCreateTimestampFile->isEnabled());

    EngineWrites(true);
    window.cmdCreateTimestampFile->click();
    EXPECT_EQ(InputText(engine.CallsOf("IOptions::CreateTimestampFile").back(), "TimestampFile"),
              QStringLiteral("c:\\zqx\\log\\run1.txt"));
    EXPECT_EQ(Prompts().back(),
              QStringLiteral("c:\\zqx\\log\\run1.txt has been successfully created."));

    // Goes with a new name below: run1.txt is already on disk, so asking for it again could not
    // show that a missing file is noticed.
    EngineWrites(false);
    window.txtTimeStampFile->setText(QStringLiteral("run2.txt"));
    window.cmdCreateTimestampFile->click();
    EXPECT_TRUE(Prompts().back().contains(QStringLiteral("was not created")));

    window.txtTimeStampFile->setText(QString());
    EXPECT_FALSE(window.cmdCreateTimestampFile->isEnabled());
}

TEST_F(TimestampWindow, RefusesNamesThatAreNotOnePlainFileName)
{
    frmTimestampFile& window = Show<frmTimestampFile>();
    for (const char* name : {"../x.txt", "a/b.txt", "a\\b.txt", ".."})
    {
        SCOPED_TRACE(name);
        window.txtTimeStampFile->setText(QString::fromLatin1(name));
        // A bad name still leaves the button enabled, since click() does nothing on a disabled
        // one. The name is refused at the click, before the engine is called.
        window.cmdCreateTimestampFile->click();
        EXPECT_EQ(engine.CountOf("IOptions::CreateTimestampFile"), 0);
        EXPECT_TRUE(Prompts().back().contains(QStringLiteral("not a plain file name")));
    }
}

TEST_F(TimestampWindow, ChosenFolderIsUsedForTheFollowingFiles)
{
    std::filesystem::create_directories(OnDriveC("stamps"));
    EngineWrites(true);
    frmTimestampFile& window = Show<frmTimestampFile>();
    services.folders.Select(QStringLiteral("c:\\stamps"), QStringLiteral("stamps"));
    services.folders.PressOk();
    window.cmdBrowse->click();
    EXPECT_EQ(window.lblDirectory->text(), QStringLiteral("c:\\stamps"));
    window.txtTimeStampFile->setText(QStringLiteral("a.txt"));
    window.cmdCreateTimestampFile->click();
    // The fake writes wherever it is told to, so a file here proves that the chosen folder, not
    // the log folder, was sent.
    EXPECT_TRUE(std::filesystem::exists(OnDriveC("stamps/a.txt")));
}

} // namespace

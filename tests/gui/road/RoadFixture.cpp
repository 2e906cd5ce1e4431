/*
 * Sets up a simulated machine for a road case and offers the steps the cases share. SetUp has the
 * synthesiser write a board, registers the engine program and links the GUI to it with scripted
 * dialogs; TearDown unloads the windows and undoes these links. After StartTheGui has run the
 * GUI's own start-up, the helpers log in, enter a level and inspect a board. Others read back
 * engine records, the line log and screen pictures, which a case can hold against the truth read
 * from the synthesiser's file.
 */
#include "RoadFixture.h"

#include "GuiTest.h"

#include "gui/dialogs/inputbox/frmInputBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/operator/links/OperatorFeature.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/login/frmUserManager.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <set>

namespace guitest
{

namespace
{

// Three minutes for the GUI's initialisation to end.
constexpr int kStartGuardMs = 180000;

QString Environment(const char* name)
{
    // An unset variable comes back as an empty string, just like one that is set but empty.
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

// Runs a program to its end; its exit code (-1 when it did not end).
int RunToEnd(const QString& program, const QStringList& arguments, QString* errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // Gives up after two minutes; the QProcess destructor then kills a program that still runs. A
    // program that could not start also ends here, and in both cases the caller's error text is
    // left untouched.
    if (!process.waitForFinished(120000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// location -> the cell of a column, from the synthesiser's truth file (CSV
// with a header).
std::map<QString, QString> ReadTruth(const QString& path, const QString& column)
{
    std::map<QString, QString> kinds;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kinds;
    // The columns are found by their header names, so their order in the file does not matter.
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(u',');
    const qsizetype location = header.indexOf(QStringLiteral("location"));
    const qsizetype kind = header.indexOf(column);
    while (!file.atEnd())
    {
        const QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(u',');
        // A missing column has index -1 and leaves the map empty. Short lines are skipped: with
        // the columns at 0 and 3, a line needs at least four cells. A location listed twice keeps
        // its last cell.
        if (location >= 0 && kind >= 0 && cells.size() > std::max(location, kind))
            kinds[cells[location]] = cells[kind];
    }
    return kinds;
}

} // namespace

void RoadFixture::SetUpTestSuite()
{
    // Qt needs the application object before the first widget is made, so it is ensured once ahead
    // of the suite's cases.
    EnsureApplication();
}

// The caller's options follow the fixed ones on the command line. The truth is read only after the
// program has ended with exit code 0.
void RoadFixture::SynthesiseBoard(const QStringList& options)
{
    const QString installation = Environment("KYV_INSTALLATION");
    ASSERT_FALSE(installation.isEmpty()) << "run inside a simulated machine's profile";
    QString errors;
    ASSERT_EQ(
        RunToEnd(QStringLiteral(BOARDSYNTH_PROGRAM),
                 QStringList{QStringLiteral("--install"), installation, QStringLiteral("--board"),
                             QString::fromLatin1(kRoadBoard), QStringLiteral("--panels"),
                             QStringLiteral("1"), QStringLiteral("--locations"),
                             QStringLiteral("12"), QStringLiteral("--seed"), QStringLiteral("19"),
                             QStringLiteral("--noise"), QStringLiteral("0"),
                             QStringLiteral("--defects"), QStringLiteral("all")} +
                     options,
                 &errors),
        0)
        << errors.toStdString();
    const QString truthFile =
        installation + u'/' + QString::fromLatin1(kRoadBoard) + QStringLiteral(".truth.csv");
    truth = ReadTruth(truthFile, QStringLiteral("kind"));
    // A second call replaces truth as a whole, but truthHeight is only updated location by
    // location. A cell that is not a whole number gives height 0.
    for (const auto& [location, height] : ReadTruth(truthFile, QStringLiteral("height_um")))
        truthHeight[location] = height.toInt();
    // Twelve is the number given to --locations. The check also catches a truth file that could
    // not be opened or lacks a column, since ReadTruth answers those with an empty map.
    ASSERT_EQ(truth.size(), 12u);
}

void RoadFixture::SetUp()
{
    SynthesiseBoard();
    // An ASSERT in SynthesiseBoard leaves only that function; without this check the set-up would
    // go on without a board.
    if (HasFatalFailure())
        return;
    QString errors;
    ASSERT_EQ(RunToEnd(QStringLiteral(VESKOR_PROGRAM), {QStringLiteral("-RegServer")}, &errors), 0)
        << errors.toStdString();

    // The services are reset before the scripted dialogs go in, and both happen before the GUI
    // starts, so the script is in place for boxes shown during start-up.
    gui::ResetServices();
    gui::InstallServices({&dialogs});
    instance_ = std::make_unique<Pelorin::Instance>("qmGUI");
    // The function captures this fixture and uses instance_, so TearDown clears the start-up
    // platform before it destroys instance_.
    gui::MainMod::SetStartupPlatform({[this] { return instance_->Lock(); },
                                      [](const char* client, const char* server)
                                      { return Pelorin::ClientServerStart(client, server); }});
    engine_ = std::make_unique<gui::BusEngineConnection>();
    // The GUI gets a plain pointer while engine_ keeps the ownership, so the pointer has to be
    // taken back before engine_ is reset.
    gui::SetEngineConnection(engine_.get());
    features_ = gui::InstallOperatorFeature();
    // The set-up feature's installations join the operator's in one list, which TearDown clears in
    // one go.
    for (gui::SeamInstallation& seam : gui::InstallSetupFeature())
        features_.push_back(std::move(seam));
}

void RoadFixture::TearDown()
{
    // Every engine method is built: a box saying one is not fails the case,
    // also one shown before the case cleared its list of boxes.
    for (const auto& shown : dialogs.EveryBoxShown())
        EXPECT_FALSE(shown.prompt.contains(QStringLiteral("Not implemented"), Qt::CaseInsensitive))
            << shown.prompt.toStdString();
    // The windows go first, while the connection, links and services they may still use are in
    // place, and the pending events are handled before those are removed. After that a link is cut
    // before its object dies: the connection before engine_, the platform before instance_.
    gui::FormMod::UnloadAllForms();
    ProcessEvents();
    gui::FormRegistry::ClearObservers();
    features_.clear();
    gui::SetEngineConnection(nullptr);
    engine_.reset();
    gui::MainMod::SetStartupPlatform({});
    gui::ResetServices();
    instance_.reset();
}

bool RoadFixture::StartTheGui()
{
    gui::MainMod::Main();
    // Main returning does not mean the start is over; the pending flag falling does. The result is
    // false when that takes longer than the guard.
    return gui::WaitUntil([] { return !gui::initialisationPending; }, kStartGuardMs);
}

MachinePoint StagePosition()
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logicalX = 0;
    std::int32_t logicalY = 0;
    // The call fills two pairs of coordinates; the logical pair is not used.
    EXPECT_GE(gui::EngineSession::Current()->Interfaces().stage->GetXYCoordinates(&x, &y, &logicalX,
                                                                                  &logicalY),
              0);
    return {x, y};
}

std::map<QString, EngineRecord> EngineRecords()
{
    using kyv::com::Variant;
    Variant names, types, heights, areas, volumes, xOffsets, yOffsets, errors;
    EXPECT_GE(gui::EngineSession::Current()->Interfaces().kt4->GetInspectAllResults(
                  &names, &types, &heights, &areas, &volumes, &xOffsets, &yOffsets, &errors),
              0);
    // Every list as long as the names, or the test fails.
    const auto count = [](const Variant& list)
    { return list.IsArray() ? list.GetArray().Count() : std::size_t{0}; };
    const std::size_t size = count(names);
    // The two offset lists are neither compared here nor kept in the records.
    for (const Variant* list : {&types, &heights, &areas, &volumes, &errors})
        if (count(*list) != size)
        {
            ADD_FAILURE() << "the engine's lists differ in length: " << size << " names, "
                          << count(*list) << " values";
            return {};
        }
    // An element that is not a 32-bit integer reads as 0, so a 0 in a record need not be a
    // measured zero. The text reader below answers with an empty string in the same way.
    const auto number = [](const Variant& list, std::size_t i)
    {
        const Variant value = list.GetArray().At(i);
        return value.Type() == kyv::com::VT_I4 ? value.GetI4() : 0;
    };
    const auto text = [](const Variant& list, std::size_t i) -> QString
    {
        const Variant value = list.GetArray().At(i);
        return value.Type() == kyv::com::VT_BSTR ? gui::FromEngineText(value.GetBstr()) : QString();
    };
    std::map<QString, EngineRecord> records;
    // try_emplace keeps the first record when a name occurs twice.
    for (std::size_t i = 0; i < size; ++i)
        records.try_emplace(text(names, i),
                            EngineRecord{text(types, i), number(heights, i), number(areas, i),
                                         number(volumes, i), text(errors, i)});
    return records;
}

std::map<QString, std::uint32_t> FailureColours(const QString& errorText)
{
    // The table holds the colour's place in errorColours and not the colour itself, so a change to
    // that list shows in the next call although the table is built once.
    static const std::map<QString, std::pair<const char*, gui::ErrorColour>> kChecks = {
        {QStringLiteral("HEIGHT"), {"HeightMeasuredValue", gui::kHeightColour}},
        {QStringLiteral("AREA"), {"AreaMeasuredValue", gui::kAreaColour}},
        {QStringLiteral("VOLUME"), {"VolumeMeasuredValue", gui::kVolumeColour}},
        {QStringLiteral("XOFFSET"), {"XMeasuredValue", gui::kXColour}},
        {QStringLiteral("YOFFSET"), {"YMeasuredValue", gui::kYColour}},
        {QStringLiteral("BRIDGING"), {"BridgingMeasuredValue", gui::kBridgeColour}},
    };
    std::map<QString, std::uint32_t> coloured;
    // The text is split at its dots, and one leading < or > is dropped. "<Height. >AREA" thus
    // gives the colours of HeightMeasuredValue and AreaMeasuredValue; a word not in the table adds
    // nothing.
    for (QString check : errorText.split(u'.', Qt::SkipEmptyParts))
    {
        check = check.trimmed().toUpper();
        if (check.startsWith(u'<') || check.startsWith(u'>'))
            check.remove(0, 1);
        if (const auto known = kChecks.find(check); known != kChecks.end())
            coloured[QLatin1String(known->second.first)] =
                gui::errorColours[static_cast<std::size_t>(known->second.second)];
    }
    return coloured;
}

QAction* MenuEntryAction(gui::ToolBarControl& bar, const QString& band, const QString& menu,
                         const QString& tool)
{
    // The entry is found by its object name and not by its visible text. Null stands for a missing
    // menu button, a button without a menu or a missing entry.
    QAction* menuAction = bar.BandAction(band, menu);
    if (!menuAction || !menuAction->menu())
        return nullptr;
    for (QAction* entry : menuAction->menu()->actions())
        if (entry->objectName() == tool)
            return entry;
    return nullptr;
}

void MoveHeld(QWidget& picture, QPoint at)
{
    // A move has no button that changed, hence NoButton, but reports the left one as held, which
    // makes it part of a drag. sendEvent hands it to the widget at once without moving the real
    // pointer.
    QMouseEvent move(QEvent::MouseMove, at, picture.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&picture, &move);
    QTest::qWait(20);
}

void TypePassword(gui::Form& form, const char* password, int button)
{
    // The cast is unchecked, so this may only be queued for a box that is an frmInputBox. Button 0
    // confirms with Return; another value clicks cmdButton[1].
    auto& box = static_cast<gui::frmInputBox&>(form);
    QTest::keyClicks(box.txtInput, QString::fromLatin1(password));
    if (button == 0)
        QTest::keyClick(box.txtInput, Qt::Key_Return);
    else
        box.cmdButton[1]->click();
}

void LogIn(gui::frmLogin& login, const char* user, const char* password)
{
    // Typed keys are added to the text already there, so a name left from an earlier login has to
    // go first.
    login.cboUserName->lineEdit()->clear();
    QTest::keyClicks(login.cboUserName->lineEdit(), QString::fromLatin1(user));
    QTest::keyClicks(login.txtPassWord, QString::fromLatin1(password));
    QTest::keyClick(login.txtPassWord, Qt::Key_Return);
}

gui::frmLogin* CreateFirstEngineer(gui::frmTaskchooser& chooser, gui::ScriptedDialogs& dialogs,
                                   const char* administratorSecret, const char* engineer,
                                   const char* engineerSecret)
{
    chooser.cmdGotoEngineerLevel->click();
    gui::frmLogin* login = gui::LoadedInstance<gui::frmLogin>();
    if (!login)
        return nullptr;
    // The first login asks for the administrator's password, twice.
    for (int i = 0; i < 2; ++i)
        dialogs.Act([administratorSecret](gui::Form& form)
                    { TypePassword(form, administratorSecret, 0); });
    // The password typed here is a filler; the real one comes from the two answers queued above.
    // They are queued first because the boxes open while LogIn runs.
    LogIn(*login, "administrator", "anything");
    // The administrator creates the engineer.
    dialogs.Act(
        [engineer, engineerSecret](gui::Form& form)
        {
            // The cast relies on the order of the queue: this answer must meet the user manager,
            // after the two password boxes have used up theirs.
            auto& manager = static_cast<gui::frmUserManager&>(form);
            QTest::keyClicks(manager.txtUserName, QString::fromLatin1(engineer));
            manager.cboAccessLevel->setCurrentIndex(gui::Account::kEngineer);
            QTest::keyClicks(manager.txtPassword, QString::fromLatin1(engineerSecret));
            QTest::keyClicks(manager.txtConfirm, QString::fromLatin1(engineerSecret));
            manager.cmdAddUser->click();
            manager.cmdClose->click();
        });
    // The second login uses the password just set and brings up the user manager. The strings
    // captured by the queued answers are plain pointers and must live until this point.
    LogIn(*login, "administrator", administratorSecret);
    return login;
}

gui::frmOperator* EnterOperatorLevel(gui::frmTaskchooser& chooser)
{
    // Waits up to ten minutes until switching is allowed, and clicks only then.
    constexpr int kSwitchGuardMs = 600000;
    if (!gui::WaitUntil([] { return gui::General::SwitchAllowed(); }, kSwitchGuardMs))
        return nullptr;
    chooser.cmdGotoOperatorLevel->click();
    return gui::LoadedInstance<gui::frmOperator>();
}

QString LineLog()
{
    QFile log(Environment("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_plc.log"));
    // A log that cannot be opened gives the same empty text as an empty one.
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
}

QImage Grabbed(QWidget& widget)
{
    // On X the picture is copied from the screen, so a window lying over the widget shows in it.
    // On other platforms the widget draws itself into the picture.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    {
        // A part off the screen would come back black: no picture then.
        const QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen->geometry().contains(shown))
            return {};
        return screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage();
    }
    return widget.grab().toImage();
}

bool NotBlank(const QImage& image)
{
    std::set<QRgb> colours;
    // Looks at every fourth pixel both ways, 160 by 120 of them for a 640 by 480 picture, so finer
    // detail can be missed. An empty picture has no colours and counts as blank.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size() > 1;
}

bool SaveGrab(QWidget& widget, const QString& name)
{
    const QString folder = QDir::current().filePath(QStringLiteral("gui-grabs"));
    QDir().mkpath(folder);
    // The platform's name keeps grabs of different platforms apart: "main" becomes main-xcb.png on
    // X. Saving an empty picture fails, so a widget partly off the screen gives false.
    return Grabbed(widget).save(folder + u'/' + name + u'-' + QGuiApplication::platformName() +
                                    QStringLiteral(".png"),
                                "PNG");
}

bool InspectOneBoard()
{
    constexpr int kInspectionGuardMs = 600000;
    if (!gui::WaitUntil([] { return gui::systemState == kyvWaitingForBoard; }, 60000))
        return false;
    // The flag is raised before the start; otherwise the wait below could find it still down and
    // return before the board is inspected.
    gui::asyncRequestPending = true;
    gui::General::StartManualInspection();
    const bool ended = gui::WaitUntil([] { return !gui::asyncRequestPending; }, kInspectionGuardMs);
    // Lets the events still queued at the end of the request run before the caller looks at the
    // windows.
    gui::DoEvents();
    return ended;
}

} // namespace guitest

/*
 * Brings up the engineering window for a road case and lets the case check the machine behind it.
 * LogInAsFirstEngineer takes the user's way through the task chooser, while ToTheEngineeringWindow
 * waits for the engine to rest and has ShowEngineerOnDisplay build the window directly. The
 * table's position, machine points and locations are asked of the current engine session; the
 * origin and placements are read from the board's files in the cad folder.
 * InspectNextBoardOverTheBus uses an engine object of its own beside that session.
 */
#include "RoadEngineer.h"

#include "RoadFixture.h"

#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace guitest
{

EngineerOnDisplay ShowEngineerOnDisplay()
{
    EngineerOnDisplay shown;
    auto* window = new gui::frmEngineer();
    shown.window = window;
    // The window installs its own links as it loads and takes them back as it
    // unloads; a second installation here would outlive it and hand a later
    // event a window that is gone.
    window->Load();
    shown.viewWidth = gui::GetViewPortWidth();
    shown.viewHeight = gui::GetViewPortHeight();
    // For a view port of 640 by 480 the holder becomes 670 by 900 and the window at least 1380
    // high, so the picture, placed at 1, 26 in the holder, fits in full size.
    window->pnlMainHolder->resize(shown.viewWidth + 30, shown.viewHeight + 420);
    window->picMainDisplay_->setGeometry(1, 26, shown.viewWidth, shown.viewHeight);
    window->resize(window->pnlMainHolder->x() + shown.viewWidth + 40,
                   std::max(window->height(), shown.viewHeight + 900));
    // At the screen's corner, so the display lies wholly on the X screen.
    window->move(0, 0);
    // The window lays its status strip out for the screen it fits; over the
    // display enlarged here it would cover the picture's lower part.
    window->pnlMainHolder->raise();
    window->picMainDisplay_->raise();
    window->show();
    gui::AttachDisplayOnActivation(*window);
    // qWait keeps the event loop running, so the events of showing the window are handled before
    // the handle is returned.
    QTest::qWait(100);
    return shown;
}

MachinePoint SettledTable()
{
    MachinePoint last = StagePosition();
    // Reads the table up to 100 times, 100 ms apart, so it gives up after about ten seconds. The
    // move must be under way when this is called, because a table that has not started yet also
    // gives two equal readings.
    for (int i = 0; i < 100; ++i)
    {
        QTest::qWait(100);
        const MachinePoint now = StagePosition();
        if (now == last)
            return now;
        last = now;
    }
    ADD_FAILURE() << "the table never settled";
    return last;
}

MachinePoint RealPoint(QPoint at)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    // EXPECT_GE records a refusal but does not leave the function, so a point is returned in that
    // case too.
    EXPECT_GE(
        gui::EngineSession::Current()->Interfaces().database->GetRealPoint(at.x(), at.y(), &x, &y),
        0);
    return {x, y};
}

QString LocationAt(QPoint at)
{
    kyv::com::Bstr location;
    std::int32_t view = 0;
    EXPECT_GE(gui::EngineSession::Current()->Interfaces().database->GetLocationAtPoint(
                  at.x(), at.y(), &location, &view),
              0);
    return gui::FromEngineText(location);
}

std::optional<QPoint> BareBoardPoint(int viewWidth, int viewHeight)
{
    // The candidates lie 90 pixels inside the edges. A view of 640 by 480 tries 90, 90, then 550,
    // 90, then 90, 390, then 550, 390 and last 320, 90; nothing is returned when none of them is
    // bare.
    for (QPoint candidate :
         {QPoint(90, 90), QPoint(viewWidth - 90, 90), QPoint(90, viewHeight - 90),
          QPoint(viewWidth - 90, viewHeight - 90), QPoint(viewWidth / 2, 90)})
        if (LocationAt(candidate).isEmpty())
            return candidate;
    return std::nullopt;
}

QString CadFile(const char* extension)
{
    // The extension is appended as it is, so it has to bring its own dot.
    return qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/cad/") +
           QString::fromLatin1(kRoadBoard) + QString::fromLatin1(extension);
}

std::optional<MachinePoint> Origin()
{
    QFile home(CadFile(".home"));
    if (!home.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The third and fourth words are the origin's x and y; "a b 1200 3400" gives 1200, 3400.
    const QStringList words = QString::fromLatin1(home.readAll()).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 4)
        return std::nullopt;
    return MachinePoint{words[2].toInt(), words[3].toInt()};
}

std::optional<MachinePoint> Placed(const QString& location)
{
    QFile placement(CadFile(".plx"));
    if (!placement.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!placement.atEnd())
    {
        const QStringList words =
            QString::fromLatin1(placement.readLine()).split(u' ', Qt::SkipEmptyParts);
        // The name is compared as a whole word, so R1 does not match R10. A line "d 1200 3400 R1
        // 0" gives 1200, 3400 for R1, and the first match wins.
        if (words.size() >= 4 && words[0] == QLatin1String("d") && words[3] == location)
            return MachinePoint{words[1].toInt(), words[2].toInt()};
    }
    return std::nullopt;
}

gui::frmEngineer* LogInAsFirstEngineer(gui::ScriptedDialogs& dialogs)
{
    auto* chooser = gui::LoadedInstance<gui::frmTaskchooser>();
    EXPECT_NE(chooser, nullptr) << "no task chooser";
    if (chooser == nullptr)
        return nullptr;
    gui::frmLogin* login =
        CreateFirstEngineer(*chooser, dialogs, "Road-Admin-7331", "roadeng", "Road-Eng-1234");
    EXPECT_NE(login, nullptr) << "no login window";
    if (login == nullptr)
        return nullptr;
    // The engineer level is asked for again, this time for the account just created, and the login
    // window found earlier is used once more.
    chooser->cmdGotoEngineerLevel->click();
    LogIn(*login, "roadeng", "Road-Eng-1234");
    return gui::LoadedInstance<gui::frmEngineer>();
}

void ToTheEngineeringWindow(EngineerOnDisplay& engineer)
{
    // ASSERT_TRUE returns from this function when the engine is not at rest within a minute. The
    // handle then stays as the caller passed it, so its window must be checked before use.
    ASSERT_TRUE(gui::WaitUntil([] { return gui::systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << gui::systemState;
    engineer = ShowEngineerOnDisplay();
}

bool InspectNextBoardOverTheBus(int guardMs)
{
    const std::shared_ptr<gui::EngineObject> beside = gui::Engine().CreateObject();
    std::int32_t requestId = -1;
    if (beside->Interfaces().kt4->StartInspectBoard(&requestId) < 0 || requestId < 0)
    {
        ADD_FAILURE() << "the engine refused the board";
        return false;
    }
    // A board that stops at an action on failure counts as ended too, without waiting for its
    // request to finish. The running flag starts as true in each poll, so a call that does not
    // write it is taken as still running.
    const bool ended = gui::WaitUntil(
        [&]
        {
            VARIANT_BOOL running = VARIANT_TRUE;
            beside->Interfaces().kt4->IsAsychRequestRunning(&running);
            return running == VARIANT_FALSE ||
                   (gui::systemState == kyvErrorOnBoard && gui::systemCause == kyvActionOnFailure);
        },
        guardMs);
    if (!ended)
        ADD_FAILURE() << "the board was not judged";
    return ended;
}

QStringList DeviceLines(const QString& file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // The name is the first word after DEVICE at the start of a line: "DEVICE R0603 x" gives
    // R0603, while "DEVICES R0603" does not match.
    static const QRegularExpression device(QStringLiteral("^DEVICE\\s+(\\S+)"));
    for (const QByteArray& line : database.readAll().split('\n'))
        if (const auto match = device.match(QString::fromLatin1(line)); match.hasMatch())
            names << match.captured(1);
    return names;
}

} // namespace guitest

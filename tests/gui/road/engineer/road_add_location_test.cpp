// The engineering window's location commands on the simulated machine. The
// engineer, logged in, points at bare board in the camera view and picks
// "Insert Deposit" from the bare board's menu; the add-location window makes
// a new part number and inserts "r900" there: the engine's placement file
// of the board then holds r900 with that part number, and the next manual
// inspection rebuilds the board program. After an inspection of the demo
// board the static wind chart is the engine's drawing on the main display,
// found on the screen (the X screen under Xvfb) in the display's area.

#include "BoxButtons.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/addlocation/frmAddLocation.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/services/scripted/ScriptedAnswers.h"
#include "gui/startup/inspection/InspectionControl.h"

#include <QFile>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kChartInspectionGuardMs = 600000;

// The words of the placement file's line of a location ("d <x> <y> <name> ...",
// the name with its panel's prefix "1:").
QStringList PlacementLine(const QString& location)
{
    QFile placement(qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/cad/") +
                    QString::fromLatin1(guitest::kRoadBoard) + QStringLiteral(".plx"));
    if (!placement.open(QIODevice::ReadOnly))
        return {};
    while (!placement.atEnd())
    {
        const QStringList words =
            QString::fromLatin1(placement.readLine()).split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 4 && words[0] == QLatin1String("d") &&
            words[3].section(u':', -1) == location)
            return words;
    }
    return {};
}

// The longest run of pure green (the engine's overlay colour of the board's
// deposits in its drawings) along any line of the image.
int LongestGreenRun(const QImage& image)
{
    int longest = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        int run = 0;
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            run = qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

TEST_F(Road, TheEngineerInsertsALocationAtAPointOfTheDisplay)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    ASSERT_TRUE(PlacementLine(QStringLiteral("r900")).isEmpty());
    frmEngineer* window = guitest::LogInAsFirstEngineer(dialogs);
    ASSERT_NE(window, nullptr) << "the engineering window did not open";
    EXPECT_EQ(guiMode, 2);
    ScriptedPopupMenus popups;
    ServiceSet scripted;
    scripted.popups = &popups;
    InstallServices(scripted);

    // The camera view; the pointer rests on the board, then a right press
    // there picks "Insert Deposit" from the bare board's menu.
    window->SetViewMode(kViewCamera, false);
    QWidget& picture = *window->picMainDisplay_;
    const QPoint at(picture.width() / 2, picture.height() / 2);
    // On a loaded machine the camera view takes the pointer a little later:
    // the pointer is moved onto the point until the window has it there.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            QTest::mouseMove(&picture, at + QPoint(1, 1));
            QTest::mouseMove(&picture, at);
            DoEvents();
            return QPointF(window->lastMouseX, window->lastMouseY) == QPointF(at);
        },
        10000))
        << "the pointer is at " << window->lastMouseX << "," << window->lastMouseY;
    remakePending = false;
    popups.Choose(QStringLiteral("ID_InsertRefdes"));
    QTest::mousePress(&picture, Qt::RightButton, {}, at);
    QTest::mouseRelease(&picture, Qt::RightButton, {}, at);
    frmAddLocation* form = LoadedInstance<frmAddLocation>();
    ASSERT_NE(form, nullptr) << "the add-location window did not open";
    EXPECT_TRUE(form->isVisible());

    // A new part number for the deposit, then its name, typed.
    form->ctlX->SetValue(777);
    form->ctlY->SetValue(555);
    form->ctlFill->SetValue(88);
    form->cmdCreatePart->click();
    const QString partNumber = QStringLiteral("P0777X0555F088");
    ASSERT_EQ(form->cboPart->currentText(), partNumber);
    EXPECT_EQ(form->txtDeviceType->text(), QStringLiteral("pa_0777x0555f088"));
    QTest::keyClicks(form->txtRefDes, QStringLiteral("R900"));
    EXPECT_EQ(form->txtRefDes->text(), QStringLiteral("r900"));
    ASSERT_TRUE(form->cmdInsert->isEnabled());
    dialogs.Clear();
    // Yes to the new part number, Yes to the insert.
    for (int i = 0; i < 2; ++i)
        dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    form->cmdInsert->click();
    DoEvents();
    QStringList prompts;
    for (const auto& shown : dialogs.ShownBoxes())
        prompts.push_back(shown.prompt);
    EXPECT_EQ(prompts.size(), 2) << prompts.join(u'|').toStdString();
    EXPECT_EQ(LoadedInstance<frmAddLocation>(), nullptr);
    EXPECT_TRUE(remakePending);

    const QStringList line = PlacementLine(QStringLiteral("r900"));
    EXPECT_TRUE(line.contains(partNumber)) << line.join(u' ').toStdString();
    window->Unload(UnloadMode::Code);
}

TEST_F(Road, TheStaticWindChartIsDrawnOnTheMainDisplay)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer* window = engineer.window;
    asyncRequestPending = true;
    General::StartManualInspection();
    ASSERT_TRUE(WaitUntil([] { return !asyncRequestPending; }, kChartInspectionGuardMs))
        << "the inspection's EvAsynchRequest did not arrive";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the board was not released: " << systemState;

    // The camera's picture first, so the chart is what replaces it.
    window->SetViewMode(kViewCamera, false);
    QTest::qWait(500);
    const int before = LongestGreenRun(guitest::Grabbed(*window->picMainDisplay_));
    window->SetViewMode(kViewWindChart, false);
    QTest::qWait(500);
    const QImage chart = guitest::Grabbed(*window->picMainDisplay_);
    ASSERT_FALSE(chart.isNull()) << "the display is not wholly on the screen";
    EXPECT_TRUE(guitest::NotBlank(chart));
    EXPECT_GT(LongestGreenRun(chart), 4) << "no deposit of the chart (before: " << before << ")";
    EXPECT_TRUE(guitest::SaveGrab(*window->picMainDisplay_, QStringLiteral("wind-chart")));
    window->Unload(UnloadMode::Code);
}

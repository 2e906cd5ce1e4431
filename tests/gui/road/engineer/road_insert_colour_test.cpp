// The engineering window's display tools on the simulated machine. The
// insertion window, opened from the Window menu, inserts a deposit at the
// centre of a box dragged on the camera view: the engine's placement file
// then holds it at the machine point the engine gives for that centre. The
// colour tools, opened from the same menu, take a Medium press on bare board
// as samples of the Substrate category; Save writes the board's colour
// tables, whose Substrate cells are the scene's board grey. Under Xvfb the
// tool is grabbed from the X screen after the pick and its Substrate row
// found marked and painted in the category's colour.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/training/colour/frmColour.h"
#include "gui/training/insertion/frmInsertRefDes.h"
#include "gui/training/links/TrainingFeature.h"
#include "platform/sim/scene/PartPainter.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

using guitest::MachinePoint;
using guitest::RealPoint;

// The colour table's cells of 16 levels a component.
constexpr int kLevelsPerCell = 16;
constexpr int kSubstrateRow = 4;   // the fourth category, "Substrate"
constexpr int kSubstrateClass = 4; // its place 3 + 1 in the engine's tables
// How far the sampled colours may stand from the scene's board grey.
constexpr int kFewLevels = 6;

void Pick(frmEngineer& window, const char* tool)
{
    QAction* entry =
        guitest::MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_Window"), QString::fromLatin1(tool));
    ASSERT_NE(entry, nullptr) << tool;
    entry->trigger();
    QTest::qWait(100);
}

// The placement line of a designator, as written on its own or on board k
// of a panel ("k:r100").
std::optional<MachinePoint> PlacedDesignator(const QString& designator)
{
    if (auto placed = guitest::Placed(designator))
        return placed;
    for (int board = 0; board < 10; ++board)
        if (auto placed = guitest::Placed(QStringLiteral("%1:%2").arg(board).arg(designator)))
            return placed;
    return std::nullopt;
}

// The cells of a colour table file that hold the class: red, green and blue
// cell indexes ("Blue b" then "Green g" lines of 16 classes by red).
std::vector<std::array<int, 3>> CellsOfClass(const QString& path, int colourClass)
{
    std::vector<std::array<int, 3>> cells;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cells;
    int blue = -1;
    while (!file.atEnd())
    {
        const QStringList words =
            QString::fromLatin1(file.readLine()).split(u' ', Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == QLatin1String("Blue"))
            blue = words[1].toInt();
        else if (words.size() == 2 + kLevelsPerCell && words[0] == QLatin1String("Green"))
            for (int red = 0; red < kLevelsPerCell; ++red)
                if (words[2 + red].toInt() == colourClass)
                    cells.push_back({red, words[1].toInt(), blue});
    }
    return cells;
}

// The means of the last pick the engine reported on its console
// ("RM= <mean> <sigma>  GM= ...  BM= ..."); nothing without one.
std::optional<std::array<int, 3>> PickedMeans(frmEngineer& window)
{
    static const QRegularExpression means(
        QStringLiteral("RM=\\s*(\\d+)\\s+\\d+\\s+GM=\\s*(\\d+)\\s+\\d+\\s+BM=\\s*(\\d+)"));
    ConsoleList* console = window.lbConsoleOutput();
    for (int row = console ? console->count() - 1 : -1; row >= 0; --row)
        if (const QRegularExpressionMatch found = means.match(console->Line(row)); found.hasMatch())
            return std::array<int, 3>{found.captured(1).toInt(), found.captured(2).toInt(),
                                      found.captured(3).toInt()};
    return std::nullopt;
}

// Most pixels of the widget's area in the image are of the colour.
bool FilledWith(const QImage& image, const QRect& area, QColor colour)
{
    int matching = 0;
    int all = 0;
    for (int y = area.top() + 2; y <= area.bottom() - 2; ++y)
        for (int x = area.left() + 2; x <= area.right() - 2; ++x)
        {
            ++all;
            const QColor pixel = image.pixelColor(x, y);
            matching += std::abs(pixel.red() - colour.red()) < 30 &&
                        std::abs(pixel.green() - colour.green()) < 30 &&
                        std::abs(pixel.blue() - colour.blue()) < 30;
        }
    return all > 0 && matching * 10 >= all * 8;
}

} // namespace

TEST_F(Road, TheDisplayToolsInsertADepositAndTeachTheBoardGrey)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    // The training feature, as the program installs it.
    const std::vector<SeamInstallation> training = InstallTrainingFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer* window = engineer.window;
    const QSize view(engineer.viewWidth, engineer.viewHeight);
    ASSERT_GT(view.width(), 300);
    ASSERT_GT(view.height(), 200);
    QWidget& picture = *window->picMainDisplay_;
    // The camera on a clean location's view.
    QString clean;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean"))
        {
            clean = location;
            break;
        }
    ASSERT_FALSE(clean.isEmpty()) << "the board has no clean location";
    ASSERT_GE(EngineSession::Current()->Interfaces().database->JogToComponent(ToEngineText(clean),
                                                                              kyvLocation),
              0);
    guitest::SettledTable();
    window->SetViewMode(0, false);
    QTest::qWait(300);

    // The insertion: a box dragged around the view's middle.
    Pick(*window, "ID_InsertRefDesBox");
    frmInsertRefDes* insertion = LoadedInstance<frmInsertRefDes>();
    ASSERT_NE(insertion, nullptr);
    const QString designator = insertion->txtRefDes->Text();
    EXPECT_EQ(designator, QStringLiteral("r100"));
    const QPoint from(view.width() / 2 - 60, view.height() / 2 - 40);
    const QPoint to(view.width() / 2 + 61, view.height() / 2 + 41);
    const QPoint centre((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    const MachinePoint expected = RealPoint(centre);
    ASSERT_NE(expected, MachinePoint{}) << "the engine shows no view";
    QTest::mousePress(&picture, Qt::LeftButton, {}, from);
    guitest::MoveHeld(picture, from + QPoint(30, 20));
    guitest::MoveHeld(picture, to);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, to);
    ASSERT_TRUE(window->drawBoundingBox->Visible());
    EXPECT_EQ(insertion->txtXPosition->Text(), QString::number(centre.x()));
    EXPECT_EQ(insertion->txtYPosition->Text(), QString::number(centre.y()));
    std::int32_t boards = 0;
    ASSERT_GE(EngineSession::Current()->Interfaces().cad->CountPanels(&boards), 0);
    // A panel of several boards asks: this board only.
    if (boards >= 2)
        dialogs.Answer(7);
    dialogs.Clear();
    insertion->cmdInsertDevice->click();
    EXPECT_EQ(dialogs.ShownBoxes().size(), boards >= 2 ? 1u : 0u);
    EXPECT_EQ(LoadedInstance<frmInsertRefDes>(), nullptr);
    EXPECT_FALSE(window->drawBoundingBox->Visible());
    const std::optional<MachinePoint> origin = guitest::Origin();
    const std::optional<MachinePoint> placed = PlacedDesignator(designator);
    ASSERT_TRUE(origin.has_value()) << "no home file";
    ASSERT_TRUE(placed.has_value()) << "the placement file holds no " << designator.toStdString();
    const MachinePoint inserted{origin->x + placed->x, origin->y + placed->y};
    EXPECT_LE(std::abs(inserted.x - expected.x), 2)
        << inserted.x << "," << inserted.y << " for " << expected.x << "," << expected.y;
    EXPECT_LE(std::abs(inserted.y - expected.y), 2)
        << inserted.x << "," << inserted.y << " for " << expected.x << "," << expected.y;

    // The colour tools: a Medium press on bare board as Substrate, saved
    // for the board.
    const std::optional<QPoint> bare = guitest::BareBoardPoint(view.width(), view.height());
    ASSERT_TRUE(bare.has_value()) << "no bare board in the camera view";
    Pick(*window, "ID_ColourTools");
    frmColour* colour = LoadedInstance<frmColour>();
    ASSERT_NE(colour, nullptr);
    ASSERT_GE(int(colour->lblPicker.size()), kSubstrateRow + 1);
    EXPECT_EQ(colour->lblPicker[kSubstrateRow]->text(), QStringLiteral("Substrate"));
    colour->move(window->width() + 10 < 1900 ? window->width() + 10 : 0, 0);
    QTest::mouseClick(colour->lblPicker[kSubstrateRow], Qt::LeftButton, {}, QPoint(2, 2));
    colour->optMedium->click();
    QTest::mousePress(&picture, Qt::LeftButton, {}, *bare);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, *bare);
    QTest::qWait(300);
    EXPECT_TRUE(colour->ColoursChanged());
    colour->cmdSave->click();
    QTest::qWait(200);

    const double grey = kyv::sim::kPaintedBoardGrey;
    const std::vector<std::array<int, 3>> cells =
        CellsOfClass(guitest::CadFile(".clr"), kSubstrateClass);
    ASSERT_FALSE(cells.empty()) << "the board's colour table holds no Substrate colour";
    // The simulated camera's colour snap fills the first (red) plane with
    // the scene; the engine samples that plane's grey for the category.
    for (const std::array<int, 3>& cell : cells)
    {
        const int low = cell[0] * kLevelsPerCell;
        EXPECT_LE(low - kFewLevels, grey) << cell[0];
        EXPECT_GE(low + kLevelsPerCell - 1 + kFewLevels, grey) << cell[0];
    }
    const std::optional<std::array<int, 3>> means = PickedMeans(*window);
    ASSERT_TRUE(means.has_value()) << "the engine reported no pick on the console";
    EXPECT_LE(std::abs((*means)[0] - grey), kFewLevels) << (*means)[0];

    // The tool after the pick, as the screen shows it: the Substrate row
    // marked and painted in the category's colour.
    QTest::qWait(200);
    EXPECT_TRUE(colour->pnlPicker[kSubstrateRow]->isVisible());
    std::int32_t category = 0;
    ASSERT_GE(EngineSession::Current()->Interfaces().colour->GetColourForCategory(
                  kSubstrateRow - 1, reinterpret_cast<::KyvColour*>(&category)),
              0);
    EXPECT_EQ(category, kyvYELLOW);
    const QImage shown = guitest::Grabbed(*colour);
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    {
        ASSERT_FALSE(shown.isNull()) << "the tool is not on the X screen";
    }
    if (!shown.isNull())
    {
        QWidget& swatch = *colour->pnlColourDisplay[kSubstrateRow];
        const QRect area(swatch.mapTo(colour, QPoint(0, 0)), swatch.size());
        EXPECT_TRUE(FilledWith(shown, area, QColor(255, 255, 0)));
        guitest::SaveGrab(*colour, QStringLiteral("colour-tool-after-pick"));
    }
    colour->Unload(UnloadMode::Code);
    window->Unload();
}

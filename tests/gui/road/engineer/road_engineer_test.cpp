// The engineering window on the simulated machine, after the demo board was
// inspected: made in the test and bound to the engine's display, its status
// bar shows the engine's version; its board-graphic command makes the
// engine draw the board layout into the main display (grabbed from the X
// screen under Xvfb); a click on each planted defect shows the engine's
// record of it in the data panel.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/inspection/InspectionControl.h"

#include <QAction>
#include <QTest>

#include <map>
#include <set>
#include <string>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kInspectionGuardMs = 600000;

// Saturated pixels (the overlay's colours, not the grey camera image), by
// colour.
std::map<QRgb, std::vector<QPoint>> ColouredPixels(const QImage& image)
{
    std::map<QRgb, std::vector<QPoint>> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            if (high - low > 80)
                found[pixel & 0xFFFFFF].push_back({x, y});
        }
    return found;
}

} // namespace

TEST_F(Road, EngineerWindowShowsTheEnginesViews)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    asyncRequestPending = true;
    General::StartManualInspection();
    ASSERT_TRUE(WaitUntil([] { return !asyncRequestPending; }, kInspectionGuardMs))
        << "the inspection's EvAsynchRequest did not arrive";
    DoEvents();

    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer* window = engineer.window;
    const int viewWidth = engineer.viewWidth;
    const int viewHeight = engineer.viewHeight;
    ASSERT_GT(viewWidth, 100);
    ASSERT_GT(viewHeight, 100);

    window->UpdateStatusBar();
    EXPECT_EQ(window->StatusBar1->Panel(5)->text(), QStringLiteral("3.1.6.02.KRV"));

    // The camera view, then the user's board-graphic command.
    window->SetViewMode(0, false);
    QTest::qWait(300);
    const QImage camera = guitest::Grabbed(*window->picMainDisplay_);
    ASSERT_FALSE(camera.isNull()) << "the display is not wholly on the screen";
    QAction* boardGraphic =
        guitest::MenuEntryAction(*window->SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_Window"), QStringLiteral("ID_BoardGraphic"));
    ASSERT_NE(boardGraphic, nullptr);
    boardGraphic->trigger();
    EXPECT_EQ(displayViewMode, 1);
    EXPECT_EQ(window->SSActiveToolBars1->Tools(QStringLiteral("ID_BoardGraphic")).State(), 1);
    QTest::qWait(500);
    const QImage layout = guitest::Grabbed(*window->picMainDisplay_);
    ASSERT_FALSE(layout.isNull());
    EXPECT_TRUE(guitest::NotBlank(layout));
    EXPECT_NE(layout, camera) << "the display did not change";
    // The layout's boxes: one overlay colour at places far apart.
    const auto coloured = ColouredPixels(layout);
    bool spread = false;
    for (const auto& [colour, places] : coloured)
    {
        const auto [left, right] = std::minmax_element(
            places.begin(), places.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
        if (places.size() > 20 && right->x() - left->x() > 20)
            spread = true;
    }
    EXPECT_TRUE(spread) << "no overlay colour at more than one place (" << coloured.size()
                        << " colours)";

    // A click on a planted defect: the data panel shows its names, the
    // engine's measurements (area and volume in percent of the record's per
    // mille), its type's thresholds and its failed checks in the error
    // colours.
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    int shown = 0;
    for (const auto& [location, kind] : truth)
    {
        if (kind == QLatin1String("clean"))
            continue;
        const auto record = records.find(location);
        ASSERT_NE(record, records.end()) << location.toStdString();
        const guitest::EngineRecord& engine = record->second;
        window->DisplayCurrentData(true, location);
        const auto caption = [&](const char* panel)
        { return window->ValuePanel(panel).Caption().toStdString(); };
        EXPECT_EQ(caption("DepositName"), location.toStdString());
        EXPECT_EQ(caption("DepositType"), engine.deviceType.toStdString());
        EXPECT_FALSE(caption("DepositShape").empty()) << location.toStdString();
        EXPECT_EQ(caption("HeightMeasuredValue"), std::to_string(engine.height));
        EXPECT_EQ(caption("AreaMeasuredValue"), std::to_string(engine.area / 10));
        EXPECT_EQ(caption("VolumeMeasuredValue"), std::to_string(engine.volume / 10));
        for (const char* threshold : {"HeightMinThres", "HeightMaxThres", "AreaMinThres",
                                      "AreaMaxThres", "VolumeMinThres", "VolumeMaxThres"})
            EXPECT_FALSE(caption(threshold).empty()) << location.toStdString() << " " << threshold;
        const std::map<QString, std::uint32_t> coloured = guitest::FailureColours(engine.errorText);
        EXPECT_FALSE(coloured.empty())
            << location.toStdString() << " " << engine.errorText.toStdString();
        for (const char* measured :
             {"HeightMeasuredValue", "AreaMeasuredValue", "VolumeMeasuredValue", "XMeasuredValue",
              "YMeasuredValue", "BridgingMeasuredValue"})
        {
            const auto colour = coloured.find(QLatin1String(measured));
            EXPECT_EQ(window->ValuePanel(measured).BackColour(),
                      colour != coloured.end() ? colour->second : kButtonFace)
                << location.toStdString() << " " << measured << " "
                << engine.errorText.toStdString();
        }
        ++shown;
    }
    EXPECT_GT(shown, 0) << "the board has no planted defect";

    window->Unload();
}

// The visualisation, bridging and priority pages and the linked files on the
// simulated machine: the defect board's results drawn by the engine in the
// default red, then, after the six error colours were set blue on the page,
// in blue on the next board (read back from the X screen); the bridging
// page's Defaults in the engine's file; a priority order chosen on the page
// as the engine answers it over the bus; and the board's linked files in
// the engineering window with the first one in its text view.

#include "RoadBus.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/files/LinkedDatabase.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/bridging/frmPrefAutoBridging.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/priority/frmPrefPriority.h"
#include "gui/preferences/visualisation/frmPrefVisualisation.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/results/links/ResultsFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"

#include "platform/paths/Paths.h"

#include <QAction>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <set>
#include <vector>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr QRgb kPureRed = 0xFF0000;
constexpr QRgb kPureBlue = 0x0000FF;

template <class Page> Page* ShownPage(frmPreferences& window)
{
    for (PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<Page*>(page))
            return shown;
    return nullptr;
}

void ClickNode(frmPreferences& window, const char* key)
{
    window.ConfigTree->SetSelectedItem(window.ConfigTree->Nodes().Find(QLatin1String(key)));
    window.ConfigTree_NodeClick();
}

// The places of one colour in the results drawn on the display.
std::set<std::pair<int, int>> ResultPixels(frmEngineer& window, QRgb colour)
{
    window.SetViewMode(kViewResults, false);
    QTest::qWait(800);
    const QImage shown = guitest::Grabbed(*window.picMainDisplay_);
    EXPECT_FALSE(shown.isNull()) << "the display is not wholly on the screen";
    std::set<std::pair<int, int>> places;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == colour)
                places.emplace(x, y);
    return places;
}

using Place = std::pair<int, int>;

// The places split into groups that touch (8-neighbours): one outline each.
std::vector<std::set<Place>> Outlines(const std::set<Place>& places)
{
    std::vector<std::set<Place>> outlines;
    std::set<Place> left = places;
    while (!left.empty())
    {
        std::set<Place> outline;
        std::vector<Place> open{*left.begin()};
        left.erase(left.begin());
        while (!open.empty())
        {
            const Place at = open.back();
            open.pop_back();
            outline.insert(at);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const auto next = left.find({at.first + dx, at.second + dy});
                        next != left.end())
                    {
                        open.push_back(*next);
                        left.erase(next);
                    }
        }
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

// A part of the legend ("Good" and "Bad" with their marks), which the
// results drawing puts at the display's top-left corner, left of the board.
bool InTheLegend(const std::set<Place>& outline)
{
    constexpr int kLegendRight = 60;
    constexpr int kLegendBottom = 40;
    return std::all_of(outline.begin(), outline.end(),
                       [](const Place& place)
                       { return place.first < kLegendRight && place.second < kLegendBottom; });
}

// How many kinds of check an engine error text names ("<Area.>Height.": 2).
int FailedKinds(const QString& errorText)
{
    int kinds = 0;
    for (const char* kind : {"HEIGHT", "AREA", "VOLUME", "XOFFSET", "YOFFSET", "BRIDGING"})
        kinds += errorText.contains(QLatin1String(kind), Qt::CaseInsensitive) ? 1 : 0;
    return kinds;
}

QStringList AutoBridgeFileValues()
{
    const std::string file =
        kyv::paths::ToNative((dataFolder + QStringLiteral("AutoBridgeConfig.xml")).toStdString())
            .string();
    QProcess xmlstarlet;
    xmlstarlet.start(QStringLiteral("xmlstarlet"),
                     {"sel", "-t", "-v", "/Config/Active", "-n", "-v",
                      "/Config/MinLongSideToShortSideRatioBy100", "-n", "-v",
                      "/Config/MaxLongSideMicrons", "-n", "-v", "/Config/MaxBGASizeMicrons", "-n",
                      QString::fromStdString(file)});
    if (!xmlstarlet.waitForFinished(30000) || xmlstarlet.exitCode() != 0)
    {
        ADD_FAILURE() << "xmlstarlet cannot read " << file;
        return {};
    }
    return QString::fromUtf8(xmlstarlet.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(Road, TheVisualisationBridgingAndPriorityPagesReachTheEngine)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    const std::vector<SeamInstallation> resultsFeature = InstallResultsFeature();
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the first board's inspection did not end";
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer& window = *engineer.window;
    const std::set<std::pair<int, int>> red = ResultPixels(window, kPureRed);
    EXPECT_FALSE(red.empty()) << "no failure drawn in the default red";
    guitest::SaveGrab(*window.picMainDisplay_, QStringLiteral("visualisation-red"));
    // A failed location failing in one kind of check is drawn in that kind's
    // colour, one failing in several in the colour of a bad location.
    int singleKind = 0;
    int severalKinds = 0;
    for (const auto& [location, record] : guitest::EngineRecords())
        if (const int kinds = FailedKinds(record.errorText); kinds > 0)
            ++(kinds == 1 ? singleKind : severalKinds);
    ASSERT_GT(singleKind, 0);

    window.cmdPreferences->click();
    frmPreferences* preferences = LoadedInstance<frmPreferences>();
    ASSERT_NE(preferences, nullptr);

    // Every error colour blue.
    ClickNode(*preferences, "Visualisation");
    frmPrefVisualisation* colours = ShownPage<frmPrefVisualisation>(*preferences);
    ASSERT_NE(colours, nullptr);
    for (std::size_t panel = 0; panel < colours->errorPanels.size(); ++panel)
    {
        QTest::mouseClick(colours->errorPanels[panel].panel, Qt::LeftButton);
        QTest::mouseClick(colours->swatches[1].panel, Qt::LeftButton);
    }

    // The bridging rules changed, stored, then the defaults stored.
    ClickNode(*preferences, "Automatic Bridging");
    frmPrefAutoBridging* bridging = ShownPage<frmPrefAutoBridging>(*preferences);
    ASSERT_NE(bridging, nullptr);
    bridging->SSCheck1->click();
    bridging->numMaxLongSideMicrons->SetValue(4000);
    ClickNode(*preferences, "Priority");
    EXPECT_EQ(AutoBridgeFileValues(), (QStringList{"TRUE", "250", "4000", "750"}));
    ClickNode(*preferences, "Automatic Bridging");
    bridging = ShownPage<frmPrefAutoBridging>(*preferences);
    ASSERT_NE(bridging, nullptr);
    bridging->Defaults->click();

    // A new priority order: bridging first, area last.
    ClickNode(*preferences, "Priority");
    EXPECT_EQ(AutoBridgeFileValues(), (QStringList{"FALSE", "250", "3175", "750"}));
    frmPrefPriority* priority = ShownPage<frmPrefPriority>(*preferences);
    ASSERT_NE(priority, nullptr);
    priority->cmdResetPriority->click();
    const std::vector<int> order{5, 4, 3, 2, 1, 0};
    for (int column = 0; column < frmPrefPriority::kKinds; ++column)
        priority->Option(order[static_cast<std::size_t>(column)], column)->click();
    preferences->Unload();
    DoEvents();
    EXPECT_EQ(guitest::BusIntegers("IInspect", "GetAllDefectPriority"), order);

    // The next board is drawn in blue where the first was red.
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the second board's inspection did not end";
    const std::set<std::pair<int, int>> blue = ResultPixels(window, kPureBlue);
    guitest::SaveGrab(*window.picMainDisplay_, QStringLiteral("visualisation-blue"));
    // Every red outline of the first board is now wholly blue (a location
    // failing in one kind: each kind's colour is blue now) or wholly red (a
    // location failing in several kinds), and nothing else is blue; the
    // legend's "Bad" stays red.
    const std::set<std::pair<int, int>> stillRed = ResultPixels(window, kPureRed);
    int turnedBlue = 0;
    int keptRed = 0;
    std::size_t bluePlaces = 0;
    for (const std::set<Place>& outline : Outlines(red))
    {
        std::size_t nowBlue = 0;
        std::size_t nowRed = 0;
        for (const Place& place : outline)
        {
            nowBlue += blue.count(place);
            nowRed += stillRed.count(place);
        }
        EXPECT_TRUE(nowBlue == outline.size() || nowRed == outline.size())
            << "an outline of " << outline.size() << " places at " << outline.begin()->first << ","
            << outline.begin()->second << " is " << nowBlue << " blue and " << nowRed << " red";
        bluePlaces += nowBlue;
        if (InTheLegend(outline))
        {
            EXPECT_EQ(nowRed, outline.size()) << "the legend changed colour";
            continue;
        }
        turnedBlue += nowBlue == outline.size() ? 1 : 0;
        keptRed += nowRed == outline.size() ? 1 : 0;
    }
    EXPECT_EQ(bluePlaces, blue.size()) << "blue drawn where nothing was red";
    EXPECT_EQ(turnedBlue, singleKind);
    EXPECT_EQ(keptRed, severalKinds);

    // The board's linked files, the first one in the text view.
    QAction* boards =
        guitest::MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_View"), QStringLiteral("ID_Boards"));
    ASSERT_NE(boards, nullptr);
    boards->trigger();
    ListItem* board =
        window.theListView->ListItems().FindItem(QString::fromLatin1(guitest::kRoadBoard));
    ASSERT_NE(board, nullptr);
    window.theListView->SetSelectedItem(board);
    QAction* linked =
        guitest::MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_Board"), QStringLiteral("ID_LinkedFiles"));
    ASSERT_NE(linked, nullptr);
    linked->trigger();
    DoEvents();
    QStringList listed;
    const ListModel& rows = window.theListView->ListItems();
    for (int row = 1; row <= rows.Count(); ++row)
        listed << rows.Item(row).Text();
    ASSERT_GE(listed.size(), 3);
    const QString plx = QString::fromLatin1(guitest::kRoadBoard) + QStringLiteral(".plx");
    EXPECT_TRUE(listed.contains(plx)) << listed.join(u' ').toStdString();
    EXPECT_EQ(listed.last(), QStringLiteral("Config.txt"));
    EXPECT_FALSE(MappedDatabaseName().isEmpty());
    EXPECT_EQ(listed.at(listed.size() - 2), MappedDatabaseName());
    EXPECT_EQ(window.Get_Current_Text_File(), cadFolder + listed.first());
    EXPECT_FALSE(window.rtxTextDisplay->toPlainText().isEmpty());
    EXPECT_FALSE(window.rtxTextDisplay->isHidden());
}

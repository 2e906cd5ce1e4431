// The inspect-all results window: both reports as tables of cases over
// small fixture lists, sorting by a heading, Save As and its CSV file read
// back by python's csv module.

#include "GuiTest.h"

#include "gui/results/window/ResultsMath.h"
#include "gui/results/window/frmInspectAllResults.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <limits>

namespace
{

using gui::FlexGridModel;
using gui::frmInspectAllResults;
using gui::InspectAllLists;
using gui::ProcessWidths;
using namespace gui::ResultsMath;

// Opens the inspect-all results window through its two static report calls and checks the cells,
// colours, sorting, legend and saved file that come of it. Joined turns a short table of locations
// into the parallel lists a report takes, and Window and Grid then look up the loaded window to
// read what it shows. Text can be read straight after the report call, while the tests that click
// or measure process events first. The board name, the file chosen and the message boxes come from
// the fixture's engine and services, so an answer has to be set before the click that uses it.
constexpr std::uint32_t kRed = 0x0000FF;
// These values keep red in the lowest byte, so 0x0080FF is red 255, green 128, blue 0, which the
// window grab further down expects as qRgb(255, 128, 0).
constexpr std::uint32_t kOrange = 0x0080FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kPale = 0xF0FFFF;
constexpr std::uint32_t kLight = 0xC0FFFF;

// One location of a fixture: its type, the value of every measure in each
// run (the same for all five measures unless set) and its error texts.
struct Location
{
    QString type;
    // One value per run. Joined indexes this without a check, so it needs at least as many entries
    // as there are runs.
    std::vector<std::int32_t> values;
    // May be shorter than the runs; Joined fills the rest with "0", a text that counts as no
    // error.
    std::vector<QString> errors = {};
};

// The joined lists of the runs, run after run, as the device editor hands
// them over.
InspectAllLists Joined(const std::vector<Location>& locations, int runs)
{
    InspectAllLists lists;
    // With the runs outermost, location i of run k lands at k * locations.size() + i. Four
    // locations over three runs put location 0 at entries 0, 4 and 8.
    for (int k = 0; k < runs; ++k)
        for (const Location& location : locations)
        {
            const std::int32_t value = location.values[static_cast<std::size_t>(k)];
            // The numbering goes on across the runs, so one location has a different designator in
            // each run and the report can pair its runs only by position.
            lists.RefDes << QStringLiteral("R%1").arg(lists.RefDes.size() + 1);
            lists.deviceType << location.type;
            // All five measures grow together, because a report refuses lists of unequal length.
            for (auto* list :
                 {&lists.Height, &lists.Area, &lists.Volume, &lists.Xoffset, &lists.Yoffset})
                list->push_back(value);
            lists.Errors << (static_cast<std::size_t>(k) < location.errors.size()
                                 ? location.errors[static_cast<std::size_t>(k)]
                                 : QStringLiteral("0"));
        }
    return lists;
}

QString Number(const char* text)
{
    // The grid shows numbers with the system's decimal point, so "0.71" has to become "0,71" where
    // that is a comma. Texts without a point pass unchanged.
    return QString::fromLatin1(text).replace(u'.', QLocale::system().decimalPoint());
}

class InspectAllResults : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
    }

    // Grid, RowTexts and ClickCell use the result unchecked, so a report has to be open before
    // they are called.
    static frmInspectAllResults* Window() { return gui::LoadedInstance<frmInspectAllResults>(); }
    static FlexGridModel& Grid() { return Window()->flexGridResults->Cells(); }
    static QStringList RowTexts(int row)
    {
        QStringList texts;
        // The column count comes from the grid, so comparing a whole row also checks that the
        // report has 8 or 9 columns.
        for (int col = 0; col < Grid().Cols(); ++col)
            texts << Grid().TextMatrix(row, col);
        return texts;
    }
    void ClickCell(int row, int col)
    {
        auto* grid = Window()->flexGridResults;
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the grid itself. Row 0 is the heading, an ordinary row of the model.
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(InspectAllResults, ArithmeticFollowsTheReportsRules)
{
    // The divisor is the count less one, so an empty list or a single value has no deviation to
    // compute and gives 0.
    EXPECT_EQ(StandardDeviation({}), 0);
    EXPECT_EQ(StandardDeviation({7}), 0);
    // python: statistics.stdev([1, 2]) about the mean 1.5.
    EXPECT_DOUBLE_EQ(StandardDeviation({1, 2}), std::sqrt(0.5));
    EXPECT_EQ(Round2(StandardDeviation({1, 2})), 0.71);
    // The deviation is taken about the rounded mean (10.33, not 10.333...).
    EXPECT_DOUBLE_EQ(StandardDeviation({10, 10, 11}),
                     std::sqrt((2 * 0.33 * 0.33 + 0.67 * 0.67) / 2));
    EXPECT_EQ(Round2(31.0 / 3), 10.33);
    // 0.125 is exact in binary, so this is a real tie: 12.5 hundredths go to 12, where rounding
    // half up would give 13.
    EXPECT_EQ(Round2(0.125), 0.12); // half to even
    // A width of 0 cannot be divided by; -1 marks the result instead.
    EXPECT_EQ(PercentOfTolerance(5.15, 2, 0), -1);
    EXPECT_DOUBLE_EQ(PercentOfTolerance(5.15, 2, 103), 5.15 * 2 / 103 * 100);

    struct Case
    {
        const char* text;
        // Each measure has two neighbouring slots, "<" before ">": "<Height." is slot 0, ">Area."
        // 3, "<Volume." 4, "<XOffset." 6 and ">YOffset." 9. Slots left out of an initialiser are
        // 0.
        std::array<int, kErrorKinds> counts;
    };
    const Case cases[] = {
        {"0", {}},
        {"", {}},
        {"OK.", {}},
        {"Bridging.", {}},
        {"<Height.>Area.", {1, 0, 0, 1}},
        {"  <Height.>Area.  ", {1, 0, 0, 1}},
        {"<Height. >Area.", {1}},
        {"<height.", {}},
        {">YOffset.<XOffset.<Volume.", {0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
    };
    // The cases show that blanks around the whole text are ignored, but one before a later mark
    // ends the counting, so "<Height. >Area." counts the height alone. Case matters too:
    // "<height." counts nothing.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorKindCounts(QString::fromLatin1(c.text)), c.counts) << c.text;
}

TEST_F(InspectAllResults, FileNameLeavesOutControlCharactersAndSeparators)
{
    // Day and month differ and every time part is a single digit, so the expected name shows both
    // the day-first order and the zero padding.
    const QDateTime at(QDate(2026, 3, 1), QTime(7, 5, 9));
    EXPECT_EQ(ReportFileName(QStringLiteral("demo"), at),
              QStringLiteral("demo Inspect All Report 01-03-2026 070509"));
    EXPECT_EQ(ReportFileName(QString(), at),
              QStringLiteral(" Inspect All Report 01-03-2026 070509"));
    // The tab, slash, backslash, colon, line end and bar are dropped without a substitute, while
    // dots stay.
    EXPECT_EQ(ReportFileName(QStringLiteral("de\tmo/..\\x:\r\n|y"), at),
              QStringLiteral("demo..xy Inspect All Report 01-03-2026 070509"));
    EXPECT_EQ(CsvField(QStringLiteral("a,b")), QStringLiteral("\"a,b\""));
    // Quotes inside a field are doubled and the field is then wrapped in quotes, as csv readers
    // expect.
    EXPECT_EQ(CsvField(QStringLiteral("say \"x\"")), QStringLiteral("\"say \"\"x\"\"\""));
    EXPECT_EQ(CsvField(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST_F(InspectAllResults, SingleReportGroupsByFirstAppearance)
{
    // Type A stands at positions 0 and 2 with B between them, so its two values meet in one block
    // only if the report groups by type and not by neighbours.
    const InspectAllLists lists = Joined({{"A", {1}, {"<Height.>Area."}},
                                          {"B", {5}, {" <Height. "}},
                                          {"A", {2}, {"Bridging."}},
                                          {"C", {std::numeric_limits<std::int32_t>::max()}},
                                          {"C", {std::numeric_limits<std::int32_t>::max()}}},
                                         1);
    frmInspectAllResults::ReportSingleInspect(lists);
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Window()->windowTitle().endsWith(QStringLiteral(" - Inspect All Results")));
    EXPECT_FALSE(Window()->frameLegend->isVisibleTo(Window()));
    // A heading and three types with five measures each: 1 + 3 * 5.
    ASSERT_EQ(Grid().Rows(), 16);
    EXPECT_EQ(RowTexts(0), (QStringList{"Device Type", "Data", "Min", "Max", "Mean", "Sigma",
                                        "<Threshold Err", ">Threshold Err"}));
    // The heights 1 and 2 have mean 1.5 and deviation 0.7071, shown as 0.71. The "<Height." of the
    // first location gives the one error below threshold.
    EXPECT_EQ(RowTexts(1),
              (QStringList{"A", "Height (um)", "1", "2", Number("1.5"), Number("0.71"), "1", "0"}));
    EXPECT_EQ(RowTexts(2), (QStringList{"A", "Area (1/10)%", "1", "2", Number("1.5"),
                                        Number("0.71"), "0", "1"}));
    // Type B's block begins at row 6, after the five rows of A. Its error text has blanks at both
    // ends and still counts.
    EXPECT_EQ(RowTexts(6), (QStringList{"B", "Height (um)", "5", "5", "5", "0", "1", "0"}));
    // A sum beyond 32 bits is still reported.
    EXPECT_EQ(RowTexts(11), (QStringList{"C", "Height (um)", "2147483647", "2147483647",
                                         "2147483647", "0", "0", "0"}));
    // The background alternates by type, not by row: (row - 1) / 5 is 0 for rows 1 to 5, 1 for
    // rows 6 to 10 and 2 for rows 11 to 15.
    const std::uint32_t bands[] = {kPale, kLight, kPale};
    for (int row = 1; row < 16; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(Grid().CellBackColour(row, col), bands[(row - 1) / 5]) << row << ',' << col;
}

TEST_F(InspectAllResults, RepeatabilityReportPairsTheRunsByPosition)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Types A, B, A, C over three runs; A's values come from positions 0
    // and 2. Each location's three runs hold 10, 10, 11 or its own values.
    const std::vector<Location> locations = {
        {"A", {10, 10, 11}, {"<Area.>Height.", "<Area.>Height.", "<Area.>Height."}},
        {"B", {0, 4, 8}},
        {"A", {20, 20, 20}, {"0", "", ">YOffset."}},
        {"C", {kMax, kMax, kMax}}};
    // The widths stand for height, area, volume, x offset and y offset in that order, one for each
    // row of a type's block.
    frmInspectAllResults::ReportMultiInspect(Joined(locations, 3), 3, {103, 4000, 30, 0, -10});
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->windowTitle().endsWith(
        QStringLiteral(" - 5.15 Sigma Repeatability - Inspect All Results ")));
    EXPECT_TRUE(Window()->frameLegend->isVisibleTo(Window()));
    ASSERT_EQ(Grid().Rows(), 16);
    // This report has no Sigma column, and its two error columns are at 7 and 8.
    EXPECT_EQ(RowTexts(0), (QStringList{"Device Type", "Data", "Process Widths", "Repeatability %",
                                        "Min", "Max", "Mean", "<Threshold Err", ">Threshold Err"}));
    // Location averages 10.33 and 20: min, max and their mean; the height
    // errors count once over three runs.
    const double sigma = StandardDeviation({10, 10, 11});
    // Location 0 gives 5.15 * 0.5774 / 103 * 100, rounded to 2.89, and location 2 never varies and
    // gives 0. The row shows the mean of the two, so each percentage is rounded before averaging
    // and the mean is rounded again.
    const QString heightRepeat = gui::NumberText(Round2(Round2(5.15 * sigma / 103 * 100) / 2));
    const QString mean = gui::NumberText(Round2((10.33 + 20) / 2));
    EXPECT_EQ(RowTexts(1),
              (QStringList{"A", "Height (um)", "103", Number(qPrintable(heightRepeat)),
                           Number("10.33"), "20", Number(qPrintable(mean)), "0", "1"}));
    // An area width of 4000 % is 40000 tenths; a width of 0 gives -1.
    EXPECT_EQ(Grid().TextMatrix(2, 2), QStringLiteral("40000"));
    EXPECT_EQ(Grid().TextMatrix(2, 7), QStringLiteral("1"));
    // Volume is shown in tenths of a percent like area, so a width of 30 reads 300.
    EXPECT_EQ(Grid().TextMatrix(3, 2), QStringLiteral("300"));
    EXPECT_EQ(RowTexts(4).mid(2, 2), (QStringList{"0", "-1"}));
    // The y offset error occurs in only one of the three runs, and the location still counts as
    // one.
    EXPECT_EQ(Grid().TextMatrix(5, 8), QStringLiteral("1"));
    // The runs 0, 4 and 8 have mean 4 and deviation 4, and 5.15 * 4 / 103 * 100 is 20.
    EXPECT_EQ(RowTexts(6).mid(0, 4), (QStringList{"B", "Height (um)", "103", "20"}));
    // Three runs at the 32-bit top: a sum beyond 32 bits is still reported.
    EXPECT_EQ(RowTexts(11).mid(0, 7), (QStringList{"C", "Height (um)", "103", "0", "2147483647",
                                                   "2147483647", "2147483647"}));
    const std::uint32_t bands[] = {kPale, kLight, kPale};
    for (int row = 1; row < 16; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(Grid().CellBackColour(row, col), bands[(row - 1) / 5]) << row << ',' << col;
}

TEST_F(InspectAllResults, RepeatabilityIsColouredByItsBand)
{
    struct Case
    {
        std::vector<std::int32_t> runs;
        std::int32_t width;
        const char* shown;
        // Up to 20 is green, above 20 and up to 30 is orange, and above 30 is red. The -1 of a
        // zero width is red as well, while the -20 of a negative width is green.
        std::uint32_t colour;
    };
    // The runs' values were picked (python) for these exact percentages.
    const Case cases[] = {
        {{0, 1, 7}, 65, "30", kOrange}, {{0, 0, 11}, 109, "30.01", kRed},
        {{0, 4, 8}, 103, "20", kGreen}, {{0, 0, 7}, 104, "20.01", kOrange},
        {{5, 5, 5}, 0, "-1", kRed},     {{0, 4, 8}, -103, "-20", kGreen},
    };
    for (const Case& c : cases)
    {
        // With a single location the percentage shown is its own, not an average. Only the height
        // width is set, so row 1 is the one to read.
        frmInspectAllResults::ReportMultiInspect(Joined({{"A", c.runs}}, 3), 3,
                                                 {c.width, 0, 0, 0, 0});
        guitest::ProcessEvents();
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Grid().TextMatrix(1, 3), Number(c.shown)) << c.shown;
        const QVariant fore = Grid().data(Grid().index(1, 3), Qt::ForegroundRole);
        // A cell without a colour of its own would give a default brush, which is black and
        // matches none of the bands.
        EXPECT_EQ(fore.value<QBrush>().color(), gui::FromVbColour(c.colour)) << c.shown;
    }
}

TEST_F(InspectAllResults, BadListsGiveNoReport)
{
    // A good report is opened first so that the refused ones below have something they must leave
    // alone.
    frmInspectAllResults::ReportSingleInspect(Joined({{"A", {1}}}, 1));
    frmInspectAllResults* shown = Window();
    ASSERT_NE(shown, nullptr);

    // 10 entries over 3 runs: nothing, no message, the open report stays.
    InspectAllLists ten =
        Joined({{"A", {1, 1}}, {"B", {1, 1}}, {"C", {1, 1}}, {"D", {1, 1}}, {"E", {1, 1}}}, 2);
    frmInspectAllResults::ReportMultiInspect(ten, 3, {});
    guitest::ProcessEvents();
    EXPECT_EQ(Window(), shown);
    // Still the heading and the five rows of the one type A.
    EXPECT_EQ(Grid().Rows(), 6);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());

    // Lists of unequal length: a message and no report.
    InspectAllLists shorter = Joined({{"A", {1, 2, 3}}, {"B", {1, 2, 3}}}, 3);
    // Volume now has 5 entries against 6 in the other lists.
    shorter.Volume.pop_back();
    frmInspectAllResults::ReportMultiInspect(shorter, 3, {});
    // Volume gets its length back, so in the second call Errors alone is short and is what must be
    // noticed.
    shorter.Volume.push_back(0);
    shorter.Errors.removeLast();
    frmInspectAllResults::ReportSingleInspect(shorter);
    guitest::ProcessEvents();
    EXPECT_EQ(Window(), shown);
    // One box for each refused call: both kinds of report check the lengths.
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 2u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(QStringLiteral("length")));
}

TEST_F(InspectAllResults, SixteenRowsShowWholeAndMoreScroll)
{
    std::vector<int> widths;
    std::vector<int> heights;
    // Three types fill 16 rows exactly and four make 21, one case on each side of the limit.
    for (int types : {3, 4})
    {
        std::vector<Location> locations;
        for (int t = 0; t < types; ++t)
            locations.push_back({QStringLiteral("T%1").arg(t), {t}});
        frmInspectAllResults::ReportSingleInspect(Joined(locations, 1));
        guitest::ProcessEvents();
        auto* grid = Window()->flexGridResults;
        widths.push_back(gui::PixelsToTwips(grid->width()));
        heights.push_back(gui::PixelsToTwips(grid->height()));
        const int rows = types * 5 + 1;
        // Each row takes its height and 15 twips more, which is one pixel here, and rows past the
        // sixteenth add nothing.
        EXPECT_EQ(heights.back(), (grid->RowHeight(0) + 15) * std::min(rows, 16)) << rows;
    }
    // 16 rows (heading included) and 16 data rows: the same height, the
    // second with room for the scroll bar.
    EXPECT_EQ(heights[0], (Window()->flexGridResults->RowHeight(0) + 15) * 16);
    // At 15 twips to a pixel, 235 twips are 15.67 pixels; rounded up to 16 pixels they measure
    // 240.
    EXPECT_EQ(widths[1] - widths[0], 240); // 235, whole pixels
    EXPECT_EQ(Window()->flexGridResults->Cells().Rows(), 21);
}

TEST_F(InspectAllResults, HeadingClicksSortAndDataClicksOnlyTurnTheDirection)
{
    // The values order the types as A, C, B, which is neither the order given nor its reverse, so
    // a click that sorted nothing would show.
    frmInspectAllResults::ReportSingleInspect(Joined({{"B", {3}}, {"A", {1}}, {"C", {2}}}, 1));
    guitest::ProcessEvents();
    auto column = [](int col)
    {
        QStringList texts;
        for (int row = 1; row < Grid().Rows(); ++row)
            texts << Grid().TextMatrix(row, col);
        return texts;
    };
    ClickCell(0, 2);
    EXPECT_EQ(Window()->sortColumn, 2);
    EXPECT_TRUE(Window()->sortAscending);
    EXPECT_EQ(column(0).first(), QStringLiteral("A"));
    // The heading row takes no part in the sort.
    EXPECT_EQ(Grid().TextMatrix(0, 0), QStringLiteral("Device Type"));
    ClickCell(0, 2);
    EXPECT_FALSE(Window()->sortAscending);
    EXPECT_EQ(column(0).first(), QStringLiteral("B"));
    // A data cell of the sort column turns the direction, sorting nothing.
    const QStringList before = column(0);
    ClickCell(3, 2);
    EXPECT_TRUE(Window()->sortAscending);
    EXPECT_EQ(column(0), before);
    // The direction was ascending after the data click and stays so: a click on another column's
    // heading sorts by it without turning the direction.
    ClickCell(0, 0);
    EXPECT_EQ(Window()->sortColumn, 0);
    EXPECT_TRUE(Window()->sortAscending);
    EXPECT_EQ(column(0).first(), QStringLiteral("A"));
}

// The rows python's csv module reads from a file.
QJsonArray PythonCsvRows(const std::filesystem::path& file)
{
    QProcess python;
    // An empty newline argument leaves the line ends to the csv module, and latin-1 gives every
    // byte a character, so decoding cannot fail.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  QString::fromStdString(file.string())});
    // If python is missing or too slow, the output does not parse and the array is empty, so the
    // caller's row count fails too.
    EXPECT_TRUE(python.waitForFinished(30000));
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST_F(InspectAllResults, SaveAsWritesACsvThatPythonReadsBack)
{
    // The tab and the slash must be gone from the proposed file name, which leaves "demo1".
    engine.Returns("IBoard::GetLastBoardInspectedName",
                   {guitest::Out("pLastBoardInspectedName", "de\tmo/1")});
    // A cell holding a comma and one holding a quote.
    frmInspectAllResults::ReportMultiInspect(
        Joined({{"pa_1,5", {10, 10, 11}}, {"q\"x", {1, 2, 3}}}, 3), 3, {100, 30, 30, 50, 50});
    guitest::ProcessEvents();
    services.files.Choose(QStringLiteral("c:\\zqx\\report.csv"));
    Window()->cmdSaveAs->click();

    ASSERT_EQ(services.files.Requests().size(), 1u);
    const gui::SaveFileRequest& asked = services.files.Requests()[0];
    EXPECT_EQ(asked.title, QStringLiteral("Save Report As..."));
    EXPECT_EQ(asked.fileName, QStringLiteral("demo1 Inspect All Report 01-03-2026 000000"));
    EXPECT_EQ(asked.filter, QStringLiteral(".csv File (*.csv) |*.csv|"));
    EXPECT_EQ(asked.initialFolder, gui::installRoot);
    EXPECT_TRUE(asked.overwritePrompt);

    const QJsonArray rows = PythonCsvRows(OnDriveC("zqx/report.csv"));
    const int tableRows = Grid().Rows();
    // The title line and a blank line come before the table.
    ASSERT_EQ(rows.size(), tableRows + 2);
    EXPECT_EQ(rows[0].toArray(), QJsonArray({Window()->windowTitle()}));
    // The csv reader returns a blank line as an empty list, not as a list with one empty text.
    EXPECT_EQ(rows[1].toArray(), QJsonArray());
    for (int row = 0; row < tableRows; ++row)
    {
        QJsonArray expected;
        for (const QString& text : RowTexts(row))
            expected.append(text);
        expected.append(QString()); // the trailing comma
        EXPECT_EQ(rows[row + 2].toArray(), expected) << row;
    }
    // The reader hides line ends and quoting, so these are checked on the raw bytes.
    QFile raw(QString::fromStdString(OnDriveC("zqx/report.csv").string()));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray written = raw.readAll();
    EXPECT_TRUE(written.contains("\r\n\r\nDevice Type,Data,"));
    EXPECT_TRUE(written.contains("\"pa_1,5\",") && written.contains("\"q\"\"x\","));
    // Under a decimal comma the numbers are quoted cells too.
    if (qEnvironmentVariable("LC_NUMERIC").startsWith(QStringLiteral("de_")))
    {
        // Confirms that the locale is really in effect; otherwise the quoted number below could
        // not appear.
        EXPECT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
        EXPECT_TRUE(written.contains(",\"10,33\","));
    }
}

TEST_F(InspectAllResults, SaveAsFailuresLeaveTheWindowAndWriteNothing)
{
    frmInspectAllResults::ReportSingleInspect(Joined({{"A", {1}}}, 1));
    guitest::ProcessEvents();
    // Cancelled: nothing written.
    Window()->cmdSaveAs->click();
    EXPECT_EQ(services.files.Requests().size(), 1u);
    // Without a board name the proposed name begins with the blank that would have followed it.
    EXPECT_EQ(services.files.Requests()[0].fileName,
              QStringLiteral(" Inspect All Report 01-03-2026 000000"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());

    // A folder that does not exist: a message, the window stays.
    services.files.Choose(QStringLiteral("c:\\zqx\\missing\\report.csv"));
    Window()->cmdSaveAs->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    // Saving does not create the folder that is missing.
    EXPECT_FALSE(std::filesystem::exists(OnDriveC("zqx/missing")));

    // The board name call fails: a message, no dialog.
    engine.Fails("IBoard::GetLastBoardInspectedName", E_FAIL);
    Window()->cmdSaveAs->click();
    // The count is unchanged from the save before, so the name is asked for ahead of the dialog.
    EXPECT_EQ(services.files.Requests().size(), 2u);
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 2u);
    EXPECT_NE(Window(), nullptr);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(OnDriveC("zqx")))
        ++files;
    EXPECT_EQ(files, 1u); // the log folder only
}

TEST_F(InspectAllResults, ReportIsOwnedByTheLoadedDeviceEditor)
{
    // A plain form with this name is enough, so the report finds its owner by the form's name and
    // not by its class.
    auto* editor = new gui::Form("frmDeviceEditor");
    editor->Load();
    frmInspectAllResults::ReportSingleInspect(Joined({{"A", {1}}}, 1));
    guitest::ProcessEvents();
    EXPECT_EQ(Window()->parentWidget(), editor);
}

// What the screen shows: grabbed from the X server under xcb, from the
// window's own painting elsewhere.
QImage Shown(QWidget& widget)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        return widget.screen()->grabWindow(widget.winId()).toImage();
    return widget.grab().toImage();
}

bool Holds(const QImage& image, const QRect& area, QRgb colour)
{
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    // Points outside the image are skipped, and the mask leaves alpha out of the comparison.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(InspectAllResults, RepeatabilityWindowShowsLegendAndBands)
{
    frmInspectAllResults::ReportMultiInspect(Joined({{"A", {10, 10, 11}}, {"B", {1, 2, 3}}}, 3), 3,
                                             {100, 30, 30, 50, 50});
    frmInspectAllResults* window = Window();
    ASSERT_NE(window, nullptr);
    // A grab from the screen has the window's pixels only once it is exposed, and the wait after
    // it leaves time for painting.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    const QImage image = Shown(*window);
    ASSERT_FALSE(image.isNull());
    // Saved before the colour checks, so the picture is there to look at when one of them fails.
    image.save(QString::fromStdString((root_ / "repeatability.png").string()), "PNG");

    // The image covers the whole window, so a child's rectangle has to be moved into window
    // coordinates first.
    auto inWindow = [window](QWidget* widget)
    { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); };
    EXPECT_TRUE(Holds(image, inWindow(window->lblLegend[0]), qRgb(255, 0, 0)));
    EXPECT_TRUE(Holds(image, inWindow(window->lblLegend[1]), qRgb(255, 128, 0)));
    EXPECT_TRUE(Holds(image, inWindow(window->lblLegend[2]), qRgb(0, 255, 0)));

    auto* grid = window->flexGridResults;
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    // Three pixels in from the corner keeps the sample off the cell's edge.
    const QPoint corner = grid->viewport()->mapTo(window, cell.topLeft() + QPoint(3, 3));
    EXPECT_EQ(image.pixel(corner) & 0xFFFFFF, qRgb(255, 255, 240) & 0xFFFFFF);
    // Row 6 is the first row of type B, the second block, and has the other background.
    const QRect second = grid->visualRect(grid->model()->index(6, 1));
    const QPoint secondCorner = grid->viewport()->mapTo(window, second.topLeft() + QPoint(3, 3));
    EXPECT_EQ(image.pixel(secondCorner) & 0xFFFFFF, qRgb(255, 255, 192) & 0xFFFFFF);
}

} // namespace

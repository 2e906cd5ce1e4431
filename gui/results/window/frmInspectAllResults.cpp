/*
 * Turns the engine's inspect-all lists into a table per device type, for one inspection or for
 * several runs of the same board, and saves it as CSV. The Report functions check the lists, group
 * the entries, work out finished text rows and only then replace the window, size its grid and
 * fill it. Each device type takes five rows, one per quantity, and the order of quantities is
 * shared by the labels, the measured lists, the widths and the pairs of error counters. Clicking a
 * heading sorts the grid, and the export reads the grid's own cells.
 */
#include "gui/results/window/frmInspectAllResults.h"

#include "gui/results/client/ResultsClient.h"
#include "gui/results/window/ResultsMath.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/QtServices.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace gui
{

namespace
{

using namespace ResultsMath;

// Red sits in the lowest byte: the orange 0x0080FF is the same colour as the legend's "#ff8000".
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kOrange = 0x0080FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kPaleYellow = 0xF0FFFF;
constexpr std::uint32_t kLightYellow = 0xC0FFFF;

constexpr int kQuantities = 5;
// Grid rows a window of either table shows before it scrolls.
constexpr int kVisibleRows = 16;
// Entries grouped between two looks at the window messages.
constexpr int kEntriesPerYield = 256;

// Must keep the order of Measures. Quantity q also owns the error kinds 2q and 2q + 1, so X
// Offset, at 3, reads counters 6 and 7.
const std::array<const char*, kQuantities> kRowLabels = {
    "Height (um)", "Area (1/10)%", "Volume (1/10)%", "X Offset (um)", "Y Offset (um)"};

// The ordinal is that of the device type, not of the grid row, so its five rows share one colour
// and neighbouring types differ.
std::uint32_t BandColour(int ordinal)
{
    return ordinal % 2 == 1 ? kPaleYellow : kLightYellow;
}

// The five measured lists in quantity order.
std::array<const QList<std::int32_t>*, kQuantities> Measures(const InspectAllLists& lists)
{
    return {&lists.Height, &lists.Area, &lists.Volume, &lists.Xoffset, &lists.Yoffset};
}

// The engine's lists are outside input: a report reads only lists of one
// length. Tells the user when they differ.
bool ListsAgree(const InspectAllLists& lists)
{
    const bool agree = ListsOfOneLength(lists);
    if (!agree)
        Dialogs().StandardBox({QStringLiteral("The inspect-all results cannot be reported: the "
                                              "engine's result lists differ in length."),
                               48,
                               {},
                               {},
                               0});
    return agree;
}

void LetMessagesThrough(std::size_t entry)
{
    // Holds for entry 0 too, so 600 entries give way at 0, 256 and 512. Other handlers of the
    // program can run inside this call.
    if (entry % kEntriesPerYield == 0)
        DoEvents();
}

// Device types in the order they first appear, each found through a hash.
template <class Group> class Groups
{
public:
    // Finds the group of a device type or appends an empty one. The reference holds only until the
    // next call that adds a group, since the vector may then move its elements; callers fetch it
    // anew for each entry.
    Group& Of(const QString& deviceType)
    {
        const auto found = index_.constFind(deviceType);
        if (found != index_.constEnd())
            return groups_[static_cast<std::size_t>(*found)];
        index_.insert(deviceType, static_cast<int>(groups_.size()));
        groups_.emplace_back();
        groups_.back().deviceType = deviceType;
        return groups_.back();
    }
    const std::vector<Group>& All() const { return groups_; }

private:
    // Holds positions and not pointers, because positions stay right when the vector grows.
    QHash<QString, int> index_;
    std::vector<Group> groups_;
};

// Keeps every raw reading, since the deviation can only be worked out after the mean is known.
struct SingleGroup
{
    QString deviceType;
    std::array<std::vector<std::int32_t>, kQuantities> values;
    std::array<std::int32_t, kErrorKinds> errors{};
};

// Holds one average and one percentage per location and quantity, already condensed over the runs;
// the errors count locations, not readings.
struct MultiGroup
{
    QString deviceType;
    std::array<std::vector<double>, kQuantities> averages;
    std::array<std::vector<double>, kQuantities> repeatabilities;
    std::array<std::int32_t, kErrorKinds> errors{};
};

// One finished grid line. The cells must follow the column order of the headings in
// SetupResultsGrid, and ordinal counts device types from 1.
struct Row
{
    QStringList cells;
    int ordinal = 0;
    // The colour of the repeatability cell (column 3), when there is one.
    std::optional<std::uint32_t> repeatabilityColour;
};

// Groups the entries by device type, then gives five rows for each. Heights of 100, 110 and 120
// give a minimum of 100, a maximum of 120, a mean of 110 and a sigma of 10. The lists must be of
// one length, as index k is used in all of them.
std::vector<Row> SingleRows(const InspectAllLists& lists)
{
    const auto measures = Measures(lists);
    Groups<SingleGroup> groups;
    for (qsizetype k = 0; k < lists.deviceType.size(); ++k)
    {
        LetMessagesThrough(static_cast<std::size_t>(k));
        SingleGroup& group = groups.Of(lists.deviceType.at(k));
        for (int q = 0; q < kQuantities; ++q)
            group.values[q].push_back((*measures[q])[static_cast<std::size_t>(k)]);
        // One error text can raise several counters, and the same counter more than once.
        const auto named = ErrorKindCounts(lists.Errors.at(k));
        for (int kind = 0; kind < kErrorKinds; ++kind)
            group.errors[kind] += named[kind];
    }
    std::vector<Row> rows;
    int ordinal = 0;
    for (const SingleGroup& group : groups.All())
    {
        ++ordinal;
        for (int q = 0; q < kQuantities; ++q)
        {
            const auto& values = group.values[q];
            // The iterators can be dereferenced because a group is created only for an entry whose
            // values are added at once, so no list is empty.
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            // Summed in 64 bits, as many 32-bit readings together can exceed the range of one.
            std::int64_t sum = 0;
            for (std::int32_t value : values)
                sum += value;
            const double mean =
                Round2(static_cast<double>(sum) / static_cast<double>(values.size()));
            const double sigma = Round2(StandardDeviation({values.begin(), values.end()}));
            rows.push_back({{group.deviceType, QString::fromLatin1(kRowLabels[q]), NumberText(*low),
                             NumberText(*high), RegionalNumber(mean), RegionalNumber(sigma),
                             NumberText(group.errors[2 * q]), NumberText(group.errors[2 * q + 1])},
                            ordinal,
                            std::nullopt});
        }
    }
    return rows;
}

// The limits belong to the lower band: 30 is orange and 20 is green. The -1 of a zero process
// width is below both limits, so it needs its own test or it would come out green.
std::uint32_t RepeatabilityColour(double value)
{
    if (value > 30)
        return kRed;
    if (value > 20)
        return kOrange;
    if (value == -1)
        return kRed;
    return kGreen;
}

// Works in two stages: each location is condensed over its runs, then the locations of a device
// type are condensed into rows. The caller must have checked that runs is at least 1 and divides
// the list length evenly.
std::vector<Row> MultiRows(const InspectAllLists& lists, int runs, const ProcessWidths& widths)
{
    const auto measures = Measures(lists);
    // Area and volume arrive in tenths of a percent.
    const std::array<std::int64_t, kQuantities> inUse = {
        widths.height, std::int64_t{widths.area} * 10, std::int64_t{widths.volume} * 10,
        widths.xOffset, widths.yOffset};
    // The lists hold one run after another. With 12 entries and 3 runs there are 4 locations, and
    // location 1 is read at 1, 5 and 9.
    const auto perRun =
        static_cast<std::size_t>(lists.deviceType.size()) / static_cast<std::size_t>(runs);
    Groups<MultiGroup> groups;
    // Shared by all locations and quantities; every slot is overwritten before the deviation is
    // taken.
    std::vector<double> measured(static_cast<std::size_t>(runs));
    for (std::size_t j = 0; j < perRun; ++j)
    {
        LetMessagesThrough(j);
        // The device type is read from the first run only and stands for the same location in the
        // later runs.
        MultiGroup& group = groups.Of(lists.deviceType.at(static_cast<qsizetype>(j)));
        for (int q = 0; q < kQuantities; ++q)
        {
            std::int64_t sum = 0;
            for (int k = 0; k < runs; ++k)
            {
                const std::int32_t value = (*measures[q])[static_cast<std::size_t>(k) * perRun + j];
                measured[static_cast<std::size_t>(k)] = value;
                sum += value;
            }
            group.averages[q].push_back(
                Round2(static_cast<double>(sum) / static_cast<double>(runs)));
            // An area width of 50 is 500 in tenths; readings of 990, 1000 and 1010 deviate by 10,
            // so the result is 5.15 x 10 / 500 x 100 = 10.3. A single run has a deviation of 0 and
            // so gives 0.
            const double percent = PercentOfTolerance(5.15, StandardDeviation(measured), inUse[q]);
            // Only the height percentage is rounded before averaging; the others are rounded once,
            // in the final mean, so the last digit can depend on this.
            group.repeatabilities[q].push_back(q == 0 ? Round2(percent) : percent);
        }
        // A location counts once per kind, however many runs name it.
        std::array<bool, kErrorKinds> seen{};
        for (int k = 0; k < runs; ++k)
        {
            const auto named = ErrorKindCounts(
                lists.Errors.at(static_cast<qsizetype>(static_cast<std::size_t>(k) * perRun + j)));
            for (int kind = 0; kind < kErrorKinds; ++kind)
                seen[kind] = seen[kind] || named[kind] > 0;
        }
        for (int kind = 0; kind < kErrorKinds; ++kind)
            group.errors[kind] += seen[kind] ? 1 : 0;
    }
    std::vector<Row> rows;
    int ordinal = 0;
    for (const MultiGroup& group : groups.All())
    {
        ++ordinal;
        for (int q = 0; q < kQuantities; ++q)
        {
            const auto& averages = group.averages[q];
            // Minimum, maximum and mean are taken over the location averages, so a single extreme
            // reading shows only as far as it moves its average.
            const auto [low, high] = std::minmax_element(averages.begin(), averages.end());
            double sum = 0;
            for (double value : averages)
                sum += value;
            const double mean = Round2(sum / static_cast<double>(averages.size()));
            double repeatSum = 0;
            for (double value : group.repeatabilities[q])
                repeatSum += value;
            // With a width of 0 every share is -1, so the mean is exactly -1 and
            // RepeatabilityColour can recognise it.
            const double repeatability =
                Round2(repeatSum / static_cast<double>(group.repeatabilities[q].size()));
            rows.push_back(
                {{group.deviceType, QString::fromLatin1(kRowLabels[q]),
                  NumberText(static_cast<long long>(inUse[q])), RegionalNumber(repeatability),
                  RegionalNumber(*low), RegionalNumber(*high), RegionalNumber(mean),
                  NumberText(group.errors[2 * q]), NumberText(group.errors[2 * q + 1])},
                 ordinal,
                 RepeatabilityColour(repeatability)});
        }
    }
    return rows;
}

void FillRows(FlexGridModel& grid, const std::vector<Row>& rows)
{
    // Row 0 holds the headings, so data starts at 1. SetupResultsGrid must have sized the grid for
    // these rows beforehand.
    int r = 1;
    for (const Row& row : rows)
    {
        for (int col = 0; col < row.cells.size(); ++col)
        {
            grid.SetTextMatrix(r, col, row.cells.at(col));
            grid.SetCellBackColour(r, col, BandColour(row.ordinal));
        }
        // Only rows from MultiRows carry a colour; in the single table column 3 is the maximum and
        // keeps its normal text colour.
        if (row.repeatabilityColour)
            grid.SetCellForeColour(r, 3, *row.repeatabilityColour);
        ++r;
    }
}

QLabel* LegendLabel(QWidget* parent, int index, const char* text, const char* colour, int left)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QStringLiteral("lblLegend_%1").arg(index));
    label->setAlignment(Qt::AlignCenter);
    // The colours given here repeat kRed, kOrange and kGreen in web notation; a change to one
    // needs a change to the other.
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    PlaceTwips(*label, left, 300, 1215, 255);
    return label;
}

QGroupBox* BoldFrame(QWidget* parent, const char* name, const char* caption)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    // Child widgets inherit a group box's font, which is why the constructor gives the description
    // and the save button the window's font again.
    QFont font = frame->font();
    font.setBold(true);
    frame->setFont(font);
    return frame;
}

void ShowFailure(const QString& what, const RuntimeError& error)
{
    Dialogs().StandardBox({what + QStringLiteral("\r\n") + error.Description(), 48, {}, {}, 0});
}

} // namespace

frmInspectAllResults::frmInspectAllResults()
    : Form("frmInspectAllResults"), flexGridResults(new FlexGrid("flexGridResults", this)),
      frameLegend(BoldFrame(this, "frameLegend", "Legend")),
      lblLegend{LegendLabel(frameLegend, 0, "Poor", "#ff0000", 240),
                LegendLabel(frameLegend, 1, "Moderate", "#ff8000", 1560),
                LegendLabel(frameLegend, 2, "Good", "#00ff00", 2880)},
      lblDescription(new QLabel(frameLegend)),
      frameReport(BoldFrame(this, "frameReport", "CSV Report")),
      cmdSaveAs(new QPushButton(QStringLiteral("&Save As"), frameReport))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Only the frames' captions (and the legend) are bold.
    lblDescription->setFont(font());
    cmdSaveAs->setFont(font());
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    PlaceTwips(*lblDescription, 240, 660, 7455, 495);
    PlaceTwips(*frameLegend, 300, 0, 7815, 1275);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    PlaceTwips(*cmdSaveAs, 240, 300, 1215, 375);
    PlaceTwips(*frameReport, 0, 0, 1695, 855);
    flexGridResults->OnClick(
        [this] { Guarded("flexGridResults_Click", [this] { flexGridResults_Click(); }); });
    connect(cmdSaveAs, &QPushButton::clicked, this,
            [this] { Guarded("cmdSaveAs_Click", [this] { cmdSaveAs_Click(); }); });
}

// Prepares the table and the window around it. The column count selects the layout: 9 for several
// runs, with the legend, and 8 for a single inspection, without it. One row is added to dataRows
// for the headings.
void frmInspectAllResults::SetupResultsGrid(int columns, int dataRows)
{
    FlexGridModel& grid = flexGridResults->Cells();
    grid.SetCols(columns);
    grid.SetRows(dataRows + 1);
    grid.SetColWidth(0, 2000);
    QStringList headings;
    if (columns > 8)
    {
        headings = {QStringLiteral("Device Type"),
                    QStringLiteral("Data"),
                    QStringLiteral("Process Widths"),
                    QStringLiteral("Repeatability %"),
                    QStringLiteral("Min"),
                    QStringLiteral("Max"),
                    QStringLiteral("Mean"),
                    QStringLiteral("<Threshold Err"),
                    QStringLiteral(">Threshold Err")};
        for (int col : {1, 2, 3})
            grid.SetColWidth(col, 1300);
        for (int col : {7, 8})
            grid.SetColWidth(col, 1200);
        lblDescription->setText(
            QStringLiteral("- Min, Max & Mean are average inspection results of single pad\r\n"
                           "- No. of errors shows number of deposits with error occurence in "
                           "all inspections"));
        frameLegend->setVisible(true);
    }
    else if (columns > 7)
    {
        headings = {QStringLiteral("Device Type"),
                    QStringLiteral("Data"),
                    QStringLiteral("Min"),
                    QStringLiteral("Max"),
                    QStringLiteral("Mean"),
                    QStringLiteral("Sigma"),
                    QStringLiteral("<Threshold Err"),
                    QStringLiteral(">Threshold Err")};
        grid.SetColWidth(1, 1300);
        for (int col : {6, 7})
            grid.SetColWidth(col, 1200);
        frameLegend->setVisible(false);
    }
    for (int col = 0; col < headings.size(); ++col)
    {
        grid.SetTextMatrix(0, col, headings.at(col));
        // The device type and the data label are aligned left, the figures centred.
        grid.SetColAlignment(col, col < 2 ? FlexGridModel::Alignment::Left
                                          : FlexGridModel::Alignment::Centre);
    }

    int gridWidth = 0;
    for (int col = 0; col < grid.Cols(); ++col)
    {
        // A negative width means that none was set in the model, so the widget's real width in
        // pixels is converted instead. Every column adds 10 twips more.
        const int width = grid.ColWidth(col);
        gridWidth += (width < 0 ? PixelsToTwips(flexGridResults->columnWidth(col)) : width) + 10;
    }
    const int rowHeight = flexGridResults->RowHeight(0) + 15;
    int gridHeight = rowHeight * grid.Rows();
    // The heading counts as a row: three device types make 16 rows and just fit, while four make
    // 21, so the grid keeps the height of 16 and grows 235 twips wider.
    if (grid.Rows() > kVisibleRows)
    {
        gridWidth += 235;
        gridHeight = rowHeight * kVisibleRows;
    }
    const int legendHeight = PixelsToTwips(frameLegend->height());
    const int reportHeight = PixelsToTwips(frameReport->height());
    // The strip below the grid is as high as the legend in the nine-column layout and as the
    // report frame otherwise.
    const int windowHeight = gridHeight + 1000 + (columns > 8 ? legendHeight : reportHeight);
    if (columns > 8)
        MoveTwips(*frameLegend, 300, windowHeight - legendHeight - 600);
    const int windowWidth = gridWidth + 500;
    PlaceTwips(*flexGridResults, 250, 200, gridWidth, gridHeight);
    MoveTwips(*frameReport, windowWidth - PixelsToTwips(frameReport->width()) - 300,
              windowHeight - reportHeight - 600);
    SizeTwips(*this, windowWidth, windowHeight);
    // Fixed only after the new size is set, so that the window keeps the size worked out for this
    // table.
    setFixedSize(size());
}

void frmInspectAllResults::SortResultsGrid(bool ascending)
{
    // Only a click on the heading row sorts; the grid's current row is kept while its column moves
    // to the sorted one.
    if (flexGridResults->MouseRow() != 0)
        return;
    const int col = flexGridResults->MouseCol();
    flexGridResults->SetRowCol(flexGridResults->Row(), col);
    flexGridResults->Cells().Sort(col, ascending);
}

void frmInspectAllResults::flexGridResults_Click()
{
    const int col = flexGridResults->MouseCol();
    // The column already sorted by turns its direction round; another column starts ascending.
    if (col == sortColumn)
    {
        sortAscending = !sortAscending;
    }
    else
    {
        sortColumn = static_cast<std::int16_t>(col);
        sortAscending = true;
    }
    SortResultsGrid(sortAscending);
}

// Asks the engine for the board name at the moment of saving, only to propose a file name; if that
// fails, no dialog appears. Errors in writing are reported with the chosen path, and the window
// stays open for another try.
void frmInspectAllResults::cmdSaveAs_Click()
{
    QString board;
    try
    {
        board = ResultsClient().LastBoardInspectedName();
    }
    catch (const RuntimeError& error)
    {
        return ShowFailure(QStringLiteral("The name of the inspected board is not available."),
                           error);
    }
    const std::optional<QString> chosen = FileDialogs().SaveFile(
        {QStringLiteral("Save Report As..."), ReportFileName(board, Timers().LocalNow()),
         QStringLiteral(".csv File (*.csv) |*.csv|"), installRoot, true});
    // A dialog left without a choice ends quietly, with no message.
    if (!chosen || chosen->isEmpty())
        return;
    try
    {
        ExportFlexGridToCsv(flexGridResults->Cells(), *chosen);
    }
    catch (const RuntimeError& error)
    {
        ShowFailure(QStringLiteral("The report could not be written to ") + *chosen +
                        QStringLiteral("."),
                    error);
    }
}

// Writes the window title, an empty line and then all grid rows, headings included, in the order
// the model holds them. Errors are not caught here but reach cmdSaveAs_Click.
void frmInspectAllResults::ExportFlexGridToCsv(const FlexGridModel& grid, const QString& path) const
{
    if (path.isEmpty())
        return;
    AtomicTextFile file = AtomicTextFile::Create(path);
    file.PrintLine(windowTitle());
    file.PrintLine({});
    for (int row = 0; row < grid.Rows(); ++row)
    {
        QString line;
        for (int col = 0; col < grid.Cols(); ++col)
            line += CsvField(grid.TextMatrix(row, col)) + u',';
        file.PrintLine(line);
    }
    // Comes after the last line, so an error on the way skips it.
    file.Commit();
}

// Unloads a report still open before asking for the window again, so only one report is shown at a
// time. References to the earlier window must not be used after this call.
frmInspectAllResults& frmInspectAllResults::Fresh(const QString& captionTail)
{
    if (auto* open = LoadedInstance<frmInspectAllResults>())
        open->Unload(UnloadMode::Code);
    auto& window = FormInstance<frmInspectAllResults>();
    window.setWindowTitle(ProgramTitle() + captionTail);
    return window;
}

void frmInspectAllResults::ShowOverEditor()
{
    // The device editor is looked up by name among the loaded forms and handed over as the owner.
    ShowModeless(FormRegistry::Find(QStringLiteral("frmDeviceEditor")));
    activateWindow();
    setFocus();
}

// Lists of differing length end in a message and leave an open report alone. Empty lists pass the
// check and give a table with headings only.
void frmInspectAllResults::ReportSingleInspect(const InspectAllLists& lists)
{
    if (!ListsAgree(lists))
        return;
    // The rows are worked out before the window is rebuilt: the messages let
    // through while grouping may start another report.
    const std::vector<Row> rows = SingleRows(lists);
    auto& window = Fresh(QStringLiteral(" - Inspect All Results"));
    window.SetupResultsGrid(8, static_cast<int>(rows.size()));
    FillRows(window.flexGridResults->Cells(), rows);
    window.ShowOverEditor();
}

void frmInspectAllResults::ReportMultiInspect(const InspectAllLists& lists, int runs,
                                              const ProcessWidths& widths)
{
    if (!ListsAgree(lists))
        return;
    // The first test also protects the remainder from a division by zero. Ten entries over three
    // runs cannot be split into equal runs, so no window appears and an open report stays.
    if (runs < 1 || lists.deviceType.size() % runs != 0)
        return;
    // Worked out before Fresh for the same reason as in ReportSingleInspect: grouping lets
    // messages through.
    const std::vector<Row> rows = MultiRows(lists, runs, widths);
    auto& window = Fresh(QStringLiteral(" - 5.15 Sigma Repeatability - Inspect All Results "));
    // Nine columns select the layout with process widths, repeatability and legend, matching the
    // nine cells of each row from MultiRows.
    window.SetupResultsGrid(9, static_cast<int>(rows.size()));
    FillRows(window.flexGridResults->Cells(), rows);
    window.ShowOverEditor();
}

} // namespace gui

#pragma once
// The inspect-all results window: the statistics of the device editor's
// inspect-all as a table of five rows per device type, after one run
// (ReportSingleInspect) or as a 5.15-sigma repeatability study over several
// runs of the same locations (ReportMultiInspect). A click on a heading
// sorts by that column, Save As writes the table as a CSV file. Each report
// replaces the window; it is shown modeless over the loaded device editor.

#include "gui/runtime/forms/Form.h"
#include "gui/startup/links/InspectAllReport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace gui
{

class FlexGrid;
class FlexGridModel;

class frmInspectAllResults final : public Form
{
public:
    frmInspectAllResults();

    // Both refuse lists of unequal length with a message; the multi-run
    // report also shows nothing when the lists do not split into `runs`
    // equal runs.
    static void ReportSingleInspect(const InspectAllLists& lists);
    static void ReportMultiInspect(const InspectAllLists& lists, int runs,
                                   const ProcessWidths& widths);

    // Shapes the grid (8 or 9 columns, headings in row 0) and sizes the
    // window for the number of data rows.
    void SetupResultsGrid(int columns, int dataRows);
    void SortResultsGrid(bool ascending);
    // The caption, an empty line and one line per grid row, every cell
    // followed by ","; an empty path writes nothing. Written whole or not
    // at all.
    void ExportFlexGridToCsv(const FlexGridModel& grid, const QString& path) const;

    void flexGridResults_Click();
    void cmdSaveAs_Click();

    FlexGrid* flexGridResults;
    QGroupBox* frameLegend;
    std::array<QLabel*, 3> lblLegend;
    QLabel* lblDescription;
    QGroupBox* frameReport;
    QPushButton* cmdSaveAs;

    std::int16_t sortColumn = 0;
    bool sortAscending = false;

private:
    // The window of a new report: any open one unloaded, a fresh one loaded.
    static frmInspectAllResults& Fresh(const QString& captionTail);
    void ShowOverEditor();
};

} // namespace gui

/*
 * Changes list-view style bits and column widths and sorts rows by one column. Text sorts are
 * handed to the list model. For dates and numbers LVSortC first has LVPrepareSortCollection read
 * the column into sortValues, keyed by application value, then sorts with LVCompare, which looks
 * only at those values, and finally drops them. That map is shared by the whole file, so two such
 * sorts must not overlap, and LVCompare raises an error without it.
 */
#include "gui/dialogs/lists/ListViewMod.h"

#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileDates.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QHash>

#include <optional>

namespace gui::ListViewMod
{

namespace
{

// The sort values by application value; there only while a sort runs.
std::optional<QHash<std::int64_t, double>> sortValues;

void LVPrepareSortCollection(const ListViewControl& list, int column, int sortKind)
{
    TraceScope trace("ListViewMod::LVPrepareSortCollection", Procedure::Function,
                     "Entering with parameters (%, %, %)", list.objectName(), column, sortKind);
    sortValues.emplace();
    if (sortKind != kSortByDate && sortKind != kSortByNumber)
        return;
    const ListModel& rows = list.ListItems();
    double lastDate = 0;
    for (int i = 1; i <= rows.Count(); ++i)
    {
        const ListItem& row = rows.Item(i);
        const QString text = row.ColumnText(column);
        double value = 0;
        if (!text.isEmpty() && sortKind == kSortByDate)
        {
            // Cells reading 5 March, nothing, junk and 9 March get 5 March, 0, 5 March and 9
            // March: an empty cell does not reset lastDate. An unreadable cell before any date
            // gets 0.
            if (const std::optional<OleDate> date = ParseDateText(text))
                lastDate = *date;
            value = lastDate;
        }
        else if (!text.isEmpty())
            value = NumberFromText(text).value_or(0);
        // Rows need distinct application values: insert overwrites, so two rows sharing one would
        // both be sorted by the later row's value.
        sortValues->insert(row.AppValue(), value);
    }
}

} // namespace

bool LVSetStyleEx(ListViewControl& list, int styleBits, bool set)
{
    TraceScope trace("ListViewMod::LVSetStyleEx", Procedure::Function,
                     "Entering with parameters (%, %, %)", list.objectName(), styleBits, set);
    const int before = list.ExtendedStyle();
    // With set false this is an exclusive or: 0x21 with styleBits 0x20 becomes 0x01, and the same
    // call again brings back 0x21.
    list.SetExtendedStyle(set ? before | styleBits : before ^ styleBits);
    return before != 0;
}

void LVSetColWidth(ListViewControl& list, int column, int width)
{
    TraceScope trace("ListViewMod::LVSetColWidth", Procedure::Sub,
                     "Entering with parameters (%, %, %)", list.objectName(), column, width);
    if (list.CurrentView() == ListViewControl::View::Report && column >= 1 &&
        column <= list.ListItems().ColumnCount())
        list.SetColumnWidth(column, width);
}

void LVSetAllColWidths(ListViewControl& list, int width)
{
    TraceScope trace("ListViewMod::LVSetAllColWidths", Procedure::Sub,
                     "Entering with parameters (%, %)", list.objectName(), width);
    // LVSetColWidth checks the view for each column, so outside the report view this changes no
    // width.
    for (int column = 1; column <= list.ListItems().ColumnCount(); ++column)
        LVSetColWidth(list, column, width);
}

int LVSortC(ListViewControl& list, int column, int sortKind, int sortOrder)
{
    TraceScope trace("ListViewMod::LVSortC", Procedure::Function,
                     "Entering with parameters (%, %, %, %)", list.objectName(), column, sortKind,
                     sortOrder);
    ListModel& rows = list.ListItems();
    if (sortKind == kSortByText)
    {
        rows.SetSorted(true);
        rows.SetSortKey(column);
        rows.SetSortOrder(sortOrder);
        return 0;
    }
    rows.SetSorted(false);
    rows.SetSortKey(column);
    rows.SetSortOrder(sortOrder);
    LVPrepareSortCollection(list, column, sortKind);
    // The test for below 0 makes equal rows compare false both ways, as a sort predicate must.
    if (sortKind == kSortByDate || sortKind == kSortByNumber)
        rows.SortWith([sortOrder](const ListItem& a, const ListItem& b)
                      { return LVCompare(a.AppValue(), b.AppValue(), sortOrder) < 0; });
    sortValues.reset();
    return 0;
}

int LVCompare(std::int64_t first, std::int64_t second, int sortOrder)
{
    TraceScope trace("ListViewMod::LVCompare", Procedure::Function,
                     "Entering with parameters (%, %, %)", static_cast<long long>(first),
                     static_cast<long long>(second), sortOrder);
    if (!sortValues || !sortValues->contains(first) || !sortValues->contains(second))
        Raise(kErrInvalidCall);
    const double a = sortValues->value(first);
    const double b = sortValues->value(second);
    const int sign = a < b ? -1 : a > b ? 1 : 0;
    // For the values 5 and 9 the sign is -1: order 0 returns -1 and order 1 returns 1, which puts
    // the 9 first.
    return sortOrder == 1 ? -sign : sign;
}

} // namespace gui::ListViewMod

// The saved-image listing of frmEngineer's file list: name, size and date of
// every entry of a folder that matches a pattern.

#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/files/FileDates.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

void frmEngineer::SearchFileWithExtension(ListViewControl& listView, const QString& folder,
                                          const QString& fileSpec, int iconIndex)
{
    TraceScope trace(
        "SearchFileWithExtension", Procedure::Sub, "Entering with parameters (%, %, %, %)",
        QString::fromLatin1(listView.metaObject()->className()), folder, fileSpec, iconIndex);
    ListModel& rows = listView.ListItems();
    rows.Clear();
    listView.SetSelectedItem(nullptr);
    // Wide counter and 64-bit sizes: a folder of any size lists whole, and a
    // file above 2 GiB shows its true size.
    long long row = 0;
    for (const FileEntry& entry : ListFiles(folder, fileSpec))
    {
        ListItem& item = rows.Add(QStringLiteral("Row") + QString::number(row), entry.name,
                                  iconIndex, iconIndex);
        rows.SetSubItem(item, 1, QString::number(entry.size));
        rows.SetSubItem(item, 2, DateTimeText(entry.modified));
        ++row;
    }
    ListViewMod::LVSetAllColWidths(listView, -2);
}

} // namespace gui

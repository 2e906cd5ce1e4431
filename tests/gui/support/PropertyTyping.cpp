/*
 * Chooses the target anew for each character, because a key may open or close the editor.
 */
#include "PropertyTyping.h"

#include "gui/runtime/controls/propertylist/PropertyList.h"

#include <QTest>

namespace guitest
{

void TypeIntoRow(gui::PropertyList& list, gui::PropertyRow& row, const QString& text)
{
    list.SetCurrent(&row);
    for (const QChar c : text)
        QTest::keyClicks(list.IsEditing() ? list.Editor() : &list, QString(c));
    // Skipped when no character started an edit.
    if (list.IsEditing())
        QTest::keyClick(list.Editor(), Qt::Key_Return);
}

} // namespace guitest

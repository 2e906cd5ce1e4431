#pragma once
// The values last used in one control of a window, newest first in the
// control, each with one extra text: a combo box's drop-down list or the
// popup menu of a toolbar's menu tool. The list lives in a small file named
// after the window and the control (MruFile.h) between runs of the GUI.
//
// Values compare with letter case counting; their extra values are keyed
// without regard to it, so two values that differ only in case share the
// later extra value. A value that leaves a full list keeps its extra value
// until the next Attach. AddValue before Attach, or on a list attached with
// maxValues below 1, is refused and changes nothing.

#include "gui/runtime/text/KeyedCollection.h"

#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

namespace gui
{

class ComboBox;
class ToolBarControl;

class MRU
{
public:
    // Attaches the control (index: the menu tool's id, unused for a combo
    // box) and loads its list file; a file without a line leaves the control
    // as it is.
    void Attach(ComboBox& target, const QString& index, int maxValues, const QPixmap& icon = {});
    void Attach(ToolBarControl& target, const QString& index, int maxValues,
                const QPixmap& icon = {});

    void AddValue(const QString& value, const QString& extraValue);
    // Empty when the value has none.
    QString GetExtraValue(const QString& value);
    // Writes the list file whole or not at all; a failure is not reported
    // (the values of this run are then not kept).
    void Persist();

private:
    enum class Kind
    {
        Combo = 0,
        Toolbar = 1,
    };

    void Start(QWidget& target, Kind kind, const QString& index, int maxValues,
               const QPixmap& icon);
    QString FilePath() const;
    void RefreshTarget(bool selectNewest);
    void RefreshComboBox(bool selectNewest);
    void RefreshPopup();
    void AddStringToMenu(const QString& value);

    QPointer<QWidget> targetControl_;
    Kind targetKind_ = Kind::Combo;
    QString menuToolId_;
    int maxCount_ = 0;
    QStringList valueList_; // oldest first
    KeyedCollection<QString> extraValues_;
    QPixmap menuIcon_;
    QSet<QString> ownTools_; // lower-case ids of the menu tools this list added
};

} // namespace gui

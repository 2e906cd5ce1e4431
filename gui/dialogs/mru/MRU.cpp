/*
 * Keeps a list of recently used values, each with an extra text, and shows it in a combo box or a
 * toolbar menu. Attach ties the object to one control and loads the list stored for it; AddValue
 * changes the list and redraws the control; Persist writes it back to the file. valueList_ runs
 * from oldest to newest, and both displays walk it backwards to put the newest on top.
 */
#include "gui/dialogs/mru/MRU.h"

#include "gui/dialogs/mru/MruFile.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

void MRU::Attach(ComboBox& target, const QString& index, int maxValues, const QPixmap& icon)
{
    TraceScope trace("MRU::Attach", Procedure::Sub, "Entering with parameters (%, %, %, %)",
                     target.objectName(), index, maxValues, QStringLiteral("Picture"));
    Start(target, Kind::Combo, index, maxValues, icon);
}

void MRU::Attach(ToolBarControl& target, const QString& index, int maxValues, const QPixmap& icon)
{
    TraceScope trace("MRU::Attach", Procedure::Sub, "Entering with parameters (%, %, %, %)",
                     target.objectName(), index, maxValues, QStringLiteral("Picture"));
    Start(target, Kind::Toolbar, index, maxValues, icon);
}

// The kind must match the target's real type, because RefreshComboBox and RefreshPopup cast by it
// without a check.
void MRU::Start(QWidget& target, Kind kind, const QString& index, int maxValues,
                const QPixmap& icon)
{
    menuIcon_ = icon;
    targetKind_ = kind;
    menuToolId_ = index;
    maxCount_ = maxValues;
    valueList_.clear();
    extraValues_.Clear();
    targetControl_ = &target;
    // FilePath reads targetControl_, so the target is stored first. With no stored list the
    // control keeps its present content.
    std::optional<MruFileList> stored = ReadMruFile(FilePath(), maxCount_);
    if (!stored)
        return;
    valueList_ = std::move(stored->values);
    extraValues_ = std::move(stored->extras);
    RefreshTarget(false);
}

QString MRU::FilePath() const
{
    // A control that is its own window has no separate window name, so that part of the path is
    // left empty.
    QWidget* window = targetControl_ ? targetControl_->window() : nullptr;
    const QString windowName =
        window && window != targetControl_ ? window->objectName() : QString();
    return MruFilePath(windowName, targetControl_ ? targetControl_->objectName() : QString());
}

void MRU::AddValue(const QString& value, const QString& extraValue)
{
    TraceScope trace("MRU::AddValue", Procedure::Sub, "Entering with parameters (%, %)", value,
                     extraValue);
    if (value.isEmpty() || !targetControl_ || maxCount_ < 1)
        return trace.Exit();
    // A known value moves to the end; a new one pushes out the oldest when the list is full. With
    // a limit of 3, adding "a" to a, b, c gives b, c, a, while adding "d" gives b, c, d.
    const qsizetype found = valueList_.indexOf(value);
    if (found >= 0)
        valueList_.removeAt(found);
    else if (valueList_.size() >= maxCount_)
        valueList_.removeFirst();
    valueList_.append(value);
    // The old extra text goes first, so the new one takes its place under the same key.
    if (extraValues_.Contains(value))
        extraValues_.Remove(value);
    extraValues_.Add(extraValue, value);
    RefreshTarget(true);
}

QString MRU::GetExtraValue(const QString& value)
{
    TraceScope trace("MRU::GetExtraValue", Procedure::Function, "Entering with parameters (%)",
                     value);
    if (value.isEmpty() || !extraValues_.Contains(value))
        return {};
    return extraValues_.Item(value);
}

void MRU::Persist()
{
    TraceScope trace("MRU::Persist", Procedure::Sub);
    // The path is built from the target's name, so without a target there is nowhere to write.
    if (!targetControl_)
        return trace.Exit();
    try
    {
        WriteMruFile(FilePath(), valueList_, extraValues_);
    }
    catch (const RuntimeError&)
    {
        // Not reported: the list of this run is then not kept, the old file stays.
        return trace.Exit();
    }
}

void MRU::RefreshTarget(bool selectNewest)
{
    TraceScope trace("MRU::RefreshTarget", Procedure::Sub, "Entering with parameters (%)",
                     selectNewest);
    if (!targetControl_)
        return trace.Exit();
    if (targetKind_ == Kind::Combo)
        RefreshComboBox(selectNewest);
    else
        RefreshPopup();
}

void MRU::RefreshComboBox(bool selectNewest)
{
    TraceScope trace("MRU::RefreshComboBox", Procedure::Sub, "Entering with parameters (%)",
                     selectNewest);
    auto* combo = static_cast<ComboBox*>(targetControl_.data());
    // Clearing empties the text too; the text is set only with the newest
    // value selected (never on attaching).
    combo->clear();
    for (qsizetype i = valueList_.size() - 1; i >= 0; --i)
        if (!valueList_[i].isEmpty())
            combo->AddItem(valueList_[i]);
    // QComboBox makes the first item added to an empty list current, so the selection is cleared
    // again; after Attach nothing is selected.
    combo->setCurrentIndex(-1);
    if (selectNewest && !valueList_.isEmpty())
    {
        if (combo->isEditable())
            combo->setEditText(valueList_.last());
        else
            combo->setCurrentIndex(combo->findText(valueList_.last(), Qt::MatchExactly));
    }
}

void MRU::RefreshPopup()
{
    TraceScope trace("MRU::RefreshPopup", Procedure::Sub);
    auto* bar = static_cast<ToolBarControl*>(targetControl_.data());
    bar->ClearMenu(menuToolId_);
    for (qsizetype i = valueList_.size() - 1; i >= 0; --i)
        if (!valueList_[i].isEmpty())
            AddStringToMenu(valueList_[i]);
}

void MRU::AddStringToMenu(const QString& value)
{
    TraceScope trace("MRU::AddStringToMenu", Procedure::Sub, "Entering with parameters (%)", value);
    auto* bar = static_cast<ToolBarControl*>(targetControl_.data());
    // A value that names one of the window's own commands is not listed: its
    // entry would run that command.
    if (!bar->Contains(value))
        ownTools_.insert(value.toLower());
    // ownTools_ remembers, in lower case, the tools made here. A value from an earlier refresh may
    // still be on the bar, but it is in the set and is listed again; a name on the bar and not in
    // the set belongs to the window and is skipped.
    if (!ownTools_.contains(value.toLower()))
        return trace.Exit();
    if (!bar->Contains(value))
        bar->AddTool(value, value);
    bar->AddToMenu(menuToolId_, value);
    ToolRef tool = bar->Tools(value);
    tool.SetCaption(value);
    tool.SetStyle(0);
    tool.SetPicture(menuIcon_);
}

} // namespace gui

/*
 * Asks the operator to pick one list entry and keeps the answer as a row number. Fill loads the
 * entries while the list stays unselected, and OK, a double-click, Cancel or a switch to another
 * window of the program all end in Answer, which stores the row and hides the window. The caller
 * reads nSelected after that.
 */
#include "gui/results/repnumber/frmRepNumberSelect.h"

#include "gui/runtime/forms/Twips.h"

#include <QApplication>
#include <QEvent>

#include <limits>

namespace gui
{

frmRepNumberSelect::frmRepNumberSelect()
    : Form("frmRepNumberSelect"),
      List1(PlaceNamed(new QListWidget(this), "List1", 120, 120, 2895, 2400)),
      OKButton(PlaceNamed(new QPushButton(QStringLiteral("OK"), this), "OKButton", 3240, 120, 1215,
                          375)),
      CancelButton(PlaceNamed(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton", 3240,
                              600, 1215, 375))
{
    setWindowTitle(QStringLiteral("Select a Rep Number"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 4620, 2775);
    setFixedSize(size());
    List1->setSortingEnabled(false);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    SetCancelButton(CancelButton);
    connect(OKButton, &QPushButton::clicked, this,
            [this] { Guarded("OKButton_Click", [this] { OKButton_Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guarded("CancelButton_Click", [this] { CancelButton_Click(); }); });
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded("List1_DblClick", [this] { OKButton_Click(); }); });
}

void frmRepNumberSelect::Fill(const QStringList& entries)
{
    List1->clear();
    // The largest count is 32767, so the last row is 32766 and the cast in Answer cannot overflow.
    const qsizetype count =
        std::min<qsizetype>(entries.size(), std::numeric_limits<std::int16_t>::max());
    for (qsizetype i = 0; i < count; ++i)
        List1->addItem(entries[i]);
    List1->setCurrentRow(-1);
}

void frmRepNumberSelect::Form_Activate()
{
    // Clears the row left by an earlier question, since the window stays loaded between questions.
    nSelected = -1;
}

void frmRepNumberSelect::OKButton_Click()
{
    // The current item may be unselected, so both are tested; with nothing selected, OK gives -1
    // just as Cancel does.
    const QListWidgetItem* item = List1->currentItem();
    Answer(item && item->isSelected() ? List1->row(item) : -1);
}

void frmRepNumberSelect::CancelButton_Click()
{
    Answer(-1);
}

void frmRepNumberSelect::Answer(int row)
{
    nSelected = static_cast<std::int16_t>(row);
    hide();
}

void frmRepNumberSelect::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // Another window of this program taking the focus counts as Cancel; a
    // window hidden by its own answer has no question left to cancel.
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible())
        return;
    // Null here means that no window of this program is active, so switching to another program
    // leaves the question open.
    const QWidget* now = QApplication::activeWindow();
    if (now && now != this)
        Guarded("Form_Deactivate", [this] { CancelButton_Click(); });
}

} // namespace gui

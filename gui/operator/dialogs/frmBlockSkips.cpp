/*
 * Lists the block-skip marks of the board with a pass or fail verdict for each. Loading the form
 * sets the title and then calls GetAndDisplayBlockSkips, which asks the engine for the marks and
 * threshold, fills the label and builds the list rows. Fails gives the verdict for each row. The
 * first showing with an owner centres the window.
 */
#include "gui/operator/dialogs/frmBlockSkips.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

namespace
{

struct Column
{
    int textId;
    int widthTwips;
};
// The order here is the order on screen: mark name, presence value, verdict. Sub-items 1 and 2 of
// each row fill the second and third columns, so a change of order must be made there too.
constexpr Column kColumns[] = {{55, 1500}, {61, 1000}, {1247, 1000}};

} // namespace

frmBlockSkips::frmBlockSkips()
    : Form("frmBlockSkips"), lblBlockSkips(DialogLabel(this, "lblBlockSkips", 645, 120, 2295, 255)),
      lvwBlockSkips(new ListViewControl("lvwBlockSkips", this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 3585, 2625);
    setFixedSize(size());
    lblBlockSkips->setText(QStringLiteral("There are no Block Skips"));
    PlaceTwips(*lvwBlockSkips, 0, 480, 3570, 2055);
}

bool frmBlockSkips::Fails(std::optional<std::int32_t> presence, std::int32_t threshold)
{
    if (!presence)
        return true;
    // Widened so that negating the threshold cannot overflow.
    const std::int64_t value = *presence;
    const std::int64_t limit = threshold;
    // With a threshold of 50, the values 30 and -30 fail, while 0, 50 and -50 pass. With a
    // threshold of 0 or below neither range holds a number, so only a mark without a value fails.
    return (value > 0 && value < limit) || (value < 0 && value > -limit);
}

void frmBlockSkips::Form_Load()
{
    TraceScope trace("frmBlockSkips::Form_Load", Procedure::Sub);
    SkipOnError(
        [this]
        {
            TraceScope captions("resBlockSkips::Resources_frmBlockSkips", Procedure::Sub,
                                "Entering with parameters (%)", languageOffset);
            TextStep(1349, [this](const QString& t) { setWindowTitle(t); });
        });
    // Guarded apart from the title, so a failure there does not keep the list from being filled.
    SkipOnError([this] { GetAndDisplayBlockSkips(); });
}

void frmBlockSkips::showEvent(QShowEvent* event)
{
    // The flag is set only once an owner is found, so a showing without one leaves the centring
    // for a later showing. After that the window stays where the user moved it.
    if (!placed_)
        if (const QWidget* owner = parentWidget())
        {
            placed_ = true;
            move(owner->mapToGlobal(
                QPoint((owner->width() - width()) / 2, (owner->height() - height()) / 2)));
        }
    Form::showEvent(event);
}

void frmBlockSkips::GetAndDisplayBlockSkips()
{
    TraceScope trace("frmBlockSkips::GetAndDisplayBlockSkips", Procedure::Sub);
    // A failing inspection leaves the lists empty: no marks then.
    OperatorClient::BlockSkips found;
    SkipOnError([&found] { found = OperatorClient().InspectBlockSkips(); });
    if (found.marks.empty())
    {
        TextStep(1245, [this](const QString& t) { lblBlockSkips->setText(t); });
        trace.Exit();
        return;
    }
    TextStep(1246, [this, &found](const QString& t)
             { lblBlockSkips->setText(t + NumberText(found.threshold)); });
    ListModel& items = lvwBlockSkips->ListItems();
    items.Clear();
    // The columns are cleared along with the rows, as a second call would otherwise add the three
    // headings again.
    items.ClearColumns();
    lvwBlockSkips->SetView(ListViewControl::View::Report);
    for (const Column& column : kColumns)
        items.AddColumn(TextOrEmpty(column.textId));
    // List columns count from 1 and the table from 0, hence i + 1 against kColumns[i].
    for (int i = 0; i < items.ColumnCount(); ++i)
        lvwBlockSkips->SetColumnWidth(i + 1, TwipsToPixels(kColumns[i].widthTwips));
    const QString pass = TextOrEmpty(1248);
    const QString fail = TextOrEmpty(1249);
    for (const OperatorClient::BlockSkipMark& mark : found.marks)
    {
        ListItem& item = items.Add(QString(), mark.name);
        // A missing value shows as an empty cell, not as 0, because 0 would pass while a missing
        // value fails.
        items.SetSubItem(item, 1, mark.presence ? NumberText(*mark.presence) : QString());
        items.SetSubItem(item, 2, Fails(mark.presence, found.threshold) ? fail : pass);
    }
}

} // namespace gui

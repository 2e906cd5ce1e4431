/*
 * Works out from geometry, fonts and style whether the texts of a window can be read and whether
 * its frame fits the design screen. TextProblems walks the child controls; a helper for the kind
 * of control gives the text's drawn rectangle and its room in the control's own coordinates.
 * TextProblems moves both into window coordinates, clips them to what the parents let be seen, and
 * compares them with the room, with opaque controls stacked above and with the other texts.
 * Findings are returned as readable lines, and an empty list means none. Geometry is read as it
 * stands, so the layout must be settled first.
 */
#include "FormCheck.h"

#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/DesignStyle.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <sstream>

namespace guitest
{

namespace
{

// One text as drawn: where it lies and where it may lie, in the window's
// coordinates.
struct DrawnText
{
    // Borrowed from the window: the control must stay alive until the check ends. It also tells
    // whether two texts belong to the same control.
    const QWidget* control;
    QString text;
    QRect drawn;
    QRect room;
    // The parts holding letters, where known (a line of plain text may keep
    // blanks for a control laid into it); else the whole drawn text.
    std::vector<QRect> inked = {};
};

// Width, height, then position: a rectangle 80 wide and 20 high at 5, 7 gives "80x20@5,7".
std::string Describe(const QRect& rect)
{
    std::ostringstream out;
    out << rect.width() << "x" << rect.height() << "@" << rect.x() << "," << rect.y();
    return out.str();
}

// A control inside a scrolled view: it is meant to be cut by the view.
bool InsideScrolledView(const QWidget& control, const QWidget& window)
{
    // Looks for an ancestor that is the viewport of a scroll area. A table's header sits beside
    // the viewport, not in it, so it does not count as scrolled.
    for (const QWidget* up = control.parentWidget(); up && up != &window; up = up->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            area && area->viewport() == up)
            return true;
    return false;
}

// The part of the control its parents let be seen, in the window's coordinates.
QRect VisiblePart(const QWidget& control, const QWidget& window)
{
    QRect visible(control.mapTo(&window, QPoint(0, 0)), control.size());
    for (const QWidget* up = control.parentWidget(); up; up = up->parentWidget())
    {
        // Cuts the rectangle by each parent in turn, the window included. A control 100 wide at x
        // 50 in a parent 120 wide keeps 70; one wholly outside ends up empty.
        visible &=
            QRect(up == &window ? QPoint(0, 0) : up->mapTo(&window, QPoint(0, 0)), up->size());
        if (up == &window)
            break;
    }
    return visible;
}

// The window must be the control itself or one of its ancestors, as mapTo requires.
QRect InWindow(const QWidget& control, const QWidget& window, const QRect& rect)
{
    return rect.translated(control.mapTo(&window, QPoint(0, 0)));
}

void LabelText(QLabel& label, std::vector<DrawnText>& texts)
{
    const QString text = label.text();
    // A label holding a picture shows that instead of text, so there is nothing to measure.
    if (text.trimmed().isEmpty() || !label.pixmap().isNull())
        return;
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect room = label.contentsRect();
    const int margin = label.margin();
    room.adjust(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label.font());
    int indent = label.indent();
    // A negative indent means automatic in QLabel: half the width of an "x" when the label has a
    // frame, otherwise none. An "x" 7 wide gives 3.
    if (indent < 0 && label.frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
    {
        // The indent moves the edge the text is aligned to; text centred in a direction keeps its
        // full room there.
        const Qt::Alignment align = label.alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    // Blanks at the end are drawn as nothing: they may run past the edge.
    const QString shown =
        rich ? text : QString(text).remove(QRegularExpression(QStringLiteral("\\s+$")));
    QRect drawn;
    if (rich)
    {
        // Rich text is laid out in a document of its own to learn its size. The document margin is
        // set to 0 because the default one would make the text seem larger than the label draws
        // it.
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label.wordWrap())
            document.setTextWidth(room.width());
        const QSize size = document.size().toSize();
        drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), size, room);
    }
    else
    {
        const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
        // The result is not clipped to the room: a text too long for it gives a rectangle reaching
        // outside, which is how a cut is noticed later.
        drawn = metrics.boundingRect(room, flags, shown);
    }
    std::vector<QRect> inked;
    // Word positions can be measured from the start of the text while it stands on one line. With
    // a line spacing of 16, a rectangle 16 high is split into words and one 32 high is not; then
    // the whole rectangle counts.
    if (!rich && drawn.height() < 2 * metrics.lineSpacing())
    {
        static const QRegularExpression word(QStringLiteral("\\S+"));
        for (auto match = word.globalMatch(shown); match.hasNext();)
        {
            const QRegularExpressionMatch found = match.next();
            // A word starts where the text before it ends. At 6 pixels a character, "No", three
            // blanks and "mm" give parts at 0 and 30, each 12 wide, and the gap between stays
            // free.
            inked.emplace_back(
                drawn.left() + metrics.horizontalAdvance(shown.left(found.capturedStart())),
                drawn.top(), metrics.horizontalAdvance(found.captured()), drawn.height());
        }
    }
    texts.push_back({&label, text, drawn, room, inked});
}

// The room a push button, check box or option button gives its caption.
QRect ButtonRoom(QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // Stands for push buttons and for other buttons that are neither check box nor option button.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    QRect room = button.style()->subElementRect(element, &option, &button);
    if (element == QStyle::SE_PushButtonContents)
    {
        // The picture and a gap of 4 pixels come off the left: an icon 16 wide moves the room's
        // edge by 20.
        if (!button.icon().isNull())
            room.setLeft(room.left() + button.iconSize().width() + 4);
        // A button with a menu draws an arrow at its right, where the caption must not go.
        if (auto* push = qobject_cast<QPushButton*>(&button); push && push->menu())
            room.setRight(room.right() - button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator,
                                                                     &option, &button));
    }
    return room;
}

void ButtonText(QAbstractButton& button, std::vector<DrawnText>& texts)
{
    const QString text = button.text();
    if (text.trimmed().isEmpty())
        return;
    const QFontMetrics metrics(button.font());
    if (auto* picture = dynamic_cast<gui::PictureButton*>(&button);
        picture && picture->CaptionBelowPicture() && !picture->icon().isNull())
    {
        // One line under the picture, as the button paints it.
        const QRect room = picture->CaptionRect();
        // The "&" marks the shortcut letter and is not drawn, so it must not add to the width.
        const int width = metrics.horizontalAdvance(QString(text).remove(u'&'));
        // Centred by hand: a caption 80 wide on a button 60 wide starts at -10, leaves its room
        // and is reported as cut.
        texts.push_back({&button, text,
                         QRect((button.width() - width) / 2, room.top(), width, metrics.height()),
                         room & button.rect()});
        return;
    }
    if (auto* tool = qobject_cast<QToolButton*>(&button))
    {
        // The text is set but not drawn in this style, so it cannot be cut.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A tool button lays its picture and caption out itself: it needs the
        // size it asks for.
        const QRect room = tool->rect();
        // A size hint 90 wide centred in a button 70 wide starts at -10 and so sticks out of the
        // room on both sides.
        texts.push_back(
            {&button, text,
             QStyle::alignedRect(tool->layoutDirection(), Qt::AlignCenter, tool->sizeHint(), room),
             room});
        return;
    }
    const QRect room = ButtonRoom(button);
    auto* push = qobject_cast<QPushButton*>(&button);
    const bool pushButton = push != nullptr;
    // A command button in the design's style breaks a caption drawn without
    // a picture onto further lines.
    const bool wraps =
        pushButton && !push->menu() && button.icon().isNull() && gui::DrawnInDesignStyle(button);
    // TextShowMnemonic leaves the "&" out of the measurement. Push buttons centre their caption;
    // check boxes and option buttons start it at the left of their room.
    const int flags = Qt::TextShowMnemonic | (wraps ? Qt::TextWordWrap : 0) |
                      (pushButton ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    texts.push_back({&button, text, metrics.boundingRect(room, flags, text), room});
}

void GroupTitle(QGroupBox& box, std::vector<DrawnText>& texts)
{
    if (box.title().trimmed().isEmpty())
        return;
    // The style places the title from this option, so alignment, frame and check box have to match
    // the box, or the rectangle would be that of a different title.
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box takes space in front of the title and shifts it.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect drawn =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    texts.push_back({&box, box.title(), drawn, box.rect()});
}

// Column heads: each section as wide as its text with the style's margins.
void HeaderTexts(QHeaderView& header, std::vector<std::string>& problems)
{
    // Column heads are judged here and go straight into the problems. They yield no DrawnText, so
    // the later checks for covered and overlapping texts leave them out.
    if (!header.model() || header.orientation() != Qt::Horizontal)
        return;
    const QFontMetrics metrics(header.font());
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section)
    {
        // A hidden or zero-width section shows no head, so its text needs no room.
        if (header.isSectionHidden(section) || header.sectionSize(section) <= 0)
            continue;
        const QString text =
            header.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        // The margin counts on both sides: a text 50 wide with a margin of 4 wants 58, and the
        // sorted column wants the width of the sort mark on top.
        int wanted = metrics.horizontalAdvance(text) + 2 * margin;
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            wanted += header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
        if (header.sectionSize(section) < wanted || header.height() < metrics.height())
            problems.push_back(ControlPath(header) + ": column head \"" + text.toStdString() +
                               "\" needs " + std::to_string(wanted) + " px, has " +
                               std::to_string(header.sectionSize(section)) + " x " +
                               std::to_string(header.height()));
    }
}

bool Shown(const QWidget& control, const QWidget& window)
{
    // isVisibleTo tells whether the control would be seen if the window were shown, so the window
    // itself may still be hidden.
    return control.isVisibleTo(&window) && control.width() > 0 && control.height() > 0;
}

// A control counts as within itself, because the walk starts at inner.
bool Within(const QWidget& inner, const QWidget& outer)
{
    for (const QWidget* up = &inner; up; up = up->parentWidget())
        if (up == &outer)
            return true;
    return false;
}

// A control that paints its whole rectangle: a text beneath it is hidden.
bool Opaque(const QWidget& control)
{
    if (control.autoFillBackground() || control.testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    // A label with plain text lets what lies beneath show through, unless the test above found
    // that it fills its background.
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return !label->pixmap().isNull();
    return qobject_cast<const QAbstractScrollArea*>(&control) ||
           qobject_cast<const QAbstractButton*>(&control) ||
           qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QComboBox*>(&control) ||
           qobject_cast<const QAbstractSpinBox*>(&control) ||
           qobject_cast<const QProgressBar*>(&control);
}

// True when upper is painted after (over) lower: at their nearest common
// parent, upper's branch comes later in the stacking order.
bool StackedOver(const QWidget& upper, const QWidget& lower, const QWidget& window)
{
    // The lower control and its parents up to the window, nearest first. Walking up from the upper
    // control, the first parent found in this chain is therefore the nearest common one.
    std::vector<const QWidget*> lowerChain;
    for (const QWidget* up = &lower; up; up = up == &window ? nullptr : up->parentWidget())
        lowerChain.push_back(up);
    const QWidget* upperBranch = &upper;
    for (const QWidget* up = upper.parentWidget(); up; up = up->parentWidget())
    {
        const auto common = std::find(lowerChain.begin(), lowerChain.end(), up);
        if (common != lowerChain.end())
        {
            if (common == lowerChain.begin())
                return false; // upper lies inside lower
            // The entry just before the common parent is its child that holds the lower control;
            // upperBranch is the same for the upper one.
            const QWidget* lowerBranch = *(common - 1);
            const QObjectList& order = up->children();
            // Qt paints siblings in the order of the children list, later ones on top. With a
            // panel at index 0 and a picture at index 2, the picture lies over the texts inside
            // the panel.
            return order.indexOf(upperBranch) > order.indexOf(lowerBranch);
        }
        if (up == &window)
            break;
        upperBranch = up;
    }
    return false;
}

} // namespace

// Names run from the window down to the control, as in "MainForm/panel/QLabel", with the class
// name standing in for an empty object name. The walk stops at the nearest window, so an owned
// dialog's path starts at the dialog.
std::string ControlPath(const QWidget& control)
{
    std::string path;
    for (const QWidget* up = &control; up; up = up->isWindow() ? nullptr : up->parentWidget())
    {
        QString name = up->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(up->metaObject()->className());
        path = name.toStdString() + (path.empty() ? "" : "/" + path);
    }
    return path;
}

std::vector<std::string> TextProblems(QWidget& window)
{
    std::vector<std::string> problems;
    std::vector<DrawnText> texts;
    for (QWidget* control : window.findChildren<QWidget*>())
    {
        // Owned windows are windows of their own.
        bool inOwnedWindow = false;
        // The control itself is tested too, so both the dialog and the controls inside it are left
        // out.
        for (const QWidget* up = control; up && up != &window; up = up->parentWidget())
            inOwnedWindow = inOwnedWindow || up->isWindow();
        if (inOwnedWindow || !Shown(*control, window))
            continue;
        if (auto* bar = qobject_cast<QToolBar*>(control))
        {
            // Qt shows this button when the tools do not fit on the bar. The bar has no text of
            // its own, and its tool buttons come up as controls in this same loop.
            for (auto* extension : bar->findChildren<QToolButton*>(
                     QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
                if (extension->isVisibleTo(&window))
                    problems.push_back(ControlPath(*bar) + ": tools hidden behind the "
                                                           "toolbar's extension button");
            continue;
        }
        std::vector<DrawnText> own;
        if (auto* label = qobject_cast<QLabel*>(control))
            LabelText(*label, own);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            ButtonText(*button, own);
        else if (auto* box = qobject_cast<QGroupBox*>(control))
            GroupTitle(*box, own);
        else if (auto* header = qobject_cast<QHeaderView*>(control))
            HeaderTexts(*header, problems);
        // Being cut is normal in a scrolled view, so that finding is dropped for these texts; they
        // still take part in the overlap check.
        const bool scrolled = InsideScrolledView(*control, window);
        for (DrawnText& text : own)
        {
            const QRect visible = VisiblePart(*control, window);
            const QRect drawn = InWindow(*control, window, text.drawn);
            // Both limits count: the room the control gives its text and the part of the control
            // its parents leave visible.
            const QRect room = InWindow(*control, window, text.room) & visible;
            // Wholly outside its parents (a panel scrolled out of view): not
            // shown at all.
            if (room.isEmpty())
                continue;
            // Compared before the clipping below, which would hide the cut. Drawn 90 wide in a
            // room 80 wide is reported; a text that just fills its room is not.
            if (!scrolled && !room.contains(drawn))
                problems.push_back(ControlPath(*control) + ": \"" + text.text.toStdString() +
                                   "\" is cut: drawn " + Describe(drawn) + ", room " +
                                   Describe(room));
            // From here on only the visible part counts, so a cut text is not also blamed for
            // overlapping something where it is not drawn.
            text.drawn = drawn & room;
            text.room = room;
            for (QRect& part : text.inked)
                part = InWindow(*control, window, part) & room;
            // Without known words the whole visible text stands as one part, so the check for
            // covers has something to test.
            if (text.inked.empty())
                text.inked.push_back(text.drawn);
            texts.push_back(text);
        }
    }
    // A text hidden under a control without text stacked over it (a picture,
    // a list, a box).
    std::vector<const QWidget*> covers;
    // Covers are gathered in a second pass over the controls and include those without text, such
    // as lists and pictures.
    for (QWidget* control : window.findChildren<QWidget*>())
        if (!control->isWindow() && Shown(*control, window) && Opaque(*control) &&
            !InsideScrolledView(*control, window))
            covers.push_back(control);
    for (const DrawnText& text : texts)
        for (const QWidget* cover : covers)
        {
            // A control does not hide its own text, and parents and children are expected to share
            // the same area.
            if (cover == text.control || Within(*text.control, *cover) ||
                Within(*cover, *text.control))
                continue;
            const QRect covered = VisiblePart(*cover, window);
            const bool hidden = std::any_of(text.inked.begin(), text.inked.end(),
                                            [&covered](const QRect& part)
                                            {
                                                const QRect common = part & covered;
                                                // An overlap one pixel wide or high is let pass: 1 x
                                                // 12 is ignored, 2 x 12 counts.
                                                return common.width() > 1 && common.height() > 1;
                                            });
            // Overlapping alone is no fault, since a text stacked above the other control is still
            // readable.
            if (hidden && StackedOver(*cover, *text.control, window))
                problems.push_back(ControlPath(*text.control) + " \"" + text.text.toStdString() +
                                   "\" is covered by " + ControlPath(*cover));
        }
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b)
        {
            const DrawnText& first = texts[a];
            const DrawnText& second = texts[b];
            if (first.control == second.control || Within(*first.control, *second.control) ||
                Within(*second.control, *first.control))
                continue;
            const QRect common = first.drawn & second.drawn;
            if (common.width() > 1 && common.height() > 1)
                problems.push_back(ControlPath(*first.control) + " \"" + first.text.toStdString() +
                                   "\" overlaps " + ControlPath(*second.control) + " \"" +
                                   second.text.toStdString() + "\"");
        }
    return problems;
}

std::vector<std::string> ScreenProblems(QWidget& window)
{
    std::vector<std::string> problems;
    // The frame includes title bar and borders, which need room on the screen as well.
    const QRect frame = window.frameGeometry();
    // Size is tested first because a frame larger than the screen cannot lie inside it wherever it
    // is moved. At most one problem is reported: too large, or else out of place.
    if (frame.width() > kDesignScreen.width() || frame.height() > kDesignScreen.height())
        problems.push_back(ControlPath(window) + " is " + std::to_string(frame.width()) + " x " +
                           std::to_string(frame.height()) + ", larger than the screen");
    else if (!kDesignScreen.contains(frame))
        problems.push_back(ControlPath(window) + " at " + Describe(frame) + " leaves the screen");
    return problems;
}

} // namespace guitest

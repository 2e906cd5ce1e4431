#include "FormCheck.h"

#include "gui/runtime/controls/PictureButton.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <sstream>

namespace guitest
{

namespace
{

// One text as drawn: where it lies and where it may lie, in the window's
// coordinates.
struct DrawnText
{
    const QWidget* control;
    QString text;
    QRect drawn;
    QRect room;
};

std::string Describe(const QRect& rect)
{
    std::ostringstream out;
    out << rect.width() << "x" << rect.height() << "@" << rect.x() << "," << rect.y();
    return out.str();
}

// A control inside a scrolled view: it is meant to be cut by the view.
bool InsideScrolledView(const QWidget& control, const QWidget& window)
{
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
        visible &=
            QRect(up == &window ? QPoint(0, 0) : up->mapTo(&window, QPoint(0, 0)), up->size());
        if (up == &window)
            break;
    }
    return visible;
}

QRect InWindow(const QWidget& control, const QWidget& window, const QRect& rect)
{
    return rect.translated(control.mapTo(&window, QPoint(0, 0)));
}

void LabelText(QLabel& label, std::vector<DrawnText>& texts)
{
    const QString text = label.text();
    if (text.trimmed().isEmpty() || !label.pixmap().isNull())
        return;
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QRect room = label.contentsRect();
    const int margin = label.margin();
    room.adjust(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label.font());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
    {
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
        drawn = metrics.boundingRect(room, flags, shown);
    }
    texts.push_back({&label, text, drawn, room});
}

// The room a push button, check box or option button gives its caption.
QRect ButtonRoom(QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    QRect room = button.style()->subElementRect(element, &option, &button);
    if (element == QStyle::SE_PushButtonContents)
    {
        if (!button.icon().isNull())
            room.setLeft(room.left() + button.iconSize().width() + 4);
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
        const int pictureHeight = picture->ShownPicture().height();
        const int top = std::max(0, (button.height() - pictureHeight - metrics.height()) / 2);
        const QRect room(0, top + pictureHeight, button.width(), metrics.height());
        const int width = metrics.horizontalAdvance(QString(text).remove(u'&'));
        texts.push_back({&button, text,
                         QRect((button.width() - width) / 2, room.top(), width, metrics.height()),
                         room & button.rect()});
        return;
    }
    if (auto* tool = qobject_cast<QToolButton*>(&button))
    {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A tool button lays its picture and caption out itself: it needs the
        // size it asks for.
        const QRect room = tool->rect();
        texts.push_back(
            {&button, text,
             QStyle::alignedRect(tool->layoutDirection(), Qt::AlignCenter, tool->sizeHint(), room),
             room});
        return;
    }
    const QRect room = ButtonRoom(button);
    const bool pushButton = qobject_cast<QPushButton*>(&button) != nullptr;
    const int flags =
        Qt::TextShowMnemonic | (pushButton ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    texts.push_back({&button, text, metrics.boundingRect(room, flags, text), room});
}

void GroupTitle(QGroupBox& box, std::vector<DrawnText>& texts)
{
    if (box.title().trimmed().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect drawn =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    texts.push_back({&box, box.title(), drawn, box.rect()});
}

// Column heads: each section as wide as its text with the style's margins.
void HeaderTexts(QHeaderView& header, std::vector<std::string>& problems)
{
    if (!header.model() || header.orientation() != Qt::Horizontal)
        return;
    const QFontMetrics metrics(header.font());
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section)
    {
        if (header.isSectionHidden(section) || header.sectionSize(section) <= 0)
            continue;
        const QString text =
            header.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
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
    return control.isVisibleTo(&window) && control.width() > 0 && control.height() > 0;
}

bool Within(const QWidget& inner, const QWidget& outer)
{
    for (const QWidget* up = &inner; up; up = up->parentWidget())
        if (up == &outer)
            return true;
    return false;
}

} // namespace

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
        for (const QWidget* up = control; up && up != &window; up = up->parentWidget())
            inOwnedWindow = inOwnedWindow || up->isWindow();
        if (inOwnedWindow || !Shown(*control, window))
            continue;
        if (auto* bar = qobject_cast<QToolBar*>(control))
        {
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
        const bool scrolled = InsideScrolledView(*control, window);
        for (DrawnText& text : own)
        {
            const QRect visible = VisiblePart(*control, window);
            const QRect drawn = InWindow(*control, window, text.drawn);
            const QRect room = InWindow(*control, window, text.room) & visible;
            // Wholly outside its parents (a panel scrolled out of view): not
            // shown at all.
            if (room.isEmpty())
                continue;
            if (!scrolled && !room.contains(drawn))
                problems.push_back(ControlPath(*control) + ": \"" + text.text.toStdString() +
                                   "\" is cut: drawn " + Describe(drawn) + ", room " +
                                   Describe(room));
            text.drawn = drawn & room;
            text.room = room;
            texts.push_back(text);
        }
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
    const QRect frame = window.frameGeometry();
    if (frame.width() > kDesignScreen.width() || frame.height() > kDesignScreen.height())
        problems.push_back(ControlPath(window) + " is " + std::to_string(frame.width()) + " x " +
                           std::to_string(frame.height()) + ", larger than the screen");
    else if (!kDesignScreen.contains(frame))
        problems.push_back(ControlPath(window) + " at " + Describe(frame) + " leaves the screen");
    return problems;
}

} // namespace guitest

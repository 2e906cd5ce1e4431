/*
 * Draws push-button captions with word wrap and leaves all other drawing to Fusion. UseDesignStyle
 * installs the style for the whole application, and DrawnInDesignStyle tells whether a given
 * control is reached by it.
 */
#include "gui/runtime/forms/DesignStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWidget>

namespace gui
{

DesignStyle::DesignStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // Buttons with a picture, a menu or no text keep the base drawing, as does any option that is
    // not a button's.
    if (element != CE_PushButtonLabel || !button || !button->icon.isNull() ||
        button->text.isEmpty() || (button->features & QStyleOptionButton::HasMenu))
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QRect room = button->rect;
    // A pressed or checked button moves its caption by the same offsets the style reports for its
    // buttons.
    if (button->state & (State_On | State_Sunken))
        room.translate(proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                       proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget));
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, room, flags, button->palette, button->state & State_Enabled,
                          button->text, QPalette::ButtonText);
}

void UseDesignStyle()
{
    // Without a QApplication (none yet, or one without widgets) there is no style to set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        dynamic_cast<DesignStyle*>(QApplication::style()))
        return;
    // QApplication takes ownership of the style.
    QApplication::setStyle(new DesignStyle);
}

bool DrawnInDesignStyle(const QWidget& control)
{
    // Another proxy style may be wrapped around this one, so the chain of base styles is followed
    // until one is no proxy.
    for (const QStyle* style = control.style(); style;)
    {
        if (dynamic_cast<const DesignStyle*>(style))
            return true;
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return false;
}

} // namespace gui

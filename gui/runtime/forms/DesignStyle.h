#pragma once
// The look the forms were laid out for. A command button of the design's
// platform breaks a caption wider than itself at its blanks onto further
// lines, centred in the button; the forms count on it ("Save Laser WOI
// Settings" in a button two words wide and three lines high). Qt's buttons
// draw one line and cut it, so every form's buttons are drawn through this
// style, which wraps a caption drawn without a picture.

#include <QProxyStyle>

class QWidget;

namespace gui
{

class DesignStyle : public QProxyStyle
{
public:
    DesignStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Makes the design's style the application's (once; later calls keep it).
void UseDesignStyle();
// True when the control is drawn in the design's style (its captions wrap).
bool DrawnInDesignStyle(const QWidget& control);

} // namespace gui

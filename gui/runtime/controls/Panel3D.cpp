/*
 * A label dressed as a bevelled panel, with its background painted through the palette and its
 * bevel through the frame style.
 */
#include "gui/runtime/controls/Panel3D.h"

#include "gui/runtime/controls/VbColour.h"

namespace gui
{

Panel3D::Panel3D(const char* designName, QWidget* parent) : QLabel(parent), backColour_(kButtonFace)
{
    setObjectName(QString::fromLatin1(designName));
    setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the palette's Window colour set by SetBackColour.
    setAutoFillBackground(true);
    SetBackColour(kButtonFace);
    SetBevel(Bevel::Raised);
}

void Panel3D::SetBackColour(std::uint32_t colour)
{
    // Stored as given, so a system colour reads back as its code, not as the resolved RGB.
    backColour_ = colour;
    QPalette shades = palette();
    shades.setColor(QPalette::Window, FromVbColour(colour));
    setPalette(shades);
}

void Panel3D::SetBevel(Bevel bevel, int width)
{
    switch (bevel)
    {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(width);
}

} // namespace gui

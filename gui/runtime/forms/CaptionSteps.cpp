/*
 * Runs single caption, tool-tip and picture changes, each inside its own SkipOnError. A TextStep
 * looks up the text and hands it to a setter, which CaptionOf or ToolTipOf makes for one control.
 * When the lookup finds nothing the setter is not called, so the control keeps what it shows.
 */
#include "gui/runtime/forms/CaptionSteps.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/strings/StringTable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace gui
{

std::optional<QString> TextAtOffset(int id, int languageOffset)
{
    int fullId = 0;
    // A signed overflow would be undefined, so the sum is tested first: id 2147483647 with offset
    // 1 gives no text. The lookup itself takes the two parts, not the sum.
    if (__builtin_add_overflow(id, languageOffset, &fullId))
        return std::nullopt;
    return strings::Text(id, languageOffset);
}

void TextStep(int id, const TextSetter& set)
{
    SkipOnError(
        [id, &set]
        {
            if (const auto text = LoadText(id))
                set(*text);
        });
}

void TextStep(int id, int languageOffset, const TextSetter& set)
{
    SkipOnError(
        [id, languageOffset, &set]
        {
            if (const auto text = TextAtOffset(id, languageOffset))
                set(*text);
        });
}

void PictureStep(PictureButton& button, int picture, int disabledPicture)
{
    SkipOnError(
        [&]
        {
            // The two pictures are looked up apart, so a missing normal picture does not keep the
            // disabled one from being set.
            if (const auto shown = ProgramPicture(picture))
                button.SetPicture(*shown);
            if (const auto disabled = ProgramPicture(disabledPicture))
                button.SetDisabledPicture(*disabled);
        });
}

void PanelPictureStep(Panel3D& panel, int picture)
{
    SkipOnError(
        [&]
        {
            if (const auto shown = ProgramPicture(picture))
            {
                panel.setScaledContents(true);
                panel.setPixmap(*shown);
            }
        });
}

// Picks the property by the control's type when the setter runs, not when it is made. A null
// control therefore raises inside the step that calls the setter, where the error is skipped. The
// setter holds a plain pointer, so the control must outlive it.
TextSetter CaptionOf(QWidget* control)
{
    return [control](const QString& text)
    {
        if (!control)
            Raise(kErrObjectNotSet);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* frame = qobject_cast<QGroupBox*>(control))
            frame->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        else
            control->setWindowTitle(text);
    };
}

TextSetter ToolTipOf(QWidget* control)
{
    return [control](const QString& text)
    {
        if (!control)
            Raise(kErrObjectNotSet);
        control->setToolTip(text);
    };
}

} // namespace gui

#pragma once
// The steps of the windows' caption procedures: each sets one text or
// picture and is skipped when it fails (a missing string id, control or
// picture keeps the design text), so the next step still runs.

#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace gui
{

class Panel3D;
class PictureButton;

using TextSetter = std::function<void(const QString&)>;

// The text of id + languageOffset; nothing when the table has none or the
// sum leaves the 32-bit range.
std::optional<QString> TextAtOffset(int id, int languageOffset);

// Sets the text of string id in the current language through set.
void TextStep(int id, const TextSetter& set);
// Sets the text of string id + languageOffset through set.
void TextStep(int id, int languageOffset, const TextSetter& set);
// The button's picture and its disabled picture, from the program's
// pictures (0: none).
void PictureStep(PictureButton& button, int picture, int disabledPicture);
// The panel painted with the program's picture, stretched over the panel.
void PanelPictureStep(Panel3D& panel, int picture);

// A control's caption as the window code sets it: a label's or panel's
// text, a frame's title, a button's text, or else its window title. A
// missing control (null) makes the step fail.
TextSetter CaptionOf(QWidget* control);
TextSetter ToolTipOf(QWidget* control);

} // namespace gui

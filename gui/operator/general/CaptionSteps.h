#pragma once
// The steps of the operator feature's caption procedures: each sets one text
// or picture and is skipped when it fails (a missing string id or picture
// keeps the design text).

#include "gui/runtime/text/GuiText.h"

#include <QPixmap>
#include <QString>

#include <functional>

namespace gui
{

class Panel3D;
class PictureButton;

// The button's picture and its disabled picture, from the program's
// pictures.
void PictureStep(PictureButton& button, int picture, int disabledPicture);
// The panel painted with the program's picture, stretched over the panel.
void PanelPictureStep(Panel3D& panel, int picture);
// The operator help file: one file for both languages, under the
// installation root.
QString OperatorHelpFile();

} // namespace gui

#pragma once
// The PI test wizard's pictures, drawn by the program: the pointer that
// marks the next step, the tick of a finished step (both 16 x 16) and the
// wizard's picture of a board turned half-way round (48 x 48).

#include <QPixmap>

namespace gui
{

QPixmap StepPointerPicture();
QPixmap StepTickPicture();
QPixmap RotatedBoardPicture();

} // namespace gui

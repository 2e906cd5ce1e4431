#include "gui/runtime/resources/MachinePictures.h"

#include "gui/runtime/resources/PictureShapes.h"
#include "gui/runtime/resources/Pictures.h"

#include <QPainter>

namespace gui
{

namespace
{

constexpr int kPictureSize = 40;
// The message-box images drawn into the corner.
constexpr int kQuestionIcon = 1;
constexpr int kExclamationIcon = 2;

// The machine: a cabinet with its inspection window, on a base.
void Machine(QPainter& painter)
{
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    DrawFilledRects(painter, {{QColor(215, 215, 220), QRectF(3, 4, 30, 26)},
                              {QColor(40, 60, 90), QRectF(7, 8, 22, 11)},
                              {QColor(0, 150, 70), QRectF(9, 15, 18, 3)},
                              {QColor(120, 120, 125), QRectF(1, 30, 34, 5)}});
}

} // namespace

std::optional<QPixmap> MachinePicture(int id)
{
    if (id != kMachineHelpBitmapId && id != kMachineWarningBitmapId)
        return std::nullopt;
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Machine(painter);
    // The message boxes' exclamation or question, in the lower right corner.
    painter.drawPixmap(
        QRectF(19, 19, 21, 21),
        MessageBoxIcon(id == kMachineWarningBitmapId ? kExclamationIcon : kQuestionIcon),
        QRectF(0, 0, 32, 32));
    return picture;
}

} // namespace gui

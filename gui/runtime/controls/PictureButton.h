#pragma once
// A 3-D command button that shows a picture, and another picture while it is
// disabled.

#include <QPixmap>
#include <QPushButton>

namespace gui
{

class PictureButton : public QPushButton
{
public:
    explicit PictureButton(const char* designName, QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    void SetDisabledPicture(const QPixmap& picture);
    // The picture shown in the present state.
    QPixmap ShownPicture() const;

private:
    void Refresh();

    QPixmap picture_;
    QPixmap disabledPicture_;
};

} // namespace gui

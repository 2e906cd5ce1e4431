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
    // The caption under the picture, both centred (else beside it). A
    // picture taller than the room the caption leaves is drawn smaller.
    void SetCaptionBelowPicture(bool below);
    bool CaptionBelowPicture() const { return captionBelow_; }
    // Where the picture and the caption's line go when the caption is below.
    QRect PictureRect() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();

    QPixmap picture_;
    QPixmap disabledPicture_;
    bool captionBelow_ = false;
};

} // namespace gui

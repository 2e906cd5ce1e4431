#pragma once
// A rectangular region drawn with the mouse on a picture box or a window,
// which the program can also place, move and resize. An outline shape
// (green) and a coordinate label, named after the parent ("<name>_shpRegion",
// "<name>_lblRegion"), are added inside the parent; a parent therefore holds
// at most one region. The label carries the machine coordinates of the
// moving corner (IDatabase::GetRealPoint, 0 when the engine refuses) but is
// never shown.
//
// In drag mode a left press outside the shown region asks the owner
// (BeforeRegionStart, which may cancel) and starts a region at the press;
// moves span it from there (kept inside the parent's area when
// RestrictToFOV), jog the table at the display's edge and keep the fixed
// corner on the board; a release more than 1 unit from the start on both
// axes completes it. A press inside the shown region (AllowRegionClick) is a
// click on it. Coordinates are the parent's pixels.
//
// Like the shape control it draws with, the region keeps the rules of the
// window runtime's shape: a corner level with or beyond the anchor adds 1 to
// the span (MoveEx makes w + 1 by h + 1; a Width, Height, Right or Bottom
// write from a top-left anchor grows the other side by 1).

#include "gui/runtime/controls/ControlEvent.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace gui
{

class ShapeControl;

class CRegion : public QObject
{
public:
    CRegion();
    ~CRegion() override;

    QVariant Tag;

    bool RestrictToFOV() const { return restrictToFOV_; }
    void SetRestrictToFOV(bool restrict) { restrictToFOV_ = restrict; }
    bool ShowLocation() const { return showLocation_; }
    void SetShowLocation(bool show) { showLocation_ = show; }
    bool AllowRegionClick() const { return allowRegionClick_; }
    void SetAllowRegionClick(bool allow) { allowRegionClick_ = allow; }

    // Null without a shape.
    QWidget* Parent() const;
    // Attaches to a picture box or a window (null detaches), leaving drag mode.
    void SetParent(QWidget* parent);

    std::uint32_t Color() const { return color_; }
    void SetColor(std::uint32_t colour);
    bool Enabled() const { return bEnabled_; }
    void SetEnabled(bool enabled);

    // 0 without a shape.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    float Right() const { return Left() + Width(); }
    float Bottom() const { return Top() + Height(); }
    float CentroidX() const { return Left() + Width() / 2; }
    float CentroidY() const { return Top() + Height() / 2; }
    bool Visible() const;
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v);
    void SetHeight(float v);
    void SetRight(float v);
    void SetBottom(float v);
    void SetCentroidX(float v);
    void SetCentroidY(float v);
    void SetVisible(bool visible);

    void BeginDrag();
    void EndDrag();
    // Left; then top, width, height while each is given in turn.
    void Move(float left, std::optional<float> top = std::nullopt,
              std::optional<float> width = std::nullopt,
              std::optional<float> height = std::nullopt);
    void MoveEx(float centreX, float centreY, float width, float height);

    // The events raised to the owner.
    void OnBeforeRegionStart(std::function<void(bool& cancel)> handler)
    {
        beforeRegionStart_.Connect(std::move(handler));
    }
    void OnAfterRegionStart(std::function<void()> handler)
    {
        afterRegionStart_.Connect(std::move(handler));
    }
    void OnMouseOver(std::function<void(float& x, float& y)> handler)
    {
        mouseOver_.Connect(std::move(handler));
    }
    void OnBeforeRegionEnd(std::function<void()> handler)
    {
        beforeRegionEnd_.Connect(std::move(handler));
    }
    void OnAfterRegionEnd(std::function<void()> handler)
    {
        afterRegionEnd_.Connect(std::move(handler));
    }
    void OnResize(std::function<void()> handler) { resize_.Connect(std::move(handler)); }
    void OnClick(std::function<void()> handler) { click_.Connect(std::move(handler)); }

    // The label's text (tests and the owner read the coordinates from it).
    QString LocationText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Detach();
    void RestrictXY(float& x, float& y) const;
    void SetXY1(float x, float y);
    void SetXY2(float x, float y);
    void MoveXY(float x1, float y1, float x2, float y2);
    void UpdateLabel(float x, float y);
    bool Inside(float x, float y) const;

    void picParent_MouseDown(int button, float x, float y);
    void picParent_MouseMove(int button, float x, float y);
    void picParent_MouseUp(int button, float x, float y);
    void picParent_Click();
    void QueueMove(int button, float x, float y);
    void RunQueuedMove();

    bool restrictToFOV_ = true;
    bool showLocation_ = true;
    bool allowRegionClick_ = true;
    std::uint32_t color_ = 0xFF00;

    QPointer<QWidget> parent_;
    QPointer<ShapeControl> shpRegion_;
    QPointer<QLabel> lblRegion_;
    bool bParentIsForm_ = false;
    bool bEnabled_ = false;
    bool bDragMode_ = false;
    bool bDrawing_ = false;
    bool bClickPending_ = false;
    bool bCancelStart_ = false;
    float anchorX_ = 0;
    float anchorY_ = 0;
    bool bFlipX_ = false;
    bool bFlipY_ = false;

    // The last move not yet handled: at most one per pass of the event loop.
    struct QueuedMove
    {
        int button;
        float x;
        float y;
    };
    std::optional<QueuedMove> queuedMove_;

    ControlEvent<bool&> beforeRegionStart_;
    ControlEvent<> afterRegionStart_;
    ControlEvent<float&, float&> mouseOver_;
    ControlEvent<> beforeRegionEnd_;
    ControlEvent<> afterRegionEnd_;
    ControlEvent<> resize_;
    ControlEvent<> click_;
};

} // namespace gui

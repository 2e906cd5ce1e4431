/*
 * Lets the user draw a rectangle with the left mouse button on a parent widget, and lets code
 * place the same rectangle. Mouse events reach the picParent_ handlers through an event filter: a
 * press sets the anchor corner with SetXY1, moves stretch the shape from there with SetXY2, and a
 * release finishes it. SetParent must have made the shape before the rest has an effect, and
 * presses draw only after BeginDrag. Listeners are called in the middle of these steps and may
 * change the region, so the pointers are tested again after several of the calls.
 */
#include "gui/dialogs/region/CRegion.h"

#include "gui/dialogs/client/DialogsClient.h"
#include "gui/dialogs/links/TableJog.h"
#include "gui/runtime/controls/ShapeControl.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/resources/DisplayCursors.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace gui
{

namespace
{

constexpr int kLeftButton = 1;
constexpr int kRegionCursor = 106;
constexpr int kLabelGapPixels = 6;

// Rounds to the nearest pixel, halves away from zero: 7.5 gives 8.
int Whole(float value)
{
    return static_cast<int>(std::lround(value));
}

// The left button as the mouse events of the window code give it.
int ButtonOf(Qt::MouseButtons buttons)
{
    // The buttons add up, so left and right held together give 3. The handlers compare for
    // equality with kLeftButton and therefore ignore such a move.
    int button = 0;
    if (buttons & Qt::LeftButton)
        button |= kLeftButton;
    if (buttons & Qt::RightButton)
        button |= 2;
    if (buttons & Qt::MiddleButton)
        button |= 4;
    return button;
}

void ShowRegionPointer(QWidget& parent, bool custom)
{
    // When no cursor is available the parent gets its ordinary pointer back, just as when custom
    // is false.
    const std::optional<QCursor> cursor = custom ? DisplayCursor(kRegionCursor) : std::nullopt;
    parent.setProperty("MousePointer", cursor ? kCustomPointer : 0);
    if (cursor)
    {
        parent.setProperty("MouseIcon", kRegionCursor);
        parent.setCursor(*cursor);
    }
    else
        parent.unsetCursor();
}

// One axis of the rectangle between a fixed and a moving corner: a moving
// corner level with or beyond the fixed one counts its own pixel.
struct RegionSpan
{
    float start;
    float length;
    bool flipped;
};

// From a fixed 10, a moving 20 gives start 10 and length 11, and a moving 10 gives length 1. A
// moving 4 gives start 4 and length 6, flipped.
RegionSpan SpanBetween(float fixed, float moving)
{
    if (moving < fixed)
        return {moving, fixed - moving, true};
    return {fixed, moving - fixed + 1, false};
}

} // namespace

CRegion::CRegion() = default;

CRegion::~CRegion()
{
    TraceScope trace("CRegion::Class_Terminate", Procedure::Sub);
    Detach();
}

QWidget* CRegion::Parent() const
{
    // Tied to the shape, so a caller sees a parent only while there is a region on it.
    return shpRegion_ ? parent_.data() : nullptr;
}

void CRegion::SetParent(QWidget* parent)
{
    TraceScope trace("CRegion::Parent", Procedure::Property, "Entering with parameters (%)",
                     parent ? QString::fromLatin1(parent->metaObject()->className()) : QString());
    bDragMode_ = false;
    bEnabled_ = false;
    // Removes the old shape, label and event filter before anything new is made, and is all that
    // happens for a null parent. The members are filled only after the shape exists, so if Add
    // gives none the region stays without a parent.
    Detach();
    if (!parent)
        return trace.Exit();
    bParentIsForm_ = parent->isWindow();
    QWidget* window = parent->window();
    const QString name = parent->objectName();
    ShapeControl* shape = ShapeControl::Add(*window, name + QStringLiteral("_shpRegion"), *parent);
    if (!shape)
        return trace.Exit();
    auto* label = new QLabel(parent);
    label->setObjectName(name + QStringLiteral("_lblRegion"));
    label->hide();
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAutoFillBackground(true);
    label->setPalette(QPalette(QColor(0, 0, 0), QColor(255, 255, 225)));
    label->setText(QString());
    label->adjustSize();
    shape->SetBorderColour(color_);
    label->raise();
    shape->raise();
    parent_ = parent;
    shpRegion_ = shape;
    lblRegion_ = label;
    parent->installEventFilter(this);
}

void CRegion::Detach()
{
    // A timer may still be due for this move; with the move dropped, RunQueuedMove finds nothing
    // to do.
    queuedMove_.reset();
    if (parent_)
        parent_->removeEventFilter(this);
    // The shape or label may already have gone together with the parent. The guarded pointer is
    // then null, and delete does nothing.
    delete shpRegion_.data();
    delete lblRegion_.data();
    parent_ = nullptr;
}

void CRegion::SetColor(std::uint32_t colour)
{
    color_ = colour;
    if (shpRegion_)
        shpRegion_->SetBorderColour(colour);
}

// Enabling without a region is refused. bDragMode_ is not changed here, so enabling after EndDrag
// does not let presses draw; BeginDrag sets both flags.
void CRegion::SetEnabled(bool enabled)
{
    TraceScope trace("CRegion::Enabled", Procedure::Property, "Entering with parameters (%)",
                     enabled);
    bEnabled_ = shpRegion_ ? enabled : false;
    if (bEnabled_)
        return;
    if (parent_)
        ShowRegionPointer(*parent_, false);
    if (shpRegion_)
    {
        shpRegion_->hide();
        lblRegion_->hide();
    }
}

float CRegion::Left() const
{
    // Read back from the shape, so it gives whole pixels and not the float that was set, and 0
    // without a region. The other measures work the same way.
    return shpRegion_ ? static_cast<float>(shpRegion_->x()) : 0;
}

float CRegion::Top() const
{
    return shpRegion_ ? static_cast<float>(shpRegion_->y()) : 0;
}

float CRegion::Width() const
{
    return shpRegion_ ? static_cast<float>(shpRegion_->width()) : 0;
}

float CRegion::Height() const
{
    return shpRegion_ ? static_cast<float>(shpRegion_->height()) : 0;
}

bool CRegion::Visible() const
{
    // isHidden looks at the shape's own setting, so a shown region counts as visible even while
    // its parent window is not on the screen.
    return shpRegion_ && !shpRegion_->isHidden();
}

void CRegion::SetLeft(float v)
{
    TraceScope trace("CRegion::Left", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    // Moves the region whole, keeping its size, and resets the anchor that SetWidth and SetHeight
    // stretch from.
    SetXY1(v, Top());
}

void CRegion::SetTop(float v)
{
    TraceScope trace("CRegion::Top", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    SetXY1(Left(), v);
}

void CRegion::SetCentroidX(float v)
{
    TraceScope trace("CRegion::CentroidX", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    // For a region 40 wide, a centre of 100 puts the left edge at 80. The width must therefore be
    // set before the centre.
    SetXY1(v - Width() / 2, Top());
}

void CRegion::SetCentroidY(float v)
{
    TraceScope trace("CRegion::CentroidY", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    SetXY1(Left(), v - Height() / 2);
}

void CRegion::SetWidth(float v)
{
    TraceScope trace("CRegion::Width", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    // Works by placing the moving corner, as a drag does, so it also shows the region and renews
    // the location text.
    SetXY2(Left() + v, Bottom());
}

void CRegion::SetHeight(float v)
{
    TraceScope trace("CRegion::Height", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    SetXY2(Right(), Top() + v);
}

void CRegion::SetRight(float v)
{
    TraceScope trace("CRegion::Right", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    SetXY2(v, Top() + Height());
}

void CRegion::SetBottom(float v)
{
    TraceScope trace("CRegion::Bottom", Procedure::Property, "Entering with parameters (%)", v);
    if (!shpRegion_)
        return trace.Exit();
    SetXY2(Left() + Width(), v);
}

void CRegion::SetVisible(bool visible)
{
    TraceScope trace("CRegion::Visible", Procedure::Property, "Entering with parameters (%)",
                     visible);
    if (!shpRegion_)
        return trace.Exit();
    shpRegion_->setVisible(visible);
    lblRegion_->hide();
}

void CRegion::BeginDrag()
{
    TraceScope trace("CRegion::BeginDrag", Procedure::Sub);
    if (!shpRegion_)
        return trace.Exit();
    // Nothing is drawn yet; the flags let the next left press start a region.
    bEnabled_ = true;
    bDragMode_ = true;
    ShowRegionPointer(*parent_, true);
}

void CRegion::EndDrag()
{
    TraceScope trace("CRegion::EndDrag", Procedure::Sub);
    if (!shpRegion_)
        return trace.Exit();
    bDragMode_ = false;
    // Gives the pointer back and hides the shape. Its geometry stays, so Left, Top, Width and
    // Height can still be read afterwards.
    SetEnabled(false);
}

void CRegion::Move(float left, std::optional<float> top, std::optional<float> width,
                   std::optional<float> height)
{
    TraceScope trace("CRegion::Move", Procedure::Sub, "Entering with parameters (%, %, %, %)", left,
                     top.value_or(0), width.value_or(0), height.value_or(0));
    // Left and top come first because they set the anchor for width and height. The first missing
    // argument ends the call, so a width given without a top is ignored.
    SetLeft(left);
    if (!top)
        return;
    SetTop(*top);
    if (!width)
        return;
    SetWidth(*width);
    if (height)
        SetHeight(*height);
}

void CRegion::MoveEx(float centreX, float centreY, float width, float height)
{
    TraceScope trace("CRegion::MoveEx", Procedure::Sub, "Entering with parameters (%, %, %, %)",
                     centreX, centreY, width, height);
    if (!shpRegion_)
        return trace.Exit();
    // Centre 100, 50 with size 40 by 20 gives the corners 80, 40 and 120, 60. This path skips
    // RestrictXY and leaves the anchor where it was, so the rectangle may reach beyond the parent.
    MoveXY(centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2);
    shpRegion_->show();
}

QString CRegion::LocationText() const
{
    // The text is that of the last SetXY2, such as " X = 120   Y = 45 ", and it outlasts the
    // hiding of the label.
    return lblRegion_ ? lblRegion_->text() : QString();
}

// Changes the caller's values in place, and only with restrictToFOV_ on. The last valid position
// is one below the size: in a parent 640 wide, 640 becomes 639 and -3 becomes 0.
void CRegion::RestrictXY(float& x, float& y) const
{
    if (!restrictToFOV_ || !parent_)
        return;
    const float scaleWidth = static_cast<float>(parent_->width());
    const float scaleHeight = static_cast<float>(parent_->height());
    if (x < 0)
        x = 0;
    else if (x >= scaleWidth)
        x = scaleWidth - 1;
    if (y < 0)
        y = 0;
    else if (y >= scaleHeight)
        y = scaleHeight - 1;
}

// Sets the fixed corner. The shape moves at its present size, and the anchor keeps the unrounded
// values after the restriction, so that later stretching starts from the exact point.
void CRegion::SetXY1(float x, float y)
{
    TraceScope trace("CRegion::SetXY1", Procedure::Sub, "Entering with parameters (%, %)", x, y);
    RestrictXY(x, y);
    shpRegion_->move(Whole(x), Whole(y));
    lblRegion_->hide();
    anchorX_ = x;
    anchorY_ = y;
}

void CRegion::MoveXY(float x1, float y1, float x2, float y2)
{
    TraceScope trace("CRegion::MoveXY", Procedure::Sub, "Entering with parameters (%, %, %, %)", x1,
                     y1, x2, y2);
    const RegionSpan across = SpanBetween(x1, x2);
    const RegionSpan down = SpanBetween(y1, y2);
    // Remembered for UpdateLabel, which puts the label on the side the moving corner was pulled
    // to.
    bFlipX_ = across.flipped;
    bFlipY_ = down.flipped;
    shpRegion_->setGeometry(Whole(across.start), Whole(down.start), Whole(across.length),
                            Whole(down.length));
}

// Stretches the region from the anchor to this corner. The steps fail separately: if the real
// coordinates cannot be had, the rectangle is still drawn and the text shows 0 for both.
void CRegion::SetXY2(float x, float y)
{
    TraceScope trace("CRegion::SetXY2", Procedure::Sub, "Entering with parameters (%, %)", x, y);
    SkipOnError([&] { RestrictXY(x, y); });
    SkipOnError(
        [&]
        {
            MoveXY(anchorX_, anchorY_, x, y);
            shpRegion_->show();
        });
    QPoint real;
    SkipOnError([&] { real = DialogsClient().RealPoint(CLng(x), CLng(y)); });
    SkipOnError(
        [&]
        {
            lblRegion_->setText(QStringLiteral(" X = ") + QString::number(real.x()) +
                                QStringLiteral("   Y = ") + QString::number(real.y()) +
                                QStringLiteral(" "));
            lblRegion_->adjustSize();
        });
    SkipOnError([&] { UpdateLabel(x, y); });
}

void CRegion::UpdateLabel(float x, float y)
{
    TraceScope trace("CRegion::UpdateLabel", Procedure::Sub, "Entering with parameters (%, %)", x,
                     y);
    const float gap = kLabelGapPixels;
    const float labelWidth = static_cast<float>(lblRegion_->width());
    const float labelHeight = static_cast<float>(lblRegion_->height());
    // Puts the label beyond the moving corner, away from the rectangle. With x at 100 and a label
    // 80 wide it starts at 106, or at 14 when flipped.
    float lx = bFlipX_ ? x - labelWidth - gap : x + gap;
    float ly = bFlipY_ ? y - labelHeight - gap : y + gap;
    const float scaleWidth = static_cast<float>(parent_->width());
    const float scaleHeight = static_cast<float>(parent_->height());
    // Keeps the label within the parent: in a parent 640 wide, a label 80 wide wanted at 606 is
    // put at 560.
    if (lx < 0)
        lx = 0;
    else if (lx > scaleWidth - labelWidth)
        lx = scaleWidth - labelWidth;
    if (ly < 0)
        ly = 0;
    else if (ly > scaleHeight - labelHeight)
        ly = scaleHeight - labelHeight;
    lblRegion_->move(Whole(lx), Whole(ly));
}

bool CRegion::Inside(float x, float y) const
{
    return Left() <= x && x <= Right() && Top() <= y && y <= Bottom();
}

void CRegion::picParent_MouseDown(int button, float x, float y)
{
    TraceScope trace("CRegion::picParent_MouseDown", Procedure::Sub,
                     "Entering with parameters (%, %, %)", button, x, y);
    if (button != kLeftButton || !shpRegion_ || !bEnabled_ || !bDragMode_)
        return trace.Exit();
    bCancelStart_ = false;
    // With region clicks allowed, a press on the visible region may become a click, so the region
    // is left as it is. Any other press goes on to start a new one.
    if (allowRegionClick_ && Visible() && Inside(x, y))
    {
        bClickPending_ = true;
        return trace.Exit();
    }
    bClickPending_ = false;
    // A listener can refuse the start through bCancelStart_. The flag stays set until the next
    // accepted press, so the moves, release and click that belong to this one are ignored too.
    beforeRegionStart_.RaiseFromUser(*parent_, "BeforeRegionStart", bCancelStart_);
    if (bCancelStart_ || !shpRegion_)
        return trace.Exit();
    // SetXY1 moves the shape at its present size, so the old size must go first or the previous
    // rectangle would jump to the new corner.
    shpRegion_->resize(0, 0);
    bDrawing_ = true;
    SetXY1(x, y);
    afterRegionStart_.RaiseFromUser(*parent_, "AfterRegionStart");
}

void CRegion::picParent_MouseMove(int button, float x, float y)
{
    if (button != kLeftButton || !shpRegion_ || !bEnabled_ || !bDragMode_ || !bDrawing_ ||
        bCancelStart_)
        return;
    bClickPending_ = false;
    if (TableJogLink* jog = SeamOf<TableJogLink>().Find())
    {
        TableJogLink::ViewShift shift;
        SkipOnError([&] { shift = jog->JogXYTable(CLng(x), CLng(y)); });
        // The anchor moves against the reported shift before the rectangle is redrawn: an anchor
        // at 100 with a dx of 15 becomes 85, and SetXY2 then stretches from there.
        anchorX_ -= static_cast<float>(shift.dx);
        anchorY_ -= static_cast<float>(shift.dy);
    }
    SetXY2(x, y);
    if (parent_)
        mouseOver_.RaiseFromUser(*parent_, "MouseOver", x, y);
}

void CRegion::picParent_MouseUp(int button, float x, float y)
{
    TraceScope trace("CRegion::picParent_MouseUp", Procedure::Sub,
                     "Entering with parameters (%, %, %)", button, x, y);
    if (button != kLeftButton || !shpRegion_ || !bEnabled_ || !bDragMode_ || !bDrawing_ ||
        bCancelStart_)
        return trace.Exit();
    // bClickPending_ stays set here, since picParent_Click runs next and needs it.
    if (allowRegionClick_ && bClickPending_ && Inside(x, y))
        return trace.Exit();
    bClickPending_ = false;
    // The release must be more than one pixel from the anchor on both axes. With the anchor at
    // 100, 100, a release at 101, 150 raises no end events and leaves bDrawing_ set.
    const bool awayX = x < anchorX_ - 1 || x > anchorX_ + 1;
    const bool awayY = y < anchorY_ - 1 || y > anchorY_ + 1;
    if (!awayX || !awayY)
        return trace.Exit();
    beforeRegionEnd_.RaiseFromUser(*parent_, "BeforeRegionEnd");
    // A BeforeRegionEnd listener may have taken the region away.
    if (!shpRegion_)
        return trace.Exit();
    SetXY2(x, y);
    lblRegion_->hide();
    // Cleared before the event, so that a listener of AfterRegionEnd finds the drawing finished.
    bDrawing_ = false;
    afterRegionEnd_.RaiseFromUser(*parent_, "AfterRegionEnd");
}

void CRegion::picParent_Click()
{
    TraceScope trace("CRegion::picParent_Click", Procedure::Sub);
    // Depends on the flag set by picParent_MouseDown, so a press that began a new region, or one
    // that was refused, raises no Click.
    if (bCancelStart_ || !bClickPending_ || !parent_)
        return trace.Exit();
    click_.RaiseFromUser(*parent_, "Click");
}

void CRegion::QueueMove(int button, float x, float y)
{
    // Only the newest position is kept, and one timer serves them all: three moves arriving before
    // it fires lead to a single picParent_MouseMove, with the third position. This spares a redraw
    // and a coordinate request for each move.
    const bool waiting = queuedMove_.has_value();
    queuedMove_ = QueuedMove{button, x, y};
    if (!waiting)
        QTimer::singleShot(0, this, [this] { RunQueuedMove(); });
}

void CRegion::RunQueuedMove()
{
    if (!queuedMove_)
        return;
    const QueuedMove move = *queuedMove_;
    // Emptied before the handler runs, so a move arriving meanwhile is stored as new and gets its
    // own timer.
    queuedMove_.reset();
    picParent_MouseMove(move.button, move.x, move.y);
}

bool CRegion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent_)
        return false;
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it has to count as a press.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    {
        // A move still waiting comes first: the press or release follows it.
        RunQueuedMove();
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF at = mouse->position();
        const int button = ButtonOf(mouse->button());
        const float x = static_cast<float>(at.x());
        const float y = static_cast<float>(at.y());
        if (event->type() != QEvent::MouseButtonRelease)
            picParent_MouseDown(button, x, y);
        else
        {
            picParent_MouseUp(button, x, y);
            // The click comes after the release handling and needs the pointer still over the
            // parent. parent_ is tested again because a listener called during the release may
            // have detached the region.
            if (button == kLeftButton && parent_ && parent_->rect().contains(at.toPoint()))
                picParent_Click();
        }
        break;
    }
    case QEvent::MouseMove:
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A move event carries no single button, so the buttons held down are used.
        QueueMove(ButtonOf(mouse->buttons()), static_cast<float>(mouse->position().x()),
                  static_cast<float>(mouse->position().y()));
        break;
    }
    case QEvent::Resize:
        resize_.RaiseFromUser(*parent_, "Resize");
        break;
    default:
        break;
    }
    // The parent still receives each event after the region has seen it.
    return false;
}

} // namespace gui

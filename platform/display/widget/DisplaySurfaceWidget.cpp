#include "platform/display/widget/DisplaySurfaceWidget.h"

#include "platform/display/ViewportRenderer.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

#include <chrono>

namespace kyv::display
{

namespace
{
constexpr auto kWatchSlice = std::chrono::milliseconds(100);
}

DisplaySurfaceWidget::DisplaySurfaceWidget(DisplayHost& host, QWidget* parent)
    : QWidget(parent), host_(host), watcher_([this](std::stop_token stop) { Watch(stop); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

DisplaySurfaceWidget::~DisplaySurfaceWidget()
{
    watcher_.request_stop();
    watcher_.join();
}

void DisplaySurfaceWidget::Watch(std::stop_token stop)
{
    while (!stop.stop_requested())
    {
        const auto event = host_.Event();
        if (!event)
        {
            std::this_thread::sleep_for(kWatchSlice);
            continue;
        }
        if (event->Wait(kernel::Timeout(kWatchSlice)) != kernel::WaitStatus::Signalled)
            continue;
        ++notices_;
        // Queued to the widget's thread; dropped when the widget is gone.
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    }
}

QSize DisplaySurfaceWidget::sizeHint() const
{
    const int width = host_.ViewPortWidth();
    const int height = host_.ViewPortHeight();
    return width > 0 && height > 0 ? QSize(width, height) : QWidget::sizeHint();
}

void DisplaySurfaceWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const auto surface = host_.Surface();
    ViewState view;
    ImageView image;
    if (!surface || !ReadSurfaceView(*surface, view, image))
        return;
    RenderViewport(view, image, frame_);
    if (frame_.empty())
        return;
    const QImage picture(reinterpret_cast<const uchar*>(frame_.data()), view.viewportWidth,
                         view.viewportHeight, view.viewportWidth * 4, QImage::Format_RGB32);
    painter.drawImage(0, 0, picture);
}

} // namespace kyv::display

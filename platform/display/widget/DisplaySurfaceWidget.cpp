/*
 * Draws a host's display surface in a Qt widget and keeps it current. Each widget runs a watcher
 * thread that waits on the host's event in short slices. Whichever watcher wakes queues an update
 * to all registered widgets of that host, and the repaint reads the surface afresh and renders it
 * into a buffer the widget keeps. The registry of live widgets and its mutex link the threads.
 */
#include "platform/display/widget/DisplaySurfaceWidget.h"

#include "platform/display/ViewportRenderer.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace kyv::display
{

namespace
{
constexpr auto kWatchSlice = std::chrono::milliseconds(100);

// The live widgets, each with the host it shows. The engine's event wakes
// one waiter only, so the watcher it wakes repaints every widget of its host.
struct LiveWidgets
{
    std::mutex mutex;
    std::vector<std::pair<const DisplayHost*, DisplaySurfaceWidget*>> widgets;
};

LiveWidgets& Live()
{
    static LiveWidgets live;
    return live;
}
} // namespace

DisplaySurfaceWidget::DisplaySurfaceWidget(DisplayHost& host, QWidget* parent)
    : QWidget(parent), host_(host)
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself. Its
    // black fill does so even when there is no surface to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    {
        // Registered before the watcher starts, so that its first wake already finds this widget.
        std::lock_guard lock(Live().mutex);
        Live().widgets.emplace_back(&host_, this);
    }
    watcher_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
}

DisplaySurfaceWidget::~DisplaySurfaceWidget()
{
    {
        // NoticeAll posts while it holds this mutex, so after the erase no watcher can reach the
        // widget.
        std::lock_guard lock(Live().mutex);
        std::erase(Live().widgets,
                   std::pair<const DisplayHost*, DisplaySurfaceWidget*>(&host_, this));
    }
    watcher_.request_stop();
    watcher_.join();
}

void DisplaySurfaceWidget::NoticeAll(const DisplayHost& host)
{
    std::lock_guard lock(Live().mutex);
    for (const auto& entry : Live().widgets)
    {
        if (entry.first != &host)
            continue;
        DisplaySurfaceWidget* widget = entry.second;
        ++widget->notices_;
        // Queued to the widget's thread; dropped when the widget is gone.
        QMetaObject::invokeMethod(
            widget, [widget] { widget->update(); }, Qt::QueuedConnection);
    }
}

void DisplaySurfaceWidget::Watch(std::stop_token stop)
{
    while (!stop.stop_requested())
    {
        const auto event = host_.Event();
        if (!event)
        {
            // Without an event there is nothing to block on, and the loop would spin.
            std::this_thread::sleep_for(kWatchSlice);
            continue;
        }
        if (event->Wait(kernel::Timeout(kWatchSlice)) != kernel::WaitStatus::Signalled)
            continue;
        NoticeAll(host_);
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
    // The image only wraps the buffer, so frame_ must stay unchanged until drawImage returns. A
    // 640 pixel row spans 2560 bytes.
    const QImage picture(reinterpret_cast<const uchar*>(frame_.data()), view.viewportWidth,
                         view.viewportHeight, view.viewportWidth * 4, QImage::Format_RGB32);
    painter.drawImage(0, 0, picture);
}

} // namespace kyv::display

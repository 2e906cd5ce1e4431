#pragma once
// A Qt widget that shows the display surface of a DisplayHost: it repaints
// whenever the engine signals the surface's event and draws the viewport the
// engine describes in the surface header (scroll, zoom, pan, palette).

#include "platform/display/DisplayHost.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kyv::display
{

class DisplaySurfaceWidget : public QWidget
{
public:
    explicit DisplaySurfaceWidget(DisplayHost& host, QWidget* parent = nullptr);
    ~DisplaySurfaceWidget() override;

    // How many engine notices have reached the widget (each schedules a
    // repaint); a notice reaches every widget of the host.
    int NoticesReceived() const { return notices_.load(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Watch(std::stop_token stop);
    // Every live widget of the host repaints.
    static void NoticeAll(const DisplayHost& host);

    DisplayHost& host_;
    std::vector<std::uint32_t> frame_;
    std::atomic<int> notices_{0};
    std::jthread watcher_;
};

} // namespace kyv::display

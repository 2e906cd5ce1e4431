#pragma once
// The XY-table preference page while it is loaded, for the engineering
// window's state handling: an emergency stop stops the page's position
// timer (the page would ask the engine for the table's place every 300 ms
// all through the stop), and the machine waiting for a board starts it
// again. Without it there is no page to stop or start.

namespace gui
{

class XYTablePageLink
{
public:
    virtual ~XYTablePageLink() = default;
    virtual bool PositionTimerEnabled() const = 0;
    virtual void SetPositionTimerEnabled(bool enabled) = 0;
};

} // namespace gui

#pragma once
// The hourglass while a long step runs: the pointer before it comes back
// when the step ends, also when the step fails.

#include "gui/runtime/forms/Form.h"

#include <QGuiApplication>

namespace gui
{

// The hourglass on one window.
class WaitPointer
{
public:
    static constexpr int kHourglass = 11;

    explicit WaitPointer(Form& window) : window_(window), kept_(window.MousePointer())
    {
        window_.SetMousePointer(kHourglass);
    }
    ~WaitPointer() { Restore(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

    // Gives the window its pointer back before the step's scope ends.
    void Restore()
    {
        if (shown_)
            window_.SetMousePointer(kept_);
        shown_ = false;
    }

private:
    Form& window_;
    int kept_;
    bool shown_ = true;
};

// The hourglass over the whole program, for a step that holds every window:
// the engine's long calls keep the windows painting while input waits.
class ProgramWaitPointer
{
public:
    ProgramWaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ProgramWaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    ProgramWaitPointer(const ProgramWaitPointer&) = delete;
    ProgramWaitPointer& operator=(const ProgramWaitPointer&) = delete;
};

} // namespace gui

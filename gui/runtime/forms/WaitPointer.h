#pragma once
// The hourglass on a window while a long step runs: the window's pointer
// before it comes back when the step ends, also when the step fails.

#include "gui/runtime/forms/Form.h"

namespace gui
{

class WaitPointer
{
public:
    static constexpr int kHourglass = 11;

    explicit WaitPointer(Form& window) : window_(window), kept_(window.MousePointer())
    {
        window_.SetMousePointer(kHourglass);
    }
    ~WaitPointer() { window_.SetMousePointer(kept_); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    Form& window_;
    int kept_;
};

} // namespace gui

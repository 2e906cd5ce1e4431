#pragma once
// The nested loop of the window code's "let messages be processed until"
// waits: window messages, timers and engine events run while it waits.

#include <functional>

namespace gui
{

// Processes messages until the condition holds; false when `boundMs` (real
// milliseconds, -1 none) passed first.
bool WaitUntil(const std::function<bool()>& condition, int boundMs = -1);

// Processes the pending window messages once.
void DoEvents();

} // namespace gui

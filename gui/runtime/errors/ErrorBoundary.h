#pragma once
// The boundary of every slot, timer tick and engine event handler: an error
// that reaches it is shown by General::KyvErrorHandler with the window or
// module and the procedure, and the program goes on.

#include <functional>

namespace gui
{

void RunGuarded(const char* module, const char* procedure, const std::function<void()>& body);

// One step of a procedure that skips a step that fails and goes on with the
// next: an error the step raises is dropped, unreported.
void SkipOnError(const std::function<void()>& step);

} // namespace gui

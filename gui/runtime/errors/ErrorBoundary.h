#pragma once
// The boundary of every slot, timer tick and engine event handler: an error
// that reaches it is shown by General::KyvErrorHandler with the window or
// module and the procedure, and the program goes on.

#include <functional>

namespace gui
{

void RunGuarded(const char* module, const char* procedure, const std::function<void()>& body);

} // namespace gui

#include "gui/dialogs/utilities/System.h"

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui::System
{

void DisableFormCloseOption(Form& window)
{
    TraceScope trace("System::DisableFormCloseOption", Procedure::Sub,
                     "Entering with parameters (%)", window.objectName());
    // A window without a window menu is left as it is (both removals fail).
    const int count = static_cast<int>(window.SystemMenu().size());
    window.RemoveSystemMenuItem(count - 1);
    window.RemoveSystemMenuItem(count - 2);
}

} // namespace gui::System

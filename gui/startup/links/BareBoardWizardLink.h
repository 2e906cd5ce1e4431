#pragma once
// The bare-board training wizard while it is loaded. The operator screen and
// the engineering window hand it every "waiting for a board" the engine
// reports while their inBareBoardTrainingWizard flag is set, in place of
// their own handling. Without it the report is traced and dropped.

#include "gui/runtime/links/Seam.h"

namespace gui
{

class BareBoardWizardLink
{
public:
    virtual ~BareBoardWizardLink() = default;
    // 0: the engine waits for a board; any other value is ignored.
    virtual void UpdateStatus(int& status) = 0;
};

} // namespace gui

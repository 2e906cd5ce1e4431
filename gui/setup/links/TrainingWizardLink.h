#pragma once
// The bare-board training wizard, reached from the no-reference-plane
// dialog's Train Board button. Installed by the wizard's feature; while the
// seam is empty the button stays disabled.

#include "gui/runtime/links/Seam.h"

namespace gui
{

class Form;

class TrainingWizardLink
{
public:
    virtual ~TrainingWizardLink() = default;
    // Shows the wizard modeless, owned by the main window, on top.
    virtual void ShowWizard(Form& owner) = 0;
};

} // namespace gui

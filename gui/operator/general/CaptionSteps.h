#pragma once
// The operator feature's caption procedures: the shared steps, and the help
// file of its windows.

#include "gui/runtime/forms/CaptionSteps.h"

#include <QString>

namespace gui
{

// The operator help file: one file for both languages, under the
// installation root.
QString OperatorHelpFile();

} // namespace gui

/*
 * Builds the operator help path; installRoot must already end in a separator.
 */
#include "gui/operator/general/CaptionSteps.h"

#include "gui/runtime/globals/Globals.h"

namespace gui
{

QString OperatorHelpFile()
{
    return installRoot + QStringLiteral("Help\\OPERATOR HELP ENGLISH.HLP");
}

} // namespace gui

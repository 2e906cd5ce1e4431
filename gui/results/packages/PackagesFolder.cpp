/*
 * Appends the name directly, so installRoot must end with a separator.
 */
#include "gui/results/packages/PackagesFolder.h"

#include "gui/runtime/globals/Globals.h"

namespace gui
{

QString PackagesFolder()
{
    return installRoot + QLatin1String(kPackagesFolderName);
}

} // namespace gui

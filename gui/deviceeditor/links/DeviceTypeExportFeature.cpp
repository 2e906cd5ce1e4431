/*
 * Installs the opener of the export window behind ExportDeviceTypesLink and hands the installation
 * to the caller.
 */
#include "gui/deviceeditor/links/DeviceTypeExportFeature.h"

#include "gui/deviceeditor/export/frmExportDeviceTypes.h"
#include "gui/startup/links/LaterWindowOpener.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

std::vector<SeamInstallation> InstallDeviceTypeExport()
{
    // Static, so that the opener outlives this call.
    static LaterWindowOpener<ExportDeviceTypesLink, frmExportDeviceTypes> exportWindow;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<ExportDeviceTypesLink>().Install(exportWindow));
    return seams;
}

} // namespace gui

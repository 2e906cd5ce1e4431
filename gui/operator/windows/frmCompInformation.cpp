/*
 * Has the engine inspect a location's stored image again and remembers that image's path.
 */
#include "gui/operator/windows/frmCompInformation.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

namespace gui
{

frmCompInformation::frmCompInformation() : Form("frmCompInformation")
{
    setWindowTitle(QStringLiteral("Component Information"));
    SizeTwips(*this, 3900, 7800);
}

void frmCompInformation::DisplayImage(const QString& sRefDes, int)
{
    if (sRefDes == QStringLiteral("Passed Components"))
        return;
    OperatorClient client;
    const QString path = installRoot + client.ImageFileName(sRefDes);
    client.InspectImage(path, sRefDes);
    // Stored last, so if InspectImage throws, the path still names the previous image.
    sCurrentImagePath = path;
}

} // namespace gui

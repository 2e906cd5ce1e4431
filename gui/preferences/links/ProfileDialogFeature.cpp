#include "gui/preferences/links/ProfileDialogFeature.h"

#include "gui/preferences/proxml/frmPrefProXML.h"
#include "gui/startup/links/LaterWindowOpener.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

std::vector<SeamInstallation> InstallProfileDialogFeature()
{
    // A further opening while the dialog is open only brings it forward: the
    // values are read once, at load.
    static LaterWindowOpener<ProfileDialogLink, frmPrefProXML> dialog;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<ProfileDialogLink>().Install(dialog));
    return seams;
}

} // namespace gui

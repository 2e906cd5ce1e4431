/*
 * Starts training for a vendor in the engine and in the engineering window, and closes the
 * preference window on request.
 */
#include "gui/setup/refplane/ManualTraining.h"

#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/links/Seam.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

void BeginManualTraining(const QString& vendor)
{
    SetupClient().CreateNewVendorForBareBoardScan(vendor);
    // Without an engineering window the engine still trains; only the flag and the button are left
    // out.
    if (frmEngineer* engineer = EngineerWindowFor(nullptr))
    {
        engineer->inManualBareBoardTraining = true;
        engineer->cmdEndTrainingMode->setEnabled(true);
    }
}

void ClosePreferenceWindow()
{
    if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
        preferences->Close();
}

} // namespace gui

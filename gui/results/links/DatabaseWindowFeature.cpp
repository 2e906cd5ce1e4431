/*
 * Lets the rest of the program open, query and close the database window through
 * DatabaseWindowLink. The opener keeps no pointer of its own: each call asks for the currently
 * loaded instance.
 */
#include "gui/results/links/DatabaseWindowFeature.h"

#include "gui/results/database/frmDatabase.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

// Loaded afresh at each opening; the owner stays disabled while it is open.
class DatabaseWindowOpener final : public DatabaseWindowLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmDatabase>() != nullptr; }
    void ShowModeless(Form* owner) override { frmDatabase::Open(owner); }
    void Close() override
    {
        // With no window loaded, there is nothing to unload and the call does nothing.
        if (frmDatabase* window = LoadedInstance<frmDatabase>())
            window->Unload(UnloadMode::Code);
    }
};

} // namespace

std::vector<SeamInstallation> InstallDatabaseWindowFeature()
{
    // Static so that the link's target outlives this call.
    static DatabaseWindowOpener window;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<DatabaseWindowLink>().Install(window));
    return seams;
}

} // namespace gui

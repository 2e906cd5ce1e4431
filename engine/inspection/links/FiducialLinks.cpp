/*
 * Keeps separate slots for the camera search and the fiducial run, and defines the search link's
 * fallbacks, which share one notice. The run link's fallbacks are inline in its header.
 */
#include "engine/inspection/links/FiducialSearchLink.h"

#include "engine/inspection/links/FiducialRunLink.h"

#include "engine/frame/log/Log.h"

#include <atomic>

namespace
{

constinit LinkSlot<FiducialSearchLink> searchSlot;
constinit LinkSlot<FiducialRunLink> runSlot;
// Never set back to false, so whichever search fallback is called first uses up the only message.
std::atomic<bool> notAvailableLogged{false};

void NotAvailable()
{
    // exchange returns the old value, so of several threads arriving together just one sees false
    // and logs.
    if (!notAvailableLogged.exchange(true))
        LogMessage("fiducial search", "inspection", 2, LOG_NEITHER,
                   "the camera's template correlation is not available");
}

} // namespace

std::optional<int> FiducialSearchLink::InitCorrelation()
{
    NotAvailable();
    return std::nullopt;
}

std::optional<int> FiducialSearchLink::BuildTemplate()
{
    NotAvailable();
    return std::nullopt;
}

// cx and cy stay unwritten, so check for a value before reading them.
std::optional<int> FiducialSearchLink::Search(int, int, int, int, int*, int*)
{
    NotAvailable();
    return std::nullopt;
}

std::optional<int> FiducialSearchLink::SnapEndAndMove(int, int)
{
    NotAvailable();
    return std::nullopt;
}

std::optional<int> FiducialSearchLink::AcquireColourFiducialImage()
{
    NotAvailable();
    return std::nullopt;
}

FiducialSearchLink& fiducial_search_link()
{
    return searchSlot.Get();
}

LinkInstallation<FiducialSearchLink> install_fiducial_search_link(FiducialSearchLink& link)
{
    return searchSlot.Install(link);
}

FiducialRunLink& fiducial_run_link()
{
    return runSlot.Get();
}

LinkInstallation<FiducialRunLink> install_fiducial_run_link(FiducialRunLink& link)
{
    return runSlot.Install(link);
}

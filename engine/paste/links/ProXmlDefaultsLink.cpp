/*
 * Holds the slot for the writer of default board settings and gives the base link its behaviour,
 * which writes nothing and returns false.
 */
#include "engine/paste/links/ProXmlDefaultsLink.h"

#include "engine/frame/log/Log.h"

#include <atomic>

namespace
{

constinit LinkSlot<ProXmlDefaultsLink> defaultsSlot;

} // namespace

bool ProXmlDefaultsLink::WriteDefaultProXml(const std::string& path)
{
    static std::atomic<bool> logged{false};
    // exchange returns the previous value, so only one caller logs even when several threads
    // arrive together.
    if (!logged.exchange(true))
        LogMessage("WriteDefaultProXml", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "The default board settings file is not available in this build: %s not "
                   "written",
                   path.c_str());
    return false;
}

ProXmlDefaultsLink& pro_xml_defaults_link()
{
    return defaultsSlot.Get();
}

LinkInstallation<ProXmlDefaultsLink> install_pro_xml_defaults_link(ProXmlDefaultsLink& link)
{
    return defaultsSlot.Install(link);
}

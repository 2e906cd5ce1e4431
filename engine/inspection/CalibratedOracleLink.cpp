/*
 * Holds the current oracle link in an atomic pointer, so that one thread can install while another
 * fetches; null selects a default link built on first use.
 */
#include "engine/inspection/CalibratedOracleLink.h"

#include <atomic>

namespace
{

CalibratedOracleLink& DefaultLink()
{
    static CalibratedOracleLink link;
    return link;
}

std::atomic<CalibratedOracleLink*> installedLink{nullptr};

} // namespace

CalibratedOracleLink& calibrated_oracle_link()
{
    CalibratedOracleLink* link = installedLink.load();
    return link ? *link : DefaultLink();
}

void install_calibrated_oracle_link(CalibratedOracleLink* link)
{
    installedLink.store(link);
}

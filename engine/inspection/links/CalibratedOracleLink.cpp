/*
 * Keeps the file-local slot through which the oracle's accessor and its installer meet, ready
 * before any dynamic initialisation.
 */
#include "engine/inspection/links/CalibratedOracleLink.h"

namespace
{

constinit LinkSlot<CalibratedOracleLink> oracleSlot;

} // namespace

CalibratedOracleLink& calibrated_oracle_link()
{
    return oracleSlot.Get();
}

LinkInstallation<CalibratedOracleLink> install_calibrated_oracle_link(CalibratedOracleLink& link)
{
    return oracleSlot.Install(link);
}

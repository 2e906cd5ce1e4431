/*
 * Forwards the alternative-types reload to the inspection run, and reports the feature off when
 * that declines.
 */
#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/links/FeatureOff.h"

int CIDatabase::LoadAlternativeTypes()
{
    if (!inspection_run_link().LoadAlternativeTypes())
        KYV_FEATURE_OFF("IDatabase::LoadAlternativeTypes", "general", "alternative types");
    return 0;
}

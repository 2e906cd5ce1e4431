#include "engine/cominterfaces/inspect/CIInspect.h"

#include "engine/frame/config/OfflineStation.h"

int CIInspect::IsOffline(bool* offline)
{
    *offline = ::IsOffline();
    return 0;
}

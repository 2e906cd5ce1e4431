#pragma once
// The retest of failed locations over the laser line array: the maximum
// laser retest count bounds the locations rechecked; each is brought under
// the camera in laser light and its region checked for a gap; a location
// with a problem goes to the event texts.

#include "engine/results/links/LaserCheckLink.h"

class LaserCheckForResults final : public LaserCheckLink
{
public:
    int CalibratedLaserLines() override;
    LaserRecheck RecheckLocation(const std::string& name, const std::string& type) override;
    void PushEventText(const std::string& text) override;
};

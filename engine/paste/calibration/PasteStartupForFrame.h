#pragma once
// The paste calibration's part of the older configuration and start-up: the
// unit of the scales and the field of view.

#include "engine/frame/links/OlderStartupLinks.h"

class PasteStartupForFrame final : public OlderPasteStartup
{
public:
    int SetScaleUnitsMicrons(int flag) override;
    std::optional<int> ViewWidthMicrons() override;
};

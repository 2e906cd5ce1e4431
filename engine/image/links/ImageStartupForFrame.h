#pragma once
// The image code's part of the older start-up: screen text size, sine
// tables, correlation, overlay redraw, old error images, the work buffer and
// the image geometry.

#include "engine/frame/links/OlderStartupLinks.h"

namespace kyv::image
{

class ImageStartupForFrame final : public OlderImageStartup
{
public:
    int SetTextSize(int sx, int sy) override;
    int InitTheta() override;
    int CorrInit() override;
    int CorrResetMode() override;
    int RefreshScreen(int mode) override;
    int DeleteOldErrorImages() override;
    int AllocImage() override;
    std::optional<int> ImageWidth() override;
    std::optional<int> ViewportWidth() override;
    std::optional<int> ViewportHeight() override;
};

} // namespace kyv::image

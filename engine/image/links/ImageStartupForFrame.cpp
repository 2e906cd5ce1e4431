/*
 * Adapts the image code's free functions and variables to the start-up interface, so that they are
 * reached through virtual calls. Most steps return what the called function returns, while the
 * correlation reset and the error-image clean-up report a fixed 0.
 */
#include "engine/image/links/ImageStartupForFrame.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

namespace kyv::image
{

int ImageStartupForFrame::SetTextSize(int sx, int sy)
{
    return display_set_text_size(sx, sy);
}

int ImageStartupForFrame::InitTheta()
{
    return init_theta();
}

int ImageStartupForFrame::CorrInit()
{
    return corr_init();
}

int ImageStartupForFrame::CorrResetMode()
{
    corr_reset_mode();
    return 0;
}

int ImageStartupForFrame::RefreshScreen(int /*mode*/)
{
    // The mode is dropped: every value leads to the same redraw.
    return refresh_screen();
}

int ImageStartupForFrame::DeleteOldErrorImages()
{
    delete_old_error_images();
    return 0;
}

int ImageStartupForFrame::AllocImage()
{
    return alloc_image();
}

std::optional<int> ImageStartupForFrame::ImageWidth()
{
    // The optional is filled here without a test, as are both viewport sizes below.
    return XS;
}

std::optional<int> ImageStartupForFrame::ViewportWidth()
{
    return viewport_width;
}

std::optional<int> ImageStartupForFrame::ViewportHeight()
{
    return viewport_height;
}

} // namespace kyv::image

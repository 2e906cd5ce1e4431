#pragma once
// The set-up windows that the engineering window's tools open: the two
// crawl tests and the wind-chart animation's parameter dialog. The set-up
// feature installs them for the program's life; an empty seam is the
// window not there, and the tool then traces and does nothing.

#include "gui/startup/links/LaterWindows.h"

#include <cstdint>
#include <vector>

namespace gui
{

// frmCrawlTest, the saved-image crawl test, shown modeless without owner.
class SavedImageCrawlTestLink : public LaterWindowLink
{
};

// frmDoCrawlTest, the single-component crawl test, shown modeless over the
// engineering window; after a run it is hidden, not unloaded, and shows the
// same values at its next opening.
class SingleComponentCrawlTestLink : public LaterWindowLink
{
};

// The animation's parameters as the dialog hands them back: whether to
// animate, the first report number, the number of boards and the
// repetitions.
struct WindChartAnimation
{
    bool animate = false;
    std::int16_t start = 1;
    std::int16_t boards = 1;
    std::int16_t repetitions = 1;
};

// frmAnimateParams.GetParameterData: asks modally for the animation's
// parameters, proposing the kept ones (start, boards, repetitions; fewer or
// none allowed).
class WindChartAnimationLink
{
public:
    virtual ~WindChartAnimationLink() = default;
    virtual WindChartAnimation GetParameterData(const std::vector<int>& dataBlock) = 0;
};

} // namespace gui

#pragma once
// The last board's results as the result overlay draws them: the records of
// the board result the results store published last, with their locations
// and error bits (an empty list before the first board has ended). The mean
// placement offsets and the first panel of the board being inspected are not
// part of a board result and stay "not available" here.

#include "engine/inspection/links/ResultOverlayLinks.h"

namespace kyv::results
{
class LatestBoardResult;
}

class BoardResultsForOverlay : public OverlayResultsLink
{
public:
    explicit BoardResultsForOverlay(const kyv::results::LatestBoardResult& lastBoard)
        : lastBoard_(lastBoard)
    {
    }
    std::optional<std::vector<OverlayLocationResult>> LocationResults() override;

private:
    const kyv::results::LatestBoardResult& lastBoard_;
};

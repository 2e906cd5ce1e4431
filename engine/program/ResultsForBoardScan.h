#pragma once
// The results store as the board scan uses it: each board starts with an
// empty store named for it. The scan's other questions of the results
// subsystem keep their defaults.

#include "engine/inspection/legacy/board/links/ScanResultsLink.h"

class ResultsForBoardScan : public ScanResultsLink
{
public:
    void ClearResultBuffer() override;
};

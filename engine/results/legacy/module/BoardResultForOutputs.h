#pragma once
// A board's outputs after its end (the report and its copies, the
// errors-log and ticket lines, the last panel's verdict line, the GEM board
// report) take the board result they are handed: this subscriber, installed
// at start-up, keeps a board whose verdict is settled for them, since the
// end of the board writes them after the drawing of its errors and the
// operator's action. They read its records through SettledBoardRecords().
// The operator's action may change the store, so it lets the value go (the
// outputs then follow the store, as before), and so does the next board's
// start. A board published without a settled verdict writes no files and is
// not kept.

#include "engine/results/board/BoardResultPublisher.h"

namespace kyv::results
{

class BoardResultForOutputs : public BoardResultSubscriber
{
public:
    void OnBoardResult(const BoardResultPtr& result) override;
};

} // namespace kyv::results

#pragma once
// One board's results as the results store holds them when the board ends:
// who the board was, its committed records in store order and the summary
// counts. Made once per board when the store publishes it
// (BoardResultPublisher) and never changed afterwards, so every reader
// (reports, statistics, host and factory links, the GUI, the older result
// seams) may keep it as long as it likes and read it from any thread.
//
// A record's location points into the board description the board was
// inspected with; the result keeps that description alive, so the pointers
// stay valid after the next board load. (The description's own fields are
// the board's; a reader takes what it needs of a location, not its run
// state.)

#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsSummary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BoardInfo;
class ResultsStore;

namespace kyv::results
{

struct BoardIdentity
{
    // The board's place among the boards published since start-up: 1, 2, ...
    std::uint64_t sequence = 0;
    std::string boardName;
    std::string barcode;
    int reportNumber = -1; // -1 while report numbering is not available
    // The store's records revision the records were copied at (0: not
    // copied from a store): while the store answers the same, it still holds
    // exactly these records.
    std::uint64_t recordsRevision = 0;
};

// The thirteen counts of the results summary when the board ended.
struct BoardSummary
{
    std::array<int, CResultsSummary::kCounters> counts{};

    int Get(CResultsSummary::Counter counter) const
    {
        return counts[static_cast<std::size_t>(counter)];
    }
};

// The board's verdict as the end of the board settled it (bad items after
// the acceptance criteria, false fails and a forced pass; the board log's
// verdict character). Not settled for a board that ended before its verdict.
struct BoardOutcome
{
    bool settled = false;
    int badItems = 0;
    int passes = 0;
    int failures = 0;
    char verdict = 0; // 'P' passed, 'E' failed, 'F' passed by the operator
};

class BoardResult
{
public:
    BoardResult(BoardIdentity identity, std::vector<ResultRecord> records, BoardSummary summary,
                std::shared_ptr<const BoardInfo> board, BoardOutcome outcome = {});

    // The store's board name, barcode and report number with the given
    // sequence, a copy of its committed records, the summary's counts and
    // the board description the records point into (none: records without
    // locations, or locations that outlive the result anyway).
    static BoardResult FromStore(std::uint64_t sequence, const ResultsStore& store,
                                 const CResultsSummary& summary,
                                 std::shared_ptr<const BoardInfo> board, BoardOutcome outcome = {});

    const BoardIdentity& Identity() const { return identity_; }
    const std::vector<ResultRecord>& Records() const { return records_; }
    const BoardSummary& Summary() const { return summary_; }
    // The board description of the records' locations; none when not known.
    const BoardInfo* Board() const { return board_.get(); }
    const BoardOutcome& Outcome() const { return outcome_; }

private:
    const BoardIdentity identity_;
    const std::vector<ResultRecord> records_;
    const BoardSummary summary_;
    const std::shared_ptr<const BoardInfo> board_;
    const BoardOutcome outcome_;
};

// How a board result is handed on: shared, never changed.
using BoardResultPtr = std::shared_ptr<const BoardResult>;

} // namespace kyv::results

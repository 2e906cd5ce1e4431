/*
 * Builds the fixed value that a finished board leaves behind. FromStore gathers the identity, the
 * committed records and the summary counts into locals, then moves them into the constructor, so
 * the finished object no longer depends on the store. The shared board description travels with
 * the records because their locations point into it.
 */
#include "engine/results/board/BoardResult.h"

#include "engine/board/BoardInfo.h"
#include "engine/results/ResultsStore.h"

namespace kyv::results
{

BoardResult::BoardResult(BoardIdentity identity, std::vector<ResultRecord> records,
                         BoardSummary summary, std::shared_ptr<const BoardInfo> board,
                         BoardOutcome outcome)
    : identity_(std::move(identity)), records_(std::move(records)), summary_(summary),
      board_(std::move(board)), outcome_(outcome)
{
}

BoardResult BoardResult::FromStore(std::uint64_t sequence, const ResultsStore& store,
                                   const CResultsSummary& summary,
                                   std::shared_ptr<const BoardInfo> board, BoardOutcome outcome)
{
    BoardIdentity identity;
    identity.sequence = sequence;
    identity.boardName = store.BoardName();
    identity.barcode = store.Barcode();
    identity.reportNumber = store.ReportNumber();
    // Taken before the records: a change while they are copied leaves the
    // store at a later revision than this one.
    identity.recordsRevision = store.RecordsRevision();
    std::vector<ResultRecord> records;
    // The committed count only sizes the buffer; the visit below decides which records are taken.
    records.reserve(static_cast<std::size_t>(store.Committed()));
    store.ForEachCommitted([&](const ResultRecord& record) { records.push_back(record); });
    BoardSummary counts;
    // The counter's number is the array index, which is what BoardSummary::Get relies on.
    for (int c = 0; c < CResultsSummary::kCounters; ++c)
        counts.counts[static_cast<std::size_t>(c)] =
            summary.Get(static_cast<CResultsSummary::Counter>(c));
    return BoardResult(std::move(identity), std::move(records), counts, std::move(board), outcome);
}

} // namespace kyv::results

#pragma once
// The results of the board being inspected, one record per location in the
// order the results arrive. Records are added in two stages: a written
// record becomes visible to readers only once it is committed. The
// inspectors commit at the end of each acquisition point and roll back the
// records written since the last commit when a point is scanned again; the
// older code commits once at the end of the board.
//
// One lock guards every addition, commit, rollback and read, so several
// inspector threads may use one store. Slots are reused after a rollback and
// the reservation survives Clear, so a board of the configured capacity adds
// records without reallocating.

#include "engine/results/ResultRecord.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ResultsStore
{
public:
    // Configure refuses a capacity of this many records or more.
    static constexpr int kCapacityLimit = 63161283;

    // Both texts empty, report number -1, a current record without columns,
    // no records, all counts 0.
    ResultsStore();
    ResultsStore(const ResultsStore& other);
    // Copies the texts, the report number, every record, the column counts,
    // the current record and both counts.
    ResultsStore& operator=(const ResultsStore& other);

    // Stores the column counts every record is resized to, resizes the
    // current record, clears the store and reserves room for `capacity`
    // records. False (the store cleared and configured, without the
    // reservation) for a capacity of kCapacityLimit or more, for column
    // counts the record layout cannot hold, or when the room cannot be had.
    bool Configure(int capacity, int integers, int flags, int reals, int strings);

    // The record at the written position, which then advances: a reused
    // slot or a new one, with the configured columns all zero and no
    // location. For the older code, the one writer while it runs: the
    // reference holds until the next record is added or the store cleared.
    ResultRecord& NewRecord();
    // Copies the record (values and location) into the written position,
    // resized to the configured columns, and advances it. Returns the
    // copy's position.
    int AddRecord(const ResultRecord& record);
    // Makes the written records permanent; returns how many became so.
    int Commit();
    // Drops the records written since the last commit (their slots stay for
    // reuse); returns how many.
    int Rollback();
    // Destroys every record; counts 0, board name "NoBoard", barcode
    // "BarCode0", report number -1. Column counts, reservation and current
    // record stay.
    void Clear();

    int Written() const;
    int Committed() const;
    // Room reserved for records.
    std::size_t Capacity() const;

    // A copy of committed record `index`; false outside 0 .. committed - 1.
    bool CommittedRecord(int index, ResultRecord& out) const;
    // Calls f(record) for every committed record in order, under the lock.
    template <class F> void ForEachCommitted(F&& f) const
    {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < committed_; ++i)
            f(records_[static_cast<std::size_t>(i)]);
    }

    // One locked pass over the store for the older code's passes that change
    // records in place or append to them (marking, exclusion, false fails,
    // combining, a report read back): f(StoreEdit&) runs under the store's
    // lock, so readers see the store before or after the pass, never in
    // between. The edit must not call back into the store.
    class StoreEdit
    {
    public:
        int Committed() const { return store_.committed_; }
        int Written() const { return store_.written_; }
        // Slots of the list, written or not (a report read back fills them).
        int Slots() const { return static_cast<int>(store_.records_.size()); }
        // Record `index` of the list; an index outside 0 .. Slots() - 1
        // throws std::out_of_range.
        ResultRecord& Record(int index);
        // A new record at the written position, as NewRecord makes it. The
        // references of Record() may move when it is taken.
        ResultRecord& Append();
        void Commit() { store_.committed_ = store_.written_; }

    private:
        friend class ResultsStore;
        explicit StoreEdit(ResultsStore& store) : store_(store) {}
        ResultsStore& store_;
    };
    template <class F> decltype(auto) Edit(F&& f)
    {
        std::lock_guard lock(mutex_);
        RecordsChangedLocked();
        StoreEdit edit(*this);
        return f(edit);
    }
    // A copy of written record `index`; false outside 0 .. written - 1 (the
    // older code's combined results are written after the committed ones).
    bool WrittenRecord(int index, ResultRecord& out) const;

    // A number that changes whenever the records may have changed (a record
    // taken, committed or rolled back, an edit, a clear, a copy); no two
    // stores share one. A reader that copied the records at one revision
    // knows the store still holds them while it answers the same.
    std::uint64_t RecordsRevision() const;

    std::string BoardName() const;
    void SetBoardName(const std::string& name);
    std::string Barcode() const;
    void SetBarcode(const std::string& barcode);
    int ReportNumber() const;
    void SetReportNumber(int number);

    // The record outside the list: the latest result of a single-location
    // run, or the older code's record of defaults.
    ResultRecord CurrentRecord() const;
    // Copies the record in, resized to the configured columns.
    void SetCurrentRecord(const ResultRecord& record);
    // Integer 0 -1, integers 1 to 3 and 5 to 23 and 34 zero, integer 4
    // -9999, reals and flag 0, texts 0 and 1 empty (values the current
    // record has).
    void ResetCurrentRecordToDefaults();

private:
    void ClearLocked();
    void RecordsChangedLocked();
    ResultRecord& TakeSlotLocked();
    void CopyFrom(const ResultsStore& other);

    mutable std::mutex mutex_;
    std::string boardName_;
    std::string barcode_;
    int reportNumber_ = -1;
    ResultRecord current_{0, 0, 0, 0};
    std::vector<ResultRecord> records_;
    int integers_ = 0;
    int flags_ = 0;
    int reals_ = 0;
    int strings_ = 0;
    int written_ = 0;
    int committed_ = 0;
    std::uint64_t recordsRevision_ = 0;
};

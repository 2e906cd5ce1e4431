/*
 * Holds records in a vector with two marks, keeping committed_ <= written_ <= records_.size().
 * Adding takes the slot at the written mark, Commit moves the committed mark up to it, and
 * Rollback moves the written mark back without destroying slots. Public methods take the mutex,
 * which is not recursive, so the Locked helpers, CopyFrom and the StoreEdit methods expect it to
 * be held and must not call a public method. Changes to the records also draw a new revision, by
 * which readers can tell that their copy is out of date.
 */
#include "engine/results/ResultsStore.h"

#include "engine/frame/log/Log.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

namespace
{

bool FitsLayout(int integers, int flags, int reals, int strings)
{
    return integers >= 0 && integers <= ResultRecord::kIntegers && flags >= 0 &&
           flags <= ResultRecord::kFlags && reals >= 0 && reals <= ResultRecord::kReals &&
           strings >= 0 && strings <= ResultRecord::kStrings;
}

// Revisions are drawn from one sequence for every store, so a revision
// names one state of one store.
std::uint64_t NextRecordsRevision()
{
    // Atomic because each store's mutex guards that store alone, while this counter is shared. The
    // first number drawn is 1; 0 belongs to a store whose records have not changed since it was
    // constructed.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void LogRefusal(const char* format, int value)
{
    LogMessage("ResultsStore::Configure", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, format, value);
}

} // namespace

ResultsStore::ResultsStore() = default;

ResultsStore::ResultsStore(const ResultsStore& other)
{
    // Only the source needs locking, as no other thread can know the object under construction.
    std::lock_guard lock(other.mutex_);
    CopyFrom(other);
}

ResultsStore& ResultsStore::operator=(const ResultsStore& other)
{
    // Self-assignment would lock the same mutex twice.
    if (this != &other)
    {
        // Taking both mutexes through one scoped_lock avoids deadlock when two threads assign a =
        // b and b = a at once.
        std::scoped_lock lock(mutex_, other.mutex_);
        CopyFrom(other);
    }
    return *this;
}

void ResultsStore::CopyFrom(const ResultsStore& other)
{
    boardName_ = other.boardName_;
    barcode_ = other.barcode_;
    reportNumber_ = other.reportNumber_;
    current_ = other.current_;
    records_ = other.records_;
    integers_ = other.integers_;
    flags_ = other.flags_;
    reals_ = other.reals_;
    strings_ = other.strings_;
    written_ = other.written_;
    committed_ = other.committed_;
    // The copy draws a revision of its own instead of taking the source's, since the two stores
    // can change separately from here on.
    RecordsChangedLocked();
}

void ResultsStore::RecordsChangedLocked()
{
    recordsRevision_ = NextRecordsRevision();
}

std::uint64_t ResultsStore::RecordsRevision() const
{
    std::lock_guard lock(mutex_);
    return recordsRevision_;
}

bool ResultsStore::Configure(int capacity, int integers, int flags, int reals, int strings)
{
    std::lock_guard lock(mutex_);
    // Column counts are checked before any member changes, so this refusal leaves the store
    // untouched. The later refusals come after the columns are set and the records cleared.
    if (!FitsLayout(integers, flags, reals, strings))
    {
        LogRefusal("column counts beyond the record layout refused (%d integers)", integers);
        return false;
    }
    integers_ = integers;
    flags_ = flags;
    reals_ = reals;
    strings_ = strings;
    current_.Resize(integers, flags, reals, strings);
    ClearLocked();
    if (capacity >= kCapacityLimit)
    {
        LogRefusal("a capacity of %d records refused", capacity);
        return false;
    }
    try
    {
        // A negative capacity counts as 0; converted directly to size_t it would become a huge
        // number. reserve never shrinks, so an earlier, larger reservation stays.
        records_.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
    }
    catch (const std::bad_alloc&)
    {
        LogRefusal("no room for %d records", capacity);
        return false;
    }
    catch (const std::length_error&)
    {
        LogRefusal("no room for %d records", capacity);
        return false;
    }
    return true;
}

// Hands out the slot at the written mark and advances the mark. With 5 slots, 3 of them committed,
// a rollback sets written_ to 3, and the next call reuses slot 3 instead of appending. A reused
// slot still has its old values and location, so the caller must zero or overwrite it.
ResultRecord& ResultsStore::TakeSlotLocked()
{
    RecordsChangedLocked();
    const auto position = static_cast<std::size_t>(written_);
    if (position < records_.size())
    {
        ResultRecord& slot = records_[position];
        slot.Resize(integers_, flags_, reals_, strings_);
        ++written_;
        return slot;
    }
    // The mark advances only after the append, so a failed allocation leaves written_ unchanged.
    // Appending may reallocate the vector and invalidate references handed out earlier.
    ResultRecord& slot = records_.emplace_back(integers_, flags_, reals_, strings_);
    ++written_;
    return slot;
}

ResultRecord& ResultsStore::NewRecord()
{
    std::lock_guard lock(mutex_);
    ResultRecord& slot = TakeSlotLocked();
    slot.ZeroValues();
    slot.location = nullptr;
    return slot;
}

int ResultsStore::AddRecord(const ResultRecord& record)
{
    std::lock_guard lock(mutex_);
    // Read before the slot is taken, because taking it advances written_.
    const int position = written_;
    ResultRecord& slot = TakeSlotLocked();
    slot = record;
    // The assignment also copied the source's column lengths; this restores the configured ones,
    // dropping surplus values and adding zeros for lacking ones.
    slot.Resize(integers_, flags_, reals_, strings_);
    return position;
}

int ResultsStore::Commit()
{
    std::lock_guard lock(mutex_);
    // With 7 written and 5 committed, this returns 2, and a second call straight after returns 0.
    const int count = written_ - committed_;
    committed_ = written_;
    RecordsChangedLocked();
    return count;
}

int ResultsStore::Rollback()
{
    std::lock_guard lock(mutex_);
    const int count = written_ - committed_;
    // Only the mark moves; the slots above it stay in the vector for TakeSlotLocked to reuse.
    written_ = committed_;
    RecordsChangedLocked();
    return count;
}

void ResultsStore::Clear()
{
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void ResultsStore::ClearLocked()
{
    RecordsChangedLocked();
    // Destroys the records but keeps the vector's capacity, so the reservation made by Configure
    // survives.
    records_.clear();
    written_ = 0;
    committed_ = 0;
    boardName_ = "NoBoard";
    barcode_ = "BarCode0";
    reportNumber_ = -1;
}

int ResultsStore::Written() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

int ResultsStore::Committed() const
{
    std::lock_guard lock(mutex_);
    return committed_;
}

std::size_t ResultsStore::Capacity() const
{
    std::lock_guard lock(mutex_);
    return records_.capacity();
}

bool ResultsStore::CommittedRecord(int index, ResultRecord& out) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= committed_)
        return false;
    // Copied under the lock, so the caller holds no reference into a vector that another thread
    // may reallocate.
    out = records_[static_cast<std::size_t>(index)];
    return true;
}

bool ResultsStore::WrittenRecord(int index, ResultRecord& out) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= written_)
        return false;
    out = records_[static_cast<std::size_t>(index)];
    return true;
}

ResultRecord& ResultsStore::StoreEdit::Record(int index)
{
    // Bounded by the slots rather than the written mark, so slots left over from a rollback can be
    // reached too.
    if (index < 0 || index >= Slots())
        throw std::out_of_range("results store slot");
    return store_.records_[static_cast<std::size_t>(index)];
}

ResultRecord& ResultsStore::StoreEdit::Append()
{
    // NewRecord would do the same work but lock the mutex that Edit already holds.
    ResultRecord& slot = store_.TakeSlotLocked();
    slot.ZeroValues();
    slot.location = nullptr;
    return slot;
}

std::string ResultsStore::BoardName() const
{
    std::lock_guard lock(mutex_);
    return boardName_;
}

void ResultsStore::SetBoardName(const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Draws no new revision, because the board name is not part of the records.
    boardName_ = name;
}

std::string ResultsStore::Barcode() const
{
    std::lock_guard lock(mutex_);
    return barcode_;
}

void ResultsStore::SetBarcode(const std::string& barcode)
{
    std::lock_guard lock(mutex_);
    barcode_ = barcode;
}

int ResultsStore::ReportNumber() const
{
    std::lock_guard lock(mutex_);
    return reportNumber_;
}

void ResultsStore::SetReportNumber(int number)
{
    std::lock_guard lock(mutex_);
    reportNumber_ = number;
}

ResultRecord ResultsStore::CurrentRecord() const
{
    std::lock_guard lock(mutex_);
    return current_;
}

void ResultsStore::SetCurrentRecord(const ResultRecord& record)
{
    std::lock_guard lock(mutex_);
    current_ = record;
    current_.Resize(integers_, flags_, reals_, strings_);
}

void ResultsStore::ResetCurrentRecordToDefaults()
{
    std::lock_guard lock(mutex_);
    ResultRecord& r = current_;
    const auto setInt = [&r](int i, int value)
    {
        // Int throws beyond the column's length, so defaults for values the current record lacks
        // are skipped.
        if (i < r.IntegerCount())
            r.Int(i) = value;
    };
    setInt(0, -1);
    for (int i = 1; i <= 23; ++i)
        setInt(i, 0);
    // Must follow the loop, which has just set integer 4 to 0. Integers 24 to 33 and 35, and texts
    // 2 and 3, keep what they held.
    setInt(4, -9999);
    setInt(34, 0);
    for (int i = 0; i < r.RealCount(); ++i)
        r.Real(i) = 0.0;
    if (r.FlagCount() > 0)
        r.Flag(0) = 0;
    for (int i = 0; i < 2 && i < r.StringCount(); ++i)
        r.String(i).clear();
}

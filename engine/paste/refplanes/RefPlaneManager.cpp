/*
 * Keeps the vendors, offsets and selection of one board behind one shared mutex. A load reads the
 * files without the lock, then swaps the new table and vendor list in together for the look-ups to
 * use. Training starts from an empty table and list, takes values for a created vendor, and ends
 * with a reload from the files. The mutex is not recursive, so a method lets its own lock go
 * before it calls another that locks.
 */
#include "engine/paste/refplanes/RefPlaneManager.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/refplanes/FiducialGreyStatistics.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

namespace
{

// month/day/two-digit year hours:minutes:seconds
std::string TrainingDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The result holds exactly one blank, between date and time, which lets ReadRefText rebuild it
    // from two words. Its 17 characters fit the buffer.
    char text[32] = {};
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &local);
    return text;
}

} // namespace

bool IsSafeVendorName(std::string_view name)
{
    // A blank would cut the name short on reading back, since ReadRefText keeps only the first
    // word after "#Vendor".
    return kyv::paths::IsSafeName(name) && name.find_first_of(" \t*?") == std::string_view::npos;
}

// A table exists from here on and is only replaced by another, so the look-ups do not test for
// null.
RefPlaneManager::RefPlaneManager(std::shared_ptr<RefPlaneNeighbours> neighbours)
    : neighbours_(neighbours ? std::move(neighbours) : std::make_shared<RefPlaneNeighbours>()),
      table_(std::make_unique<RefPlaneOffsetTable>(kInitialTableSize))
{
}

void RefPlaneManager::SizeOffsetTable(int locations)
{
    std::unique_lock lock(mutex_);
    // Only the size is stored; the present table stays as it is until a load, a reload or the
    // start of training builds a new one.
    tableSize_ = RefPlaneTableSizeFor(locations);
}

int RefPlaneManager::GetOffsetTableSize() const
{
    std::shared_lock lock(mutex_);
    return tableSize_;
}

std::string RefPlaneManager::BoardPath() const
{
    std::shared_lock lock(mutex_);
    return boardPath_;
}

void RefPlaneManager::InstallPlanes(Planes planes)
{
    // Table entries refer to vendors by their index in the list, so a look-up must not see the new
    // table with the old list.
    std::unique_lock lock(mutex_);
    table_ = std::move(planes.table);
    vendors_ = std::move(planes.vendors);
}

bool RefPlaneManager::LoadForBoard(const std::string& boardPath)
{
    int size = 0;
    {
        std::unique_lock lock(mutex_);
        boardPath_ = boardPath;
        size = tableSize_;
    }
    Planes planes = ReadPlanes(boardPath, size);
    const bool read = planes.lastReadComplete;
    InstallPlanes(std::move(planes));
    {
        std::unique_lock lock(mutex_);
        // With no files, or when the last one could not be read, this turns the planes off.
        enabled_ = read;
    }
    Status status;
    ReadStatus(status);
    return true;
}

bool RefPlaneManager::ReloadRefPlanes()
{
    // enabled_ is not touched here; SetBareBoardTraining and DeleteVendor set it from the result.
    // Vendors and offsets held only in memory are lost.
    Planes planes = ReadPlanes(BoardPath(), GetOffsetTableSize());
    const bool read = planes.lastReadComplete;
    InstallPlanes(std::move(planes));
    return read;
}

int RefPlaneManager::GetVendor() const
{
    std::shared_lock lock(mutex_);
    // The stored selection survives while the planes are off, but callers see -1.
    return enabled_ ? selectedVendor_ : -1;
}

bool RefPlaneManager::SetVendor(int vendor, bool chosenByOperator)
{
    std::unique_lock lock(mutex_);
    selectedVendor_ = vendor;
    chosenByOperator_ = chosenByOperator;
    return true;
}

int RefPlaneManager::GetClosestVendor() const
{
    std::shared_lock lock(mutex_);
    return closestVendor_;
}

double RefPlaneManager::GetBestScore() const
{
    std::shared_lock lock(mutex_);
    return bestScore_;
}

void RefPlaneManager::SetBestScore(double score)
{
    std::unique_lock lock(mutex_);
    bestScore_ = score;
}

bool RefPlaneManager::IsEnabled() const
{
    std::shared_lock lock(mutex_);
    return enabled_;
}

int RefPlaneManager::GetLocationOffset(const std::string& location,
                                       const std::string& /*second*/) const
{
    std::shared_lock lock(mutex_);
    if (!enabled_)
        return 0;
    const int offset = table_->Lookup(location, selectedVendor_);
    // Without refFromPad_ a negative offset is cut to 0: -12 gives 0, but stays -12 when the flag
    // is set. Positive offsets pass either way.
    return !refFromPad_ && offset < 0 ? 0 : offset;
}

bool RefPlaneManager::AddTrainingOffset(const std::string& location, const std::string& second,
                                        int offset, int secondValue)
{
    std::unique_lock lock(mutex_);
    if (!training_ || trainingVendor_ < 0)
        return false;
    return table_->Insert(location, second, offset, secondValue, trainingVendor_);
}

std::string RefPlaneManager::GetPlaneInfoForLog() const
{
    std::shared_lock lock(mutex_);
    // The selection starts at 0 even with no vendors loaded, so its range is tested before
    // indexing.
    if (selectedVendor_ < 0 || static_cast<std::size_t>(selectedVendor_) >= vendors_.size())
        return " ";
    return vendors_[static_cast<std::size_t>(selectedVendor_)].GetName();
}

bool RefPlaneManager::SetBareBoardTraining(bool on)
{
    if (on)
    {
        std::unique_lock lock(mutex_);
        enabled_ = false;
        training_ = true;
        table_ = std::make_unique<RefPlaneOffsetTable>(tableSize_);
        vendors_.clear();
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        training_ = false;
    }
    // ReloadRefPlanes takes the lock itself, so it must be free by now. The reload replaces what
    // training gathered; WriteRefFile has to run earlier for the results to be kept.
    const bool read = ReloadRefPlanes();
    std::unique_lock lock(mutex_);
    enabled_ = read;
    return false;
}

bool RefPlaneManager::SetInspectBareBoardOnce(bool once)
{
    std::unique_lock lock(mutex_);
    inspectBareBoardOnce_ = once;
    return once;
}

bool RefPlaneManager::GetInspectBareBoardOnce() const
{
    std::shared_lock lock(mutex_);
    return inspectBareBoardOnce_;
}

bool RefPlaneManager::InBareBoardTraining() const
{
    std::shared_lock lock(mutex_);
    return training_;
}

int RefPlaneManager::CreateVendor(const std::string& name)
{
    // WriteRefFile refuses the same names, so a bad one is turned away before training values are
    // gathered under it.
    if (!IsSafeVendorName(name))
        return -1;
    std::unique_lock lock(mutex_);
    if (!training_)
        return -1;
    vendors_.emplace_back(name, TrainingDateNow());
    trainingVendor_ = 0;
    return 0;
}

void RefPlaneManager::StoreFiducialStatistics()
{
    const int count = get_fiducial_grey_count();
    if (count < 1)
        return;
    for (int slot = 0; slot < count; ++slot)
    {
        const FiducialGreySlot values = fiducial_grey_slot(slot);
        AddTrainingMean(values.meanGrey, slot);
        AddTrainingMedian(values.medianGrey, slot);
        AddTrainingKurtosis(values.kurtosis, slot);
        AddTrainingSkewness(values.skewness, slot);
        AddTrainingStdDev(values.stdDev, slot);
    }
    // Clearing the count keeps the same measurements from being stored twice: a second call finds
    // 0 and returns early.
    set_fiducial_grey_count(0);
}

// `add` runs with the exclusive lock held, so it must not call a locking method of the manager.
// Its result is passed on.
template <class Add> bool RefPlaneManager::AddTraining(Add add)
{
    std::unique_lock lock(mutex_);
    if (!training_ || trainingVendor_ < 0 ||
        static_cast<std::size_t>(trainingVendor_) >= vendors_.size())
        return false;
    return add(vendors_[static_cast<std::size_t>(trainingVendor_)]);
}

bool RefPlaneManager::AddTrainingMean(int value, int slot)
{
    return AddTraining([&](RefPlaneRecord& r) { return r.AddMean(value, slot); });
}

bool RefPlaneManager::AddTrainingMedian(int value, int slot)
{
    return AddTraining([&](RefPlaneRecord& r) { return r.AddMedian(value, slot); });
}

bool RefPlaneManager::AddTrainingKurtosis(double value, int slot)
{
    return AddTraining([&](RefPlaneRecord& r) { return r.AddKurtosis(value, slot); });
}

bool RefPlaneManager::AddTrainingSkewness(double value, int slot)
{
    return AddTraining([&](RefPlaneRecord& r) { return r.AddSkewness(value, slot); });
}

bool RefPlaneManager::AddTrainingStdDev(double value, int slot)
{
    return AddTraining([&](RefPlaneRecord& r) { return r.AddStdDev(value, slot); });
}

template <class Get> auto RefPlaneManager::VendorValue(int vendor, Get get) const
{
    // decltype does not evaluate its operand, so front() is not called on an empty list. An
    // unknown vendor gives a zero of the type `get` returns.
    std::shared_lock lock(mutex_);
    using Value = decltype(get(vendors_.front()));
    if (vendor < 0 || static_cast<std::size_t>(vendor) >= vendors_.size())
        return Value{};
    return get(vendors_[static_cast<std::size_t>(vendor)]);
}

int RefPlaneManager::GetVendorMean(int vendor, int slot) const
{
    return VendorValue(vendor, [&](const RefPlaneRecord& r) { return r.GetMean(slot); });
}

int RefPlaneManager::GetVendorMedian(int vendor, int slot) const
{
    return VendorValue(vendor, [&](const RefPlaneRecord& r) { return r.GetMedian(slot); });
}

// The matcher's real averages are whole numbers, truncated toward zero.
double RefPlaneManager::GetVendorKurtosis(int vendor, int slot) const
{
    // A value of 2.9 reads as 2 and -2.9 as -2. RefFileText asks the record directly, so this step
    // does not affect the file.
    return VendorValue(vendor,
                       [&](const RefPlaneRecord& r) { return std::trunc(r.GetKurtosis(slot)); });
}

double RefPlaneManager::GetVendorSkewness(int vendor, int slot) const
{
    return VendorValue(vendor,
                       [&](const RefPlaneRecord& r) { return std::trunc(r.GetSkewness(slot)); });
}

double RefPlaneManager::GetVendorStdDev(int vendor, int slot) const
{
    return VendorValue(vendor,
                       [&](const RefPlaneRecord& r) { return std::trunc(r.GetStdDev(slot)); });
}

int RefPlaneManager::GetVendorCount() const
{
    std::shared_lock lock(mutex_);
    return static_cast<int>(vendors_.size());
}

std::string RefPlaneManager::GetVendorName(int vendor) const
{
    std::shared_lock lock(mutex_);
    // A caller can count up from 0 until this text appears. DeleteVendor also gets it for -1, when
    // the planes are off.
    if (vendor < 0 || static_cast<std::size_t>(vendor) >= vendors_.size())
        return kNoMoreVendors;
    return vendors_[static_cast<std::size_t>(vendor)].GetName();
}

std::string RefPlaneManager::GetVendorDate(int vendor) const
{
    std::shared_lock lock(mutex_);
    if (vendor < 0 || static_cast<std::size_t>(vendor) >= vendors_.size())
        return kNoMoreVendors;
    return vendors_[static_cast<std::size_t>(vendor)].GetDate();
}

int RefPlaneManager::FindVendorByName(const std::string& name) const
{
    std::shared_lock lock(mutex_);
    // The match is exact, and with equal names the lowest number wins. The number holds only until
    // the list is replaced.
    for (std::size_t i = 0; i < vendors_.size(); ++i)
        if (vendors_[i].GetName() == name)
            return static_cast<int>(i);
    return -1;
}

RefPlaneManager* TheRefPlaneManager()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetRefPlaneManager() : nullptr;
}

int ref_plane_enabled()
{
    const RefPlaneManager* manager = TheRefPlaneManager();
    // This asks the board settings and not enabled_, so it can differ from IsEnabled.
    return manager != nullptr && manager->EnabledInBoardSettings() ? 1 : 0;
}

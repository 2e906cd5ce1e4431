// The board's reference-plane files: every "<board path>.*.ref" is one
// vendor, numbered in file-name order.

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/refplanes/RefFileText.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace
{

constexpr int kProgressLoading = 1890;
constexpr int kProgressWriting = 1897;
// A reference-plane file holds a few lines per location; anything near this
// size is not one.
constexpr std::uintmax_t kRefFileMaxBytes = 64u << 20;

template <class... Values>
void LogRefPlanes(const char* where, const char* format, Values... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

// A board path as given ("c:\zqx\cad\board") or relative to the
// installation root ("cad/board").
std::string RootedBoardPath(const std::string& boardPath)
{
    if (boardPath.find(':') != std::string::npos)
        return boardPath;
    return MakeRootedPath(boardPath);
}

// The whole file; nothing when it cannot be opened or is too large.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    const std::optional<std::uint64_t> size = kyv::files::FileSize(file);
    if (!size || *size > kRefFileMaxBytes)
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// Appends the file's vendor record (also when the file cannot be read) and
// its offsets; true when the file was read whole.
bool ReadOneRefFile(const std::filesystem::path& file, std::vector<RefPlaneRecord>& vendors,
                    RefPlaneOffsetTable& table, int largestSecondValue)
{
    const int vendor = static_cast<int>(vendors.size());
    vendors.emplace_back(std::string(), std::string());
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text)
    {
        LogRefPlanes("ReadRefFile", "Cannot read %s", file.c_str());
        return false;
    }
    ReadRefText(*text, vendors.back(), table, vendor, largestSecondValue);
    return true;
}

} // namespace

RefPlaneManager::Planes RefPlaneManager::ReadPlanes(const std::string& boardPath,
                                                    int tableSize) const
{
    Planes planes;
    planes.table = std::make_unique<RefPlaneOffsetTable>(tableSize);
    if (boardPath.empty())
        return planes;
    std::filesystem::path folder;
    std::error_code error;
    std::vector<kyv::files::Entry> files =
        kyv::files::FindMatches(RootedBoardPath(boardPath) + ".*.ref", folder, error);
    std::erase_if(files, [](const kyv::files::Entry& entry) { return entry.isDirectory; });
    const int largest = files.empty() ? 0 : neighbours_->LargestSecondValue();
    const int last = static_cast<int>(files.size()) - 1;
    for (int i = 0; i <= last; ++i)
    {
        neighbours_->PostProgress(i, last, kProgressLoading);
        planes.lastReadComplete = ReadOneRefFile(folder / files[static_cast<std::size_t>(i)].name,
                                                 planes.vendors, *planes.table, largest);
    }
    return planes;
}

bool RefPlaneManager::ReadAllRefFiles()
{
    Planes planes = ReadPlanes(BoardPath(), GetOffsetTableSize());
    const bool read = planes.lastReadComplete;
    InstallPlanes(std::move(planes));
    return read;
}

bool RefPlaneManager::ReadRefFile(const std::string& fileName)
{
    const std::string path = fileName.find_first_of("\\/:") == std::string::npos
                                 ? MakeRootedPath("cad\\" + fileName)
                                 : fileName;
    const int largest = neighbours_->LargestSecondValue();
    std::unique_lock lock(mutex_);
    return ReadOneRefFile(kyv::paths::ToNative(path), vendors_, *table_, largest);
}

std::string RefPlaneManager::GetRefFileName(int vendor) const
{
    std::shared_lock lock(mutex_);
    if (vendor < 0 || static_cast<std::size_t>(vendor) >= vendors_.size())
        return kNoRefFile;
    return boardPath_ + "." + vendors_[static_cast<std::size_t>(vendor)].GetName() + ".ref";
}

bool RefPlaneManager::WriteRefFile(int vendor)
{
    std::string text;
    std::string path;
    int entries = 0;
    {
        // Exclusive: the iteration moves the table's cursor.
        std::unique_lock lock(mutex_);
        if (vendor < 0 || static_cast<std::size_t>(vendor) >= vendors_.size())
        {
            LogRefPlanes("WriteRefFile", "No vendor %d: nothing written", vendor);
            return false;
        }
        const RefPlaneRecord& record = vendors_[static_cast<std::size_t>(vendor)];
        if (!IsSafeVendorName(record.GetName()) || boardPath_.empty())
        {
            LogRefPlanes("WriteRefFile", "Vendor \"%s\" of board \"%s\": nothing written",
                         record.GetName().c_str(), boardPath_.c_str());
            return false;
        }
        entries = table_->EntryCount();
        neighbours_->PostProgress(vendor, entries, kProgressWriting);
        path = RootedBoardPath(boardPath_) + "." + record.GetName() + ".ref";
        text = RefFileText(record, *table_, vendor,
                           [&](int written)
                           { neighbours_->PostProgress(written, entries, kProgressWriting); });
    }
    std::error_code error;
    const bool written = kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), text, error);
    neighbours_->PostProgress(entries, entries, kProgressWriting);
    if (!written)
        LogRefPlanes("WriteRefFile", "Could not write %s - %s", path.c_str(),
                     error.message().c_str());
    return written;
}

bool RefPlaneManager::DeleteVendor(const std::string& name)
{
    if (!IsSafeVendorName(name))
    {
        LogRefPlanes("DeleteVendor", "Refused the vendor name \"%s\"", name.c_str());
        return false;
    }
    const std::string boardPath = BoardPath();
    if (boardPath.empty())
        return false;
    // Vendors are numbered in list order: the selected one is looked up by
    // name in the list that is left. Deleted itself, the first vendor left
    // stands in until the next board chooses; with none left the planes are
    // off.
    const std::string selected = GetVendorName(GetVendor());
    std::error_code error;
    std::filesystem::remove(kyv::paths::ToNative(RootedBoardPath(boardPath) + "." + name + ".ref"),
                            error);
    const bool anyLoaded = ReloadRefPlanes();
    const int kept = FindVendorByName(selected);
    std::unique_lock lock(mutex_);
    enabled_ = anyLoaded && !vendors_.empty();
    if (kept < 0)
    {
        selectedVendor_ = 0;
        chosenByOperator_ = false;
    }
    else
        selectedVendor_ = kept;
    return true;
}

#pragma once
// BarcodeCluster: the barcodes of one board as they arrived on one reader
// line, each with its arrival time and whether a board has been given it.

#include <cstdint>
#include <string>
#include <vector>

class BarcodeCluster
{
public:
    explicit BarcodeCluster(int reserve = 1);

    void Clear();
    int Count() const { return static_cast<int>(barcodes_.size()); }
    void Add(const std::string& barcode, std::int32_t time);
    // "" outside the list; with `mark` a barcode inside becomes read.
    std::string Get(int position, bool mark);
    // 0 outside the list.
    std::int32_t GetTime(int position) const;
    // A position outside the list counts as read.
    bool IsRead(int position) const;
    // Before `position`, or appended at Count(); unread with time 0. False
    // for any other position.
    bool Insert(int position, const std::string& barcode);

    std::int64_t StartTime() const { return startTime_; }
    void SetStartTime(std::int64_t seconds) { startTime_ = seconds; }

private:
    bool Inside(int position) const { return position >= 0 && position < Count(); }

    std::int64_t startTime_ = 0;
    std::vector<std::string> barcodes_;
    std::vector<std::int32_t> times_;
    std::vector<std::uint8_t> readFlags_;
};

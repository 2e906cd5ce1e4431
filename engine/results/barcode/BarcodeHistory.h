#pragma once
// CBarcodeHistory: one reader line's ring of barcode clusters, a cluster
// being the barcodes of one board. Queries answer from the read cluster: the
// first cluster, from the barcode delay behind the newest one, whose last
// barcode is still unread; what they hand out is marked read, so that each
// barcode goes to one board. The history has no lock: its reader's lock
// covers it.

#include "engine/results/barcode/BarcodeCluster.h"

#include <cstdint>
#include <string>
#include <vector>

class CBarcodeHistory
{
public:
    // The largest ring a history keeps, whatever the settings ask.
    static constexpr int kMaxClusters = 100000;

    // Barcodes per cluster below 1 become 1, a ring size outside 1 ..
    // kMaxClusters is clamped, a delay outside 0 .. ring size - 1 becomes 0.
    CBarcodeHistory(int barcodesPerCluster, int expectedMaxClusterDuration,
                    int maximumStoredClusters, int barcodeDelay);

    void AddBarcode(const std::string& barcode);
    // The barcode at `position` of the read cluster when unread (marked
    // read); "BarCode" and false otherwise.
    bool GetGoodBarcode(int position, std::string& barcode);
    // As GetGoodBarcode, but only from a complete cluster, and marked read
    // only with `mark`.
    bool GetBarcode(int position, std::string& barcode, bool mark);
    // The first barcodes of the read cluster and of the one before it, both
    // marked read ("" for an empty cluster). Always true.
    bool GetLast2Barcodes(std::string& newer, std::string& older);
    bool InsertBarcode(int position, const std::string& barcode);
    // Marks the barcode read and gives it; false for a cluster outside the
    // ring or a position beyond barcodes per cluster.
    bool GetBarcodeAt(int cluster, int position, std::string& barcode, std::int32_t& time,
                      bool& read);

    const std::string& LastBarcode() const { return lastBarcode_; }
    std::uint32_t BarcodesAdded() const { return added_; }
    std::uint32_t Enquiries() const { return enquiries_; }
    std::uint32_t FailedEnquiries() const { return failedEnquiries_; }
    int CurrentCluster() const { return current_; }
    int ReadStart() const { return readStart_; }
    int OldestCluster() const { return oldest_; }

private:
    void NextCluster(std::int64_t now);
    int FindReadCluster() const;
    int RingSize() const { return static_cast<int>(clusters_.size()); }

    std::string lastBarcode_;
    int barcodesPerCluster_;
    int expectedMaxClusterDuration_;
    int barcodeDelay_ = 0;
    int oldest_ = 0;
    int current_ = 0;
    int readStart_ = 0;
    bool wrapped_ = false;
    std::vector<BarcodeCluster> clusters_;
    std::uint32_t added_ = 0;
    std::uint32_t enquiries_ = 0;
    std::uint32_t failedEnquiries_ = 0;
};

/*
 * Stores arriving barcodes in a fixed ring of clusters and picks the cluster that answers a query
 * by its read marks. AddBarcode fills the cluster at current_ and calls NextCluster when that one
 * is full or too old, which also moves the point where reading starts. FindReadCluster searches
 * from there up to current_, so a query that marks a barcode read can move the next query on to a
 * later cluster.
 */
#include "engine/results/barcode/BarcodeHistory.h"

#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr const char* kNoHistoryBarcode = "BarCode";

std::int64_t HistorySecondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               kyv::timing::WallNow().time_since_epoch())
        .count();
}

} // namespace

CBarcodeHistory::CBarcodeHistory(int barcodesPerCluster, int expectedMaxClusterDuration,
                                 int maximumStoredClusters, int barcodeDelay)
    : barcodesPerCluster_(std::max(barcodesPerCluster, 1)),
      expectedMaxClusterDuration_(expectedMaxClusterDuration)
{
    const int ring = std::clamp(maximumStoredClusters, 1, kMaxClusters);
    clusters_.assign(static_cast<std::size_t>(ring), BarcodeCluster(barcodesPerCluster_));
    // The delay must stay below the ring size, since NextCluster corrects a negative start by
    // adding the size just once.
    barcodeDelay_ = barcodeDelay >= 0 && barcodeDelay < ring ? barcodeDelay : 0;
}

void CBarcodeHistory::AddBarcode(const std::string& barcode)
{
    const std::int64_t now = HistorySecondsNow();
    if (clusters_[static_cast<std::size_t>(current_)].Count() >= barcodesPerCluster_)
        NextCluster(now);
    // Age counts from the cluster's start, not from its last barcode. After the move above the age
    // is 0, so a duration of 0 or more causes no second move. A fresh history has start time 0, so
    // its first barcode moves on too if the clock's seconds exceed the duration.
    if (now - clusters_[static_cast<std::size_t>(current_)].StartTime() >
        expectedMaxClusterDuration_)
        NextCluster(now);
    clusters_[static_cast<std::size_t>(current_)].Add(barcode, static_cast<std::int32_t>(now));
    lastBarcode_ = barcode;
    ++added_;
}

void CBarcodeHistory::NextCluster(std::int64_t now)
{
    if (++current_ >= RingSize())
    {
        current_ = 0;
        wrapped_ = true;
    }
    // With a ring of 5 and a delay of 2, moving to cluster 1 gives -1, which becomes 4.
    readStart_ = current_ - barcodeDelay_;
    if (readStart_ < 0)
        readStart_ += RingSize();
    // The oldest cluster stays at 0 until the ring first wraps; from then on it is the one after
    // current_.
    if (wrapped_ && ++oldest_ >= RingSize())
        oldest_ = 0;
    BarcodeCluster& cluster = clusters_[static_cast<std::size_t>(current_)];
    cluster.Clear();
    cluster.SetStartTime(now);
}

int CBarcodeHistory::FindReadCluster() const
{
    // Only the last barcode of a cluster is looked at, so one whose last barcode is read is passed
    // over even if earlier ones are not. The cluster at current_ is returned unchecked, and
    // callers must test the position themselves.
    int index = readStart_;
    while (index != current_)
    {
        const BarcodeCluster& cluster = clusters_[static_cast<std::size_t>(index)];
        if (cluster.Count() > 0 && !cluster.IsRead(cluster.Count() - 1))
            break;
        index = (index + 1) % RingSize();
    }
    return index;
}

bool CBarcodeHistory::GetGoodBarcode(int position, std::string& barcode)
{
    if (position > barcodesPerCluster_)
        return false;
    ++enquiries_;
    BarcodeCluster& cluster = clusters_[static_cast<std::size_t>(FindReadCluster())];
    if (!cluster.IsRead(position))
    {
        barcode = cluster.Get(position, true);
        return true;
    }
    barcode = kNoHistoryBarcode;
    ++failedEnquiries_;
    return false;
}

bool CBarcodeHistory::GetBarcode(int position, std::string& barcode, bool mark)
{
    ++enquiries_;
    BarcodeCluster& cluster = clusters_[static_cast<std::size_t>(FindReadCluster())];
    // A cluster still being filled counts as a miss here. Without `mark` the same barcode can be
    // given out again.
    if (!cluster.IsRead(position) && cluster.Count() >= barcodesPerCluster_)
    {
        barcode = cluster.Get(position, mark);
        return true;
    }
    barcode = kNoHistoryBarcode;
    ++failedEnquiries_;
    return false;
}

bool CBarcodeHistory::GetLast2Barcodes(std::string& newer, std::string& older)
{
    ++enquiries_;
    const int read = FindReadCluster();
    // Cluster 0 is preceded by the last one of the ring.
    const int before = read == 0 ? RingSize() - 1 : read - 1;
    newer = clusters_[static_cast<std::size_t>(read)].Get(0, true);
    older = clusters_[static_cast<std::size_t>(before)].Get(0, true);
    return true;
}

bool CBarcodeHistory::InsertBarcode(int position, const std::string& barcode)
{
    return clusters_[static_cast<std::size_t>(FindReadCluster())].Insert(position, barcode);
}

bool CBarcodeHistory::GetBarcodeAt(int cluster, int position, std::string& barcode,
                                   std::int32_t& time, bool& read)
{
    if (cluster < 0 || cluster >= RingSize() || position > barcodesPerCluster_)
        return false;
    BarcodeCluster& at = clusters_[static_cast<std::size_t>(cluster)];
    barcode = at.Get(position, true);
    time = at.GetTime(position);
    read = at.IsRead(position);
    return true;
}

/*
 * Keeps a cluster as three parallel vectors, so that one index finds a barcode, its time and its
 * read flag; a change in length has to be made to all three.
 */
#include "engine/results/barcode/BarcodeCluster.h"

#include <algorithm>

BarcodeCluster::BarcodeCluster(int reserve)
{
    // The clamp keeps a negative number from turning into a huge size. It limits only the memory
    // set aside, since Add may grow the lists beyond it.
    const auto room = static_cast<std::size_t>(std::clamp(reserve, 1, 1024));
    barcodes_.reserve(room);
    times_.reserve(room);
    readFlags_.reserve(room);
}

void BarcodeCluster::Clear()
{
    barcodes_.clear();
    times_.clear();
    readFlags_.clear();
    startTime_ = 0;
}

void BarcodeCluster::Add(const std::string& barcode, std::int32_t time)
{
    barcodes_.push_back(barcode);
    times_.push_back(time);
    readFlags_.push_back(0);
}

std::string BarcodeCluster::Get(int position, bool mark)
{
    if (!Inside(position))
        return {};
    const auto at = static_cast<std::size_t>(position);
    if (mark)
        readFlags_[at] = 1;
    return barcodes_[at];
}

std::int32_t BarcodeCluster::GetTime(int position) const
{
    return Inside(position) ? times_[static_cast<std::size_t>(position)] : 0;
}

bool BarcodeCluster::IsRead(int position) const
{
    return !Inside(position) || readFlags_[static_cast<std::size_t>(position)] != 0;
}

bool BarcodeCluster::Insert(int position, const std::string& barcode)
{
    if (position < 0 || position > Count())
        return false;
    // Entries from here on move up by one in step, keeping their own times and flags.
    const auto at = static_cast<std::ptrdiff_t>(position);
    barcodes_.insert(barcodes_.begin() + at, barcode);
    times_.insert(times_.begin() + at, 0);
    readFlags_.insert(readFlags_.begin() + at, 0);
    return true;
}

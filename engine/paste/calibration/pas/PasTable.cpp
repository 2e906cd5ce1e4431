/*
 * Holds the calibration flag and the current record table, and corrects single deposits from them.
 * Apply takes its own shared pointer first, so a Publish meanwhile neither changes nor frees the
 * records it reads.
 */
#include "engine/paste/calibration/pas/PasTable.h"

PasTable::PasTable() : records_(std::make_shared<const PasRecordTable>()) {}

bool PasTable::IsOn() const
{
    return on_.load();
}

void PasTable::Apply(const std::string& type, int orientation, int scanColumn,
                     PasValues& values) const
{
    if (!IsOn())
        return;
    const std::shared_ptr<const PasRecordTable> records = Records();
    ApplyPasRecords(*records, type, orientation, scanColumn, values);
}

void PasTable::SetOn(bool on)
{
    on_.store(on);
}

std::shared_ptr<const PasRecordTable> PasTable::Records() const
{
    std::lock_guard guard(lock_);
    return records_;
}

void PasTable::Publish(std::shared_ptr<const PasRecordTable> records)
{
    // Null is ignored, which lets Apply dereference the pointer without a test.
    if (!records)
        return;
    {
        std::lock_guard guard(lock_);
        records_.swap(records);
    }
    // The table replaced goes here, outside the lock, unless a reader
    // still holds it.
}

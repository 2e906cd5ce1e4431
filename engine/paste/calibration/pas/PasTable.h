#pragma once
// The PAS correction the deposit measurement applies: the calibration flag
// and the records in force. The inspector threads read both while a
// calibration, a validation, a board load or the operator replaces them: a
// load builds a new table and publishes it whole (a pointer swap under a
// lock held for that swap or a reader's copy of the pointer only), and a
// reader keeps the table it took for the length of its correction.

#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/pas/PasRecords.h"

#include <atomic>
#include <memory>
#include <mutex>

class PasTable final : public PasCorrection
{
public:
    PasTable();

    bool IsOn() const override;
    void Apply(const std::string& type, int orientation, int scanColumn,
               PasValues& values) const override;

    void SetOn(bool on);
    // The records in force (never null).
    std::shared_ptr<const PasRecordTable> Records() const;
    void Publish(std::shared_ptr<const PasRecordTable> records);

private:
    std::atomic<bool> on_{false};
    mutable std::mutex lock_;
    std::shared_ptr<const PasRecordTable> records_;
};

#pragma once
// The defect priority: per rank (position 0 the most important, to 5) the
// defect category stored there, and whether the priority is applied. Safe
// to read from every inspector thread while another thread changes it.

#include <array>
#include <atomic>
#include <mutex>

class DefectPriorityTable
{
public:
    static constexpr int kPositions = 6;

    // The category at `position`; -1 (no defect) where nothing was stored
    // or outside the table.
    int Get(int position) const;
    // Stores the category at position rank - 1 when 1 <= rank <= 6; other
    // ranks store nothing.
    void Set(int rank, int category);
    void SetApply(bool apply) { apply_ = apply; }
    bool GetApply() const { return apply_; }

private:
    std::atomic<bool> apply_{false};
    mutable std::mutex lock_;
    std::array<int, kPositions> priority_{-1, -1, -1, -1, -1, -1};
};

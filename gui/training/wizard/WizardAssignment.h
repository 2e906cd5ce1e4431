#pragma once
// The training wizard's automatic assignment: every untrained location of
// the loaded board is tried, on the machine, with the types of the folder
// the engine proposes for it (or, where it proposes none, with the types of
// every folder); the type with the highest presence is assigned
// to the location, and the library is committed once all are done. A
// location where no type shows any presence stays untrained, for the
// training assistant. Engine calls raise the run-time error of a failing
// call.

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class WizardAssignment final
{
public:
    struct Row
    {
        QString location;
        QString deviceType; // empty: none found, the location stays untrained
        int score = 0;      // the presence of the assigned type
    };

    // The board's untrained locations, read afresh; nothing tried yet.
    const std::vector<Row>& Start();
    bool Done() const { return next_ >= rows_.size(); }
    // Tries and assigns the next location; its row.
    const Row& TrainNext();
    // Writes the library when a type was assigned.
    void Commit() const;

    const std::vector<Row>& Rows() const { return rows_; }

private:
    QStringList Candidates(const QString& location);

    std::vector<Row> rows_;
    std::size_t next_ = 0;
    QStringList everyType_;
    bool everyTypeRead_ = false;
};

// One row of the assignment list, its three columns placed under those of
// the list's heading text.
QString AssignmentListText(const QString& heading, const WizardAssignment::Row& row);

} // namespace gui

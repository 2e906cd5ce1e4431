#pragma once
// The parameters of one device type as the engine describes them and gives
// their values: description, value and table index of each, entry k of the
// three answers belonging to the same parameter. The answers are outside
// input: lists of different lengths, a description that does not read, a
// value of another kind than its description or a choices text without
// " - " make the whole table unusable, with a message saying why, so no
// position past one of the lists is ever used.

#include <QString>
#include <QVariant>

#include <vector>

namespace gui
{

struct AlgorithmParameter
{
    QString name;
    int type = -1; // PropertyType: 0 integer, 1 text, 2 yes/no, 3 choice
    bool readOnly = false;
    int category = -1;
    QString extra; // the choices of a choice parameter, "0 - One;1 - Two"
    QVariant value;
    int index = -1; // the parameter's place in the algorithm's full table
};

struct AlgorithmTable
{
    std::vector<AlgorithmParameter> parameters;
    QString error; // not empty: the answers did not fit and parameters is empty
};

// A description as read from the engine; type -1 when the record did not
// read.
struct RawDescription
{
    QString name;
    int type = -1;
    bool readOnly = false;
    int category = -1;
    QString extra;
};

// Joins the three answers, or gives the reason they do not fit. No values
// and no indices (a type the engine does not hold) give no parameters and
// no reason.
AlgorithmTable JoinAlgorithmTable(const std::vector<RawDescription>& descriptions,
                                  const std::vector<QVariant>& values,
                                  const std::vector<int>& indices);

} // namespace gui

/*
 * Turns one result record into a row of sixteen integers by walking a table of column numbers, so
 * the order of the table is the order the clients see. An entry of 0 or above is read as a record
 * integer; an entry below zero is no column and sends the lookup to the record's flags instead.
 */
#include "engine/cominterfaces/aof/LocationResultValues.h"

#include "engine/results/legacy/module/RecordFields.h"

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// The record integers behind the values 0 to 15 (-1: flag 0, "used").
constexpr std::array<int, kLocationResultValues> kLocationResultColumns = {col::Presence,
                                                                           col::TopOffset,
                                                                           col::BottomOffset,
                                                                           col::EndOffset,
                                                                           col::Skew,
                                                                           col::Errors,
                                                                           col::X,
                                                                           col::Y,
                                                                           col::Orientation,
                                                                           -1,
                                                                           col::Counted,
                                                                           col::Row,
                                                                           col::View,
                                                                           col::SavedErrors,
                                                                           col::PivX,
                                                                           col::PivY};

} // namespace

// An initialiser left out of the table would still compile and become 0, which is not below zero
// and would be read as column 0; a new value therefore needs the constant and the table changed
// together.
std::array<std::int32_t, kLocationResultValues> LocationResultValues(const ResultRecord& record)
{
    std::array<std::int32_t, kLocationResultValues> values{};
    // k indexes both arrays: k = 9 meets the -1 and takes flag 0, while k = 10 reads the Counted
    // column.
    for (std::size_t k = 0; k < kLocationResultColumns.size(); ++k)
        values[k] = kLocationResultColumns[k] < 0 ? FlagOf(record, 0)
                                                  : IntOf(record, kLocationResultColumns[k]);
    return values;
}

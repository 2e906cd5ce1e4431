/*
 * Looks up rows of the board model and returns their texts as separate strings, which stay valid
 * when the row table changes. An empty result means either no such row or an empty field.
 */
#include "engine/board/legacy/model/RowTexts.h"

#include "engine/board/legacy/model/BoardModel.h"

#include <cstring>

namespace
{

// A row's fixed-size text field, which need not be terminated.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    // strnlen stops at N, so a completely filled field is read whole and not beyond its end.
    return std::string(field, strnlen(field, N));
}

} // namespace

std::string GetComponentPartNumber(const std::string& name)
{
    const int row = find_row_by_name(name.c_str());
    return row >= 0 ? FieldText(row_table[row].part_number) : std::string();
}

std::string GetComponentSecondText(const std::string& name)
{
    const int row = find_row_by_name(name.c_str());
    return row >= 0 ? FieldText(row_table[row].type) : std::string();
}

std::string GetPartNumberSecondText(const std::string& partNumber)
{
    // An empty part number would otherwise match the first row that has none.
    if (row_table == nullptr || partNumber.empty())
        return {};
    for (int r = 0; r < c_row; ++r)
        if (FieldText(row_table[r].part_number) == partNumber)
            return FieldText(row_table[r].type);
    return {};
}

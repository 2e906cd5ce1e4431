/*
 * Gives the board edits bounds-checked access to the row table and to committed results. Reads and
 * writes of a row first pass edit_row_exists, so a bad index yields empty text or no change.
 */
#include "engine/inspection/legacy/boardedits/RowEditHelpers.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/module/RecordFields.h"

#include <cstring>

namespace
{

template <std::size_t N> std::string Field(const char (&field)[N])
{
    // A full field may have no terminating zero, so the length is capped at the array's size.
    return std::string(field, strnlen(field, N));
}

} // namespace

bool edit_row_exists(int row)
{
    return row_table != nullptr && row >= 0 && row < rows_limit;
}

std::string edit_row_name(int row)
{
    return edit_row_exists(row) ? Field(row_table[row].name) : std::string();
}

std::string edit_row_type(int row)
{
    return edit_row_exists(row) ? Field(row_table[row].type) : std::string();
}

std::string edit_row_second_name(int row)
{
    return edit_row_exists(row) ? Field(row_table[row].parent_name) : std::string();
}

void set_edit_row_type(int row, const std::string& type)
{
    if (edit_row_exists(row))
        legacy_text::Copy(row_table[row].type, type.c_str());
}

bool committed_result_exists(int row)
{
    ResultsStore* store = TheResultsStore();
    ResultRecord record;
    // The record is fetched only to learn whether it exists, then dropped.
    return store != nullptr && store->CommittedRecord(row, record);
}

void committed_result_flags(int row, int* flags, int* savedFlags)
{
    *flags = -1;
    *savedFlags = -1;
    // Both outputs already hold -1 here, so callers that test for flags above 0 treat a missing
    // store or record as no failure.
    ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store == nullptr || !store->CommittedRecord(row, record))
        return;
    *flags = kyv::results::IntOf(record, OlderColumn::Errors);
    *savedFlags = kyv::results::IntOf(record, OlderColumn::SavedErrors);
}

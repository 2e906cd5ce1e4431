// The operator's false fail of the current location, the summary of the
// last report and the blank report of a board ended without inspection.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/cominterfaces/database/board/CurrentLocation.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/ReportRotation.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/FalseFails.h"

#include <algorithm>
#include <cstdio>

using namespace kyv::cominterfaces;
using kyv::results::ResultsModuleState;

namespace
{

// The false-fail log keeps one record a line: a line break or another
// control character in the comment becomes a blank.
std::string OneLine(std::string comment)
{
    std::replace_if(
        comment.begin(), comment.end(),
        [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == '\x7f'; }, ' ');
    return comment;
}

} // namespace

int CIDatabase::MarkCurrentLocationAsFalseFail(const std::string& comment)
{
    const CurrentLocation current = location_.Current();
    const int index = BoardResultIndex(current.name);
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (index < 0 || store == nullptr || !store->WrittenRecord(index, record))
        return 0;
    // The log's comment: a short one is replaced by the location's error text.
    if (inspection_unit_link().IsInspectionUnitActive())
        log_false_fail(current.name, kyv::results::DeviceType(record), OneLine(comment), index);
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            if (s.verdict.failures > 0)
                --s.verdict.failures;
        });
    return 0;
}

int CIDatabase::GetSummaryDataOnInspections(std::string* repFile, std::string* Barcode,
                                            int* boardsInspected)
{
    char name[32];
    std::snprintf(name, sizeof name, "zqx%03d.rep", get_previous_rep_file_number());
    *repFile = name;
    *Barcode = get_current_barcode();
    // The board counter stands at the board to come.
    *boardsInspected = std::max(
        older_results_module().With([](ResultsModuleState& s) { return s.counters.boardCount; }) -
            1,
        0);
    return 0;
}

int CIDatabase::WriteBlankRepFile()
{
    write_blank_rep_file();
    return 0;
}

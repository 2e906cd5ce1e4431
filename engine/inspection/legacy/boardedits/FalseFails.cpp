/*
 * Declares a failed row good: the failure is logged, the row's result cleared as false and, for a
 * split component, the parent dealt with as well. A name without '_' counts as a whole component
 * and finishes early, after an image if those are wanted. A name with '_' is a split child, and
 * the current application decides whether its siblings are checked or cleared outright. The image
 * must precede the clearing, because its error text is built from the committed flags.
 */
#include "engine/inspection/legacy/boardedits/FalseFails.h"

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/boardedits/RowEditHelpers.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/FalseFails.h"
#include "platform/paths/Paths.h"

namespace
{

constexpr int kChildFalseFailApplication = 9;
constexpr long long kFalseFailImageDiskSpace = 16;
// Barcode texts that begin with this count as "none read", and the report number takes their place
// in image names.
constexpr const char* kNoBarcode = "BarCode";

void LogFalseFailing(const std::string& name, const std::string& parent)
{
    SCAN_LOG("false_fail_device", "False Failing %s dad: %s", name.c_str(), parent.c_str());
}

bool FalseFailImagesWanted()
{
    // The disk is asked last, so its free space is queried only when both settings want images.
    // Exactly 16 is still too little.
    return older_config().falseFailImage != 0 && error_image_settings().saveMode != 0 &&
           get_disk_space_available() > kFalseFailImageDiskSpace;
}

void SaveFalseFailImage(int row, const std::string& name, const std::string& type)
{
    const std::string path =
        false_fail_image_path(type, get_current_barcode(), get_rep_file_number(), name);
    if (path.empty())
    {
        SCAN_LOG("false_fail_device", "no false-fail image for %s: its name is not a file name",
                 name.c_str());
        return;
    }
    int flags = 0;
    int saved = 0;
    committed_result_flags(row, &flags, &saved);
    // A row without a committed result yields flags of -1, which are raised to 0 so that no
    // negative mask is turned into text.
    const std::string errorText = error_mask_text(flags > 0 ? flags : 0, type);
    const int written = save_component_image_as(path, name, type, errorText, 0);
    SCAN_LOG("false_fail_device", "About to FF Image %s, %d", path.c_str(), written);
}

bool AnyChildStillFails(const SecondNameRows& rows, int count)
{
    for (int i = 0; i < count; ++i)
    {
        int flags = 0;
        int saved = 0;
        // Missing results give -1 for both values and so never count as failing. Flags of 4 with
        // saved flags of 0 still fail; flags of 4 with saved flags of 1 do not.
        committed_result_flags(rows[static_cast<std::size_t>(i)], &flags, &saved);
        if (flags > 0 && saved < 1)
            return true;
    }
    return false;
}

} // namespace

std::string false_fail_image_path(const std::string& type, const std::string& barcode,
                                  int reportNumber, const std::string& name)
{
    // For example, barcode "BarCode" with report number 42 puts "42" in the middle of the name.
    // The prefix test also catches longer texts such as "BarCode1".
    const std::string board =
        barcode.rfind(kNoBarcode, 0) == 0 ? std::to_string(reportNumber) : barcode;
    const std::string file = "FF_" + kyv::paths::SafeNamePart(type) + "_" +
                             kyv::paths::SafeNamePart(board) + "_" +
                             kyv::paths::SafeNamePart(name) + ".pgm";
    // The parts are made safe one by one, yet the joined name is checked again. An empty result
    // tells SaveFalseFailImage to log the matter and write nothing.
    return kyv::paths::IsSafeName(file) ? "img/" + file : std::string();
}

void false_fail_device(int row, const std::string& text)
{
    if (row < 0 || !edit_row_exists(row))
        return;
    // Only reported: the false fail still goes ahead for a row beyond the CAD rows that has no
    // committed result.
    if (row >= c_row && !committed_result_exists(row))
        ConsolePrintf("False Fail device problem: dev= %d, C_row= %d", row, c_row);
    const std::string name = edit_row_name(row);
    const std::string parent = edit_row_second_name(row);
    const std::string type = edit_row_type(row);
    if (name.find('_') == std::string::npos)
    {
        log_false_fail(parent, type, text, row);
        LogFalseFailing(name, parent);
        if (FalseFailImagesWanted())
            SaveFalseFailImage(row, name, type);
        clear_result_error_as_false(row);
        return;
    }
    SecondNameRows rows{};
    SecondNameRows views{};
    if (get_current_application() == kChildFalseFailApplication)
    {
        log_false_fail(name, type, text, row);
        LogFalseFailing(name, parent);
        const int count = find_rows_by_second_name(parent, rows, views);
        SCAN_LOG("false_fail_device",
                 "Checking for false fails in other rows: %s of %s, %d Children", name.c_str(),
                 parent.c_str(), count);
        // Cleared before the siblings are examined, since the search by parent name can return
        // this row too and its own failure would then hold the parent back.
        clear_result_error_as_false(row);
        SCAN_LOG("false_fail_device",
                 "Checking for false fails in other rows: %s of %s, %d Children", name.c_str(),
                 parent.c_str(), count);
        // One failing sibling is enough to leave the parent untouched. The last child declared
        // good gets past this point and takes the parent along.
        if (AnyChildStillFails(rows, count))
            return;
        SCAN_LOG("false_fail_device", "False failing parent %s of %s.", parent.c_str(),
                 name.c_str());
        log_false_fail(parent, type, text, row);
    }
    else
    {
        log_false_fail(parent, type, text, row);
        LogFalseFailing(name, parent);
        const int count = find_rows_by_second_name(parent, rows, views);
        SCAN_LOG("false_fail_device", "Ignoring %s %s, %d Children", name.c_str(), parent.c_str(),
                 count);
        for (int i = 0; i < count; ++i)
            clear_result_error_as_false(rows[static_cast<std::size_t>(i)]);
    }
    // Reached by both split-child branches, but not by a whole component, which returned above.
    clear_false_fail_by_name(parent);
}

/*
 * Answers barcode questions for a conveyor lane from the histories of the engine's barcode reader.
 * A lane and position are first turned into a history slot; that slot is queried, and with
 * top/bottom pairing the odd slot after an even one serves as a second choice. Callers get
 * "BarCode" when there is no reader or no slot, so they have to look at the text and not only at
 * the return value. The panel functions at the end work on the board barcode's text instead and do
 * not ask the reader.
 */
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"

#include "engine/frame/barcode/BaseBarcode.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace kyv::results;

namespace
{

constexpr const char* kNoBarcode = "BarCode";

CBaseBarcode* Reader()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetBarcode() : nullptr;
}

void Log(const char* function, int direction, const std::string& text)
{
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, direction, "%s", text.c_str());
}

// The reader's query on a slot; with top/bottom pairing an even slot that has
// nothing asks the odd one after it (`shift` added to the position).
template <class Query> std::string AskSlot(CBaseBarcode& reader, int slot, int shift, Query query)
{
    std::string answer;
    if (query(slot, 0, answer))
        return answer;
    // The odd slot is asked only after the even one failed. If both fail, the caller gets whatever
    // text the reader left in the answer, which is empty if it wrote none.
    if (reader.TopBottomPerLane() && slot % 2 == 0 && query(slot + 1, shift, answer))
        return answer;
    return answer;
}

} // namespace

// Changes the caller's position in dual-lane use, so pass a copy if the original is still needed.
// With 4 lines and 2 barcodes per cluster, half is 4: lane 1, position 1 becomes position 5 and
// slot 2.
int barcode_slot_for_line(int lane, int& position)
{
    CBaseBarcode* reader = Reader();
    if (reader == nullptr)
        return -1;
    const int lines = reader->Settings().lines;
    // At least 1, because the slot is found by dividing by it.
    const int perCluster = std::max(reader->Settings().barcodesPerCluster, 1);
    // Without the dual-lane setting the lane is not used at all, and the position alone selects
    // the slot.
    if (get_t_line_setting() != 0)
    {
        const int half = lines * perCluster / 2;
        if (position > half)
            return -1;
        position += std::clamp(lane, 0, 1) * half;
    }
    return position / perCluster;
}

int get_last_barcode(int lane, std::string* barcode)
{
    const int required = older_results_module().With([](ResultsModuleState& s)
                                                     { return s.barcodes.requiredBarcode; });
    Log("get_last_barcode", LOG_ENTERING,
        "nLine = " + std::to_string(lane) + ", nRequiredBarcode = " + std::to_string(required));
    if (barcode == nullptr)
    {
        Log("get_last_barcode", LOG_EXITING, "returning on !szBarcode");
        return -1;
    }
    int position = 0;
    const int slot = barcode_slot_for_line(lane, position);
    CBaseBarcode* reader = Reader();
    if (slot < 0 || reader == nullptr)
        *barcode = kNoBarcode;
    else
        *barcode = AskSlot(*reader, slot, 0,
                           [&](int s, int, std::string& answer)
                           { return reader->GetGoodBarcode(s, required, answer); });
    Log("get_last_barcode", LOG_EXITING, "szBarcode = " + *barcode);
    return 1;
}

int get_last_2_barcodes(int lane, std::string* newer, std::string* older)
{
    Log("get_last_2_barcodes", LOG_ENTERING, "nLine = " + std::to_string(lane));
    if (newer == nullptr || older == nullptr)
    {
        Log("get_last_2_barcodes", LOG_EXITING, "Null pointer found, returning -1");
        return -1;
    }
    int position = 0;
    const int slot = barcode_slot_for_line(lane, position);
    CBaseBarcode* reader = Reader();
    *newer = kNoBarcode;
    *older = kNoBarcode;
    if (slot >= 0 && reader != nullptr)
    {
        // Both texts are preset to "BarCode", so a query that writes nothing still leaves a usable
        // answer.
        reader->GetLast2Barcodes(slot, *newer, *older);
        // The pairing follows the single-barcode entries: the odd slot only
        // when the even one has nothing.
        const auto none = [](const std::string& b)
        { return b.empty() || b.rfind(kNoBarcode, 0) == 0; };
        if (reader->TopBottomPerLane() && slot % 2 == 0 && none(*newer) && none(*older))
            reader->GetLast2Barcodes(slot + 1, *newer, *older);
    }
    Log("get_last_2_barcodes", LOG_EXITING, *newer + " " + *older);
    return 1;
}

int get_nth_barcode(int lane, int position, std::string* barcode, bool markRead)
{
    if (barcode == nullptr)
        return -1;
    int shifted = position;
    const int slot = barcode_slot_for_line(lane, shifted);
    CBaseBarcode* reader = Reader();
    if (slot < 0 || reader == nullptr)
    {
        *barcode = kNoBarcode;
        return 1;
    }
    // The paired slot's positions lie one cluster further on. With 2 barcodes per cluster,
    // position 1 is asked in slot 0 as 1 and then in slot 1 as 3.
    const int perCluster = std::max(reader->Settings().barcodesPerCluster, 1);
    *barcode = AskSlot(*reader, slot, perCluster,
                       [&](int s, int shift, std::string& answer)
                       { return reader->GetBarcode(s, shifted + shift, answer, markRead); });
    return 1;
}

int get_last_n_barcodes(int lane, std::vector<std::string>* barcodes, int n, bool markRead)
{
    Log("get_last_n_barcodes", LOG_ENTERING, "");
    if (barcodes == nullptr)
        return -1;
    n = std::clamp(n, 0, kMaxBarcodes);
    barcodes->assign(static_cast<std::size_t>(n), std::string());
    int done = 0;
    for (int i = 0; i < n; ++i)
    {
        // get_nth_barcode is negative only for a null buffer, which cannot occur here, so the loop
        // reaches n even without a reader; the entries are then "BarCode".
        if (get_nth_barcode(lane, i, &(*barcodes)[static_cast<std::size_t>(i)], markRead) < 0)
            break;
        ++done;
    }
    Log("get_last_n_barcodes", LOG_EXITING, "");
    return done;
}

void set_barcode_option_flag(int value)
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // The whole value is kept as the has-barcode setting, and bit 1 alone gives the
            // position: 1 gives 0, while 2 and 3 give 1.
            s.barcodes.hasBarcode = value;
            s.barcodes.requiredBarcode = (value >> 1) & 1;
        });
}

// Board "AB0098" with mask "xxnnnn", panel 3, increment 1 and offset 0: the field is "0098", the
// sum 101, the result "AB0101". With "AB98" and "xxnn" the sum is also 101, but only its last two
// digits fit, giving "AB01".
std::string derive_panel_barcode(const std::string& boardBarcode, const std::string& mask,
                                 int panelIndex, int increment, int offset)
{
    if (boardBarcode.rfind(kNoBarcode, 0) == 0)
        return boardBarcode;
    const std::size_t first = mask.find_first_of("nNdD");
    if (first == std::string::npos || first >= boardBarcode.size())
        return boardBarcode;
    // A mask longer than the barcode ends at the barcode's last character, which keeps both substr
    // calls in range.
    const std::size_t last = std::min(mask.find_last_of("nNdD"), boardBarcode.size() - 1);
    const std::size_t width = last - first + 1;
    const std::string field = boardBarcode.substr(first, width);
    // The field's leading digits; a field that does not read (or too long
    // to hold) counts as 0.
    std::size_t leading = 0;
    while (leading < field.size() && field[leading] >= '0' && field[leading] <= '9')
        ++leading;
    // Up to 18 digits always fit a long long, so stoll cannot throw. The product below is formed
    // in long long too, and a sum that overflows returns the board barcode unchanged.
    const long long value = leading > 0 && leading <= 18 ? std::stoll(field.substr(0, leading)) : 0;
    const auto step =
        kyv::checked::Add<long long>(static_cast<long long>(panelIndex) * increment, offset);
    const auto sum = step ? kyv::checked::Add(value, *step) : std::nullopt;
    if (!sum)
        return boardBarcode;
    char text[64];
    // The padding is capped at 40 so that the number fits the 64-byte buffer.
    std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(std::min<std::size_t>(width, 40)),
                  *sum);
    std::string digits = text;
    if (digits.size() > width)
        digits = digits.substr(digits.size() - width);
    return boardBarcode.substr(0, first) + digits + boardBarcode.substr(last + 1);
}

std::string get_panel_barcode(int panel)
{
    // Panel numbers count from the first inspected panel, while get_barcode_for_panel counts from
    // 0: with panels 5 to 8, panel 6 is index 1.
    const int first = std::max(get_min_panel(), 0);
    std::string barcode = get_barcode_for_panel(panel - first);
    if (barcode.size() >= kBarcodeRoom)
        barcode.resize(kBarcodeRoom - 1);
    return barcode.empty() ? kNoBarcode : barcode;
}

/*
 * Answers the event actions from the running engine. Special compares the name exactly, case
 * included, and asks the matching source at each call, returning numbers and flags as text. Ask
 * and Post hand their arguments unchanged to the operator calls; only Ask brings an answer back.
 */
#include "engine/results/events/EventActionServices.h"

#include "engine/frame/control/MessagePipe.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/links/BoardObjectLink.h"
#include "engine/results/links/ResultsMachineLink.h"

std::string EngineEventActionServices::Special(const std::string& name)
{
    if (name == "Barcode")
        return get_current_barcode();
    if (name == "RepFileNumber")
        return std::to_string(get_previous_rep_file_number());
    if (name == "FailCount")
        return std::to_string(get_bad_count());
    // The flag becomes "1" or "0", so it travels as text like the other values.
    if (name == "BoardWasInspected")
        return results_machine_link().BoardInspectedNormally() ? "1" : "0";
    if (name == "PanelResults")
        return board_object_link().PanelResults();
    if (name == "BoardName")
        return board_object_link().BoardName();
    // To the caller an unknown name looks the same as a Special whose value is empty.
    return {};
}

int EngineEventActionServices::Ask(const std::string& text, int buttons, int style, int image)
{
    return ask_operator(text, buttons, style, image);
}

void EngineEventActionServices::Post(const std::string& text, int style, int displayTime, int image)
{
    post_operator_message(text, style, displayTime, image);
}

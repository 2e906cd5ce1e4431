/*
 * Sends two kinds of line to sim_plc through the same control pipe: four input words, parsed and
 * written again as plain numbers, or a board offer.
 */
#include "tools/simmachine/lib/PlcControl.h"

#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/plc/PlcInputWords.h"
#include "tools/simmachine/lib/ControlPipe.h"

namespace kyv::simmachine
{

bool SendPlcInputs(const std::filesystem::path& folder, const std::string& words,
                   std::string& error)
{
    const auto parsed = kyv::sim::ParsePlcInputWords(words);
    // Bad words end here, before the pipe is looked for.
    if (!parsed)
    {
        error = "bad input words " + words + " (four, 0 to 65535 each)";
        return false;
    }
    std::string line;
    for (std::size_t i = 0; i < parsed->size(); ++i)
        line += (i ? "," : "") + std::to_string((*parsed)[i]);
    return WriteControlLine(folder, kPlcControl, "sim_plc", line, error);
}

bool SendBoardOffer(const std::filesystem::path& folder, const kyv::sim::BoardOffer& offer,
                    std::string& error)
{
    // The offer word leads the line, where a line of input words starts with a number.
    return WriteControlLine(
        folder, kPlcControl, "sim_plc",
        std::string(kyv::sim::kBoardOfferWord) + kyv::sim::BoardOfferText(offer), error);
}

} // namespace kyv::simmachine

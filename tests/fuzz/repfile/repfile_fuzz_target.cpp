// Feeds one input as a board result file: its text parsed for as many lines
// as a small store holds, and the file read back into that store (a board
// name that names no board is refused). Neither may crash, hang or fill a
// record past its columns. The same input is read as the history graphs
// read a report and a pyramid report.

#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/files/ReportHistory.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    static const bool storeMade = []
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 8);
        return true;
    }();
    (void)storeMade;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const kyv::results::RepText rep = kyv::results::ParseRepText(input, 8);
    if (rep.lines.size() > 8)
        std::abort();
    WriteFuzzFile("fuzz.rep", input);
    TheResultsStore()->Clear();
    if (read_rep_file("fuzz.rep") > 8)
        std::abort();
    ReportDeposit deposit;
    (void)ReadRepFileDeposit("fuzz.rep", "board.vew", "1:R1", deposit);
    const std::vector<std::string> pyr = kyv::results::PyrLinesOf(input);
    (void)kyv::results::PyrTypeAverageOf(pyr, "BOARD.vew", "PN1");
    if (const auto skew = kyv::results::PyrStencilSkewOf(pyr, "BOARD.vew");
        skew && !std::isfinite(skew->x + skew->y + skew->skew))
        std::abort();
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "Board: ",
        "board,",
        " Operator: ",
        " BC: ",
        " L0 ",
        " R3.1 ",
        "2",
        "9",
        "27",
        "\n",
        " ",
        "\t",
        "-9999",
        "1:R1",
        "ffffffff",
        "-2147483648",
        "2147483647",
        "99999999999",
        "../x",
        "RefDes   Feeder  Type    Pres Angle   X      Y   Theta  ErrCode\n",
        "h1 BOARD.vew ",
        "dp PN1 ",
        "df F1 ",
        "1e308",
        "nan",
        "-0.5"};
    return pieces;
}

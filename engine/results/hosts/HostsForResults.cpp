/*
 * Forwards each host call to the free function that does the work; ReportBoard first reduces the
 * failure count to a flag, so 1 and 50 failures report alike.
 */
#include "engine/results/hosts/HostsForResults.h"

#include "engine/results/hosts/HostLink.h"
#include "engine/results/hosts/MesInterface.h"

void HostsForResults::CircuitMap(const std::string& barcode, int durationMs)
{
    Circuit_map(barcode, durationMs);
}

std::optional<int> HostsForResults::CheckBarcode(const std::string& barcode)
{
    return check_mes_barcode(barcode);
}

void HostsForResults::ReportBoard(const std::string& barcode, int failures, bool checked)
{
    report_board_to_mes(barcode, failures != 0, checked);
}

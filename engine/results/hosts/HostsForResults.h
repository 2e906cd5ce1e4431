#pragma once
// The factory hosts as the older results code reaches them: the customer
// host's board-complete exchange after each board's results are written, and
// the MES interface program's barcode checks and board reports.

#include "engine/results/links/MesLink.h"

class HostsForResults : public MesLink
{
public:
    std::optional<int> CheckBarcode(const std::string& barcode) override;
    void ReportBoard(const std::string& barcode, int failures, bool checked) override;
    void CircuitMap(const std::string& barcode, int durationMs) override;
};

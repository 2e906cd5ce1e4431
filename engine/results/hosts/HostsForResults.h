#pragma once
// The factory hosts as the older results code reaches them: the customer
// host's board-complete exchange after each board's results are written.

#include "engine/results/links/MesLink.h"

class HostsForResults : public MesLink
{
public:
    void CircuitMap(const std::string& barcode, int durationMs) override;
};

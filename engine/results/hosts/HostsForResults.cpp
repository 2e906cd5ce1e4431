#include "engine/results/hosts/HostsForResults.h"

#include "engine/results/hosts/HostLink.h"

void HostsForResults::CircuitMap(const std::string& barcode, int durationMs)
{
    Circuit_map(barcode, durationMs);
}

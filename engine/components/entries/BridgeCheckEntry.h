#pragma once
// Algorithm letter 'w': the bridge check over the whole component box.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// The bridge result (1 bridged), also in kResultBridging; presence 200.
int soic_bridge_check_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
// Procs 1 of the type as the entry's grey threshold: above 100 it is taken,
// else 160; then clamped to 100..250.
int bridge_entry_threshold(int procs1);

#pragma once
// The parameters of the "Paste" algorithm as the device editor shows them:
// where each value lives in a device type record and how it is shown.

#include "engine/algorithms/AlgorithmDescription.h"

#include <vector>

std::vector<kyv::algorithms::ParameterDescription> PasteParameters();

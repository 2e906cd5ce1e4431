#pragma once
// The chip locator run for the chip classifier's compact vectors: one chip
// box located by its joint blobs, its feature block kept for the classifier
// values, and the classifier values themselves (the new set averages each
// measure of the two halves leaving out a half at 0, the old set adds them).

#include "engine/components/features/FeatureBlock.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <string>

// The feature block of the last chip locator run.
FeatureBlock& chip_feature_block();

// Locates the chip in the box of image. A first call (followUp 0) leaves
// its result for the follow-up calls on the same component, then adds the
// joint fill, bright-centre and tombstone checks the type's GENERAL_p
// values ask for, and copies the results; a follow-up call only refreshes
// the feature block. 0 (nothing written) when the box touches the image
// border, else 1.
int run_chip_locator(int x0, int y0, int x1, int y1, int orientation, unsigned char* image,
                     int stretch, int followUp, int cutMode, AlgResults& results, int fillLimit,
                     const std::string& typeName);
// The result of the last first call (tests).
int chip_locator_carried_result();

// Values 1 to 10 of the chip classifier's compact vectors, at index 0 to 9.
using ChipFeatureValues = std::array<int, 10>;
ChipFeatureValues new_chip_feature_values(const FeatureBlock& block);
ChipFeatureValues old_chip_feature_values(const FeatureBlock& block);

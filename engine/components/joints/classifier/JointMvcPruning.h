#pragma once
// Pruning a joint model once its type has 2500 good samples: the stored
// samples outside the model (rows 1200 to 2499) that lie in sparsely
// covered regions take the places of model samples in the most crowded
// ones, so that the model spreads over the whole population. The pruned
// model is written as the type's model file, which every later build
// reads.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <span>
#include <string>
#include <vector>

// The rows a pruning counts on: 2500 rows of normalised values (row-major,
// kJointMvcFeatureRoom values a row), the model's first n of them, the used
// features and the squared threshold.
struct JointPruneRows
{
    std::vector<float> values;
    int n = 0;
    std::vector<int> active;
    float threshold2 = 0.0F;
};

// One counting pass: for q = limit - 1 down to 0, counts[q] = the model
// samples n - 1, n - 8, n - 15, ... other than q within the threshold of row
// q. With stop at 0 or above the pass ends at the first q counted above it.
// The largest count among the rows below n; ran_to_zero tells whether the
// pass reached q = 0.
int count_joint_neighbours(const JointPruneRows& rows, int limit, int stop, std::span<int> counts,
                           bool* ran_to_zero);

// The number of samples swapped; 0 when the model file already exists or
// the view buffer is in use; -1 when the type has fewer than 2500 good
// samples, no held model, a model of no samples, or the model file cannot
// be written (logged; the held model is then unchanged). Waits 1 ms on the
// engine clock per candidate row.
int prune_joint_mvc_dataset(const std::string& type);

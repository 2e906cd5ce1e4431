#pragma once
// Judging one solder joint's feature vector against its type's model, and
// collecting passing joints as good samples while training.

#include <span>
#include <string>

// Nearest-neighbour distance of features to type's held model, in units of
// standard deviation x sqrt(n); the search stops at the first sample within
// the threshold. -1.0 without a held model or samples. threshold receives T.
float joint_mvc_distance(std::span<const int> features, const std::string& type, float* threshold);
// The distance of the joint to its type's model, or -1.0 when the
// classifier gives no decision (mode 0 or 1 with the classifier not enabled,
// no entry, 500 or fewer good samples, no model). The joint passes when the
// distance is at most the threshold.
float joint_mvc_classify(int label, const std::string& type, int feature_count,
                         std::span<const int> features, int orientation, float* threshold);
// Appends a passing joint to its type's good-sample file: 0 when done or not
// wanted, 1 when it cannot be written or training is not permitted.
int save_joint_mvc_sample(int feature_count, int result, std::span<const int> features,
                          const std::string& type);
// Appends a joint record's values to its type's good-sample file when the
// record passed (result 1) and the type has fewer than 2500 samples.
void save_joint_data(const std::string& type, int result, std::span<const int> values);

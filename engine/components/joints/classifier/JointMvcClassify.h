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

// What the classifier tool asks of each inspected joint: 0 nothing, 1 save
// it as a good sample, 2 keep it as a display sample, 3 false-fail and 4
// false-accept correction.
inline constexpr int kJointToolDisplaySample = 2;
int get_joint_mvc_tool_state();
void set_joint_mvc_tool_state(int state);

// Keeps a joint as a display sample in bad-data slot 0 (the bad-data count
// becomes 1): the running count of display samples (never reset) places it
// and is slot 0's sample count (at most 2499); from the 2500th on only the
// count moves. Its verdict is 1 when distance is at most threshold. 0.
int add_joint_mvc_display_sample(int feature_count, int previous_result,
                                 std::span<const int> features, const std::string& type,
                                 float distance, float threshold);

// The joint classifier's say on one inspected joint (mode not 0, classifier
// enabled): with the type's classifier flag (CAMDATA value 1 bit 7) the
// joint is classified and, when there is a decision, passes exactly when
// the distance is at most the threshold; tool state 2 then keeps it as a
// display sample with the verdict from before. The verdict (1 pass, 0 fail).
struct JointMvcJudgement
{
    int verdict = 0;
    float distance = -1.0F;
    float threshold = 0.0F;
};
JointMvcJudgement judge_joint_with_mvc(int label, const std::string& type,
                                       std::span<const int> features, int orientation, int verdict,
                                       bool classifierFlag);

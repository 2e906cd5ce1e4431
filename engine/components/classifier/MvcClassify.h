#pragma once
// The chip classifier's verdict: a weighted nearest-neighbour rule over the
// good and bad samples of a component's device type. In classifying mode it
// replaces the algorithm's presence score with 200 (good) or 0 (bad).

#include "engine/components/classifier/MvcDatabase.h"

#include <array>
#include <string>
#include <string_view>

inline constexpr int kMvcGood = 200;
inline constexpr int kMvcBad = 0;
inline constexpr int kMvcUnknownType = -1;

// Weighted squared distance between a stored sample and a vector over the
// type's features (not its square root).
double mvc_sample_distance(const MvcDatabase& database, const MvcSample& sample, const int* values,
                           int typeIndex, std::string_view type);
// 200, 0 or -1 (type unknown). Verbosity 0 silent, 1 errors and the verdict on
// the console, 2 also the distances. The out values are optional.
int mvc_nn_classify(const int* values, std::string_view type, std::string_view component,
                    int verbosity, int size, double* nearest = nullptr, double* second = nullptr,
                    int* same = nullptr);
int mvc_nn_classify(const MvcDatabase& database, const int* values, std::string_view type,
                    std::string_view component, int verbosity, int size, double* nearest,
                    double* second, int* same);
// The per-component entry: values holds 20 features. The old result unless
// classifying a known type.
int mvc_classify(const int* values, int size, std::string_view component, std::string_view type,
                 int oldResult);
// 1 when the chip should be collected for training instead of classified.
int family_train_step(std::string_view type);
// result, confidence, 100, result > 99 for the component last classified;
// 0, 0, 100, 0 for any other.
void get_last_mvc_result(int* results, std::string_view component);
// The last result of mvc_classify (200 at start).
int last_mvc_classify_result();
// The last vector handed to mvc_classify with its component and type.
struct MvcLastVector
{
    std::array<int, kMvcVectorValues> values{};
    std::string component;
    std::string type;
};
MvcLastVector last_mvc_vector();

// The configuration's family-training setting (above 0 on; bit 1 writes
// log/auto_train.txt) and the classifier setting logged as MVCN.
void set_mvc_family_training(int setting);
int mvc_family_training();
void set_mvc_classifier_setting(int setting);
// Back to the start (tests).
void reset_mvc_classification_state();

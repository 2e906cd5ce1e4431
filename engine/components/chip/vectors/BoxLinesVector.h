#pragma once
// The box "lines" vector of the bright-box and dark-box algorithms: the
// start of the box along the profile and the grey mean and sigma of its
// first quarter, middle half and last quarter, with the darkest smoothed
// value of the middle, classified by the chip classifier.

#include <string>

inline constexpr int kBoxLinesFeatures = 8;

// The profile holds size values; [start, start + length) is the box (at
// most 300 long); alongOrigin is the image position of profile value 0 and
// the box runs across from acrossStart to acrossEnd. -1 when the length is
// below 1, else the classifier's answer. The vector goes to features when
// given (kBoxLinesFeatures values).
int mvc_box_lines(const int* profile, int size, int start, int length, int alongOrigin,
                  int acrossStart, int acrossEnd, bool horizontal, const std::string& name,
                  const std::string& type, int orientation, int* features = nullptr);

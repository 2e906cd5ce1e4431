#pragma once
// Small pieces the result charts share with the statistics and the host
// reports: the doubling of the small bins of a histogram, the machine part
// of a feeder text and the process capability of a mean and spread within a
// process window.

#include <string>

// Multiplies each of the first `count` values that is not 0 and below
// `limit` by `factor`.
void scale_small_values(int* values, int count, int limit, int factor);

// The machine or stencil part of a feeder text made of a machine name, "-"
// and a feeder number ("PM1-F7" gives "PM1"): the text up to its first "-",
// at most `limit` characters, into `out`; its length.
int get_feeder_machine(const std::string& feeder, std::string& out, int limit);

// The CpK of a mean and a standard deviation within a process window of
// +/- width / 2 about 0 (a sigma of 0 counts as 1); 0 for a width of 0 or
// less, which has no window.
double cpk_of_mean_sigma(int mean, int sigma, int width);

#pragma once
// The box-statistics family of 2-D component algorithms: box statistics on
// one or three sub-boxes ('d'), presence from the box histogram with a body
// edge ('p' not "pa"), region statistics with a correlation edge ('u'), the
// focus measure of a box ('y') and the entry of a letter without an
// algorithm. Each fills the component's AlgResults from
// the current type's geometry in the scan context.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <string>

// One presence value from up to three (mean, sigma) pairs: s picks the
// single-box statistic, m the three-box combination.
int combine_box_statistics(int s, int m, const std::array<int, 3>& mean,
                           const std::array<int, 3>& sigma);
int proc_box_stats(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& type,
                   AlgResults& results);
int histogram_presence_entry(int x1, int y1, int x2, int y2, int dsp, int ori,
                             const std::string& name, const std::string& type, AlgResults& results);
// Presence from the whole box's histogram and the body's position across
// it from a line correlation through the centre ('u').
int region_stats_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
int focus_of_box(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                 AlgResults& results);
int no_algorithm_entry(int x1, int y1, int x2, int y2, AlgResults& results);
int ok_to_shift_polarity();
void allow_polarity_shift();
// The image plane that a type's leds_on bits choose (bit 0 plane 1 - the
// first image -, bit 1 plane 2, bit 2 plane 3, the highest bit set wins)
// made the current image while colour inspection is off and the
// multi-image setting is on; the previous current image comes back when it
// goes out of scope.
class LedsOnImagePlane
{
public:
    explicit LedsOnImagePlane(int ledsOn);
    ~LedsOnImagePlane();
    LedsOnImagePlane(const LedsOnImagePlane&) = delete;
    LedsOnImagePlane& operator=(const LedsOnImagePlane&) = delete;

private:
    unsigned char* previous_;
};

// The presence limit P declares the measure absent (P > 0: below P; P < 0:
// above -P; 0: never).
bool presence_declares_absent(int limit, int measure);

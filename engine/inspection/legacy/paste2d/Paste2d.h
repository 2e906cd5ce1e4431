#pragma once
// The 2-D paste inspection of the older road (device types beginning "pa"):
// the deposit's paste pixels found by a grey threshold (after smoothing and
// blanking by a second image where the type asks), its area against the
// nominal area, its centroid offset and the bridging towards its
// neighbours, in the component's AlgResults. Two variants serve one low
// image (also colour views) and a plainly smoothed count. Scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <string>
#include <vector>

struct Paste2dState
{
    std::vector<unsigned char> workBuffer; // XS x YS, the first image's copy
    int callCount = 0;
    int savedImageCount = 1;
    // The scales file's "S" values 1-3: second-image smoothing and the body
    // divisors of its region.
    int smoothEnable = 0;
    int smoothDivisorX = 3;
    int smoothDivisorY = 3;
    bool firstComponent = true; // the work buffer is zeroed for the view's first
    std::array<int, 10> eRecord{1, 1, 3, 1, 128, 14, 1, 50, 1, 5};
    // Thresholds of the last deposit.
    int psthr = 0;
    int psthrLess1 = 0;
    int ppthr = 0;
    int blran = 0;
    int blcol = 0;
};

Paste2dState& paste2d_state();
// A view ended: its next component is the first of the next view.
void paste2d_view_ended();

int paste2d(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
            const std::string& type, AlgResults& results);
int single_low_image_paste_inspect(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                                   const std::string& type, AlgResults& results);
int smoothed_paste_inspect(int x1, int y1, int x2, int y2, int ori, const std::string& name,
                           const std::string& type, AlgResults& results);

// The area figure: 1000 when the count (tenths of a pixel) covers p percent
// of the body (bx x by microns); 0 for a nominal area of 0.
int paste_area_figure(long long countTenths, int bx, int by, int p);

// The "E" record of the scales file: its text after the letter, and the
// record read (fewer numbers leave the rest as they were).
std::string write_e_record();
void parse_e_record(const char* text);

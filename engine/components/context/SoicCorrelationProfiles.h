#pragma once
// The working profiles of one SOIC correlation search run: the score and
// position profiles of the area scan, the running-maximum profiles of the row
// location and the two band analysers of its fallback. They live in the
// component context (about 160 KiB, too much for the scan thread's stack in
// a search built per component) and are emptied after every run.

#include "engine/image/legacy/profiles/ProfileAnalyser.h"

struct SoicCorrelationProfiles
{
    CProfile score1;
    CProfile score2;
    CProfile position1;
    CProfile position2;
    CProfile max1;
    CProfile max2;
    // Band-contrast analysers of score1 and score2.
    CProfileAnalyser band1{nullptr};
    CProfileAnalyser band2{nullptr};

    void Free()
    {
        for (CProfile* p : {&score1, &score2, &position1, &position2, &max1, &max2})
            p->Clear();
        band1 = CProfileAnalyser(nullptr);
        band2 = CProfileAnalyser(nullptr);
    }
};

#pragma once
// Shared set-up of the paste tests: the paste world of the road's support
// library (round scales, a height calibration of a chosen grey-to-height
// factor, the in-memory services, synthetic height images).

#include "tools/roadworld/PasteWorld.h"

#include <gtest/gtest.h>

namespace pastetest
{

// A run over one pin of H/G = g: the factor becomes exactly g.
inline void CalibrateTo(CCalPaste& cal, double g)
{
    ASSERT_TRUE(CalibratedTo(cal, g));
    ASSERT_DOUBLE_EQ(cal.GetGreyToHeight(), g);
}

} // namespace pastetest

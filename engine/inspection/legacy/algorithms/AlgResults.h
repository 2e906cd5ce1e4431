#pragma once
// What every 2-D component algorithm fills for one component, and the current
// device type's geometry the algorithms read, loaded at the start of every
// component (lengths in whole camera pixels, already exchanged between x and
// y for parts at 90 and 270 degrees).

#include <array>

inline constexpr int kAlgResultCount = 23;
// Presence, the two end offsets and the offset across (hundredths of a
// pixel), skew (degrees x skew precision), the rotation applied (degrees) at
// 8, defect counts at 9-11, 13, 15, 16, 19-22.
using AlgResults = std::array<int, kAlgResultCount>;

enum AlgResultIndex : int
{
    kResultPresence = 0,
    kResultEndOffset1 = 1,
    kResultEndOffset2 = 2,
    kResultAcrossOffset = 3,
    kResultSkew = 4,
    kResultRotation = 8,
    // The bus's kyv_rsBRIDGING, kyv_rsTWEEZE, kyv_rsSOLDER_JOINT and
    // kyv_rsROW_OFFSET (its generated header is not below this library).
    kResultBridging = 9,
    kResultTweeze = 10,
    kResultSolderJoint = 11,
    kResultRowOffset = 13,
};

struct CurTypeGeometry
{
    int searchWidth = 0;
    int searchHeight = 0;
    double bodyLengthX = 0;
    double bodyLengthY = 0;
    double bodyOffsetX = 0;
    double bodyOffsetY = 0;
    int bodyColour = 0;
    int bodyFlags = 0;
    std::array<int, 5> leads{}; // length x, y, offset x, y, pitch
    int ledsOn = 0;
    std::array<int, 5> pads{};
    int padValue6 = 0;
    std::array<int, 4> numPins{}; // North, South, East, West
    int presenceLimit = 0;
    int offsetLimit = 0;
    std::array<int, 4> camdata{}; // "Procs" 1-4
    std::array<int, 4> filter{};
    std::array<int, 8> extra{};
};

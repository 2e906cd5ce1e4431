#pragma once
// The polarity checks reach two neighbours of the older road through hooks:
// the device navigation (the type editor's walk over free-floating polarity
// boxes) and the result drawing's plane switching (a spot measured in a
// colour plane). The engine program points both hooks at them for its life.

class PolarityNeighboursForEngine
{
public:
    PolarityNeighboursForEngine();
    ~PolarityNeighboursForEngine();
    PolarityNeighboursForEngine(const PolarityNeighboursForEngine&) = delete;
    PolarityNeighboursForEngine& operator=(const PolarityNeighboursForEngine&) = delete;
};

#pragma once
// The engine's polarity checks of the older road: the dispatch's
// orientation step and free-floating polarity step, and the bus table's
// orientation measures. The engine program holds one for its life; the
// steps are emptied again when it goes.

class PolarityForEngine
{
public:
    PolarityForEngine();
    ~PolarityForEngine();
    PolarityForEngine(const PolarityForEngine&) = delete;
    PolarityForEngine& operator=(const PolarityForEngine&) = delete;
};

#pragma once
// The engine's type-offset and board-rotation steps of the per-device
// dispatch, and the type-offset report of the COM table. The engine program
// holds one for its life; it empties its steps with it.

class OffsetStepsForEngine
{
public:
    OffsetStepsForEngine();
    ~OffsetStepsForEngine();
    OffsetStepsForEngine(const OffsetStepsForEngine&) = delete;
    OffsetStepsForEngine& operator=(const OffsetStepsForEngine&) = delete;
};

#pragma once
// The engine's area coverage step of the per-device dispatch. The engine
// program holds one for its life; it empties the step with it.

class AreaCoverageForEngine
{
public:
    AreaCoverageForEngine();
    ~AreaCoverageForEngine();
    AreaCoverageForEngine(const AreaCoverageForEngine&) = delete;
    AreaCoverageForEngine& operator=(const AreaCoverageForEngine&) = delete;
};

#pragma once
// The end of board's hold on the repeatability study: every board's
// committed results are appended to the engine's study.

#include "engine/results/links/RepeatabilityLink.h"

class RepeatabilityForEngine : public RepeatabilityLink
{
public:
    void AppendRrResults() override;
};

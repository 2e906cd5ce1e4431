#pragma once
// The solder-joint check that the older 2-D bright-box algorithm asks of
// the component measures: each joint judged by the joint inspection. The
// blob border trace and the laser-line check of the same link are not
// answered here.

#include "engine/inspection/links/OlderMeasuresLink.h"

class JointsForOlderMeasures final : public OlderMeasuresLink
{
public:
    // The joint box as a lead-end box, the direction as the joint's side
    // (0 left, 1 up, 2 right, 3 down); the joint inspection reads its limits
    // from the type, so t1 to t3 are not used. 0 when the joint fails.
    std::optional<int> InspectJoint(const std::string& type, const std::string& name,
                                    const PasteBox& joint, int direction, int t1, int t2,
                                    int t3) override;
};

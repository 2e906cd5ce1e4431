/*
 * Has a solder joint of the older 2-D measures judged by check_joint from its type, box and side;
 * the last argument is fixed at 0.
 */
#include "engine/program/components/JointsForOlderMeasures.h"

#include "engine/components/joints/JointInspection.h"

std::optional<int> JointsForOlderMeasures::InspectJoint(const std::string& type,
                                                        const std::string& /*name*/,
                                                        const PasteBox& joint, int direction,
                                                        int /*t1*/, int /*t2*/, int /*t3*/)
{
    return check_joint(type, joint.x1, joint.y1, joint.x2, joint.y2, direction, 0);
}

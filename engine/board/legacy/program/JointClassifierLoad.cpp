/*
 * Settles how the joint classifier starts for a board. The models are reset before the status file
 * is looked at, so an unusable board name, a missing file or an "OFF" line all end with just that
 * reset.
 */
#include "engine/board/legacy/program/JointClassifierLoad.h"

#include "engine/board/legacy/program/JointStatusFile.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"

#include <string>

void load_joint_classifier_state()
{
    if (older_config().jointClassifierMode != 1)
        return;
    ClassifiersLink& link = classifiers_link();
    if (!link.ResetJointModels())
    {
        KYV_FEATURE_OFF("load_all_data", "cad", "joint classifier");
        return;
    }
    const auto paths = joint_status_paths(get_board_name(), "load_all_data");
    if (!paths)
        return;
    const auto first = read_joint_status_line(paths->file);
    if (!first)
    {
        // The fresh file reads "OFF", so this load returns as it would for a file already off.
        if (!create_joint_status_off(*paths))
            legacy_output::Log("load_all_data: %s could not be written", paths->file.c_str());
        return;
    }
    if (!joint_status_is_on(*first))
        return;
    // "ON " alone does not start training: without the permission setting the classifier goes to
    // mode 3 and inspects.
    if (older_config().jointClassifierPermission != 0)
    {
        link.SetJointTrainingMode(1);
        link.SetJointTraining();
        link.BuildJointModelsLate();
    }
    else
    {
        link.SetJointTrainingMode(3);
        link.SetJointInspecting();
    }
}

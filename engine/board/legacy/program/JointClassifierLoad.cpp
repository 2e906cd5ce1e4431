#include "engine/board/legacy/program/JointClassifierLoad.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{

// The status file's first line is short; the rest is not read.
constexpr std::size_t kStatusLineRoom = 16;

// "ON " (second character 'N') marks training wanted.
bool StatusOn(const std::vector<std::string>& lines)
{
    return !lines.empty() && lines[0].size() >= 2 && lines[0][1] == 'N';
}

void CreateStatusOff(const std::string& folder, const std::string& status)
{
    std::error_code error;
    std::filesystem::create_directories(legacy_files::Native(folder), error);
    if (!legacy_files::WriteAtomic(status, "OFF\n"))
        legacy_output::Log("load_all_data: %s could not be written", status.c_str());
}

} // namespace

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
    const std::string board = get_board_name();
    if (!kyv::paths::IsSafeName(board))
    {
        legacy_output::Log("load_all_data: board name \"%s\" is no safe folder name: joint "
                           "classifier status not read",
                           board.c_str());
        return;
    }
    const std::string folder = "data/Mv/mvc_" + board;
    const std::string status = folder + "/mvc_" + board + "_status.txt";
    const auto lines = legacy_files::ReadLines(status, kStatusLineRoom);
    if (!lines)
    {
        CreateStatusOff(folder, status);
        return;
    }
    if (!StatusOn(*lines))
        return;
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

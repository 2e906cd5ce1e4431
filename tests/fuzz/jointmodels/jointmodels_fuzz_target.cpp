// Feeds one input as a joint classifier model file, as a good-sample file
// and line by line to the line readers. Nothing may crash or hang; a model
// that is taken holds 1 to 10 features and at most 2500 samples, a build
// at most 1202 samples, and no reader reports more values than its room.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "fuzz/common/FuzzFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = split_joint_mvc_lines(text);
    static auto model = std::make_unique<JointMvcModel>();
    *model = JointMvcModel{};
    if (parse_joint_mvc_model(lines, *model))
    {
        if (model->feature_count < 1 || model->feature_count > kJointMvcFeatureRoom)
            FuzzFail("a model of a feature count outside 1 .. 10");
        if (model->sample_count < 0 || model->sample_count > MAX_NUMBER_OF_GOOD_DATA)
            FuzzFail("a model of more samples than its columns hold");
        // What the reader takes, the writer gives back the same.
        static auto again = std::make_unique<JointMvcModel>();
        *again = JointMvcModel{};
        const auto written = split_joint_mvc_lines(format_joint_mvc_model(*model));
        if (!parse_joint_mvc_model(written, *again) || again->sample_count != model->sample_count ||
            again->samples != model->samples || again->stats != model->stats)
            FuzzFail("a model written and read again differs");
    }
    *model = JointMvcModel{};
    model->feature_count = kJointMvcFeatures;
    fill_joint_mvc_samples(lines, *model);
    if (model->sample_count < 0 || model->sample_count > kJointMvcBuildReadLimit)
        FuzzFail("a build took more samples than its read limit");
    std::array<int, 3 * kJointMvcFeatures> values{};
    for (const std::string& line : lines)
    {
        if (read_int_fields(line, std::span(values).first(5)) > 5 ||
            read_tagged_pair_fields(line, values, kJointMvcFeatures) > 2 * kJointMvcFeatures ||
            read_tagged_triple_fields(line, values, kJointMvcFeatures) > 3 * kJointMvcFeatures)
            FuzzFail("a line reader read past its room");
    }
    return 0;
}

/*
 * Applies the operator's edits to one type's joint model and keeps the good-sample file, the model
 * file and the model held in memory in step. The mask and factor edits read a file into lines,
 * swap the lines concerned, replace the file and change the held model last, so a failed write
 * leaves memory as it was. Reset and copy rewrite whole files and then bring memory in line with
 * them. The held model is looked up and changed under the store's lock, because other threads
 * reach the same slots.
 */
#include "engine/components/joints/classifier/JointMvcEdits.h"

#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace
{

// Thresholds and factors beyond this do not fit the model file's "%f".
constexpr float kFactorLimit = 1e9F;

std::string Joined(std::span<const std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool Exists(const std::optional<std::filesystem::path>& file)
{
    std::error_code error;
    return file && std::filesystem::exists(*file, error);
}

// A file of the source folder: the folder as typed (a relative folder of
// plain names, '/' or '\' between them, a trailing separator or none).
std::optional<std::filesystem::path> SourceFile(std::string folder, const std::string& name)
{
    // Both separators become '/' so that the check sees one form, and trailing ones go:
    // "data\Mv\mvc_b2\" is checked as "data/Mv/mvc_b2", then turned back and joined to the name
    // with a single '\'.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!mvc_is_safe_relative_path(folder) || !kyv::paths::IsSafeName(name))
    {
        log_printf("joint MVC: source folder \"%s\" or file \"%s\" refused: plain relative "
                   "names only\n",
                   folder.c_str(), name.c_str());
        return std::nullopt;
    }
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return kyv::paths::ToNative(MakeRootedPath(folder + "\\" + name));
}

std::optional<std::vector<std::string>> ReadSource(std::string folder, const std::string& name)
{
    const auto file = SourceFile(std::move(folder), name);
    return file ? read_joint_mvc_lines(*file) : std::nullopt;
}

} // namespace

int set_joint_mvc_mask(const std::string& type, const std::array<int, 8>& mask)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcModel* held = held_joint_mvc_model(s, type);
    if (held == nullptr)
        return 0;
    const auto goodFile = current_good_file(type);
    // The temporary file lies in data\Mv and the target in the board's folder below it; the rename
    // works only while both are on one file system.
    const auto goodTemporary = joint_mvc_shared_file("mvc_", type, "_g_bis.txt");
    const auto goodLines = goodFile ? read_joint_mvc_lines(*goodFile) : std::nullopt;
    if (!goodLines || !goodTemporary)
        return 0;
    // The old mask and weight lines are dropped wherever they stand and one new pair goes on top,
    // so the file ends up with one of each; the other lines keep their order. The weights all
    // return to 1.0 here, while those of the model file and the held model stay.
    std::string good = "M " + joint_mvc_int_fields(mask) + "\nW";
    for (std::size_t j = 0; j < mask.size(); ++j)
        good += " 1.0";
    good += "\n";
    for (const std::string& line : *goodLines)
        if (!joint_mvc_line_tagged(line, 'M') && !joint_mvc_line_tagged(line, 'W'))
            good += line + "\n";
    if (!replace_joint_mvc_file(*goodTemporary, *goodFile, good))
        return 0;
    const auto modelFile = current_model_file(type);
    if (Exists(modelFile))
    {
        constexpr std::size_t kMaskLine = 5;
        auto lines = read_joint_mvc_lines(*modelFile);
        const auto temporary = current_joint_mvc_file("mmvc_", type, "_bis.mvc");
        if (!lines || lines->size() <= kMaskLine || !temporary)
            return 0;
        (*lines)[kMaskLine] = joint_mvc_int_fields(mask);
        if (!replace_joint_mvc_file(*temporary, *modelFile, Joined(*lines)))
            return 0;
    }
    std::copy(mask.begin(), mask.end(), held->mask.begin());
    return 0;
}

int set_threshold_factor(const std::string& type, float factor)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcModel* held = held_joint_mvc_model(s, type);
    const auto modelFile = current_model_file(type);
    // No held model or no path leaves lines empty, so the one test below covers these cases as
    // well as an unreadable file.
    auto lines = held != nullptr && modelFile ? read_joint_mvc_lines(*modelFile) : std::nullopt;
    const auto temporary = current_joint_mvc_file("mmvc_", type, "_temp.txt");
    constexpr std::size_t kThresholdLine = 4;
    if (!lines || lines->size() <= kThresholdLine || !temporary)
        return 0;
    if (!std::isfinite(factor) || std::fabs(factor) > kFactorLimit)
    {
        log_printf("joint MVC: threshold factor %g of %s refused\n", static_cast<double>(factor),
                   type.c_str());
        return 0;
    }
    // Works on a copy because the threshold is needed for the file, while the held model may
    // change only once that file is in place. The two sample tables alone take 200,000 bytes (2 x
    // 10 x 2500 x 4), hence the heap and not the stack.
    auto work = std::make_unique<JointMvcModel>(*held);
    JointMvcModel& changed = *work;
    changed.threshold_factor = factor;
    compute_joint_mvc_model_threshold(changed);
    // Under "%f" the largest finite float takes 47 characters with a sign, so two of them, the
    // blank and the end mark need 96 of the 128.
    char line[128];
    std::snprintf(line, sizeof line, "%f %f", static_cast<double>(changed.threshold),
                  static_cast<double>(changed.threshold_factor));
    (*lines)[kThresholdLine] = line;
    if (!replace_joint_mvc_file(*temporary, *modelFile, Joined(*lines)))
        return 0;
    held->threshold_factor = changed.threshold_factor;
    held->threshold = changed.threshold;
    return 0;
}

// Goes from the good-sample file to the model file to memory and stops at the first failure: with
// result 2 the samples are already gone while the held model still stands.
int reset_current_type_jmvc(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const auto goodFile = current_good_file(type);
    if (!Exists(goodFile))
        return 1;
    const int variant = older_config().jointClassifierValue;
    const bool jointType = !type.empty() && type[0] == 's';
    std::string header;
    if (jointType)
    {
        // Variant 0 gives "M " with eight "1 " and "W " with eight "1.0 ". An 's' type of another
        // variant gets the two bare tags, and a type of another letter an empty file.
        const int features = variant == 0 ? kJointMvcFeatures : 0;
        header = "M ";
        for (int j = 0; j < features; ++j)
            header += "1 ";
        header += "\nW ";
        for (int j = 0; j < features; ++j)
            header += "1.0 ";
        header += "\n";
    }
    if (!mvc_rewrite_file(*goodFile, header))
        return 1;
    const auto modelFile = current_model_file(type);
    if (Exists(modelFile))
    {
        std::error_code error;
        if (!std::filesystem::remove(*modelFile, error))
        {
            log_printf("joint MVC: cannot delete %s: %s\n", modelFile->c_str(),
                       error.message().c_str());
            return 2;
        }
    }
    // A model that is not held has nothing in memory to reset.
    if (JointMvcModel* held = held_joint_mvc_model(s, type))
    {
        // A fresh model clears samples, statistics and from_file at once. It is copied into the
        // same slot under the type's name, so the slot stays taken, now with 0 samples.
        auto blank = std::make_unique<JointMvcModel>();
        blank->name = type;
        blank->variant = variant;
        blank->feature_count = variant == 0 && jointType ? kJointMvcFeatures : held->feature_count;
        blank->threshold_factor = 1.0F;
        blank->mask.fill(1);
        blank->weights.fill(1.0F);
        *held = *blank;
    }
    update_population_entry(type);
    if (get_joint_mvc_mode() == JOINT_MVC_INSPECTING)
    {
        joint_mvc_decrement_mode();
        log_printf("reset_current_type_jmvc training_mvc_mode = %d\n",
                   joint_mvc_mode_from_counter());
    }
    return 0;
}

// Both required sources are read before the first write, so a missing one leaves the type's own
// files alone. The model is asked for first: when both are missing the answer is 3, not 2.
int copy_equivalent_database(const std::string& type, const std::string& source_type,
                             const std::string& source_folder)
{
    const auto model = ReadSource(source_folder, "mmvc_" + source_type + ".mvc");
    if (!model)
        return 3;
    const auto good = ReadSource(source_folder, "mvc_" + source_type + "_g.txt");
    if (!good)
        return 2;
    // The source may have no bad-data file; the type then gets an empty one, which also drops its
    // old bad data.
    const auto bad = ReadSource(source_folder, "mvc_" + source_type + "_b.txt");
    const auto goodFile = current_good_file(type);
    const auto modelFile = current_model_file(type);
    const auto badFile = current_bad_file(type);
    if (model->empty() || !goodFile || !modelFile || !badFile)
        return 4;
    // The first line of a model file is the type's name, so it is swapped for the new one;
    // subspan(1) needs at least one line, which the test above ensures.
    const std::string modelText = type + "\n" + Joined(std::span(*model).subspan(1));
    if (!mvc_rewrite_file(*goodFile, Joined(*good)) || !mvc_rewrite_file(*modelFile, modelText) ||
        !mvc_rewrite_file(*badFile, bad ? Joined(*bad) : std::string()))
        return 4;
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    update_population_entry(type);
    // A held model is read again into its own slot, whose index is its distance from the start of
    // the array.
    if (const JointMvcModel* held = held_joint_mvc_model(s, type))
        read_joint_mvc_file(type, static_cast<int>(held - s.models->data()));
    else
        build_data_matrix(type, 0);
    return 1;
}

#pragma once
// The joint classifier's test board "b1": a library of flagged and plain
// types, a placement file, generated good samples of a cluster around 100,
// 200, ..., 800, and the classifier's stores, modes and settings put back
// after each test.

#include "ComponentsFixture.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcClassify.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/components/joints/classifier/JointMvcModels.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace joint_fixture
{

using Vector = std::array<int, kJointMvcFeatures>;

// A good sample of the cluster around 100, 200, ..., 800: sample i varies
// every feature by a few counts.
inline Vector ClusterSample(int i)
{
    Vector v{};
    for (int j = 0; j < kJointMvcFeatures; ++j)
        v[static_cast<std::size_t>(j)] = 100 * (j + 1) + ((i * (j + 3)) % 11) - 5;
    return v;
}

class JointClassifierTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        std::ostringstream library;
        for (const auto& [name, camdata] : std::vector<std::pair<std::string, int>>{
                 {"sa", 128}, {"sb", 129}, {"sc", 1}, {"ra", 128}})
            library << "DEVICE " << name
                    << "\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n"
                       "THRESH 10 20 30 40 50 60 70 80 90 95 11 12\nCAMDATA "
                    << camdata << " 0 0 0\n\n";
        std::ofstream("data/dizovid.dat", std::ios::binary) << library.str();
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
        set_view_file_name("b1.vew");
        set_plx_file_name("b1.plx");
        Placement({"sa"});
        older_config().jointClassifierMode = 1;
        older_config().jointClassifierPermission = 1;
        reset_joint_mvc_models();
        // The engine never resets the display samples' count; each test
        // starts it afresh.
        joint_mvc_store().display_count = 0;
    }

    void TearDown() override
    {
        set_joint_mvc_tool_state(0);
        joint_mvc_store().bad_count = 0;
        reset_joint_mvc_models();
        reset_older_config();
        set_joint_mvc_training_permission(0);
        joint_mvc_reset_mode();
        set_view_file_name("");
        set_plx_file_name("");
        forget_current_database();
        ComponentsTest::TearDown();
    }

    static void Placement(const std::vector<std::string>& types)
    {
        std::filesystem::create_directories("cad");
        std::ofstream out("cad/b1.plx", std::ios::binary);
        int k = 0;
        for (const std::string& type : types)
            out << "d 10 20 C" << ++k << ' ' << type << "\n";
    }

    static std::filesystem::path Folder() { return "data/Mv/mvc_b1"; }

    // The good-sample file of type: the mask line, the weight line, n
    // cluster samples and `falseFails` false-fail lines.
    static void WriteGood(const std::string& type, int n,
                          const std::string& mask = "1 1 1 1 1 1 1 1", int falseFails = 0)
    {
        std::filesystem::create_directories(Folder());
        std::ofstream out(Folder() / ("mvc_" + type + "_g.txt"), std::ios::binary);
        out << "M " << mask << " \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n";
        for (int k = 0; k < falseFails; ++k)
            out << "f 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8 label\n";
        for (int i = 0; i < n; ++i)
        {
            for (const int v : ClusterSample(i))
                out << v << ' ';
            out << "\n";
        }
    }

    static const JointMvcModel* Held(const std::string& type)
    {
        return held_joint_mvc_model(joint_mvc_store(), type);
    }

    // A one-feature model of the given samples in slot 0, with its entry.
    static void OneFeatureModel(const std::vector<int>& values)
    {
        JointMvcStore& s = joint_mvc_store();
        if (!s.models)
            s.models = std::make_unique<std::array<JointMvcModel, kJointMvcSlots>>();
        JointMvcModel& m = (*s.models)[0];
        m = JointMvcModel{};
        m.name = "sa";
        m.feature_count = 1;
        m.mask[0] = 1;
        m.sample_count = static_cast<int>(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            m.samples[0][i] = values[i];
        s.model_count = 1;
        compute_joint_mvc_statistics("sa", 0, 0);
        compute_joint_mvc_threshold("sa", 0);
    }
};

} // namespace joint_fixture

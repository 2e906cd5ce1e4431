#pragma once
// The chip classifier's state put back around a test: an empty
// database and training tables, mode 0, no family training, application 0,
// the view file "demo.plx", and the folders the training files go to.

#include "ComponentsFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/lighting/legacy/LightModes.h"

#include <filesystem>
#include <sstream>
#include <string>

// The lines of text beginning with start.
inline int CountLinesStarting(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// The classifier alone: an empty database, mode 0, no family training.
class ChipClassifierTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        chip_classifier_store().Reset();
        reset_mvc_classification_state();
        store_mvc_training_mode(0);
        set_mvc_family_training(0);
    }
    void TearDown() override
    {
        chip_classifier_store().Reset();
        store_mvc_training_mode(0);
        set_mvc_family_training(0);
        ComponentsTest::TearDown();
    }
};

// With the training tables, the application, the view file and folders.
class ChipTrainingTest : public ChipClassifierTest
{
protected:
    void SetUp() override
    {
        ChipClassifierTest::SetUp();
        set_current_application(0);
        set_view_file_name("demo.plx");
        zero_chips_and_types();
        build_mvc_training_matrix(-1);
        std::filesystem::create_directories("data/Mv");
        std::filesystem::create_directories("cad");
        std::filesystem::remove("data/Mv/good.txt");
        std::filesystem::remove("data/Mv/bad.txt");
    }
    void TearDown() override
    {
        set_current_application(0);
        zero_chips_and_types();
        ChipClassifierTest::TearDown();
    }
};

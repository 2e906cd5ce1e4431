#pragma once
// Pad classification around a test: scales of 10 microns a pixel, an empty
// pad table and classifier, and a scene whose one bright pad the classifier
// calls bad (PlantOneBadPad).

#include "ComponentsFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/pads/PadTable.h"
#include "engine/paste/calibration/Scales.h"

#include <sstream>
#include <string>

class PadClassifierTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({10, 1});
        older_paste_scales().SetYScale({10, 1});
        pad_table() = PadTable{};
        set_pad_pair_values(0, 0);
        set_pad_auto_learn_counts(9, 9);
        chip_classifier_store().Reset();
        std::filesystem::create_directories("log");
        std::filesystem::create_directories("cad");
    }
    void TearDown() override
    {
        pad_table() = PadTable{};
        store_mvc_training_mode(0);
        chip_classifier_store().Reset();
        set_view_file_name("");
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        ComponentsTest::TearDown();
    }
    static int Parse(const std::string& text)
    {
        std::istringstream in(text);
        return parse_pad_table(in, pad_table(), "cad/t.tpp");
    }
    // Twelve pads of class "s" of the type, 6 pixels apart across a
    // component centred at (80, 60) on a dark image; the classifier (mode 3)
    // knows the zero vector as good and one bright pad's vector as bad; the
    // first pad is painted bright, so a board of no good rows fails it.
    void PlantOneBadPad(const std::string& type)
    {
        std::string text = "t " + type + " 0\n";
        for (int i = 0; i < 12; ++i)
            text +=
                "p 20 20 " + std::to_string(i * 60 - 330) + " 0 1 P" + std::to_string(i) + " s\n";
        Parse(text);
        const std::string padType = "p-" + type + "-s";
        chip_classifier_store().Change(
            [&](MvcDatabase& db)
            {
                db.good[0].SetName("G");
                db.good[0].SetType(padType);
                db.bad[0].values[0] = 25;
                db.bad[0].values[5] = 100;
                db.bad[0].SetName("B");
                db.bad[0].SetType(padType);
                int t = 0;
                add_mvc_sample_to_type(db, 0, true, padType, &t);
                add_mvc_sample_to_type(db, 0, false, padType, &t);
                db.types[0].featureCount = 12;
                db.types[0].weight.fill(1);
                db.goodSamples = 1;
                db.badSamples = 1;
            });
        store_mvc_training_mode(3);
        for (int y = 58; y < 63; ++y)
            for (int x = 45; x < 50; ++x)
                red_[static_cast<std::size_t>(y * width_ + x)] = 240;
    }
    ScalePair savedX_, savedY_;
};

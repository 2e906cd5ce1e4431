#pragma once
// The older code's working folder with a library type, the console's lines
// captured, and a recording inspection: each saved image's presence and
// result are the test's (by file name), its presence reaches the
// statistics block as the colour measure feeds it, and the text viewer only
// records the files it was asked to show.

#include "LegacyFixture.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/savedimages/RunStatistics.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include <map>
#include <memory>
#include <utility>

class CapturedLines final : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { text_ += text + "\n"; }
    std::string text_;
};

class SavedImagesFixture : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        LoadLibrary(TypeText("r0805"));
        reset_saved_image_runs();
        SetMessageListBox(std::make_shared<CMessageListBox>(lines_, 100000));
        SavedImageInspection& inspection = saved_image_inspection();
        inspection.inspect = [this](const std::string& path)
        {
            const std::string name = std::filesystem::path(path).filename().string();
            inspected_.push_back(name);
            const auto found = images_.find(name);
            const std::pair<int, int> image =
                found == images_.end() ? std::make_pair(0, -1) : found->second;
            last_ = image.first;
            add_statistics_values(&last_, 1);
            return image.second;
        };
        inspection.presence = [this] { return last_; };
        inspection.showText = [this](const char* file)
        {
            shown_.push_back(file);
            return 1;
        };
    }

    void TearDown() override
    {
        SetMessageListBox(nullptr);
        reset_saved_image_runs();
        LegacyFixture::TearDown();
    }

    // A saved image file of the given presence and result.
    void Image(const std::string& folder, const std::string& name, int presence, int result = 0)
    {
        std::filesystem::create_directories(root_ / folder);
        Write(folder + "/" + name, "P5\n1 1\n255\n");
        images_[name] = {presence, result};
    }

    std::string Console() const { return lines_->text_; }

    std::shared_ptr<CapturedLines> lines_ = std::make_shared<CapturedLines>();
    std::map<std::string, std::pair<int, int>> images_;
    std::vector<std::string> inspected_;
    std::vector<std::string> shown_;
    int last_ = 0;
};

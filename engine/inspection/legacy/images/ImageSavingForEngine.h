#pragma once
// The engine's image saving and result drawing of the older road: fills the
// dispatch's image save, outline and colour-plane steps and the service
// image of inspect_box, the COM table's image entries (save, last box,
// list inspection, loader), and answers the inspectors' result header and
// error image in the older layout. The engine program holds one for its
// life; the steps and entries go with it.

#include "engine/inspection/links/InspectorLinks.h"

class ImageSavingForEngine final : public BoxResultLink
{
public:
    ImageSavingForEngine();
    ~ImageSavingForEngine() override;
    ImageSavingForEngine(const ImageSavingForEngine&) = delete;
    ImageSavingForEngine& operator=(const ImageSavingForEngine&) = delete;

    std::optional<BoxResultAnswer> SaveBoxResultAndImage(const BoxResult& result) override;
    std::optional<int> ErrorTextImageSetting() override;

private:
    LinkInstallation<BoxResultLink> installed_;
};

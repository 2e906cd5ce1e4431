/*
 * Holds the one image-saving state as a function-local static, built on first use, and puts its
 * fields back to their start values under its own lock.
 */
#include "engine/inspection/legacy/images/ImageSaveState.h"

ImageSaveState& image_save_state()
{
    static ImageSaveState state;
    return state;
}

void reset_image_save_state()
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    // A freshly built state supplies the start values, so the defaults stand only in the header.
    // The fields are copied one by one because the mutex makes the whole struct unassignable.
    ImageSaveState fresh;
    s.savedImagesBudget = fresh.savedImagesBudget;
    s.imageletList.clear();
    s.frameCounter = fresh.frameCounter;
    s.imageSaveMode = fresh.imageSaveMode;
    s.typeFilter = fresh.typeFilter;
    s.nameFilter = fresh.nameFilter;
    s.saveCount = fresh.saveCount;
    s.imageSaveClass = fresh.imageSaveClass;
    s.imageNamePattern = fresh.imageNamePattern;
    s.requests.clear();
    s.servedRequest.clear();
    s.servedKind = fresh.servedKind;
    s.requestCompleted = false;
    s.selectedDx = s.selectedDy = s.selectedRotation = 0;
    s.useOriginalType = false;
    s.repeatabilityRun = false;
    s.loadedImagePath.clear();
    s.framePostProgram = fresh.framePostProgram;
    s.runProgram = fresh.runProgram;
}

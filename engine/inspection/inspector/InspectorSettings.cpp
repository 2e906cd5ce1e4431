/*
 * Reads the inspectors' settings into one plain struct, starting from its member defaults. Child
 * filters out missing and invalid sections, so each group of values is overwritten only when its
 * element is there, and the groups do not depend on each other.
 */
#include "engine/inspection/inspector/InspectorSettings.h"

#include "engine/frame/config/InspUnitConfigSettings.h"

namespace
{

ConfigSectionPtr Child(const ConfigSectionPtr& section, const char* name)
{
    // Tests the parent first, so an empty pointer can be passed in, and turns an invalid child
    // into an empty pointer; callers then need a single test.
    if (!section || !section->IsValid())
        return {};
    ConfigSectionPtr child = section->GetSection(name);
    return child && child->IsValid() ? child : ConfigSectionPtr{};
}

MaskLevelMode ModeOf(const std::string& text)
{
    if (text == "UseBoardSurface")
        return MaskLevelMode::UseBoardSurface;
    if (text == "UseAverage")
        return MaskLevelMode::UseAverage;
    if (text == "UseBoardSurfaceForBadMask")
        return MaskLevelMode::UseBoardSurfaceForBadMask;
    // An unknown, misspelt or differently cased text ends here too, since the comparisons are
    // exact.
    return MaskLevelMode::UseDepositImage;
}

} // namespace

InspectorSettings ReadInspectorSettings(const ConfigSectionPtr& unitSection)
{
    InspectorSettings s;
    const ConfigSectionPtr inspection = Child(unitSection, "Inspection");
    if (!inspection)
        return s;
    const InspectionSettings general = ReadInspectionSettings(inspection);
    s.saveDepositImage = general.saveDepositImage;
    s.maskLevelMode = ModeOf(general.maskLevelCalculationMode);
    // Without this element the assignments are skipped and the struct's starting values stay.
    if (const ConfigSectionPtr processing = Child(inspection, "ImageProcessing"))
    {
        const ImageProcessingSettings p = ReadImageProcessingSettings(processing);
        s.smoothImage = p.smoothImage;
        s.convertToCameraView = p.convertToCameraView;
        s.enhanceContrastForDisplay = p.enhanceContrastForDisplay;
        s.filterRectifiedImages = p.filterRectifiedImages;
        s.maxPasteHeight = p.maxPasteHeight;
        s.qfpRatioHorToVer = p.qfpRatioHorToVer;
        s.processOddAngles = p.processOddAngles;
        s.enableFalseBridgeFilter = p.enableFalseBridgeFilter;
    }
    if (const ConfigSectionPtr interpolation = Child(inspection, "DepositInterpolation"))
    {
        const DepositInterpolationSettings d = ReadDepositInterpolationSettings(interpolation);
        s.applyInterpolation = d.applyInterpolation;
        s.interpolateInHeightRange = d.interpolateInHeightRange;
        s.gapTolerancePixel = d.gapTolerancePixel;
        s.heightToleranceMicron = d.heightToleranceMicron;
    }
    return s;
}

// The height image of one location's inspection (LocationInspection.h), step
// by step: the working image copied and decimated, a saved image's factor,
// the deposit window, the filters, odd angles turned straight, the mask
// level, the header of row 0, the display image and the measurement window.

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/log/Console.h"
#include "engine/image/ImageOperations.h"
#include "engine/inspection/inspector/InspectorFiles.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/inspection/inspector/LocationImageOps.h"
#include "engine/inspection/inspector/LocationInspection.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kStem = "ActiveInspector";

} // namespace

// The steps build on one another through frame_: the window needs the scaled pad, turning the
// image moves the window, and the header needs the final mask level. The display image is copied
// once the header is in place, and the measurement window comes last because it restricts the
// working image to a region. A failed copy is the one way to false.
bool ActiveInspector::LocationInspection::PrepareImage()
{
    const PasteInspectionUnit& unit = inspector_.services_.paste.inspectionUnit;
    cameraView_ = unit.GetUseCameraViewRepresentation();
    training_ = unit.IsBareBoardTraining();
    if (!CopyWorkingImage())
        return false;
    TakeStoredFactor();
    PlaceDepositWindow();
    FilterWorkingImage();
    StraightenOddAngle();
    SetMaskLevel();
    WriteOrReadHeader();
    MakeDisplayImage();
    SetMeasurementWindow();
    return true;
}

bool ActiveInspector::LocationInspection::CopyWorkingImage()
{
    LocationFrame& f = frame_;
    if (f.info->ImageWidth <= 0 || f.info->ImageHeight <= 0)
    {
        ConsolePrintf("Inspector Error Bad Image\n");
        UnitLogError(kStem, "Bad image, width=" + std::to_string(f.info->ImageWidth) +
                                " height=" + std::to_string(f.info->ImageHeight));
        return false;
    }
    if (!CopyContainerImage(*f.info, f.working))
        return false;
    // Decimation can leave nothing of a small image, which is why the size is tested again below.
    if (f.factor > 0)
        decimate_image(f.working, f.factor, f.factor, 0);
    if (f.working.Width() <= 0 || f.working.Height() <= 0)
    {
        ConsolePrintf("Inspector Error Bad Image\n");
        UnitLogError(kStem, "Bad image, width=" + std::to_string(f.working.Width()) +
                                " height=" + std::to_string(f.working.Height()));
        return false;
    }
    // These are the sizes after decimation. StraightenOddAngle replaces them when it cuts the
    // image, and the window limits rely on them.
    imageWidth_ = f.working.Width();
    imageHeight_ = f.working.Height();
    return true;
}

void ActiveInspector::LocationInspection::TakeStoredFactor()
{
    LocationFrame& f = frame_;
    // A live image's pad and extras were already scaled in PlaceDeviceType. A saved image was
    // decimated before it was stored, and its factor is known only once its first row can be read.
    if (f.live)
        return;
    if (const std::optional<int> stored = ReadStoredDecimationFactor(f.working))
    {
        f.storedFactor = *stored;
        f.padWidth /= f.storedFactor;
        f.padHeight /= f.storedFactor;
        // The extras are truncated to whole microns before the division, unlike those of a live
        // image.
        f.extraX = Trunc(f.extraX) / f.storedFactor;
        f.extraY = Trunc(f.extraY) / f.storedFactor;
    }
}

void ActiveInspector::LocationInspection::PlaceDepositWindow()
{
    LocationFrame& f = frame_;
    const InspectorServices& services = inspector_.services_;
    const PasteScales& scales = services.paste.scales;
    const ::Location& loc = *f.location;
    const int orientation = loc.Orientation;
    // The factor applied in this inspection goes before the one read from a saved image; 0 means
    // that the search sizes are used unscaled.
    const int divisor = f.factor > 0 ? f.factor : f.storedFactor;
    if (f.calibration)
    {
        // A calibration target is searched in the whole image less the extras. The X extra counts
        // once and the Y extra once per side, in the same way as StraightenOddAngle adds them: 200
        // lines with an extra of 10 lines leave 180.
        f.winWidth = Round(imageWidth_ - scales.MicronsToPixelsX(f.extraX));
        f.winHeight = Round(imageHeight_ - 2 * scales.MicronsToScanLines(f.extraY));
    }
    else
    {
        double first = f.geometry.searchFirst;
        double second = f.geometry.searchSecond;
        // The library's search sizes hold for the unturned part, so an odd number of quarter turns
        // swaps them.
        if (f.quarter % 2 == 1)
            std::swap(first, second);
        if (divisor > 0)
        {
            first = Round(first / divisor);
            second = Round(second / divisor);
        }
        f.winWidth = static_cast<int>(first);
        f.winHeight = static_cast<int>(second);
    }
    const bool oddAngle = orientation % 90 != 0;
    // For a saved image the angle is just noted for the measurement, as its pixels are not turned
    // again. A live image gets its angle in StraightenOddAngle.
    if (inspector_.settings_.processOddAngles && oddAngle && !f.live)
        inspector_.measure_.offsetRotation = ComputeResidualRotation(orientation);
    double shift = 0.0;
    if (!cameraView_)
    {
        // Microns of height that move the laser line by one scan line. At a laser angle of 45
        // degrees and 20 microns per line, a PasteParameter7 of 100 moves the window by 5 lines.
        // In camera view the shift stays 0.
        const double perLine = std::tan(services.paste.heightCalibration.GetLaserAngle()) *
                               scales.ScanLinesToMicrons(1);
        if (perLine != 0.0)
            shift = loc.PasteParameter7 / perLine;
    }
    // Centre 50 and width 21 give 50 - 10.5 + 0.5 = 40, so the window covers columns 40 to 60.
    f.winX = Trunc(f.centreX - f.winWidth / 2.0 + 0.5);
    // A window past the far edge is pushed back at its full size. If it is larger than the image
    // this makes the start negative, so the cut at 0 must come afterwards: width 120 in an image
    // of 100 starts at -20 and ends as 0 with width 100.
    if (f.winX + f.winWidth > imageWidth_)
        f.winX = imageWidth_ - f.winWidth;
    f.winY = Trunc(f.centreY - f.winHeight / 2.0 + shift + 0.5);
    if (f.winY + f.winHeight > imageHeight_)
        f.winY = imageHeight_ - f.winHeight;
    if (f.winX < 0)
    {
        f.winWidth += f.winX;
        f.winX = 0;
    }
    if (f.winY < 0)
    {
        f.winHeight += f.winY;
        f.winY = 0;
    }
}

void ActiveInspector::LocationInspection::FilterWorkingImage()
{
    LocationFrame& f = frame_;
    const InspectorServices& services = inspector_.services_;
    InspectorSettings& settings = inspector_.settings_;
    const ::Location& loc = *f.location;
    const int orientation = loc.Orientation;
    // Mirrored before the filters, so that the steps from here on see the image the right way up.
    if (f.live && f.info->UpsideDown)
        mirror_image(f.working, 0);
    // The camera value is a percentage of at least 100. Together with sizePercent it needs the
    // factor 0.0001: a pad of 20 x 10 with 100 and 120 gives an expected area of 240.
    const int cameraValue = f.calibration ? 100 : std::max(f.geometry.cameraValue, 100);
    f.expectedArea =
        inspector_.measure_.sizePercent * f.padWidth * f.padHeight * cameraValue * 0.0001;

    // Live height images from the laser are filtered here. Camera views, bare board training and
    // saved images take the other branch.
    if (!cameraView_ && !training_ && f.live)
    {
        median_filter_image(f.working, 3, 3, 2);
        fill_dark_gaps_horizontal(f.working, 15, 50.0);
        fill_dark_gaps_vertical(f.working, 15, 50.0, true);
        if (settings.smoothImage)
            blur_image_3x3(f.working);
        // Cleared last, after the filters that may have written to the border.
        clear_roi_border(f.working);
    }
    else
    {
        // This changes the inspector's settings, not the frame, so the 0 outlasts this location.
        settings.qfpRatioHorToVer = 0;
        // True when the longer side lies along X: a wide part at 0 or 180 degrees, or a tall or
        // square one at 90 or 270.
        const bool alongX = (loc.Width > loc.Height && orientation % 180 == 0) ||
                            (loc.Width <= loc.Height && orientation % 180 == 90);
        const bool a501k =
            services.frameStore != nullptr && services.frameStore->GetCameraType() == 1;
        // With training ruled out, a live image that reaches this branch is a camera view.
        if (!training_ && alongX && settings.filterRectifiedImages && a501k && f.live)
        {
            median_filter_image(f.working, 3, 3, 2);
            fill_dark_gaps_horizontal(f.working, 15, 50.0);
        }
    }
}

void ActiveInspector::LocationInspection::StraightenOddAngle()
{
    LocationFrame& f = frame_;
    InspectorServices& services = inspector_.services_;
    const PasteScales& scales = services.paste.scales;
    const int orientation = f.location->Orientation;
    const bool oddAngle = orientation % 90 != 0;
    // An even angle keeps the window that PlaceDepositWindow found.
    if (!inspector_.settings_.processOddAngles || !oddAngle || training_)
        return;
    const double extraLines = scales.MicronsToScanLines(f.extraY);
    if (f.live)
    {
        // The part to cut out is the deposit window widened by the bridging extras. Its width is
        // made a multiple of 8: a window of 45 with an extra of 6 gives 51, plus 10 is 61, which
        // becomes 56.
        int x1 = Trunc(f.centreX - f.winWidth / 2.0);
        int y1 = Trunc(f.centreY - f.winHeight / 2.0 - extraLines);
        int w1 = (Trunc(scales.MicronsToPixelsX(f.extraX) + f.winWidth) + 10) / 8 * 8;
        int h1 = Trunc(2 * extraLines + f.winHeight);
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        h1 = std::min(h1, imageHeight_ - y1);
        // The left edge goes down to a multiple of 8 before the width is limited, so that the two
        // together stay inside the image: 37 becomes 32, and an image 200 wide then leaves room
        // for 168.
        x1 = x1 / 8 * 8;
        w1 = std::min(w1, imageWidth_ - x1) / 8 * 8;
        inspector_.measure_.offsetRotation = ComputeResidualRotation(orientation);
        // The image is turned before it is cut, so the corners of the cut are filled from real
        // pixels where the image has them. Turning about the deposit's centre leaves centreX and
        // centreY valid.
        rotate_location_image(f.working, f.centreX, f.centreY, inspector_.measure_.offsetRotation,
                              0);
        // An empty cut keeps the whole turned image along with its size and centre.
        if (w1 > 0 && h1 > 0)
        {
            f.working.SetROI(x1, y1, w1, h1);
            std::unique_ptr<CImage> cut = f.working.CopyROI(IMAGE_GRAY_8U);
            if (cut)
                f.working = std::move(*cut);
            // The centre moves into the cut image: 60 with a left edge of 32 becomes 28.
            f.centreX -= x1;
            f.centreY -= y1;
            imageWidth_ = f.working.Width();
            imageHeight_ = f.working.Height();
        }
        // Replaces the position noted in PlaceDeviceType, which held for the image before the cut.
        // It is stored in hundredths, the unit in which PlaceDeviceType reads the position for a
        // saved image.
        services.types.SetPadSize(f.type, f.designator, orientation, Trunc(f.centreX * 100),
                                  Trunc(f.centreY * 100));
    }
    // The window sits at a fixed place in the cut image, so it no longer depends on the centre.
    // This applies to saved images too.
    f.winX = 2;
    f.winY = Trunc(extraLines);
    if (f.winWidth + 2 > imageWidth_)
        f.winWidth = imageWidth_ - 2;
    if (f.winY + f.winHeight > imageHeight_)
        f.winHeight = imageHeight_ - f.winY;
}

void ActiveInspector::LocationInspection::SetMaskLevel()
{
    LocationFrame& f = frame_;
    // A saved image gets its mask level from the header instead.
    if (!f.live)
        return;
    const InspectorSettings& settings = inspector_.settings_;
    const PasteServices& paste = inspector_.services_.paste;
    f.gain = 1.0;
    // ComputeMaskLevel subtracts this level in both modes, so it has to be measured first.
    if (settings.maskLevelMode == MaskLevelMode::UseBoardSurface ||
        settings.maskLevelMode == MaskLevelMode::UseBoardSurfaceForBadMask)
        inspector_.surfaceLevel_ = DepositImageLevel(f.working) - f.info->ReferenceLevel;
    ComputeMaskLevel(f.working);
    // The gaps are filled after the mask level was taken, so the filled pixels do not affect it.
    if (cameraView_ && !paste.heightCalibration.IsActive())
    {
        if (!training_)
        {
            fill_dark_gaps_vertical(f.working, 2, 50.0, true);
            fill_dark_gaps_horizontal(f.working, 2, 50.0);
        }
        clear_roi_border(f.working);
    }
    if (settings.applyInterpolation && cameraView_)
    {
        median_filter_image(f.working, 3, 3, 1);
        fill_dark_gaps_vertical(f.working, settings.gapTolerancePixel,
                                settings.heightToleranceMicron, settings.interpolateInHeightRange);
        clear_roi_border(f.working);
    }
}

void ActiveInspector::LocationInspection::WriteOrReadHeader()
{
    LocationFrame& f = frame_;
    // Written after the filters, which would change the pixels of row 0. The gain is still 1 here,
    // as the contrast is stretched later and just in the display copy.
    if (f.live)
        WriteLocationImageHeader(f.working, {f.factor, f.maskLevel, f.gain});
    else if (const std::optional<LocationImageHeader> header = ReadLocationImageHeader(f.working))
    {
        // Without a readable header the frame's defaults stay, level 0 and gain 1.
        f.maskLevel = header->maskLevel;
        f.gain = header->contrastGain;
    }
}

void ActiveInspector::LocationInspection::MakeDisplayImage()
{
    LocationFrame& f = frame_;
    f.display = f.working;
    // EnhanceContrast works through f.maskLevel and f.gain. The level is kept here and put back at
    // the end, because the measurement runs on the unstretched working image.
    const double maskBefore = f.maskLevel;
    // These stand when no enhancement is set, so that a requested image has a matching level and
    // gain either way.
    f.enhancedMask = f.maskLevel;
    f.enhancedGain = f.gain;
    if (inspector_.settings_.enhanceContrastForDisplay)
    {
        EnhanceContrast(f.display);
        if (cameraView_)
        {
            smooth_location_image(f.display, 10, 3);
            clear_roi_border(f.display);
        }
        f.enhancedMask = f.maskLevel;
        f.enhancedGain = f.gain;
    }
    f.gain = 1.0;
    f.maskLevel = maskBefore;
}

// Hands the results of the preparation to measure_, which measure_location receives together with
// the working image. Positions and sizes are in pixels and lines of the image as it is now,
// decimated or cut.
void ActiveInspector::LocationInspection::SetMeasurementWindow()
{
    LocationFrame& f = frame_;
    InspectionLocation& measure = inspector_.measure_;
    measure.centreX = f.centreX;
    measure.centreY = f.centreY;
    measure.nominalWidth = f.padWidth;
    measure.nominalHeight = f.padHeight;
    measure.searchWidth = f.winWidth;
    measure.searchHeight = f.winHeight;
    measure.boardLevel = f.maskLevel;
    measure.heightScale = f.gain;
    // An empty window sets no region.
    if (f.winWidth > 0 && f.winHeight > 0)
        f.working.SetROI(f.winX, f.winY, f.winWidth, f.winHeight);
}

double ActiveInspector::LocationInspection::DepositImageLevel(CImage& image)
{
    const LocationFrame& f = frame_;
    // The window is taken two columns narrower, but at least one column wide, so the region is not
    // empty in X.
    const int width = std::max(f.winWidth - 2, 1);
    if (f.winHeight > 0)
        image.SetROI(f.winX, f.winY, width, f.winHeight);
    const double level = robust_dark_level(f.expectedArea, image, false, nullptr);
    // The full region is put back, because the filters that follow would otherwise work on the
    // window alone.
    image.SetROI(0, 0, image.Width(), image.Height());
    return level;
}

// Called for the working image and, with enhancement on, again for the stretched display copy. The
// surface level is scaled by the gain in between, so it matches the image passed in.
void ActiveInspector::LocationInspection::ComputeMaskLevel(CImage& image)
{
    LocationFrame& f = frame_;
    const InspectorSettings& settings = inspector_.settings_;
    const double surfaceLevel = inspector_.surfaceLevel_;
    switch (settings.maskLevelMode)
    {
    case MaskLevelMode::UseBoardSurface:
        ConsolePrintf("Old Mask = %lf, ", f.maskLevel);
        f.maskLevel -= surfaceLevel;
        ConsolePrintf("New Mask = %lf\n", f.maskLevel);
        break;
    case MaskLevelMode::UseAverage:
        // A deposit level of 20 and a reference level of 30 give 25.
        f.maskLevel = (DepositImageLevel(image) + f.info->ReferenceLevel) / 2;
        break;
    case MaskLevelMode::UseBoardSurfaceForBadMask:
    {
        const double gain = settings.enhanceContrastForDisplay ? f.gain : 1.0;
        const double surfaceHeight = std::fabs(surfaceLevel) *
                                     inspector_.services_.paste.heightCalibration.GetGreyToHeight();
        // The mask is corrected when the surface is off by more than 50 in height. With 4 per grey
        // level a difference of 10 gives 40 and changes nothing, while 30 gives 120 and does.
        // Dividing by the gain undoes the scaling of the surface level, and a gain of 0 skips the
        // test.
        if (gain != 0.0 && surfaceHeight / gain > 50)
            f.maskLevel -= surfaceLevel;
        break;
    }
    case MaskLevelMode::UseDepositImage:
    default:
        f.maskLevel = DepositImageLevel(image);
        break;
    }
}

void ActiveInspector::LocationInspection::EnhanceContrast(CImage& display)
{
    LocationFrame& f = frame_;
    const double greyToHeight = inspector_.services_.paste.heightCalibration.GetGreyToHeight();
    const int maxPasteHeight = inspector_.settings_.maxPasteHeight;
    // Without a usable scale or maximum the image, gain and mask level stay unchanged.
    if (greyToHeight <= 0.0 || maxPasteHeight <= 0)
        return;
    // The gain spreads the greys up to the maximum height over 255 levels. A maximum of 100 at 2
    // per grey level is 50 levels, so 5.1 + 0.1 is truncated to 5. The 0.1 keeps a quotient just
    // below a whole number from losing a step.
    const int gain = Trunc(255.0 / (maxPasteHeight / greyToHeight) + 0.1);
    f.gain = gain;
    f.maskLevel = stretch_image_contrast(display, f.maskLevel, gain);
    // The surface level was measured on the unstretched image and must be scaled before the mask
    // level is computed for the stretched one.
    inspector_.surfaceLevel_ *= gain;
    ComputeMaskLevel(display);
}

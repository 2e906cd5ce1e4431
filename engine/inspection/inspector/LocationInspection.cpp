// The inspection of one location image: pacing, the device type's geometry,
// the height image's preparation and header, the display image, the paste
// measurement, the stored record, the failure handling and the tail.

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardElements.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/TileDisplay.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/InspectorFiles.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/inspection/inspector/LocationFrame.h"
#include "engine/inspection/inspector/LocationImageOps.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/ResultsSummary.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr const char* kStem = "ActiveInspector";

int Trunc(double value)
{
    return static_cast<int>(value);
}

int Round(double value)
{
    return static_cast<int>(value + 0.5);
}

bool IsCalibrationType(const std::string& type)
{
    return !type.empty() && type[0] == 'c';
}

// The standard machine: the registry root holds the usual path.
bool IsStandardMachine()
{
    static const bool standard = !IsNonDefaultRegistryRoot();
    return standard;
}

} // namespace

bool ActiveInspector::InspectLocation(ImageContainer* container)
{
    const RunParameters& run = run_->Parameters();
    const PasteScales& scales = services_.paste.scales;
    const bool single = run_->SingleLocation();

    // A. Admission
    LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "Inspecting %s",
               container && container->Location ? container->Location->name.c_str() : "?");
    const int inspected = run_->InspectedCount();
    if (theScanActive.load() && run.inspectorSleep != 0 && run.sleepFrequency > 0 &&
        inspected % run.sleepFrequency == 0)
        kyv::timing::SleepFor(std::chrono::milliseconds(run.inspectorSleep));
    if (inspected == 0 && DisplayMode() == 1 && tiles_)
    {
        std::lock_guard display(InspectorDisplayMutex());
        tiles_->Clear();
    }
    if (container == nullptr)
    {
        ConsolePrintf("Error Image Container is NULL\n");
        return false;
    }
    if (container->Location == nullptr || container->CurrentImageCount < 1 || !container->Images)
    {
        UnitLogError(kStem, "Bad image, width=0");
        return false;
    }
    LocationFrame f;
    f.container = container;
    f.location = container->Location;
    f.info = &container->Images[0];
    if (f.info->ImageWidth == 0)
    {
        UnitLogError(kStem, "Bad image, width=0");
        return false;
    }
    if (!single)
    {
        if (ReferenceRestartMark.load() && ReferencesTakenMark.load())
            ReferenceRestartMark.store(false);
        NewRunMark.store(false);
    }
    f.record.location = f.location;
    measure_ = InspectionLocation{};
    measure_.scanColumn = (f.info->SourceX1 + f.info->SourceX2) / 2;
    measure_.scanRow = (f.info->SourceY1 + f.info->SourceY2) / 2;
    if (f.info->ImageStart == nullptr)
    {
        Tail(f.location, 0, run_->InspectedCount());
        return true;
    }

    // B. Location and device type
    const ::Location& loc = *f.location;
    const int orientation = loc.Orientation;
    f.type = loc.DeviceType;
    f.designator = loc.name;
    measure_.referenceOffset = services_.calibrations.LocationOffset(loc.DeviceType, loc.name);
    StoredImagesLink& stored = stored_images_link();
    f.live = !run.locationListRun && !stored.InspectingImageFiles();
    if (stored.InspectingImageFiles() && !stored.HasStoredImageNames().value_or(false))
        f.type = InspectorTypeLibrary::kStoredImageType;
    f.calibration = IsCalibrationType(f.type);
    const auto skip = [&]
    {
        UnitLogError(kStem,
                     "Could not place DB data for devType=" + f.type + "on refDes=" + f.designator);
        return true;
    };
    if (!f.calibration && !services_.types.Select(f.type, f.designator, orientation, f.geometry))
        return skip();
    const int width = f.info->ImageWidth;
    const int height = f.info->ImageHeight;
    if (services_.display != nullptr && !f.calibration)
    {
        const int displayWidth = services_.display->Width();
        const int displayHeight = services_.display->Height();
        if (displayWidth >= 2 && displayHeight >= 1 &&
            (width > displayWidth / 2 || height > displayHeight))
            f.factor = std::max(width / (displayWidth / 2) + 1, height / displayHeight + 1);
    }
    f.extraX = loc.BridgingExtraX;
    f.extraY = loc.BridgingExtraY;
    if (f.live)
    {
        f.centreX = f.info->CentreX;
        f.centreY = f.info->CentreY;
        if (f.factor > 0)
        {
            f.centreX /= f.factor;
            f.centreY /= f.factor;
            f.extraX /= f.factor;
            f.extraY /= f.factor;
        }
        if (!f.calibration)
            services_.types.SetPadSize(f.type, f.designator, orientation, Trunc(f.centreX * 100),
                                       Trunc(f.centreY * 100));
    }
    else
    {
        int padX = 0;
        int padY = 0;
        if (!services_.types.StoredImagePadSize(f.designator, padX, padY))
            return skip();
        if (!f.calibration &&
            !services_.types.Select(f.type, f.designator, orientation, f.geometry))
            return skip();
        f.centreX = padX * 0.01;
        f.centreY = padY * 0.01;
    }
    measure_.name = loc.name;
    measure_.type = f.type;
    measure_.cadLocation = f.location;
    int sizePercent = 100;
    if (f.calibration)
    {
        if (f.type.size() > 1 && f.type[1] == '2' && loc.ParentShape != nullptr)
            measure_.shapeNumber = std::atoi(loc.ParentShape->GetName().c_str());
        int padMicronsX = 0;
        int padMicronsY = 0;
        if (f.type.size() > 3 && f.type[2] == '_' &&
            std::sscanf(f.type.c_str() + 3, "%dx%df%d", &padMicronsX, &padMicronsY, &sizePercent) ==
                3)
        {
            f.padWidth = padMicronsX / (scales.PixelsToMicronsX(100) * 0.01);
            f.padHeight = padMicronsY / (scales.ScanLinesToMicrons(100) * 0.01);
        }
    }
    else
    {
        f.padWidth = f.geometry.bodyWidth;
        f.padHeight = f.geometry.bodyLength;
        if (f.factor > 0)
        {
            f.padWidth /= f.factor;
            f.padHeight /= f.factor;
        }
    }
    measure_.sizePercent = sizePercent == 0 ? 100 : sizePercent;
    measure_.orientation = orientation;
    measure_.offsetCorrectionX = scales.MicronsToPixelsX(loc.ShapeOffsetX);
    measure_.offsetCorrectionY = scales.MicronsToScanLines(loc.ShapeOffsetY);
    f.quarter = orientation % 90 == 45 ? 0 : Trunc(orientation / 90.0 + 0.5);
    if (f.quarter % 2 == 1)
    {
        std::swap(f.padWidth, f.padHeight);
        measure_.quarterTurn = true;
    }

    // C. Image preparation
    if (!PrepareImage(f))
        return false;

    // D. Display
    bool shown = false;
    int tileX = 0;
    int tileY = 0;
    if (tiles_)
    {
        std::lock_guard display(InspectorDisplayMutex());
        if (single)
            shown =
                tiles_->ShowSingle(f.display.Data(), f.display.Width(), f.display.Height(), true);
        else if (DisplayMode() == 1)
            shown = tiles_->AddTile(f.display.Data(), f.display.Width(), f.display.Height());
        tileX = tiles_->LastTileX();
        tileY = tiles_->LastTileY();
    }
    f.measured = f.working;

    // E. Measurement
    const bool drawOnTiles = shown && (DisplayMode() == 1 || single);
    const int errorCode =
        measure_location(*measures_, &f.working, nullptr, measure_, f.record, !drawOnTiles,
                         drawOnTiles ? tileX : 0, drawOnTiles ? tileY : 0);
    if (errorCode == 0)
        view_count_link().NoteViewInspected();

    // F. Result
    if (settings_.saveDepositImage)
        SaveDepositImages(loc, "", f.display);
    if (single)
        services_.store.SetCurrentRecord(f.record);
    else if (!services_.paste.inspectionUnit.IsBareBoardTraining())
    {
        f.record.Int(PasteColumn::LocationValue) = loc.SpareInt;
        f.record.Int(PasteColumn::MaskLevel) = Trunc(f.maskLevel * 1000);
        services_.store.AddRecord(f.record);
    }
    const int inspectedNow = run_->CountInspected();
    if (!IsStandardMachine() && services_.unit.ScanSave())
        SaveScanImage(f, errorCode);
    std::string createName;
    const bool create = run_->TakeImageCreateRequest(createName);
    if ((errorCode != 0 && !single) || create)
        ReportFailure(f, errorCode, create ? &createName : nullptr);

    Tail(f.location, errorCode, inspectedNow);
    return true;
}

bool ActiveInspector::PrepareImage(LocationFrame& f)
{
    const PasteScales& scales = services_.paste.scales;
    PasteInspectionUnit& unit = services_.paste.inspectionUnit;
    const ::Location& loc = *f.location;
    const int orientation = loc.Orientation;
    const bool cameraView = unit.GetUseCameraViewRepresentation();
    const bool training = unit.IsBareBoardTraining();

    // C1, C2: the working image, decimated.
    if (f.info->ImageWidth <= 0 || f.info->ImageHeight <= 0)
    {
        ConsolePrintf("Inspector Error Bad Image\n");
        UnitLogError(kStem, "Bad image, width=" + std::to_string(f.info->ImageWidth) +
                                " height=" + std::to_string(f.info->ImageHeight));
        return false;
    }
    if (!CopyContainerImage(*f.info, f.working))
        return false;
    if (f.factor > 0)
        decimate_image(f.working, f.factor, f.factor, 0);
    if (f.working.Width() <= 0 || f.working.Height() <= 0)
    {
        ConsolePrintf("Inspector Error Bad Image\n");
        UnitLogError(kStem, "Bad image, width=" + std::to_string(f.working.Width()) +
                                " height=" + std::to_string(f.working.Height()));
        return false;
    }
    int imageWidth = f.working.Width();
    int imageHeight = f.working.Height();

    // C3: the factor a saved image carries.
    if (!f.live)
        if (const std::optional<int> stored = ReadStoredDecimationFactor(f.working))
        {
            f.storedFactor = *stored;
            f.padWidth /= f.storedFactor;
            f.padHeight /= f.storedFactor;
            f.extraX = Trunc(f.extraX) / f.storedFactor;
            f.extraY = Trunc(f.extraY) / f.storedFactor;
        }
    const int divisor = f.factor > 0 ? f.factor : f.storedFactor;

    // C4: the deposit window.
    if (f.calibration)
    {
        f.winWidth = Round(imageWidth - scales.MicronsToPixelsX(f.extraX));
        f.winHeight = Round(imageHeight - 2 * scales.MicronsToScanLines(f.extraY));
    }
    else
    {
        double first = f.geometry.searchFirst;
        double second = f.geometry.searchSecond;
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
    if (settings_.processOddAngles && oddAngle && !f.live)
        measure_.offsetRotation = ComputeResidualRotation(orientation);
    double shift = 0.0;
    if (!cameraView)
    {
        const double perLine = std::tan(services_.paste.heightCalibration.GetLaserAngle()) *
                               scales.ScanLinesToMicrons(1);
        if (perLine != 0.0)
            shift = loc.PasteParameter7 / perLine;
    }
    f.winX = Trunc(f.centreX - f.winWidth / 2.0 + 0.5);
    if (f.winX + f.winWidth > imageWidth)
        f.winX = imageWidth - f.winWidth;
    f.winY = Trunc(f.centreY - f.winHeight / 2.0 + shift + 0.5);
    if (f.winY + f.winHeight > imageHeight)
        f.winY = imageHeight - f.winHeight;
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

    // C5, C6
    if (f.live && f.info->UpsideDown)
        mirror_image(f.working, 0);
    const int cameraValue = f.calibration ? 100 : std::max(f.geometry.cameraValue, 100);
    f.expectedArea = measure_.sizePercent * f.padWidth * f.padHeight * cameraValue * 0.0001;

    // C7: filtering.
    if (!cameraView && !training && f.live)
    {
        median_filter_image(f.working, 3, 3, 2);
        fill_dark_gaps_horizontal(f.working, 15, 50.0);
        fill_dark_gaps_vertical(f.working, 15, 50.0, true);
        if (settings_.smoothImage)
            blur_image_3x3(f.working);
        clear_roi_border(f.working);
    }
    else
    {
        settings_.qfpRatioHorToVer = 0;
        const bool alongX = (loc.Width > loc.Height && orientation % 180 == 0) ||
                            (loc.Width <= loc.Height && orientation % 180 == 90);
        const bool a501k =
            services_.frameStore != nullptr && services_.frameStore->GetCameraType() == 1;
        if (!training && alongX && settings_.filterRectifiedImages && a501k && f.live)
        {
            median_filter_image(f.working, 3, 3, 2);
            fill_dark_gaps_horizontal(f.working, 15, 50.0);
        }
    }

    // C8: odd angles.
    if (settings_.processOddAngles && oddAngle && !training)
    {
        const double extraLines = scales.MicronsToScanLines(f.extraY);
        if (f.live)
        {
            int x1 = Trunc(f.centreX - f.winWidth / 2.0);
            int y1 = Trunc(f.centreY - f.winHeight / 2.0 - extraLines);
            int w1 = (Trunc(scales.MicronsToPixelsX(f.extraX) + f.winWidth) + 10) / 8 * 8;
            int h1 = Trunc(2 * extraLines + f.winHeight);
            x1 = std::max(x1, 0);
            y1 = std::max(y1, 0);
            h1 = std::min(h1, imageHeight - y1);
            x1 = x1 / 8 * 8;
            w1 = std::min(w1, imageWidth - x1) / 8 * 8;
            measure_.offsetRotation = ComputeResidualRotation(orientation);
            rotate_location_image(f.working, f.centreX, f.centreY, measure_.offsetRotation, 0);
            if (w1 > 0 && h1 > 0)
            {
                f.working.SetROI(x1, y1, w1, h1);
                std::unique_ptr<CImage> cut = f.working.CopyROI(IMAGE_GRAY_8U);
                if (cut)
                    f.working = std::move(*cut);
                f.centreX -= x1;
                f.centreY -= y1;
                imageWidth = f.working.Width();
                imageHeight = f.working.Height();
            }
            services_.types.SetPadSize(f.type, f.designator, orientation, Trunc(f.centreX * 100),
                                       Trunc(f.centreY * 100));
        }
        f.winX = 2;
        f.winY = Trunc(extraLines);
        if (f.winWidth + 2 > imageWidth)
            f.winWidth = imageWidth - 2;
        if (f.winY + f.winHeight > imageHeight)
            f.winHeight = imageHeight - f.winY;
    }

    // C9: mask level, live only.
    if (f.live)
    {
        f.gain = 1.0;
        if (settings_.maskLevelMode == MaskLevelMode::UseBoardSurface ||
            settings_.maskLevelMode == MaskLevelMode::UseBoardSurfaceForBadMask)
            surfaceLevel_ = DepositImageLevel(f.working, f) - f.info->ReferenceLevel;
        ComputeMaskLevel(f.working, f);
        if (cameraView && !services_.paste.heightCalibration.IsActive())
        {
            if (!training)
            {
                fill_dark_gaps_vertical(f.working, 2, 50.0, true);
                fill_dark_gaps_horizontal(f.working, 2, 50.0);
            }
            clear_roi_border(f.working);
        }
        if (settings_.applyInterpolation && cameraView)
        {
            median_filter_image(f.working, 3, 3, 1);
            fill_dark_gaps_vertical(f.working, settings_.gapTolerancePixel,
                                    settings_.heightToleranceMicron,
                                    settings_.interpolateInHeightRange);
            clear_roi_border(f.working);
        }
    }

    // C10: the header of row 0.
    if (f.live)
        WriteLocationImageHeader(f.working, {f.factor, f.maskLevel, f.gain});
    else if (const std::optional<LocationImageHeader> header = ReadLocationImageHeader(f.working))
    {
        f.maskLevel = header->maskLevel;
        f.gain = header->contrastGain;
    }

    // C11: the display image.
    f.display = f.working;
    const double maskBefore = f.maskLevel;
    f.enhancedMask = f.maskLevel;
    f.enhancedGain = f.gain;
    if (settings_.enhanceContrastForDisplay)
    {
        EnhanceContrast(f.display, f);
        if (cameraView)
        {
            smooth_location_image(f.display, 10, 3);
            clear_roi_border(f.display);
        }
        f.enhancedMask = f.maskLevel;
        f.enhancedGain = f.gain;
    }
    f.gain = 1.0;
    f.maskLevel = maskBefore;

    // C12: the measurement window.
    measure_.centreX = f.centreX;
    measure_.centreY = f.centreY;
    measure_.nominalWidth = f.padWidth;
    measure_.nominalHeight = f.padHeight;
    measure_.searchWidth = f.winWidth;
    measure_.searchHeight = f.winHeight;
    measure_.boardLevel = f.maskLevel;
    measure_.heightScale = f.gain;
    if (f.winWidth > 0 && f.winHeight > 0)
        f.working.SetROI(f.winX, f.winY, f.winWidth, f.winHeight);
    return true;
}

double ActiveInspector::DepositImageLevel(CImage& image, const LocationFrame& f)
{
    const int width = std::max(f.winWidth - 2, 1);
    if (f.winHeight > 0)
        image.SetROI(f.winX, f.winY, width, f.winHeight);
    const double level = robust_dark_level(f.expectedArea, image, false, nullptr);
    image.SetROI(0, 0, image.Width(), image.Height());
    return level;
}

void ActiveInspector::ComputeMaskLevel(CImage& image, LocationFrame& f)
{
    switch (settings_.maskLevelMode)
    {
    case MaskLevelMode::UseBoardSurface:
        ConsolePrintf("Old Mask = %lf, ", f.maskLevel);
        f.maskLevel -= surfaceLevel_;
        ConsolePrintf("New Mask = %lf\n", f.maskLevel);
        break;
    case MaskLevelMode::UseAverage:
        f.maskLevel = (DepositImageLevel(image, f) + f.info->ReferenceLevel) / 2;
        break;
    case MaskLevelMode::UseBoardSurfaceForBadMask:
    {
        const double gain = settings_.enhanceContrastForDisplay ? f.gain : 1.0;
        const double surfaceHeight =
            std::fabs(surfaceLevel_) * services_.paste.heightCalibration.GetGreyToHeight();
        if (gain != 0.0 && surfaceHeight / gain > 50)
            f.maskLevel -= surfaceLevel_;
        break;
    }
    case MaskLevelMode::UseDepositImage:
    default:
        f.maskLevel = DepositImageLevel(image, f);
        break;
    }
}

void ActiveInspector::EnhanceContrast(CImage& display, LocationFrame& f)
{
    const double greyToHeight = services_.paste.heightCalibration.GetGreyToHeight();
    if (greyToHeight <= 0.0 || settings_.maxPasteHeight <= 0)
        return;
    const int gain = Trunc(255.0 / (settings_.maxPasteHeight / greyToHeight) + 0.1);
    f.gain = gain;
    f.maskLevel = stretch_image_contrast(display, f.maskLevel, gain);
    surfaceLevel_ *= gain;
    ComputeMaskLevel(display, f);
}

void ActiveInspector::Tail(const ::Location* location, int errorCode, int inspected)
{
    const RunParameters& run = run_->Parameters();
    const bool single = run_->SingleLocation();
    run_->ClearImageCreateRequest();
    const int errors = run_->ErrorCount();
    if (run.abortOnNErrors > 0 && errors > run.abortOnNErrors)
    {
        UnitLogInfo(kStem, "InspectErrorCount > AbortOnNErrors, Aborting inspection (" +
                               std::to_string(errors) + " > " + std::to_string(run.abortOnNErrors) +
                               ")");
        services_.unit.AbortInspection();
    }
    std::unique_lock display(InspectorDisplayMutex());
    ResultOverlay* overlay = theInspectorOverlay();
    if (!single && DisplayMode() == 2 && overlay != nullptr)
        overlay->DrawLocationResult(location, static_cast<unsigned>(errorCode), false);
    display.unlock();
    if (inspected > 0 && inspected % 200 == 0)
    {
        int total = 0;
        if (run.board != nullptr)
            for (const Panel& panel : run.board->Panels)
                if (panel.GetName() == run.board->CurrentPanelName)
                    total = static_cast<int>(panel.Elements.size());
        post_progress(inspected, total);
        services_.paste.resultsSummary.Send();
    }
    if (DisplayMode() == 2 && inspected > 0 && inspected % 80 == 0 && !single && overlay != nullptr)
    {
        display.lock();
        overlay->Refresh();
    }
}

// The inspection of one location image (LocationInspection.h): admission and
// pacing, the device type's geometry, the display, the paste measurement, the
// stored record and the failure handling (the height image's preparation is
// LocationImagePreparation.cpp); and the tail every handled location ends
// with.

#include "engine/inspection/inspector/LocationInspection.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/UnitLog.h"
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
#include "engine/paste/measure/PasteAlgorithms.h"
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

// The standard machine: the registry root holds the usual path.
bool IsStandardMachine()
{
    // The registry is asked once, at the first call, and the answer holds for the rest of the
    // process.
    static const bool standard = !IsNonDefaultRegistryRoot();
    return standard;
}

} // namespace

// The object lives for one call, so frame and display position start fresh for each container.
// What outlasts it is kept in the inspector.
bool ActiveInspector::InspectLocation(ImageContainer* container)
{
    return LocationInspection(*this, container).Run();
}

ActiveInspector::LocationInspection::LocationInspection(ActiveInspector& inspector,
                                                        ImageContainer* container)
    : inspector_(inspector), parameters_(inspector.run_->Parameters()),
      single_(inspector.run_->SingleLocation())
{
    frame_.container = container;
}

// True means that the location was dealt with, even if it was skipped without a measurement. False
// means that the container was refused or its image could not be prepared; StoreResult and Tail do
// not run then.
bool ActiveInspector::LocationInspection::Run()
{
    Step step = Admit();
    if (step == Step::Next)
        step = PlaceDeviceType();
    if (step != Step::Next)
        return step == Step::Finished;
    if (!PrepareImage())
        return false;
    Show();
    // Measuring follows Show because it may draw on the tile that Show has just placed.
    StoreResult(Measure());
    return true;
}

ActiveInspector::LocationInspection::Step ActiveInspector::LocationInspection::Admit()
{
    ImageContainer* container = frame_.container;
    // Logged before the container is checked, so the text must cope with a null container or
    // location.
    LogMessage("InspectLocation", "Inspector", 0xFFFF, LOG_NEITHER, "Inspecting %s",
               container && container->Location ? container->Location->name.c_str() : "?");
    const int inspected = inspector_.run_->InspectedCount();
    RunMarks& marks = inspector_.run_->Marks();
    // The frequency is tested before it is used as a divisor. With a frequency of 10 the inspector
    // pauses at counts 0, 10 and 20.
    if (marks.scanActive.load() && parameters_.inspectorSleep != 0 &&
        parameters_.sleepFrequency > 0 && inspected % parameters_.sleepFrequency == 0)
        kyv::timing::SleepFor(std::chrono::milliseconds(parameters_.inspectorSleep));
    // The first location of a run clears the tiles of the previous one.
    if (inspected == 0 && inspector_.DisplayMode() == 1 && inspector_.tiles_)
    {
        std::lock_guard display(InspectorDisplayMutex());
        inspector_.tiles_->Clear();
    }
    if (container == nullptr)
    {
        ConsolePrintf("Error Image Container is NULL\n");
        return Step::Refused;
    }
    if (container->Location == nullptr || container->CurrentImageCount < 1 || !container->Images)
    {
        UnitLogError(kStem, "Bad image, width=0");
        return Step::Refused;
    }
    frame_.location = container->Location;
    frame_.info = &container->Images[0];
    if (frame_.info->ImageWidth == 0)
    {
        UnitLogError(kStem, "Bad image, width=0");
        return Step::Refused;
    }
    // A single location leaves the marks of the run alone.
    if (!single_)
    {
        // The restart mark is dropped once the references have been taken; until then it stays
        // set.
        if (marks.referenceRestart.load() && marks.referencesTaken.load())
            marks.referenceRestart.store(false);
        marks.newRun.store(false);
    }
    frame_.record.location = frame_.location;
    InspectionLocation& measure = inspector_.measure_;
    // The inspector uses one measure_ for its locations in turn. The reset keeps values of the
    // last location out of this one.
    measure = InspectionLocation{};
    measure.scanColumn = (frame_.info->SourceX1 + frame_.info->SourceX2) / 2;
    measure.scanRow = (frame_.info->SourceY1 + frame_.info->SourceY2) / 2;
    // A location without pixels counts as handled: it gets the tail with error code 0, but the
    // inspected count does not go up.
    if (frame_.info->ImageStart == nullptr)
    {
        inspector_.Tail(frame_.location, 0, inspector_.run_->InspectedCount());
        return Step::Finished;
    }
    return Step::Next;
}

ActiveInspector::LocationInspection::Step ActiveInspector::LocationInspection::PlaceDeviceType()
{
    LocationFrame& f = frame_;
    InspectorServices& services = inspector_.services_;
    InspectionLocation& measure = inspector_.measure_;
    const ::Location& loc = *f.location;
    const int orientation = loc.Orientation;
    f.type = loc.DeviceType;
    f.designator = loc.name;
    // Looked up with the location's own type, since f.type may be replaced below.
    measure.referenceOffset = services.calibrations.LocationOffset(loc.DeviceType, loc.name);
    StoredImagesLink& stored = stored_images_link();
    // The image is live when it comes neither from a location list run nor from image files. Later
    // steps use this to decide between computing values and reading them from the saved image.
    f.live = !parameters_.locationListRun && !stored.InspectingImageFiles();
    // No answer about stored names counts as having none.
    if (stored.InspectingImageFiles() && !stored.HasStoredImageNames().value_or(false))
        f.type = InspectorTypeLibrary::kStoredImageType;
    // A calibration target's pad comes from its type's name, not the library.
    f.calibration = PasteAlgorithmFor(f.type).calibrationTarget;
    // A skipped location gives Finished, so Run returns true, but it is not measured, recorded or
    // passed to Tail.
    const auto skip = [&]
    {
        UnitLogError(kStem,
                     "Could not place DB data for devType=" + f.type + "on refDes=" + f.designator);
        return Step::Finished;
    };
    if (!f.calibration && !services.types.Select(f.type, f.designator, orientation, f.geometry))
        return skip();
    const int width = f.info->ImageWidth;
    const int height = f.info->ImageHeight;
    if (services.display != nullptr && !f.calibration)
    {
        const int displayWidth = services.display->Width();
        const int displayHeight = services.display->Height();
        // The image has to fit half the display's width and its full height. For a display of 800
        // x 600, an image of 1000 x 500 gives 1000 / 400 + 1 = 3 and 500 / 600 + 1 = 1, so the
        // factor is 3. The test for a width of at least 2 keeps the halved width from being 0.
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
        // The working image will be decimated by the same factor, so centre and extras must shrink
        // with it.
        if (f.factor > 0)
        {
            f.centreX /= f.factor;
            f.centreY /= f.factor;
            f.extraX /= f.factor;
            f.extraY /= f.factor;
        }
        // The centre is passed in hundredths: 12.34 pixels become 1234.
        if (!f.calibration)
            services.types.SetPadSize(f.type, f.designator, orientation, Trunc(f.centreX * 100),
                                      Trunc(f.centreY * 100));
    }
    else
    {
        int padX = 0;
        int padY = 0;
        if (!services.types.StoredImagePadSize(f.designator, padX, padY))
            return skip();
        if (!f.calibration && !services.types.Select(f.type, f.designator, orientation, f.geometry))
            return skip();
        // Back from hundredths to pixels.
        f.centreX = padX * 0.01;
        f.centreY = padY * 0.01;
    }
    measure.name = loc.name;
    measure.type = f.type;
    // The scan sense of the acquisition point the image was cut from: a
    // queued image keeps its own.
    measure.positiveScanSense = f.info->PositiveScanSense;
    measure.cadLocation = f.location;
    int sizePercent = 100;
    // The factor stays 0 for a calibration target, so its pad needs no division.
    if (f.calibration)
    {
        TakeCalibrationPad(sizePercent);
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
    const PasteScales& scales = services.paste.scales;
    // A type name that gives 0 percent is taken as 100, which keeps the expected area from being
    // 0.
    measure.sizePercent = sizePercent == 0 ? 100 : sizePercent;
    measure.orientation = orientation;
    measure.offsetCorrectionX = scales.MicronsToPixelsX(loc.ShapeOffsetX);
    measure.offsetCorrectionY = scales.MicronsToScanLines(loc.ShapeOffsetY);
    // Rounds to the nearest quarter turn: 30 gives 0, 60 gives 1 and 270 gives 3. Angles with a
    // remainder of 45 count as unturned.
    f.quarter = orientation % 90 == 45 ? 0 : Trunc(orientation / 90.0 + 0.5);
    if (f.quarter % 2 == 1)
    {
        // After an odd number of quarter turns the pad's width lies along Y.
        std::swap(f.padWidth, f.padHeight);
        measure.quarterTurn = true;
    }
    return Step::Next;
}

// Reads the pad size and percentage from the type's name. If the name does not fit the pattern,
// the pad stays 0 x 0 and sizePercent keeps the caller's value.
void ActiveInspector::LocationInspection::TakeCalibrationPad(int& sizePercent)
{
    LocationFrame& f = frame_;
    const ::Location& loc = *f.location;
    const PasteScales& scales = inspector_.services_.paste.scales;
    if (f.type.size() > 1 && f.type[1] == '2' && loc.ParentShape != nullptr)
        inspector_.measure_.shapeNumber = std::atoi(loc.ParentShape->GetName().c_str());
    int padMicronsX = 0;
    int padMicronsY = 0;
    // A name such as A2_500x300f80 gives 500 and 300 microns and 80 percent. The percentage is
    // read last, so it changes just when the whole pattern matches.
    if (f.type.size() > 3 && f.type[2] == '_' &&
        std::sscanf(f.type.c_str() + 3, "%dx%df%d", &padMicronsX, &padMicronsY, &sizePercent) == 3)
    {
        // Converting 100 pixels and taking a hundredth gives the microns per pixel: at 20, the 500
        // microns are 25 pixels.
        f.padWidth = padMicronsX / (scales.PixelsToMicronsX(100) * 0.01);
        f.padHeight = padMicronsY / (scales.ScanLinesToMicrons(100) * 0.01);
    }
}

// A single location is shown on its own, and display mode 1 adds a tile. In other modes nothing is
// drawn here and shown_ is left as it was.
void ActiveInspector::LocationInspection::Show()
{
    LocationFrame& f = frame_;
    if (inspector_.tiles_)
    {
        std::lock_guard display(InspectorDisplayMutex());
        CTileDisplay& tiles = *inspector_.tiles_;
        if (single_)
            shown_ =
                tiles.ShowSingle(f.display.Data(), f.display.Width(), f.display.Height(), true);
        else if (inspector_.DisplayMode() == 1)
            shown_ = tiles.AddTile(f.display.Data(), f.display.Width(), f.display.Height());
        // Read under the same lock, so that the position belongs to the tile just placed. Measure
        // uses it when the image was shown.
        tileX_ = tiles.LastTileX();
        tileY_ = tiles.LastTileY();
    }
    // Copied before the measurement, which receives the working image itself and may change it.
    f.measured = f.working;
}

int ActiveInspector::LocationInspection::Measure()
{
    // Results are drawn on the tile when the image is on it; otherwise the position is passed as
    // 0, 0.
    const bool drawOnTiles = shown_ && (inspector_.DisplayMode() == 1 || single_);
    const int errorCode = measure_location(*inspector_.measures_, &frame_.working, nullptr,
                                           inspector_.measure_, frame_.record, !drawOnTiles,
                                           drawOnTiles ? tileX_ : 0, drawOnTiles ? tileY_ : 0);
    // A location that failed is not noted as an inspected view.
    if (errorCode == 0)
        view_count_link().NoteViewInspected();
    return errorCode;
}

// Stores the record, counts the location, saves or reports images and ends with the tail. The tail
// must come last, as it checks the error count that ReportFailure may have raised.
void ActiveInspector::LocationInspection::StoreResult(int errorCode)
{
    LocationFrame& f = frame_;
    InspectorServices& services = inspector_.services_;
    InspectionRun& run = *inspector_.run_;
    const ::Location& loc = *f.location;
    if (inspector_.settings_.saveDepositImage)
        inspector_.SaveDepositImages(f, "");
    // A single location replaces the current record and is not added to the store. Bare board
    // training keeps no record.
    if (single_)
        services.store.SetCurrentRecord(f.record);
    else if (!services.paste.inspectionUnit.IsBareBoardTraining())
    {
        f.record.Int(PasteColumn::LocationValue) = loc.SpareInt;
        // The level is stored in thousandths: 37.25 becomes 37250.
        f.record.Int(PasteColumn::MaskLevel) = Trunc(f.maskLevel * 1000);
        services.store.AddRecord(f.record);
    }
    const int inspectedNow = run.CountInspected();
    if (!IsStandardMachine() && services.unit.ScanSave())
        inspector_.SaveScanImage(f, errorCode);
    std::string createName;
    // The request is taken whatever the outcome. It also takes precedence: a failed location with
    // a request is reported as a requested image, not as a failure.
    const bool create = run.TakeImageCreateRequest(createName);
    // A failed single location is not reported unless an image was asked for.
    if ((errorCode != 0 && !single_) || create)
        inspector_.ReportFailure(f, errorCode, create ? &createName : nullptr);
    inspector_.Tail(f.location, errorCode, inspectedNow);
}

void ActiveInspector::Tail(const ::Location* location, int errorCode, int inspected)
{
    const RunParameters& run = run_->Parameters();
    const bool single = run_->SingleLocation();
    // Drops a request that was not taken, as happens when a location without pixels comes here
    // straight from Admit.
    run_->ClearImageCreateRequest();
    const int errors = run_->ErrorCount();
    // A limit of 0 turns the abort off. A limit of 5 aborts at the sixth error.
    if (run.abortOnNErrors > 0 && errors > run.abortOnNErrors)
    {
        UnitLogInfo(kStem, "InspectErrorCount > AbortOnNErrors, Aborting inspection (" +
                               std::to_string(errors) + " > " + std::to_string(run.abortOnNErrors) +
                               ")");
        services_.unit.AbortInspection();
    }
    // The lock covers the drawing alone. It is released before the progress is posted and taken
    // again for the refresh.
    std::unique_lock display(InspectorDisplayMutex());
    ResultOverlay* overlay = theInspectorOverlay();
    if (!single && DisplayMode() == 2 && overlay != nullptr)
        overlay->DrawLocationResult(location, static_cast<unsigned>(errorCode), false);
    display.unlock();
    // The test for more than 0 is needed because 0 would pass the remainder test.
    if (inspected > 0 && inspected % 200 == 0)
    {
        // The total is the number of elements of the board's current panel, and 0 without a board
        // or a matching panel.
        int total = 0;
        if (run.board != nullptr)
            for (const Panel& panel : run.board->Panels)
                if (panel.GetName() == run.board->CurrentPanelName)
                    total = static_cast<int>(panel.Elements.size());
        post_progress(inspected, total);
        services_.paste.resultsSummary.Send();
    }
    // The results are drawn one by one, while the overlay as a whole is refreshed at every 80th
    // location. The lock taken here is released when the function returns.
    if (DisplayMode() == 2 && inspected > 0 && inspected % 80 == 0 && !single && overlay != nullptr)
    {
        display.lock();
        overlay->Refresh();
    }
}

// The ready control's calls into the surface references and the dynamic
// alignment: the references of each block, the row shift and completeness
// of each location, and each image's reference level.

#include "engine/inspection/readycontrol/BlockContext.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

void ReadyControl::ComputeReferences(BlockContext& block)
{
    SurfaceReferenceSettings& settings = block.referenceSettings;
    // Without a calibration, and below without a frame store, the settings keep the values they
    // had.
    if (const CCalPaste* calibration = TheCalPaste())
    {
        settings.greyToHeight = calibration->GetGreyToHeight();
        settings.laserBottomOffset = calibration->GetLaserBottomOffset();
        settings.laserAngle = calibration->GetLaserAngle();
    }
    CGlobalInfo* info = TheGlobalInfo();
    if (CBaseFS* store = info ? info->GetFrameStore() : nullptr)
    {
        settings.frameStoreWidth = store->GetWidth();
        settings.zProfileRange = store->GetZProfileRange();
        settings.cameraType = store->GetCameraType();
    }
    settings.micronsPerLine = scan_lines_to_microns(1);
    settings.dynamicAlign = m_dynamicAlign;
    // Without a control the scan counts as left to right, and without a unit the end margin is 0.
    settings.leftToRight = m_control ? m_control->IsLeftToRight() : true;
    settings.scanEndMarginMicrons = m_unit ? m_unit->GetScanEndMargin() : 0;
    // Takes the line count as it stands now, so it has to be filled again when more lines have
    // arrived.
    block.references = {block.channel, block.width,      block.linesDone,
                        m_blockLength, block.totalLines, Marks()};

    PerfTimer timer;
    timer.Start();
    // Only the rectified computation is told whether the camera view applies to the regions.
    if (block.useCameraView)
    {
        m_references.ComputeZReferencesRectified(block.references, *block.point,
                                                 block.applyCamViewToRoi, settings);
        ConsolePrintf("ComputeZReferencesRectified = %d\n", static_cast<int>(timer.ElapsedMs()));
    }
    else
    {
        m_references.ComputeZAndDAlignReferences(block.references, *block.point, settings);
        ConsolePrintf("ComputeZAndDAlignReferences = %d\n", static_cast<int>(timer.ElapsedMs()));
    }
}

// The region's corners are handed over one by one. The location counts as complete unless the call
// sets the stop flag. The camera view is the caller's choice here, not read from the block.
ReadyControl::Completion ReadyControl::ApplyAlignShift(BlockContext& block, Location& location,
                                                       int index, ScanRoi& roi, bool cameraView)
{
    bool stop = false;
    m_references.ApplyAlignShift(block.references, *block.point, location, index, roi.x1, roi.x2,
                                 roi.y1, roi.y2, stop, cameraView, block.applyCamViewToRoi,
                                 block.referenceSettings);
    return stop ? Completion::Incomplete : Completion::Complete;
}

// Relies on the references of the latest ComputeReferences; the region must be in the same scan's
// coordinates.
double ReadyControl::ReferenceLevelAt(BlockContext& block, const ScanRoi& roi)
{
    return m_references.ReferenceLevel(block.references, roi.x1, roi.x2, roi.y1, roi.y2);
}

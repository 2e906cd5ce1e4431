// One block event: markers, the cutting loop, the saved scan and the hand-over
// of the block's images.

#include "engine/inspection/readycontrol/BlockContext.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/CameraViewConverter.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

#include <thread>

namespace
{

constexpr char kStem[] = "ReadyControl";

} // namespace

// Takes one block through settings, checks, references, cutting, scan save and hand-over, in that
// order, and queues the end markers last. The result is 0 only when the scan save fails; a block
// refused for want of an acquisition point, channel or oracle still gives 1.
int ReadyControl::ProgressEvent(ImageSource* source, int linesDone, int totalLines)
{
    if (m_converter)
        m_converter->Update();
    BlockContext block;
    CGlobalInfo* info = theGlobalInfo.load();
    if (CBaseFS* store = info ? info->GetFrameStore() : nullptr)
    {
        int start = 0;
        store->GetWOI(start, block.woiRows);
    }
    // Scan lines per image pixel row: with 20 microns per pixel and 10 microns per scan line the
    // ratio is 2.
    block.lineRatio = pixels_to_microns_y(1) / scan_lines_to_microns(1);
    if (CCalPaste* calibration = TheCalPaste())
        block.laserAngle = calibration->GetLaserAngle();
    const CameraViewSettings view = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
    block.useCameraView = view.useCameraViewRepresentation;
    block.applyCamViewToRoi = view.applyCamViewToROI;
    // At most one of these two is set: camera view applies either to the scan or to the ROI, and
    // with camera view off both stay false.
    block.scanCameraView = block.useCameraView && !block.applyCamViewToRoi;
    block.roiCameraView = block.useCameraView && block.applyCamViewToRoi;
    std::this_thread::yield();
    m_lastLinesDone = linesDone;

    // An event without lines only opens the point. It leaves before the busy flag and the timer
    // are touched, so it needs no clean-up.
    if (linesDone == 0)
    {
        UnitLogInfo(kStem, "Enqueing AcquisitionPointStartMarker");
        EnqueueMarker(AcquisitionPointStartMarker);
        return 1;
    }
    if (m_busy.exchange(true))
        ConsolePrintf("\nMAJOR ERROR OVERLAPPING PROGRESS EVENT!!!\n");
    m_eventTimer.Start();

    block.source = source;
    block.point = source ? source->GetSwath() : nullptr;
    block.channel = source ? source->GetChannel() : nullptr;
    if (!block.point || !block.channel || !m_oracle)
    {
        UnitLogError(kStem, "ProgressEvent without an acquisition point, channel or oracle");
        // Each return after the exchange above has to clear the flag, or the next event would be
        // reported as overlapping.
        m_busy = false;
        return 1;
    }
    AcquisitionPoint& point = *block.point;
    block.width = source->GetWidth();
    block.linesDone = linesDone;
    block.totalLines = totalLines;
    block.positive = point.ScanSense == AcquisitionPoint::Positive;
    block.negative = point.ScanSense == AcquisitionPoint::Negative;
    if (CCalPaste* calibration = TheCalPaste(); calibration && calibration->IsActive())
        calibration->SetPositiveScanSense(block.positive);
    block.scanInX = point.ScanDirection == AcquisitionPoint::ScanInX;
    block.training = m_unit && m_unit->IsBareBoardTraining();
    // Training has its own location list, but both lists are walked with the same resume index,
    // NextLocationIndex.
    std::vector<Location*>& locations =
        block.training ? point.GetTrainingLocations() : point.GetLocations();
    block.scanOracle =
        std::make_unique<ScanImageOracle>(point, block.width, ScanImageOracle::CurrentGeometry());
    // The block length is learnt from the first event, and learnt again when the control reports
    // that it is acquiring, a flag that is cleared here so it acts once. With events at 500, 1000
    // and 1500 lines the length stays 500, so only the event at 500 is a first block.
    if (m_blockLength == 0)
        m_blockLength = linesDone;
    if (m_control && m_control->IsAcquiring())
    {
        m_blockLength = linesDone;
        m_control->SetAcquiring(false);
    }
    block.firstBlock = linesDone == m_blockLength;
    RunMarks* marks = Marks();
    if (marks != nullptr)
    {
        marks->referenceRestart = block.firstBlock;
        marks->referencesTaken = false;
    }
    // Has to precede StartPoint, which may raise the count, and the cutting, which stamps it into
    // each location's ScanIndex.
    if (NewRun())
        m_positionCount = 0;
    if (block.firstBlock)
        StartPoint(block);

    ComputeReferences(block);
    CutLocations(block, locations);
    if (point.NextLocationIndex >= static_cast<int>(locations.size()))
        UnitLogInfo(kStem, "Finished AcquisitionPoint");

    int result = 1;
    // A failed save changes only the return value; the images already cut from the block are still
    // handed over below.
    if (m_imageSave)
        result = SaveScanBlock(block) ? 1 : 0;

    UnitLogInfo(kStem, "Enqueing " + std::to_string(block.images.size()) + " images");
    // The queue takes over the containers when it accepts the batch. Otherwise they go back to the
    // pool here, or they would stay counted as in use.
    if (!m_queue || !m_queue->EnqueueMany(block.images))
        for (ImageContainer* container : block.images)
            m_pool.Return(container);
    UnitLogInfo(kStem, "Callback event took " +
                           std::to_string(static_cast<int>(m_eventTimer.ElapsedMs())) +
                           "ms to process");

    // Comes after the hand-over so that the last block's images are queued ahead of the marker
    // that closes their point.
    if (linesDone >= totalLines)
    {
        UnitLogInfo(kStem, "Enqueuing AcquisitionPointEndMarker");
        EnqueueMarker(AcquisitionPointEndMarker);
        m_lastLinesDone = 0;
    }
    if (point.LastAcquisitionPoint)
    {
        UnitLogInfo(kStem, "This is the last AcqisitionPoint");
        if (linesDone >= totalLines)
        {
            // Ends the acquisition from the block event itself, after the point's own end marker.
            // A further SetActive(false) then queues nothing.
            SetActive(false);
            if (point.NextLocationIndex < static_cast<int>(locations.size()))
                UnitLogInfo(kStem,
                            "Have processed all data for this AP, but have not enqueued all Locs");
        }
    }
    m_busy = false;
    return result;
}

void ReadyControl::StartPoint(BlockContext& block)
{
    // The previous point's scan may have stopped short. Its file is filled up and closed first,
    // because the writer refuses to open another while one is open.
    m_scanFile.PadAndClose();
    std::int32_t x = 0;
    std::int32_t y = 0;
    block.point->GetPosition(0, x, y);
    m_repeatPosition = false;
    // While the new-run mark is set the count stays at 0 and the start is only remembered. Later
    // points raise the count unless they begin where the previous one did: once the mark is
    // cleared after the first point, starts at (0,0), (0,0) and (500,0) give counts 0, 0 and 1.
    if (!NewRun())
    {
        if (m_hasPreviousStart && x == m_previousStartX && y == m_previousStartY)
            m_repeatPosition = true;
        else
            ++m_positionCount;
    }
    m_hasPreviousStart = true;
    m_previousStartX = x;
    m_previousStartY = y;
    m_drawIndex = block.point->NextLocationIndex;
}

// Walks the list in order and stops at the first location that is not complete yet, even if later
// ones might be. A break keeps the index on that location for the next block, while continue moves
// past a location for good.
void ReadyControl::CutLocations(BlockContext& block, std::vector<Location*>& locations)
{
    AcquisitionPoint& point = *block.point;
    const int count = static_cast<int>(locations.size());
    int index = std::max(point.NextLocationIndex, 0);
    for (; index < count; ++index)
    {
        Location* location = locations[static_cast<std::size_t>(index)];
        if (!location || !location->Inspect)
            continue;
        if (block.training)
            DrawTrainingRois(block, locations);
        ScanRoi roi;
        const Completion geometry = LocationRoi(*location, block, roi);
        if (geometry == Completion::PassOver)
            continue;
        if (geometry == Completion::Incomplete)
            break;
        location->ScanIndex = m_positionCount;
        // Only Incomplete stops the loop here; the other outcomes go on to the cut with whatever
        // the call left in the ROI.
        if (!block.useCameraView && !block.training &&
            ApplyAlignShift(block, *location, index, roi, false) == Completion::Incomplete)
            break;
        ImageContainer* container = CutLocation(*location, block, roi);
        // A location that yields no container is passed over and not tried again with the next
        // block.
        if (!container)
            continue;
        // No image of an omitted panel reaches the queue; its container goes straight back to the
        // pool.
        if (PanelOmitted(*location))
            m_pool.Return(container);
        else
            block.images.push_back(container);
    }
    point.NextLocationIndex = index;
}

// Called for each inspected location of the cutting loop, yet draws a location once per point,
// because m_drawIndex persists between calls and blocks and StartPoint sets it back. If the align
// shift is not complete, the index stays put and the next call retries the same location.
void ReadyControl::DrawTrainingRois(BlockContext& block, std::vector<Location*>& locations)
{
    const int count = static_cast<int>(locations.size());
    ScanImage* scan = block.channel->ImageSlot;
    for (; m_drawIndex < count; ++m_drawIndex)
    {
        Location* location = locations[static_cast<std::size_t>(m_drawIndex)];
        if (!location)
            continue;
        ScanRoi roi;
        if (LocationRoi(*location, block, roi) == Completion::PassOver)
            continue;
        if (ApplyAlignShift(block, *location, m_drawIndex, roi, block.useCameraView) !=
            Completion::Complete)
            break;
        if (scan)
            DrawRoi(scan->buffer, scan->width, scan->lines, roi, 255);
    }
}

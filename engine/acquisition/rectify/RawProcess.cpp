/*
 * Stands between an image source and the next progress sink and rectifies each newly arrived block
 * of rows before passing the event on. Settings come first, through PrepareScan, because the
 * margin they give sizes the sink image. StartScan then resets the row counter and direction, and
 * progress events drive the conversion. The channel holds a raw pointer to the sink image and a
 * flag that says whether it can be used. When a block fails, conversion is switched off and events
 * still go through.
 */
#include "engine/acquisition/rectify/RawProcess.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/PerfTimer.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/frame/log/Console.h"

#include <cstring>

namespace
{

constexpr const char* kStem = "RawProcess";

void PrintTime(const char* step, PerfTimer& timer)
{
    ConsolePrintf("Processing time %s: %dms", step, static_cast<int>(timer.ElapsedMs()));
}

} // namespace

// The buffer gets its full size once and is not resized later, so a sink image's pointer into it
// stays valid. A width of 0 or less leaves it empty, and Realloc then refuses.
RawProcess::RawProcess(int frameStoreWidth)
    : m_rowBuffer(frameStoreWidth > 0
                      ? static_cast<std::size_t>(frameStoreWidth) * ScanRectifier::kMaxRows
                      : 0)
{
}

RawProcess::~RawProcess() = default;

bool RawProcess::Initialise(ConfigSectionPtr /*section*/, Channel* channel, ProgressSink* next)
{
    // Stored before the checks, so events are still forwarded when the rest of the setup fails.
    m_next = next;
    const Sensor* sensor = channel ? channel->GetSensor() : nullptr;
    if (!sensor || !Realloc(sensor->Width, sensor->Height))
        return false;
    channel->SinkImageSlot = m_sinkImage.get();
    return true;
}

// Success destroys the previous ScanImage, so the caller must put the new pointer into the
// channel's slot, as both callers here do. For example, 5000 rows with a margin of 101 make 5202
// rows.
bool RawProcess::Realloc(int width, int rows)
{
    if (m_rowBuffer.empty())
        return false;
    const long long total = rows == 1 ? 1 : static_cast<long long>(rows) + 2LL * m_margin;
    // Worked out in 64 bits, so that a large width times rows cannot overflow before it is
    // compared with the buffer.
    const long long bytes = static_cast<long long>(width) * total;
    if (width < 1 || rows < 1 || total > ScanRectifier::kMaxRows ||
        bytes > static_cast<long long>(m_rowBuffer.size()))
    {
        UnitLogError(kStem, "Sink image of " + std::to_string(width) + " x " +
                                std::to_string(total) + " does not fit the row buffer");
        return false;
    }
    std::memset(m_rowBuffer.data(), ScanRectifier::kNoData, static_cast<std::size_t>(bytes));
    auto image = std::make_unique<ScanImage>();
    image->buffer = m_rowBuffer.data();
    image->width = width;
    image->lines = static_cast<int>(total);
    m_sinkImage = std::move(image);
    return true;
}

void RawProcess::PrepareScan(int windowRows, const RectifierSettings& settings)
{
    m_windowRows = windowRows;
    m_lineRatio = settings.lineRatio;
    // A line ratio of 0.5 and 200 window rows give 101. An existing sink image keeps its size; the
    // new margin counts from the next Realloc.
    m_margin = MarginRows(m_lineRatio, m_windowRows);
    // The result is not needed here: after a failed update ConvertBlock returns false, and
    // ProgressEvent then switches the conversion off.
    m_rectifier.Update(settings);
}

void RawProcess::StartScan(int value, bool forward)
{
    m_scanValue = value;
    m_converted = 0;
    m_reverse = !forward;
    if (m_active && m_sinkImage)
        FillSink();
}

void RawProcess::FillSink()
{
    // Pixels that the conversion never reaches keep this value and read as empty.
    std::memset(m_sinkImage->buffer, ScanRectifier::kNoData,
                static_cast<std::size_t>(m_sinkImage->width) *
                    static_cast<std::size_t>(m_sinkImage->lines));
}

int RawProcess::ProgressEvent(ImageSource* source, int linesDone, int totalLines)
{
    PerfTimer whole;
    whole.Start();
    Channel* channel = source ? source->GetChannel() : nullptr;
    if (source && source->GetSurfacesProcessed() == 1)
    {
        PerfTimer timer;
        timer.Start();
        if (!channel || !channel->ImageSlot || !m_sinkImage)
            m_active = false;
        else if (linesDone <= kBlockLines && channel->ImageSlot->lines > m_sinkImage->lines)
        {
            if (Realloc(channel->ImageSlot->width, channel->ImageSlot->lines))
                channel->SinkImageSlot = m_sinkImage.get();
            else
            {
                m_active = false;
                channel->SinkImageValid = 0;
            }
        }
        PrintTime("Realloc", timer);
    }
    if (m_active && channel && channel->ImageSlot)
    {
        PerfTimer timer;
        timer.Start();
        UnitLogInfo(kStem, "About to transform");
        ScanImage& output = channel->SinkImageSlot ? *channel->SinkImageSlot : *channel->ImageSlot;
        // An event's lines done are the rows that have arrived: the block
        // converted is the one that ended with them (the scan's start, at 0,
        // brings none), as the ready control cuts what lies above them.
        if (linesDone < m_converted)
            m_converted = 0;
        // Events at 1000 and then 2000 convert rows 0 to 999 and then 1000 to 1999. An event that
        // brings no new rows skips the conversion.
        const int from = m_converted;
        m_converted = linesDone;
        if (linesDone > from && !m_rectifier.ConvertBlock(*channel->ImageSlot, output, from,
                                                          linesDone - from, totalLines, m_reverse))
        {
            // The ready control then cuts the scan as acquired.
            UnitLogError(kStem, "Block could not be transformed: conversion switched off");
            m_active = false;
            channel->SinkImageValid = 0;
        }
        else
        {
            UnitLogInfo(kStem, "Just Transformed");
            PrintTime("Rectification", timer);
            timer.Start();
            channel->SinkImageValid = channel->SinkImageSlot ? 1 : 0;
            PrintTime("SetSinkBuffer", timer);
        }
    }
    // Called after the conversion because the next sink reads the sink image and its flag during
    // this call. Without a next sink the result is 0.
    const int result = m_next ? m_next->ProgressEvent(source, linesDone, totalLines) : 0;
    PrintTime("Progress Event", whole);
    return result;
}

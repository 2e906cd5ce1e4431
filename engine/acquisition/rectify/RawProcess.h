#pragma once
// The progress sink put between an image source and the ready control when
// the board asks for the camera-view representation of whole scans: every
// 3-D block is rectified into the sink image, which is marked ready in the
// scan's channel, and the same event goes on to the ready control, which
// then cuts the locations out of the sink image.

#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/rectify/ScanRectifier.h"
#include "engine/frame/config/ConfigSection.h"

#include <memory>
#include <vector>

class Channel;

class RawProcess final : public ProgressSink
{
public:
    static constexpr int kBlockLines = 1000;

    // The row buffer holds frameStoreWidth x 60000 bytes.
    explicit RawProcess(int frameStoreWidth);
    ~RawProcess() override;
    RawProcess(const RawProcess&) = delete;
    RawProcess& operator=(const RawProcess&) = delete;

    // Stores next and sizes the sink image for the channel's sensor, then
    // writes it into the channel's sink-image slot. The section is not read.
    bool Initialise(ConfigSectionPtr section, Channel* channel, ProgressSink* next);
    // A new sink image of width x (rows + 2 x margin) rows (rows 1 stays 1)
    // over the row buffer, filled with grey 9. False, and the old image kept,
    // when it does not fit the row buffer.
    bool Realloc(int width, int rows);
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    // The rows added above and below a sink image: the farthest a pixel's
    // shift can take it, for the camera's window rows at the line ratio.
    static int MarginRows(double lineRatio, int windowRows)
    {
        return static_cast<int>(lineRatio * windowRows) + 1;
    }
    // Before each acquisition: the window rows of the camera and the
    // rectifier's figures (their lineRatio gives the margin).
    void PrepareScan(int windowRows, const RectifierSettings& settings);
    // Before each swath.
    void StartScan(int value, bool forward);
    int ProgressEvent(ImageSource* source, int linesDone, int totalLines) override;

    // Null until Initialise.
    const ScanImage* GetSinkImage() const { return m_sinkImage.get(); }
    ScanRectifier& GetRectifier() { return m_rectifier; }
    int GetMargin() const { return m_margin; }
    bool IsReverse() const { return m_reverse; }

private:
    void FillSink();

    ProgressSink* m_next = nullptr; // the ready control, not owned
    std::vector<unsigned char> m_rowBuffer;
    std::unique_ptr<ScanImage> m_sinkImage;
    bool m_active = false;
    int m_scanValue = 0;
    bool m_reverse = false;
    int m_windowRows = 0;
    double m_lineRatio = 0;
    int m_margin = 0;
    int m_converted = 0; // rows of the current scan converted so far
    ScanRectifier m_rectifier;
};

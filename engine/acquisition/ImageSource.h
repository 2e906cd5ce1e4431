#pragma once
// Everything that can deliver line-scan images to the acquisition loop: the
// frame-grabber camera and the source that replays image files. A source
// works in mode "2D" (single frames, 0) or "3D" (a scan triggered by the
// stage encoder, 1) and hands a scan to its ProgressSink in blocks of lines.

#include "engine/frame/config/ConfigSection.h"

#include <map>
#include <string>

class Channel;
class AcquisitionPoint;
class ImageSource;
struct RunMarks;

// The scan image a source owns: one row per scan line.
struct ScanImage
{
    unsigned char* buffer = nullptr;
    int width = 0; // pixels per line
    int lines = 0; // rows the buffer can hold
};

class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    // A block has arrived: linesDone is the first row of the new block (0,
    // 1000, 2000, ...) and equals totalLines at the final call.
    virtual int ProgressEvent(ImageSource* source, int linesDone, int totalLines) = 0;
};

enum ImageSourceMode : int
{
    ImageSourceModeNone = -1,
    ImageSourceMode2D = 0,
    ImageSourceMode3D = 1,
};

class ImageSource
{
public:
    ImageSource() = default;
    virtual ~ImageSource() = default;
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    virtual bool Initialise(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    virtual const std::string& GetType() const { return m_typeName; }
    virtual void SetProgressSink(ProgressSink* sink) { m_sink = sink; }
    // The marks of the run the source scans for (its scan-active mark); none
    // while the source serves no ready queue.
    void SetRunMarks(RunMarks* marks) { m_marks = marks; }
    // The mode number of a name; -1 when the name is not known.
    virtual int FindMode(const std::string& name) const;
    virtual int GetMode() const { return m_mode; }
    virtual bool SetMode(int mode) = 0;
    virtual void SetModeValue(int mode) { m_mode = mode; }
    virtual bool ValidateAcquire(Channel* channel, AcquisitionPoint* swath, int& lines,
                                 int linesPerSurface) = 0;
    virtual bool StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines,
                              int linesPerSurface) = 0;
    virtual bool WaitForAcquireEnd(int timeoutMs) = 0;
    virtual bool IsAcquiring() = 0;
    virtual bool StopAcquire() = 0;
    virtual Channel* GetChannel() const { return m_channel; }
    virtual AcquisitionPoint* GetSwath() const { return m_swath; }
    virtual int GetWidth() = 0;
    virtual int GetSurfacesProcessed() = 0;
    virtual void SetSurfacesProcessed(int count) = 0;
    virtual bool HasExactLength() = 0;
    virtual void SetCameraAlgorithm(ConfigSectionPtr section) = 0;
    virtual int GetLaserNominalY() = 0;

protected:
    // Every source's Initialise fills its mode table with these two names.
    void FillModeTable();
    void SetTypeName(std::string name) { m_typeName = std::move(name); }
    ProgressSink* GetProgressSink() const { return m_sink; }
    // Sets or clears the run's scan-active mark (nothing without marks).
    void MarkScanActive(bool active);
    // StartAcquire stores its arguments here.
    void RememberAcquire(Channel* channel, AcquisitionPoint* swath)
    {
        m_channel = channel;
        m_swath = swath;
    }

private:
    ProgressSink* m_sink = nullptr; // not owned
    RunMarks* m_marks = nullptr;    // not owned
    std::string m_typeName;
    int m_mode = ImageSourceModeNone;
    std::map<std::string, int> m_modeTable;
    AcquisitionPoint* m_swath = nullptr; // not owned
    Channel* m_channel = nullptr;        // not owned
};

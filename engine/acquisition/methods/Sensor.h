#pragma once
// One way of using one image source: the source, the mode it must be in, the
// image size and the lines per block of a scan. The sensor checks that it is
// initialised, then forwards the mode, the scan preparation, the start, the
// wait and the stop to its source with its own settings.

#include "engine/frame/config/ConfigSection.h"

#include <string>

class AcquisitionPoint;
class Channel;
class ImageSource;

class Sensor
{
public:
    Sensor() = default;
    ~Sensor();
    Sensor(const Sensor&) = delete;
    Sensor& operator=(const Sensor&) = delete;

    bool Initialise(ConfigSectionPtr section, ImageSource* source);
    // Stops the source's acquisition; false when not initialised.
    bool Release();
    bool ApplyMode(bool apply);
    // `length` (microns, in and out) becomes whole scan lines; `lines` out.
    bool PrepareScan(Channel* channel, AcquisitionPoint* swath, int& length, int& lines);
    bool StartAcquire(Channel* channel, AcquisitionPoint* swath, int lines);
    bool WaitForAcquireEnd(int timeoutMs);
    bool StopAcquire();
    ImageSource* GetImageSource() const { return m_imageSource; }

    int GetMode() const { return m_mode; }
    bool IsInitialised() const { return m_initialised; }
    const std::string& GetName() const { return m_name; }

    int Width = -1;
    int Height = -1;
    int LinesPerEvent = -1;

private:
    int m_mode = -1;
    bool m_initialised = false;
    ImageSource* m_imageSource = nullptr; // not owned
    std::string m_name;
};

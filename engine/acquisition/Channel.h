#pragma once
// A channel pairs one sensor with one lighting scenario and says whether it
// scans or takes single frames; an acquisition method is a named, ordered
// list of channels. The acquisition methods registry creates both from the
// configuration and keeps them by value for the life of the acquisition
// control.

#include <string>
#include <vector>

struct ScanImage;
class LightingScenario;
class Sensor;

class Channel
{
public:
    Channel() = default;
    Channel(std::string name, LightingScenario* scenario, Sensor* sensor, bool scanChannel);
    // A copy carries the configuration and the sink-image flag; the two image
    // slots are run-time state of the original and start empty.
    Channel(const Channel& other);
    Channel& operator=(const Channel& other);

    const std::string& GetName() const { return m_name; }
    LightingScenario* GetLightingScenario() const { return m_lightingScenario; }
    Sensor* GetSensor() const { return m_sensor; }
    bool IsScanChannel() const { return m_scanChannel; }

    // Written by the image source when a scan of this channel starts.
    ScanImage* ImageSlot = nullptr;
    // Written by the raw-scan rectification with its own output image.
    ScanImage* SinkImageSlot = nullptr;
    // 1 while SinkImageSlot holds a valid image.
    int SinkImageValid = 0;

private:
    std::string m_name;
    LightingScenario* m_lightingScenario = nullptr; // not owned
    Sensor* m_sensor = nullptr;                     // not owned
    bool m_scanChannel = false;
};

class AcquisitionMethod
{
public:
    AcquisitionMethod() = default;
    AcquisitionMethod(std::string name, std::vector<Channel*> channels);
    // Copies share the channels.
    AcquisitionMethod(const AcquisitionMethod&) = default;
    AcquisitionMethod& operator=(const AcquisitionMethod&) = default;

    const std::string& GetName() const { return m_name; }
    const std::vector<Channel*>& GetChannels() const { return m_channels; }

private:
    std::string m_name;
    std::vector<Channel*> m_channels; // the registry's records, not owned
};

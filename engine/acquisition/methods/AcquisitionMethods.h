#pragma once
// The acquisition section of the inspection-unit configuration as four
// registries of named objects, kept for the life of the acquisition control:
// image sources (the camera and the replay of files), sensors (one source in
// one mode), channels (a sensor with a lighting scenario) and acquisition
// methods (ordered lists of channels). Names compare case-sensitively; of
// two entries with one name the first is kept and a later source or sensor
// is released at once.

#include "engine/acquisition/Channel.h"
#include "engine/frame/config/ConfigSection.h"

#include <map>
#include <memory>
#include <string>

class ImageSource;
class LightingScenario;
class ProgressSink;
class Sensor;
struct RunMarks;

// The lighting scenarios channels may name (the acquisition control's
// lighting control).
struct ScenarioLookup
{
    virtual ~ScenarioLookup() = default;
    // Null when there is no scenario of that name.
    virtual LightingScenario* FindScenario(const std::string& name) = 0;
};

class AcquisitionMethods
{
public:
    AcquisitionMethods();
    // Releases and frees everything, initialised or not.
    ~AcquisitionMethods();
    AcquisitionMethods(const AcquisitionMethods&) = delete;
    AcquisitionMethods& operator=(const AcquisitionMethods&) = delete;

    // True when all four registries were built, or when already initialised
    // (then only the new sink is handed to the sources). The sources mark
    // their scans in `marks` (the run's, of the ready queue the sink fills;
    // none: they mark nothing).
    bool Initialise(ConfigSectionPtr section, ScenarioLookup& lighting, ProgressSink* sink,
                    RunMarks* marks = nullptr);
    // False when not initialised.
    bool Release();
    // Null when not initialised or unknown.
    AcquisitionMethod* FindMethod(const std::string& name);
    bool IsInitialised() const { return m_initialised; }

    // The method of the first "Methods/Method" element; read by the
    // acquisition control.
    AcquisitionMethod* DefaultMethod = nullptr;

    // What the registries hold (for the acquisition control and tests).
    ImageSource* FindImageSource(const std::string& type) const;
    Sensor* FindSensor(const std::string& name) const;
    Channel* FindChannel(const std::string& name);
    std::size_t ImageSourceCount() const { return m_imageSources.size(); }
    std::size_t SensorCount() const { return m_sensors.size(); }
    std::size_t ChannelCount() const { return m_channels.size(); }
    std::size_t MethodCount() const { return m_methods.size(); }

private:
    bool InitialiseImageSources(ConfigSectionPtr section, ProgressSink* sink, RunMarks* marks);
    bool InitialiseSensors(ConfigSectionPtr section);
    bool InitialiseChannels(ConfigSectionPtr section, ScenarioLookup& lighting);
    bool InitialiseMethods(ConfigSectionPtr section);
    void ReleaseMethods();
    void ReleaseChannels();
    void ReleaseSensors();
    void ReleaseImageSources();
    void DropSensors();
    void DropImageSources();

    bool m_initialised = false;
    std::map<std::string, Channel> m_channels;
    std::map<std::string, AcquisitionMethod> m_methods;
    std::map<std::string, std::unique_ptr<Sensor>> m_sensors;
    std::map<std::string, std::unique_ptr<ImageSource>> m_imageSources;
};

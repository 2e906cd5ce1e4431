/*
 * Builds the acquisition objects from configuration in four steps, each resolving names against
 * the registry built before: sources, sensors, channels, methods. The registries own their
 * objects, while the links between them are raw pointers, so building runs in that order and
 * Release runs in the opposite one. A faulty entry is mostly logged and skipped, and a step fails
 * when its registry ends up empty. Sources outlive a failed or repeated Initialise and are reused
 * by the next call; FindMethod answers only after a complete one.
 */
#include "engine/acquisition/methods/AcquisitionMethods.h"

#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/replay/SimulatedImage.h"
#include "engine/frame/config/InspUnitConfigSettings.h"

namespace
{

constexpr char kStem[] = "AcquisitionMethods";

void Info(const std::string& text)
{
    UnitLogInfo(kStem, text);
}

void Error(const std::string& text)
{
    UnitLogError(kStem, text);
}

// Matches the configured name exactly, so "euresys" gives null. A new kind of source needs a
// branch here before the configuration can name it.
std::unique_ptr<ImageSource> MakeImageSource(const std::string& name)
{
    if (name == "Euresys")
        return std::make_unique<EuresysImageSource>();
    if (name == "File")
        return std::make_unique<SimulatedImage>();
    return nullptr;
}

} // namespace

AcquisitionMethods::AcquisitionMethods() = default;

// Release does nothing unless Initialise completed. If, say, the channel step failed, sources and
// sensors are still held, so the same teardown is repeated here without that test; after a
// successful Release the maps are already empty and these calls have no effect.
AcquisitionMethods::~AcquisitionMethods()
{
    Release();
    m_methods.clear();
    m_channels.clear();
    DropSensors();
    DropImageSources();
}

bool AcquisitionMethods::Initialise(ConfigSectionPtr section, ScenarioLookup& lighting,
                                    ProgressSink* sink, RunMarks* marks)
{
    Info("Initialising AcquisitionMethods");
    if (!section || !section->IsValid())
    {
        Error("Invalid ConfigSection");
        return false;
    }
    // Runs before the m_initialised test so that a repeated call still hands the new sink and
    // marks to the existing sources. Such a call fails all the same if the section it is given
    // lists no image sources.
    if (!InitialiseImageSources(section, sink, marks))
    {
        Error("Error Initialising ImageSources");
        return false;
    }
    if (m_initialised)
        return true;
    if (!InitialiseSensors(section))
    {
        Error("Error Initialising Sensors");
        return false;
    }
    if (!InitialiseChannels(section, lighting))
    {
        Error("Error Initialising Channels");
        return false;
    }
    if (!InitialiseMethods(section))
    {
        Error("Error Initialising Methods");
        return false;
    }
    // Set only once all four registries are filled; an earlier return leaves it false, so a later
    // call builds sensors, channels and methods again.
    m_initialised = true;
    Info("AcquisitionMethods Initialised OK");
    return true;
}

bool AcquisitionMethods::InitialiseImageSources(ConfigSectionPtr section, ProgressSink* sink,
                                                RunMarks* marks)
{
    Info("Initialising ImageSources");
    const ConfigSectionList entries = section->GetSections("ImageSources/ImageSource");
    if (entries.empty())
    {
        Error("No ImageSources Found");
        return false;
    }
    Info(std::to_string(entries.size()) + " ImageSource(s) Found");
    // Sources that already exist are kept as they are: the entries are not read again, so a
    // changed "Active" or a newly listed source has no effect until the sources have been
    // released.
    if (!m_imageSources.empty())
    {
        for (auto& [type, source] : m_imageSources)
        {
            source->SetProgressSink(sink);
            source->SetRunMarks(marks);
        }
    }
    else
    {
        for (const ConfigSectionPtr& entry : entries)
        {
            const std::string name = entry->GetStringValue("Name");
            Info("About to Initialise ImageSource=" + name);
            if (!entry->GetBoolValue("Active", true))
            {
                Info("ImageSource=" + name + " marked as inctive, ignoring");
                continue;
            }
            std::unique_ptr<ImageSource> source = MakeImageSource(name);
            if (!source)
            {
                Error("Unknown ImageSource=" + name);
                continue;
            }
            // A source that fails here is destroyed at the end of this pass without a call to
            // Release, and the remaining entries are still tried.
            if (!source->Initialise(entry))
            {
                Error("ImageSources NOT Initialised");
                continue;
            }
            source->SetProgressSink(sink);
            source->SetRunMarks(marks);
            // The registry key is the type the source reports, not the "Name" of its entry. A
            // sensor's "ImageSource" value has to equal this type to be matched.
            const std::string type = source->GetType();
            if (m_imageSources.count(type))
            {
                Error("ImageSource=" + type + " already registered, releasing the later one");
                // This source has already been initialised, so it is released explicitly before
                // the pointer destroys it.
                source->Release();
                continue;
            }
            m_imageSources.emplace(type, std::move(source));
        }
    }
    if (m_imageSources.empty())
    {
        Error("No ImageSources initialised");
        return false;
    }
    Info(std::to_string(m_imageSources.size()) + " ImageSource(s) Initialised");
    return true;
}

bool AcquisitionMethods::InitialiseSensors(ConfigSectionPtr section)
{
    Info("Initialising Sensors");
    const ConfigSectionList entries = section->GetSections("Sensors/Sensor");
    if (entries.empty())
    {
        Error("No Sensors Found");
        return false;
    }
    Info(std::to_string(entries.size()) + " Sensor(s) Found");
    // Sensors left by an earlier, failed Initialise go now.
    DropSensors();
    for (const ConfigSectionPtr& entry : entries)
    {
        const std::string name = entry->GetStringValue("Name");
        Info("About to Initialise Sensor=" + name);
        const std::string sourceName = entry->GetStringValue("ImageSource");
        // Several sensors may name the same source; each then holds the same raw pointer and
        // differs in its mode and sizes.
        ImageSource* source = FindImageSource(sourceName);
        if (!source)
        {
            Error("Could NOT find associated ImageSource=" + sourceName);
            Error("Sensor NOT created");
            continue;
        }
        auto sensor = std::make_unique<Sensor>();
        // Stricter than an unknown source, which costs just that one sensor: a sensor that refuses
        // its settings, for example a mode its source does not support, fails the whole step.
        // Sensors registered before it stay until the next attempt or the destructor.
        if (!sensor->Initialise(entry, source))
            return false;
        if (m_sensors.count(sensor->GetName()))
        {
            Error("Sensor=" + sensor->GetName() + " already registered, releasing the later one");
            continue; // released by its destructor
        }
        const std::string key = sensor->GetName();
        m_sensors.emplace(key, std::move(sensor));
    }
    if (m_sensors.empty())
    {
        Error("No Sensors initialised");
        return false;
    }
    Info(std::to_string(m_sensors.size()) + " Sensor(s) Initialised");
    return true;
}

bool AcquisitionMethods::InitialiseChannels(ConfigSectionPtr section, ScenarioLookup& lighting)
{
    Info("Initialising Channels");
    const ConfigSectionList entries = section->GetSections("Channels/Channel");
    if (entries.empty())
    {
        Error("No Channels found");
        return false;
    }
    Info(std::to_string(entries.size()) + " Channel(s) found");
    m_channels.clear();
    for (const ConfigSectionPtr& entry : entries)
    {
        // The name references below point into this object, so it has to live as long as the loop
        // pass.
        const ChannelSettings settings = ReadChannelSettings(entry);
        const std::string& name = settings.name;
        Info("About to Initialise Channel=" + name);
        const std::string& type = settings.type;
        const std::string& scenarioName = settings.lightingScenario;
        const std::string& sensorName = settings.sensor;
        if (name.empty())
        {
            Error("Channel has no name");
            continue;
        }
        Info("Creating Channel=" + name);
        bool scan = false;
        if (type == "Frame")
            scan = false;
        else if (type == "Scan")
            scan = true;
        else
        {
            Error("Unknown Channel Type=" + type);
            continue;
        }
        // The scenario stays owned by the lighting side and the channel receives a plain pointer,
        // so the scenario has to outlive the channel.
        LightingScenario* scenario = lighting.FindScenario(scenarioName);
        if (!scenario)
        {
            Error("Associated Scenario=" + scenarioName + " NOT found");
            continue;
        }
        Info("Associated Scenario=" + scenarioName + " found");
        Sensor* sensor = FindSensor(sensorName);
        if (!sensor)
        {
            Error("Associated Sensor=" + sensorName + " NOT found");
            continue;
        }
        Info("Associated Sensor=" + sensorName + " found");
        // Builds the channel inside the map, and does nothing if the name is taken, so the first
        // of two equal names wins. Map nodes do not move when others are added, which keeps the
        // pointers that methods take from FindChannel valid until the map is cleared.
        m_channels.try_emplace(name, name, scenario, sensor, scan);
    }
    if (m_channels.empty())
    {
        Error("No Channels initialised");
        return false;
    }
    Info(std::to_string(m_channels.size()) + " Channel(s) Initialised");
    return true;
}

bool AcquisitionMethods::InitialiseMethods(ConfigSectionPtr section)
{
    Info("Initialising Methods");
    const ConfigSectionList entries = section->GetSections("Methods/Method");
    if (entries.empty())
    {
        Error("No Methods found");
        return false;
    }
    Info(std::to_string(entries.size()) + " Method(s) found");
    m_methods.clear();
    // Reset together with the map, since it points at an element of it.
    DefaultMethod = nullptr;
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const ConfigSectionPtr& entry = entries[index];
        const std::string name = entry->GetStringValue("Name");
        Info("About to create Method=" + name);
        const ConfigSectionList channelEntries = entry->GetSections("Channels/Channel");
        if (channelEntries.empty())
        {
            Error("No associated Methods specified");
            continue;
        }
        std::vector<Channel*> channels;
        for (const ConfigSectionPtr& channelEntry : channelEntries)
        {
            const std::string channelName = channelEntry->GetStringValue("Name");
            Channel* channel = FindChannel(channelName);
            if (!channel)
            {
                // A missing channel shortens the list but does not reject the method: with A, B
                // and C configured and B unknown, the method gets A then C. If none is found, the
                // method is still registered with an empty list.
                Error("Associated Channel=" + channelName + " NOT found");
                continue;
            }
            Info("Associated Channel=" + channelName + " found OK");
            channels.push_back(channel);
        }
        const auto [method, added] =
            m_methods.try_emplace(name, AcquisitionMethod(name, std::move(channels)));
        // Tied to the position in the configuration, not to the first method that succeeds. If the
        // first of two entries has no channels and the second is good, the step returns true with
        // one method and DefaultMethod stays null, so readers must test it.
        if (index == 0 && added)
            DefaultMethod = &method->second;
    }
    if (m_methods.empty())
    {
        Error("No Methods Initialised");
        return false;
    }
    Info(std::to_string(m_methods.size()) + " Methods Initialised OK");
    return true;
}

bool AcquisitionMethods::Release()
{
    if (!m_initialised)
        return false;
    Info("Releasing AcquisitionMethods module");
    // Users go before what they point to: methods hold channels, channels hold sensors, and a
    // sensor being released still calls StopAcquire on its source.
    ReleaseMethods();
    ReleaseChannels();
    ReleaseSensors();
    ReleaseImageSources();
    DefaultMethod = nullptr;
    m_initialised = false;
    return true;
}

void AcquisitionMethods::ReleaseMethods()
{
    Info("Releasing Methods");
    m_methods.clear();
}

void AcquisitionMethods::ReleaseChannels()
{
    Info("Releasing Channels");
    m_channels.clear();
}

void AcquisitionMethods::ReleaseSensors()
{
    Info("Releasing Sensors");
    DropSensors();
}

void AcquisitionMethods::ReleaseImageSources()
{
    Info("Releasing ImageSources");
    DropImageSources();
}

void AcquisitionMethods::DropSensors()
{
    // Every sensor is released while its source still exists; the destructors that run in the
    // clear below then find nothing left to stop.
    for (auto& [name, sensor] : m_sensors)
        sensor->Release();
    m_sensors.clear();
}

void AcquisitionMethods::DropImageSources()
{
    for (auto& [type, source] : m_imageSources)
        source->Release();
    m_imageSources.clear();
}

AcquisitionMethod* AcquisitionMethods::FindMethod(const std::string& name)
{
    // The other three lookups have no such test because the build steps call them before
    // m_initialised is set. This one hides the methods until everything is ready.
    if (!m_initialised)
        return nullptr;
    const auto found = m_methods.find(name);
    return found == m_methods.end() ? nullptr : &found->second;
}

ImageSource* AcquisitionMethods::FindImageSource(const std::string& type) const
{
    const auto found = m_imageSources.find(type);
    return found == m_imageSources.end() ? nullptr : found->second.get();
}

Sensor* AcquisitionMethods::FindSensor(const std::string& name) const
{
    const auto found = m_sensors.find(name);
    return found == m_sensors.end() ? nullptr : found->second.get();
}

Channel* AcquisitionMethods::FindChannel(const std::string& name)
{
    const auto found = m_channels.find(name);
    // The pointer refers to the element inside the map, so it is valid only until the channels are
    // cleared or rebuilt.
    return found == m_channels.end() ? nullptr : &found->second;
}
